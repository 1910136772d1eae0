#include "queries/stock/print_goods_dialog.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "components/report/report_renderer_ui.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "masterdata/picker_button_ui.h"
#include "queries/conditions/cond_pickers_ui.h"
#include "queries/stock/count_sheet.h"
#include "shell/startup.h"

namespace qv {

TFrmPrintGoods::TFrmPrintGoods(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmPrintGoods"));
    setWindowTitle(QStringLiteral("打印盘点空表"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto* g = new QGridLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SpeedButton3 = pickerButton(this, QStringLiteral("SpeedButton3"));
    BtPreview = new QPushButton(QStringLiteral("预览"), this);
    BtPreview->setObjectName(QStringLiteral("BtPreview"));
    BtPrint = new QPushButton(QStringLiteral("打印"), this);
    BtPrint->setObjectName(QStringLiteral("BtPrint"));
    BtExit = new QPushButton(QStringLiteral("退出"), this);
    BtExit->setObjectName(QStringLiteral("BtExit"));
    auto* l = new QLabel(QStringLiteral("选择仓库："), this);
    l->setObjectName(QStringLiteral("Label1"));
    g->addWidget(l, 0, 0);
    g->addWidget(pickerBox(this, Edit1, SpeedButton3), 0, 1, 1, 2);
    g->addWidget(BtPreview, 1, 0);
    g->addWidget(BtPrint, 1, 1);
    g->addWidget(BtExit, 1, 2);
    setFixedSize(268, 127);
    connect(BtPreview, &QPushButton::clicked, this, [this] { BtPreviewClick(); });
    connect(BtPrint, &QPushButton::clicked, this, [this] { BtPrintClick(); });
    connect(BtExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFrmPrintGoods::SpeedButton3Click);
}

void TFrmPrintGoods::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("打印盘点空表"));
}

QString TFrmPrintGoods::templateFile() {
    const QString folder = session().AppPath.isEmpty() ? programFolder() : session().AppPath;
    return QDir(QDir(folder).filePath(QStringLiteral("Report"))).filePath(countSheetTemplateName());
}

bool TFrmPrintGoods::BtPreviewClick() {
    try {
        return report::previewTemplate(this, templateFile(), countSheetData(db(), Edit1->text()));
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return false;
    }
}

bool TFrmPrintGoods::BtPrintClick() {
    try {
        return report::printTemplate(this, templateFile(), countSheetData(db(), Edit1->text()));
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return false;
    }
}

void TFrmPrintGoods::SpeedButton3Click() {
    const CondPick p = pickStorage(this);
    if (p.chosen) Edit1->setText(p.code);
    Edit1->setFocus();
}

}  // namespace qv
