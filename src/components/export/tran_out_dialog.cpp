/*
 * Runs the grid's export dialog: a radio group picks the format and the OK button dispatches on
 * the picked id. The word processor and spreadsheet routes ask for a file name at that moment,
 * while text, HTML and DBF take it from the name edit. An empty name or a TWZDBToTextError on
 * those three routes leaves the dialog open, and the other outcomes end in BtnCancelClick. The
 * grid pointer is borrowed and handed on to the exporter that runs.
 */
#include "components/export/tran_out_dialog.h"

#include <QAction>
#include <QButtonGroup>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "components/controls/text_metrics_ui.h"
#include "components/controls/wz_edit_widget.h"
#include "components/export/export_error.h"
#include "components/export/grid_print_routine_ui.h"
#include "components/export/spreadsheet_export_ui.h"
#include "components/export/word_export_ui.h"
#include "foundation/messages.h"

namespace qv {

TFrmTranOut::TFrmTranOut(const ExportSource* grid, QWidget* parent) : QDialog(parent), grid_(grid) {
    setObjectName(QStringLiteral("FrmTranOut"));
    setWindowTitle(QStringLiteral("数据导出窗口"));
    setFixedSize(452, 225);
    QFont f = programFont();
    f.setPointSize(9);
    setFont(f);

    RGPSelect = new QGroupBox(QStringLiteral("导出格式"), this);
    RGPSelect->setObjectName(QStringLiteral("RGPSelect"));
    RGPSelectButtons = new QButtonGroup(this);
    auto* grid2 = new QGridLayout(RGPSelect);
    const QStringList items = {
        QStringLiteral("Word     OFFICE的Word格式"), QStringLiteral("Excel    OFFICE的Excel格式"),
        QStringLiteral("Txt      本文格式"), QStringLiteral("Html     网页格式"),
        QStringLiteral("DBF      文件数据库格式")};
    // Two columns, filled column by column as a radio group does.
    const int perColumn = (static_cast<int>(items.size()) + 1) / 2;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], RGPSelect);
        b->setObjectName(QStringLiteral("RGPSelectItem%1").arg(i));
        // The loop index becomes the button id, and itemIndex() is compared with the Item enum.
        // The order of the texts above must therefore match that enum.
        RGPSelectButtons->addButton(b, i);
        // With five items perColumn is 3: items 0 to 2 fill column 0, and items 3 and 4 land in
        // rows 0 and 1 of column 1.
        grid2->addWidget(b, i % perColumn, i / perColumn);
    }
    // idClicked comes from a click, not from setChecked, so code that checks a button itself must
    // also call RGPSelectClick to bring the name edit in line.
    connect(RGPSelectButtons, &QButtonGroup::idClicked, this, &TFrmTranOut::RGPSelectClick);

    auto* label = new QLabel(QStringLiteral("导出文件名："), this);
    // The controls library's edit; its button (also the keypad "+" or a
    // double click) chooses the file.
    EdtFileName = new TWZEdit(this);
    EdtFileName->setObjectName(QStringLiteral("EdtFileName"));
    EdtFileName->setButtonGlyph(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16));
    EdtFileName->setButtonVisible(true);
    EdtFileName->setToolTip(QStringLiteral("请点击此按钮选定或设定数据..."));
    EdtFileName->OnButtonClick = [this] { EdtFileNameButtonClick(); };

    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(BtnOK, &QPushButton::clicked, this, &TFrmTranOut::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmTranOut::BtnCancelClick);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(label);
    nameRow->addWidget(EdtFileName, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(RGPSelect);
    main->addLayout(nameRow);
    main->addLayout(buttons);

    // Text is a public member, so a caller can still set another delimiter between construction
    // and exec().
    Text.Delimiter = QLatin1Char('\t');
}

// No button is checked at the start. The -1 this gives then falls to the default branch of
// BtnOKClick, which just closes the dialog.
int TFrmTranOut::itemIndex() const { return RGPSelectButtons->checkedId(); }

void TFrmTranOut::RGPSelectClick(int item) {
    // Word and Excel ask for their name when OK is pressed, so the edit is of no use to them.
    EdtFileName->setEnabled(item == ItemTxt || item == ItemHtml || item == ItemDbf);
}

QString TFrmTranOut::askFileName(const QString& defaultSuffix) {
    // An installed replacement takes over completely, and its empty result means cancelled just as
    // below.
    if (saveDialog_) return saveDialog_(defaultSuffix);
    QFileDialog dlg(this);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(defaultSuffix);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().constFirst();
}

void TFrmTranOut::EdtFileNameButtonClick() {
    // The empty suffix leaves the chosen name as it is, since one button serves three formats.
    // Cancelling keeps the name already in the edit.
    const QString name = askFileName(QString());
    if (!name.isEmpty()) EdtFileName->setText(name);
}

void TFrmTranOut::BtnCancelClick() { reject(); }

void TFrmTranOut::BtnOKClick() {
    switch (itemIndex()) {
    case ItemWord: {
        // The document is written to a file of the user's choice and then
        // shown in the word processor.
        const QString name = askFileName(QStringLiteral("odt"));
        // A cancelled save dialog exports nothing, but control still reaches the close at the end.
        if (!name.isEmpty() && grid_) ExportToWord(*grid_, QString(), QString(), name);
        break;
    }
    case ItemExcel: {
        const QString name = askFileName(QStringLiteral("xlsx"));
        if (!name.isEmpty() && grid_) ExportGridToExcel(QString(), QString(), *grid_, name);
        break;
    }
    case ItemTxt:
    case ItemHtml:
    case ItemDbf: {
        const QString name = EdtFileName->text().trimmed();
        if (name.isEmpty()) {
            ShowInfoMsg(QStringLiteral("文件名不能为空"));
            // Returning here skips the close, so the user can type a name and press OK again.
            return;
        }
        try {
            if (itemIndex() == ItemTxt) {
                Text.SaveToFile(grid_, name);
            } else if (itemIndex() == ItemHtml) {
                Html.SaveToFile(grid_, name);
            } else {
                // The DBF exporter takes its source from a member rather than an argument, so this
                // must come before SaveToFile.
                dbf.DataSet = grid_;
                dbf.SaveToFile(name);
            }
        } catch (const TWZDBToTextError& e) {
            // The dialog stays open, so the user can pick another name.
            messages().error(e.text());
            return;
        }
        break;
    }
    case ItemPrint:
        if (grid_) PrintGridReport(*grid_, QString(), QString(), true, QString(), this);
        break;
    default:
        break;
    }
    // A finished export closes through reject() too, so the result of exec() does not tell an
    // export from a cancel.
    BtnCancelClick();
}

void ShowTranOut(const ExportSource& grid, QWidget* parent) {
    TFrmTranOut dlg(&grid, parent);
    // exec() blocks until the dialog closes, which keeps the borrowed `grid` valid for the
    // dialog's whole life.
    dlg.exec();
}

}  // namespace qv
