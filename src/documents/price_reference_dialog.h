#pragma once

#include <QList>
#include <QString>

#include "documents/price_reference.h"
#include "shell/root_window.h"

class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace qv {

// "选择单价": a document line takes its price from the goods' reference
// prices and its past purchase and sales prices. The caller sets GoodsCode,
// PartnerCode and PriceMode and fills the four header edits, shows it
// modally and, when it is accepted, writes ChosenPrice into the line as if
// the price had been typed. The popup writes nothing to the database.
class TFrmAboutPrice : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmAboutPrice(QWidget* parent = nullptr);

    QString GoodsCode;
    QString PartnerCode;
    double ChosenPrice = 0;
    int PriceMode = PriceReference::PurchaseSide;

    QLineEdit* EditCode = nullptr;
    QLineEdit* EditName = nullptr;
    QLineEdit* EditStd = nullptr;
    QLineEdit* EditClientName = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPushButton* BtOk = nullptr;
    QPushButton* BtClose = nullptr;

    // The rows on show.
    const QList<PriceReferenceRow>& rows() const { return rows_; }

public slots:
    void BtOkClick();

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    QStandardItemModel* TblDetail = nullptr;
    QList<PriceReferenceRow> rows_;
};

}  // namespace qv
