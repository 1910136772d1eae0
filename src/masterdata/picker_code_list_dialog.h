#pragma once

#include "masterdata/picker_base_dialog.h"

namespace qv {

// The one-column pickers: lists whose code is also the name shown
// (departments, income and expense items, summary texts, payment types,
// cash and bank accounts). Typing narrows the loaded rows to codes that
// begin with the text. FindName stays empty: the code is the text to show.
class TFrmFindCodeList : public TFrmFindCode {
    Q_OBJECT
public:
    TFrmFindCodeList(CodeList list, QWidget* parent = nullptr);

    CodeList list() const { return list_; }

protected:
    void InitForm() override;
    void Edit1Change() override;
    void Cbx1Change(int index) override;
    // The payment-type kind the list is restricted to (empty: all kinds).
    virtual QString typeFilter() const { return {}; }

private:
    CodeList list_;
};

class TFrmFindDepartment : public TFrmFindCodeList {
    Q_OBJECT
public:
    explicit TFrmFindDepartment(QWidget* parent = nullptr) : TFrmFindCodeList(CodeList::Department, parent) {}
};

class TFrmFindFare : public TFrmFindCodeList {
    Q_OBJECT
public:
    explicit TFrmFindFare(QWidget* parent = nullptr) : TFrmFindCodeList(CodeList::Fare, parent) {}
};

class TFrmFindBrief : public TFrmFindCodeList {
    Q_OBJECT
public:
    explicit TFrmFindBrief(QWidget* parent = nullptr) : TFrmFindCodeList(CodeList::Brief, parent) {}
};

class TFrmFindOtherType : public TFrmFindCodeList {
    Q_OBJECT
public:
    explicit TFrmFindOtherType(QWidget* parent = nullptr) : TFrmFindCodeList(CodeList::OtherType, parent) {}
    // In: the payment-type kind to list; empty lists every kind.
    QString TypeFilter;

protected:
    QString typeFilter() const override { return TypeFilter; }
};

class TFrmFindAccount : public TFrmFindCodeList {
    Q_OBJECT
public:
    explicit TFrmFindAccount(QWidget* parent = nullptr) : TFrmFindCodeList(CodeList::Account, parent) {}
};

}  // namespace qv
