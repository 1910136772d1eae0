#pragma once

#include <QObject>
#include <functional>

#include "foundation/condition.h"
#include "funds/partner_debt.h"
#include "queries/conditions/cond_pickers_ui.h"

class QToolButton;
class QWidget;

namespace qv {

class TCodeEdit;
class TQryBoxWindow;

// The partner and partner-category edits of the receivables, payables and
// outstanding-bill windows, each with its picker (the picked code kept in
// the edit's hint). Entering one edit empties the other, so one condition
// is typed at a time.
class TPartnerEdits : public QObject {
    Q_OBJECT
public:
    // `partnerLabel`, `sortLabel`: the labels in the window's box.
    TPartnerEdits(QWidget* box, PartnerDebtSide::Kind kind, const QString& partnerLabel, const QString& sortLabel,
                  const std::function<void(const QString&, QWidget*)>& addField);

    TCodeEdit* EditPartner;      // EditClient / EditSupplier
    QToolButton* SpeedButton1;
    TCodeEdit* EditPartnerSort;  // EditClientSort / EditSupplierSort
    QToolButton* SpeedButton2;
    std::function<CondPick(QWidget* owner)> pick;
    std::function<CondPick(QWidget* owner)> pickSort;

    void SpeedButton1Click();
    void SpeedButton2Click();

    // On `column` (the partner code) and Name, or on Sortcode: a typed code,
    // the picked code or the exact name; else the category with every
    // category below it. A text typed by hand never also matches through an
    // empty picked code.
    Condition condition(const QString& column) const;
    // "客户:" + partner, then " 客户类别:" + category (suppliers likewise).
    QString caption() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PartnerDebtSide::Kind kind_;
};

}  // namespace qv
