#pragma once

#include "foundation/database.h"
#include "shell/root_window.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;

namespace qv {

class DataSetModel;
class SqlDataSet;
class StepScheduler;

// "操作日志": the activity log of a date range, narrowed by module caption
// and user, and the purge of a range. The list cannot be edited: the log is
// the trail of who did what.
class TFrmLog : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmLog(Database& database, QWidget* parent = nullptr);
    ~TFrmLog() override;

    QLineEdit* Edit1;
    QDateEdit* Date1;
    QDateEdit* Date2;
    QComboBox* CmbName;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn1;
    QTableView* DBGridEh1;
    SqlDataSet* ADOQueryLog;

    void BitBtn2Click();
    void BitBtn3Click();

protected:
    void InitForm() override;

private:
    void resetDates();
    void run(const QString& module, const QString& user);

    Database& db_;
    DataSetModel* model_;
    StepScheduler* steps_;
};

}  // namespace qv
