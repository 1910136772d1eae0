#pragma once

#include "foundation/database.h"
#include "shell/root_window.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace qv {

// "供应商资料": the address data of a purchase document's supplier (the
// partner of table Client), with its remarks editable and saved on "保存".
//
//   TFrmSupplierDetail card(this);
//   if (card.load(supplierText, supplierCode)) card.exec();
class TFrmSupplierDetail : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmSupplierDetail(QWidget* parent = nullptr);

    QLineEdit* EditName;
    QLineEdit* EditContact;
    QLineEdit* EditTel;
    QLineEdit* EditAddr;
    QLineEdit* EditBank;
    QLineEdit* EditBankNo;
    QLineEdit* EditTaxNo;
    QLineEdit* EditFax;
    QPlainTextEdit* EditRemarks;
    QToolButton* SpeedButton1;
    QPushButton* BitBtn1;

    // The code of the partner shown.
    QString SupplierCode;

    // Fills the card with the partner found by the document's supplier
    // text or chosen code; false when there is none.
    bool load(const QString& typedText, const QString& chosenCode);
    // Fills the card from a partner row.
    void fill(const Row& partner);

    // "保存": writes the remarks of the partner (the partner list's edit
    // right is needed); the card stays open.
    void SpeedButton1Click();
    void EditRemarksDblClick();

protected:
    void InitForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// What a purchase document's data button does: the card of its supplier,
// shown modally. Nothing happens when no partner is found.
void ShowSupplierDetail(QWidget* owner, const QString& typedText, const QString& chosenCode);

}  // namespace qv
