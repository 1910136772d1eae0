#pragma once

#include "foundation/database.h"
#include "shell/root_window.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace qv {

class TFrmPartnerMemo;

// The card of a trading document's partner (a row of table Client): its
// address data read only, its remarks editable and saved on "保存" (the
// partner list's edit right is needed; the card stays open). A double click
// on the remarks opens them in the memo window.
//
//   TFrmClientDetail card(this);
//   card.load(clientText, clientCode);   // every field empty when none matches
//   card.exec();
class TFrmPartnerDetail : public TFrmBaseD {
    Q_OBJECT
public:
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

    // The code of the partner shown (empty when none).
    QString PartnerCode;

    // Fills the card with the partner found by the document's partner text
    // or chosen code; false (every field empty) when there is none.
    bool load(const QString& typedText, const QString& chosenCode);
    // Fills the card from a partner row (an empty row empties it).
    void fill(const Row& partner);

    // "保存": the remarks of the partner shown.
    void SpeedButton1Click();
    void EditRemarksDblClick();

protected:
    TFrmPartnerDetail(const QString& caption, const QString& nameLabel, QWidget* parent);
    // The memo window of this kind of partner.
    virtual TFrmPartnerMemo* createMemo() = 0;
    void InitForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// "客户资料".
class TFrmClientDetail : public TFrmPartnerDetail {
    Q_OBJECT
public:
    explicit TFrmClientDetail(QWidget* parent = nullptr);
    QString& ClientCode = PartnerCode;

protected:
    TFrmPartnerMemo* createMemo() override;
};

// What a document's partner button does: the card of the partner named by
// the edit's text or chosen code, shown modally; empty when none matches.
void ShowPartnerDetail(TFrmPartnerDetail& card, const QString& typedText, const QString& chosenCode);
void ShowClientDetail(QWidget* owner, const QString& typedText, const QString& chosenCode);

}  // namespace qv
