#pragma once

#include "components/controls/dialog_base_ui.h"

namespace qv {

class SqlDataSet;
class TWZDBGrid;
class TWZEdit;
class TWZPanel;

// The pick-by-spelling window "拼音五笔输入": the first 20 goods names,
// clients, suppliers or service items whose spelling code (or, for the
// standard kind, the kind's own column) begins with the typed letters.
// Enter or a double click takes the first column of the current row; F6
// moves the spelling-code kind on, F10 returns to the edit, Esc cancels.
class TFrmIME : public TFrmDlgBase {
    Q_OBJECT
public:
    explicit TFrmIME(QWidget* parent = nullptr);

    QString Kind() const { return kind_; }
    void setKind(const QString& kind);
    QString Value;
    TWZEdit* EdtIME() const { return edtIME_; }
    TWZDBGrid* dbgrid() const { return grid_; }
    SqlDataSet* QryIME() const { return qry_; }
    // The field name of the first column of the list.
    QString FirstField() const { return firstField_; }

    // Builds the list again for the typed text.
    void RefreshList();
    // Takes the current row (empty without rows) and closes.
    void TakeRow();

    // The program-wide result of the last pick, emptied before each showing.
    static QString& Result();

protected:
    void AfterShow() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    QString kind_;
    QString firstField_;
    TWZEdit* edtIME_ = nullptr;
    TWZDBGrid* grid_ = nullptr;
    SqlDataSet* qry_ = nullptr;
    TWZPanel* hint_ = nullptr;
};

// Opens the pick-by-spelling window modally for one of the lookup kinds
// (nothing for another kind), reusing an open one; returns its result.
QString ShowIME(const QString& kind, const QString& value, const QString& text);

}  // namespace qv
