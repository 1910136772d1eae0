#include "documents/opening_stock_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "components/controls/wz_date_edit_widget.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/opening_stock.h"
#include "documents/opening_stock_cond_dialog.h"
#include "foundation/record_code.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "masterdata/lookup_edit_widget.h"
#include "shell/footer_sums.h"
#include "shell/startup.h"

namespace qv {

namespace {

const QString kGoodsId = QStringLiteral("GoodsId");
const QString kStorageNo = QStringLiteral("StorageNo");

}  // namespace

TFrmBillFirstStock::TFrmBillFirstStock(QWidget* parent) : TMDIBaseBill(parent) {
    setObjectName(QStringLiteral("FrmBillFirstStock"));
    setWindowTitle(QStringLiteral("期初库存"));
    LbCaption->setText(QStringLiteral("期初库存"));
    DateTime = new TWZDateEdit(Panel2);
    DateTime->setObjectName(QStringLiteral("DateTime"));
    DateTime->hide();
    EditStorage = lookupEdit(Panel2, "EditStorage", QStringLiteral("Storage"));
    SpeedButton3 = pickerButton(Panel2, QStringLiteral("SpeedButton3"));
    SpeedButton3->setToolTip(QStringLiteral("点击按钮或按+/F5键选择设定数据"));
    EditRemark = lookupEdit(Panel2, "EditRemark", QString(), 200);

    QGridLayout* grid = Panel2Layout();
    grid->addWidget(new QLabel(QStringLiteral("仓  库:"), Panel2), 0, 0);
    grid->addWidget(pickerBox(Panel2, EditStorage, SpeedButton3), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("备  注:"), Panel2), 0, 2);
    grid->addWidget(EditRemark, 0, 3);
    EditCode->setToolTip(QStringLiteral("录入后按回车"));

    // An entry has no number, no stored documents to step through, find or
    // print, and nothing to copy or take from an order.
    for (QWidget* w : QList<QWidget*>{EditNo, Label5, LbCheck, BtCopy, BtOrder, BtPrior, BtNext, BtFirst, BtLast, BtFind,
                                      BtPrint})
        w->hide();
    BtFindGoods = addStripButton("BtFindGoods", QStringLiteral("批量录入商品(&F)"), QStringLiteral("批量录入商品"));
    connect(BtFindGoods, &QPushButton::clicked, this, [this] { BtFindGoodsClick(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });

    HeaderKeys keys;
    keys.order = {EditStorage, EditRemark};
    keys.pickers = {{EditStorage, [this] { SpeedButton3Click(); }}};
    keys.lookups = {EditStorage};
    setHeaderKeys(std::move(keys));
    followStorageEdit(EditStorage);
    defaultStorageOnAdd(EditStorage);
}

TFrmBillFirstStock::~TFrmBillFirstStock() = default;

BillTables TFrmBillFirstStock::DefaultTables() const {
    // The lines' layout is the opening table's; no master is stored, so the
    // window keeps no documents (the table has no dates).
    return {QStringLiteral("FirstStock"), QStringLiteral("FirstStock"), kGoodsId};
}

QString TFrmBillFirstStock::LineStatement() const {
    // The shape of an opening row with the goods' columns; no row has Id 0,
    // so the lines start empty.
    return QStringLiteral("SELECT f.GoodsId, g.Name AS GoodsName, g.Unit AS Unit, g.Barcode AS Barcode, "
                          "g.Standard AS Standard, g.Model AS Model, g.Factory AS Factory, g.Brand AS Brand, "
                          "f.Quantity, f.Price, f.Sums, f.StorageNo, f.Remark FROM FirstStock f "
                          "LEFT JOIN Goods g ON g.Id = f.GoodsId WHERE f.Id = 0 AND f.GoodsId = :BillNo");
}

void TFrmBillFirstStock::InitForm() {
    LastEntryField = QStringLiteral("Price");
    TMDIBaseBill::InitForm();
    if (!linesModel()) return;
    lineEntry().NewLineQuantity = 0;
    linesModel()->setFieldReadOnly(QStringLiteral("Sums"));
    DateTime->setDate(session().workDay());
    // The entry always opens ready for input.
    if (EditState != DocState::Add) BtAddClick();
}

QWidget* TFrmBillFirstStock::FirstHeaderControl() const { return EditStorage; }

void TFrmBillFirstStock::ClearHeader() {
    DateTime->setDate(session().workDay());
    for (TMyEdit* e : {EditStorage, EditRemark}) {
        e->clear();
        e->setHint(QString());
    }
    CurrentStorageNo.clear();
}

bool TFrmBillFirstStock::BtAddClick() {
    if (!TMDIBaseBill::BtAddClick()) return false;
    if (linesModel()) linesModel()->setFieldReadOnly(QStringLiteral("Sums"));
    EditStorage->setFocus();
    return true;
}

bool TFrmBillFirstStock::BtSaveClick() {
    if (!linesModel() || (EditState != DocState::Add && EditState != DocState::Edit)) return false;
    // The date typed taken, pending grid input posted, the empty line left
    // dropped.
    if (!TMDIBase::BtSaveClick()) return false;
    const CodePick storage = headerStorage();
    DataSet& lines = logic().lines();
    OpeningStockEntry entry(qv::db());
    entry.storageCode = storage.code;
    entry.remark = EditRemark->text();
    QList<Row> rows;
    bool ok = guardedAction([&] {
        lines.checkBrowseMode();
        // The current line without a warehouse takes the header's.
        if (lines.isActive() && !lines.isEmpty() && lines.value(kStorageNo).toString().isEmpty()) {
            lines.edit();
            lines.setValue(kStorageNo, storage.code);
            lines.post();
        }
        // Lines without goods are no lines of the entry.
        DataSet::ControlsDisabler frozen(lines);
        lines.first();
        while (lines.isActive() && !lines.eof() && !lines.isEmpty()) {
            if (lines.value(kGoodsId).toString().isEmpty())
                lines.remove();
            else
                lines.next();
        }
        rows = logic().lineRows();
    });
    refreshSums();
    if (!ok || !entry.Check(rows) || !entry.Write(rows)) return false;
    // Saved: the lines go and the entry waits for the next one.
    CancelEdit();
    SetBrowseButtons();
    return true;
}

void TFrmBillFirstStock::SpeedButton3Click() { pickHeaderStorage(EditStorage); }

void TFrmBillFirstStock::FillLinePrice(DataSet& lines) {
    const QString goods = lines.value(kGoodsId).toString();
    const QVariant inPrice =
        qv::db().scalar(QStringLiteral("SELECT InPrice FROM Goods WHERE Id = :g"), {{QStringLiteral("g"), goods}});
    if (!lines.isEditing()) lines.edit();
    lines.setValue(QStringLiteral("Price"), RoundTo(session().PriceDecimals, inPrice.toDouble()));
    lines.setValue(kStorageNo, EditStorage->Hint());
}

void TFrmBillFirstStock::QuantitySetText(DataSet& lines, const QString& text) {
    Row row = currentLineRow(lines);
    if (OpeningStockEntry::QuantitySetText(row, QStringLiteral("Quantity"), text)) writeLineRow(lines, row);
}

bool TFrmBillFirstStock::LineFieldSetText(const QString& field, const QString& text) {
    if (EditState == DocState::Browse) return true;
    const auto is = [&](const char* name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    Row row = currentLineRow(logic().lines());
    const QString refusal = OpeningStockEntry::LineRefusal(field, text);
    if (!refusal.isEmpty()) return refuseTypedLine(refusal);
    if (is("Quantity") || is("Price")) return storeTypedLine(row, OpeningStockEntry::QuantitySetText(row, field, text), text);
    if (!is("StorageNo")) return false;
    // A warehouse typed into a line must exist.
    // Found by its folded form, in either stored form (FoldCode).
    QString code = text.isEmpty() ? QString() : storedCodeOf(qv::db(), QStringLiteral("Storage"), text);
    if (!text.isEmpty() && code.isEmpty()) ShowInfoMsg(QStringLiteral("没有此仓库!"));
    row.insert(kStorageNo, code);
    writeLineRow(logic().lines(), row);
    return true;
}

void TFrmBillFirstStock::QuantityMenuAboutToShow() { showBillStockMenu(); }

void TFrmBillFirstStock::EditCodeKeyPress() {
    // Goods added by their code start at quantity 1, the others at 0.
    lineEntry().NewLineQuantity = 1;
    TMDIBaseBill::EditCodeKeyPress();
    lineEntry().NewLineQuantity = 0;
    refreshSums();
}

// --- the goods loader ---------------------------------------------------------

bool TFrmBillFirstStock::execStockFirstCond(TFrmStockFirstCond& dialog) {
    dialog.exec();
    return dialog.Confirmed;
}

void TFrmBillFirstStock::BtFindGoodsClick() {
    if (EditState != DocState::Add || !linesModel()) {
        ShowInfoMsg(QStringLiteral("请先按新增!"));
        return;
    }
    DataSet& lines = logic().lines();
    if (!lines.isActive()) guardedAction([&] { logic().loadLines(); });
    TFrmStockFirstCond dialog(this);
    // The dialog starts with the entry's warehouse; a code being typed into
    // the header is the dialog's to look up.
    if (EditStorage->hasFocus() && EditStorage->text() != EditStorage->Hint())
        dialog.EditStorage->setText(EditStorage->text());
    else if (!EditStorage->Hint().isEmpty())
        dialog.setPickedStorage(EditStorage->Hint(), EditStorage->text());
    if (!execStockFirstCond(dialog)) return;
    // A warehouse the dialog could not find leaves the entry's as it was.
    if (dialog.StorageCode.isEmpty()) {
        showPlainMessage(QStringLiteral("仓库不能为空,请重新选择"));
        return;
    }
    showCodeName(EditStorage, dialog.StorageCode, dialog.StorageCode);
    CurrentStorageNo = dialog.StorageCode;
    EditRemark->clear();
    guardedAction([&] {
        // The empty line offered to type into is no line of the entry.
        if (!lines.isEmpty() && !lineEntry().currentHasGoods()) lines.remove();
        loadOpeningStockLines(qv::db(), dialog.condition(), dialog.StorageCode, lines);
    });
    refreshSums();
    if (!lines.isEmpty()) {
        lines.first();
        DBGrid1->setFocus();
        focusField(QStringLiteral("Quantity"));
    }
}

}  // namespace qv
