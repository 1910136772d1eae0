#pragma once

#include <QDate>
#include <QString>

#include "queries/query_cond_base_window.h"

class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QPushButton;

namespace qv {

// The query windows that carry their condition on the window itself: the
// box "查询条件" with the dates, the window's own fields, "清理数据" and
// "查询确定" (which runs the window's find; the tool bar's find button is
// hidden). A window that fills the working table TmpGetDlt keeps its rows
// apart under its own owner name and shows them in the order written.
class TQryBoxWindow : public TQryCondWindow {
    Q_OBJECT
public:
    QGroupBox* GroupBox1;   // "查询条件"
    QDateEdit* DateFrom;
    QDateEdit* DateTo;
    QPushButton* BtClear;   // "清理数据"
    QPushButton* BitBtn1;   // "查询确定"

    // The window's own rows in the working table.
    const QString& fillOwner() const { return owner_; }

protected:
    // `fromLabel`: the label in front of the first date ("从：", "日期从：").
    TQryBoxWindow(QWidget* parent, const QString& fromLabel);

    // A labelled field of the box, after the fields there.
    void addBoxField(const QString& label, QWidget* field);
    // A widget after the box's buttons.
    void addBoxTail(QWidget* widget);
    // "清理数据": connected by the subclass's handler.
    virtual void BtClearDataClick() {}

    // The dates from the first day of the business date's month (or its
    // year) to the business date.
    void resetDatesToMonth();
    void resetDatesToYear();

    // Shows the owner's rows of TmpGetDlt (filled before) with the captions.
    bool showOwnRows(const QString& dateCaption, const QString& condCaption);
    void clearOwnRows();
    bool FormClose() override;

    void InitForm() override;

private:
    QHBoxLayout* row_;
    int fieldsEnd_;
    QString owner_;
    bool usesWorkTable_ = false;
};

}  // namespace qv
