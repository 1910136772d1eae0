#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "foundation/database.h"
#include "foundation/session.h"

namespace qv {

// The parameters of the account set: the one row of `AcctInfo`, its save
// with the guard on switching posting at audit off, the reload of the
// session values it feeds, and the search codes of the master lists.
class AcctParameters {
public:
    explicit AcctParameters(Database& database) : db_(database) {}

    // The columns the parameters window edits.
    static const QStringList& editedColumns();
    // The row as stored (empty when the table holds none).
    Row load();

    // The guard before a save: only when `newIsCheck` switches posting at
    // audit off, the first document table with unposted documents refuses
    // with its message (shown). Switching on is never refused.
    bool mayChangePostingMoment(bool newIsCheck);

    // Guard, then writes the edited columns of `values` (others are left)
    // and reloads the session values the window edits from the stored row
    // (SessionOpening::reloadParameters). False when the
    // guard refused: nothing written.
    bool save(const Row& values);

    // Search codes of the names of goods, clients and suppliers (each when
    // asked) whose PY is still empty; rows without a name are passed over.
    // The dictionary is read once; rows are stored in batches of
    // `batchSize`, one transaction each, so a failure keeps the batches
    // stored before it. `progress(position, count)` follows each list.
    struct CodeLists {
        bool goods = false;
        bool clients = false;
        bool suppliers = false;
    };
    using Progress = std::function<void(int position, int count)>;
    static constexpr int kCodeBatch = 5000;
    int generateSearchCodes(const CodeLists& lists, const QString& dictFile, const Progress& progress = {},
                            int batchSize = kCodeBatch);

private:
    Database& db_;
};

}  // namespace qv
