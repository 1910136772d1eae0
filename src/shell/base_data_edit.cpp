#include "shell/base_data_edit.h"

#include <exception>

#include "foundation/messages.h"

namespace qv {

bool saveEditedRecord(Database& database, EditTarget& target, const std::function<void()>& beforePost) {
    try {
        Transaction tx(database);
        if (beforePost) beforePost();
        target.post(database);
        tx.commit();
        return true;
    } catch (const std::exception&) {
        ShowInfoMsg(QStringLiteral("存盘失败！"));
        return false;
    }
}

}  // namespace qv
