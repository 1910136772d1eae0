#pragma once

#include <functional>

#include "admin/data_upgrade.h"
#include "shell/root_window.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace qv {

// The upgrade button of both upgrade windows: asks "是否要升级。", refuses
// without a file, runs the copy with `bar` showing progress. True when the
// data were upgraded.
bool confirmAndUpgrade(Database& db, const QString& file, DataUpgrade::Mode mode, QProgressBar* bar);

// "升级数据": replaces the open set's data by those of an older account-set
// file, then ends the program so that the next start reads them.
class TFrmUpData : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmUpData(Database& database, QWidget* parent = nullptr);

    QLabel* Label21;
    QLineEdit* EdtPath;
    QToolButton* SpeedButton2;
    QRadioButton* Rb1;
    QRadioButton* Rb2;
    QProgressBar* Pb1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // Asks for the older file; empty when cancelled. The open-file dialog
    // by default; replaceable for tests.
    std::function<QString()> chooseFile;
    // Ends the program after a successful upgrade, without the main
    // window's closing steps. Replaceable for tests.
    std::function<void()> endProgram;

    void SpeedButton2Click();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void InitForm() override;

private:
    Database& db_;
    QString file_;  // the accepted older file; empty while none is chosen
};

}  // namespace qv
