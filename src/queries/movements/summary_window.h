#pragma once

#include "queries/query_cond_base_window.h"

class QToolButton;

namespace qv {

// A summary window whose rows open a detail window restricted to the row's
// key: BtLook (and a double click on the grid) through LookDrill, BtLook1,
// where the window has one, through Look1Drill. The detail window receives
// this window's whole condition plus the key clause, and this window's two
// captions (the key is not added to the printed caption). A button whose
// target window is not available stays disabled.
class TQrySummary : public TQryCondWindow {
    Q_OBJECT
public:
    // `lookText` captions BtLook; an empty `look1Text` means no BtLook1.
    TQrySummary(const QString& lookText, const QString& look1Text, QWidget* parent = nullptr);

    QToolButton* BtLook;
    QToolButton* BtLook1 = nullptr;
    QueryDrill LookDrill;
    QueryDrill Look1Drill;
    // The key column the rows return to after "打印报表" (empty: none).
    QString PrintSortField;

    bool DBGridEh1DblClick();
    bool BtLook1Click();
    bool N1Click() override;

protected:
    void InitForm() override;

private:
    bool drill(const QueryDrill& d);
};

// A summary's drill into a detail window (registered class, module whose
// browse right is checked, key column), which then lists the rows of the
// detail's select by date only.
QueryDrill detailDrill(const char* target, const char* module, const char* key, const QueryStatement& detail);

}  // namespace qv
