/*
 * Asks for a warehouse and previews or prints its blank count sheet. Both buttons take the same
 * path: typedStorage turns the text into a stored code, countSheetData reads the data for it, and
 * the report function joins that data with the template file. An empty code stands for every
 * warehouse, so text that matches none has to stop the run instead of passing on as empty.
 */
#include "queries/stock/print_goods_dialog.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "components/report/report_renderer_ui.h"
#include "foundation/record_code.h"
#include "masterdata/typed_code_lookup.h"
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
    // Comes after the base InitForm, so that this title is the one that stands.
    setWindowTitle(QStringLiteral("打印盘点空表"));
}

QString TFrmPrintGoods::templateFile() {
    // The session's AppPath takes precedence; the program's folder serves when it is empty. The
    // template is looked for in the Report folder below.
    const QString folder = session().AppPath.isEmpty() ? programFolder() : session().AppPath;
    return QDir(QDir(folder).filePath(QStringLiteral("Report"))).filePath(countSheetTemplateName());
}

bool TFrmPrintGoods::typedStorage(QString& code) {
    // The warehouse code as typed or picked, found by its folded form in
    // either stored form; one that names no warehouse is refused with its
    // text rather than printing an empty sheet.
    const QString text = Edit1->text();
    // Blank text, spaces included, leaves code as the caller passed it, so callers must hand in an
    // empty string to get every warehouse.
    if (text.trimmed().isEmpty()) return true;
    code = storedCodeOf(db(), QStringLiteral("Storage"), text);
    if (!code.isEmpty()) return true;
    ShowInfoMsg(unknownTypedText(TypedRecord::Storage, text));
    Edit1->setFocus();
    return false;
}

bool TFrmPrintGoods::BtPreviewClick() {
    try {
        QString storage;
        if (!typedStorage(storage)) return false;
        // False covers a refused warehouse, a database error and a preview that reports failure.
        // The data is read inside the try, so a DbError from it is shown like one from the lookup.
        return report::previewTemplate(this, templateFile(), countSheetData(db(), storage));
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return false;
    }
}

bool TFrmPrintGoods::BtPrintClick() {
    try {
        QString storage;
        if (!typedStorage(storage)) return false;
        // Takes the same steps as the preview, so a change to how the sheet's data is chosen
        // belongs in both handlers.
        return report::printTemplate(this, templateFile(), countSheetData(db(), storage));
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return false;
    }
}

void TFrmPrintGoods::SpeedButton3Click() {
    const CondPick p = pickStorage(this);
    // A cancelled picker leaves the typed text alone. A picked code goes through typedStorage
    // later, just as typed text does.
    if (p.chosen) Edit1->setText(p.code);
    Edit1->setFocus();
}

}  // namespace qv
