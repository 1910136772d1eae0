#include "shell/base_data_edit.h"

#include <exception>

#include "foundation/failure_text.h"
#include "foundation/common.h"
#include "foundation/messages.h"

namespace qv {

bool saveEditedRecord(Database& database, EditTarget& target, const std::function<void()>& beforePost) {
    try {
        Transaction tx(database);
        if (beforePost) beforePost();
        target.post(database);
        tx.commit();
        return true;
    } catch (const FigureRefused& e) {
        // A number too large to keep: refused like a number typed wrong.
        ShowInfoMsg(e.message());
        return false;
    } catch (const std::exception&) {
        ShowInfoMsg(currentFailureText(QStringLiteral("存盘失败！")));
        return false;
    }
}

}  // namespace qv
