#pragma once

#include <QList>

#include "shell/root_window.h"

class QCheckBox;
class QPushButton;
class QStackedWidget;

namespace qv {

// The first-use guide ("数据初始化向导"): five pages that walk the user of a
// new account set through the master data to enter before documents. Its
// buttons run the main menu's commands, with their rights checks.
class TFrmFirstIn : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmFirstIn(QWidget* parent = nullptr);

    QStackedWidget* PageControl1;
    QPushButton* SbtAcctset;    // 帐套参数
    QPushButton* BtStorage;     // 仓库信息
    QPushButton* BtGoodsSort;   // 商品类别
    QPushButton* BtGoods;       // 商品信息
    QPushButton* BtFirstStock;  // 期初库存
    QPushButton* BtClientSort;  // 往来单位类别
    QPushButton* BtClient;      // 往来单位信息
    QPushButton* BtDept;        // 部门信息
    QPushButton* BtNext4;       // 完成
    QCheckBox* Chk1;            // 完成后不再出现
    // Per page: previous, next (null where a page has none), help, exit.
    QList<QPushButton*> priorButtons;
    QList<QPushButton*> nextButtons;
    QList<QPushButton*> helpButtons;
    QList<QPushButton*> exitButtons;

    void BtNext4Click();
    QString helpFileName() const override { return QStringLiteral("Quorvantixqvx.chm"); }

protected:
    void InitForm() override;

private:
    QWidget* makePage(int index, const QString& title, const QString& text, const QList<QPushButton*>& commands);
    QPushButton* commandButton(const QString& name, const QString& caption, const QString& commandId);
    void runCommand(const QString& commandId);
    void syncButtons();

    QList<std::pair<QPushButton*, QString>> commandButtons_;
};

}  // namespace qv
