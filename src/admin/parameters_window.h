#pragma once

#include <QHash>
#include <functional>
#include <utility>

#include "foundation/database.h"
#include "shell/root_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace qv {

// "系统设置": the parameters of the account set. "保存退出" saves (unless
// the guard on switching posting at audit off refuses) and always closes;
// "直接退出" discards.
class TFrmParameter : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmParameter(Database& database, QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QLineEdit* EditStorage;
    QToolButton* SpeedButton3;
    QComboBox* CmbBillfmt;
    QCheckBox* ChkCheck;
    QCheckBox* ChkGoods;
    QCheckBox* ChkClient;
    QCheckBox* ChkSupplier;
    QPushButton* Button1;
    QProgressBar* Pb1;
    QLabel* Lbdate;
    QPushButton* BtSave;
    QPushButton* BtClose;
    // The hidden page "数据升级".
    QLineEdit* EdtPath;
    QToolButton* SpeedButton2;
    QPushButton* BitBtn1;
    QProgressBar* Pb2;

    // The control that edits a column of AcctInfo (by the column's name).
    QWidget* control(const QString& column) const { return controls_.value(column.toLower()); }
    // The warehouse code kept behind the shown name.
    QString storageCode() const { return storageCode_; }

    void SpeedButton3Click();
    void BtSaveClick();
    void Button1Click();
    void SpeedButton2Click();
    void BitBtn1Click();

    // The warehouse picker (code, name; empty code: nothing chosen) and the
    // upgrade file choice; tests replace them.
    std::function<std::pair<QString, QString>()> pickStorage;
    std::function<QString()> chooseFile;

protected:
    void InitForm() override;

private:
    void load();
    Row values() const;

    Database& db_;
    QHash<QString, QWidget*> controls_;
    // The row as loaded, by lower-case column: a drop-down whose stored
    // value is none of its items shows no choice and saves that value back.
    QHash<QString, QVariant> loaded_;
    QString storageCode_;
    QString upgradeFile_;
};

}  // namespace qv
