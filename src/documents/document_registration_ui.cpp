/*
 * Connects the document windows to the rest of the program by handing over callbacks. Window
 * classes are registered under their names with factories that build them for an owner, and the
 * goods pickers and the line importer are installed as functions. The callbacks run later, when a
 * window, a picker or an import is asked for, so this registration has to come first.
 */
#include "documents/document_registration_ui.h"

#include "documents/assembly_bill_window.h"
#include "documents/cost_adjustment_window.h"
#include "documents/line_entry_pickers.h"
#include "documents/opening_stock_list_window.h"
#include "documents/order_window.h"
#include "documents/production_receipt_window.h"
#include "documents/purchase_receipt_window.h"
#include "documents/recipe_bill_window.h"
#include "documents/stock_count_window.h"
#include "documents/stock_transfer_window.h"
#include "documents/purchase_return_window.h"
#include "documents/sales_issue_window.h"
#include "documents/sales_return_window.h"
#include "documents/single_stock_window.h"
#include "masterdata/goods_multi_picker_dialog.h"
#include "masterdata/goods_picker_dialog.h"
#include "masterdata/import_wizard_dialog.h"
#include "shell/command_registry.h"

namespace qv {

void registerDocumentWindows() {
    CommandRegistry& r = commands();
    // The text is the key a window is found by, so it must match the name its command uses. Each
    // call of the factory makes a new window for the given owner.
    r.registerWindow(QStringLiteral("TFrmBillIn"), [](QWidget* owner) { return new TFrmBillIn(owner); });
    r.registerWindow(QStringLiteral("TFrmBillProdIn"), [](QWidget* owner) { return new TFrmBillProdIn(owner); });
    r.registerWindow(QStringLiteral("TFrmBillMix"), [](QWidget* owner) { return new TFrmBillMix(owner); });
    r.registerWindow(QStringLiteral("TFrmBillMove"), [](QWidget* owner) { return new TFrmBillMove(owner); });
    r.registerWindow(QStringLiteral("TFrmBillCheck"), [](QWidget* owner) { return new TFrmBillCheck(owner); });
    r.registerWindow(QStringLiteral("TFrmBillComb"), [](QWidget* owner) { return new TFrmBillComb(owner); });
    r.registerWindow(QStringLiteral("TFrmBillChgPrice"), [](QWidget* owner) { return new TFrmBillChgPrice(owner); });
    r.registerWindow(QStringLiteral("TFrmFirstStock"), [](QWidget* owner) { return new TFrmFirstStock(owner); });
    r.registerWindow(QStringLiteral("TFrmBillOut"), [](QWidget* owner) { return new TFrmBillOut(owner); });
    r.registerWindow(QStringLiteral("TFrmOrderOut"), [](QWidget* owner) { return new TFrmOrderOut(owner); });
    r.registerWindow(QStringLiteral("TFrmOrderIn"), [](QWidget* owner) { return new TFrmOrderIn(owner); });
    r.registerWindow(QStringLiteral("TFrmBillInT"), [](QWidget* owner) { return new TFrmBillInT(owner); });
    r.registerWindow(QStringLiteral("TFrmBillOutT"), [](QWidget* owner) { return new TFrmBillOutT(owner); });
    registerSingleStockWindows();

    // Document lines and the document search dialog pick goods through the
    // goods master data's pickers.
    setGoodsPickers(
        [](QWidget* owner, const GoodsPickRequest& request) {
            // The request has to be copied in before exec, which returns only when the dialog
            // closes. The mode is read back from the picker afterwards, so the two tests below
            // follow the mode the dialog ended in, not the one asked for.
            TFrmFindGoodsA picker(owner);
            picker.PickMode = request.PickMode;
            picker.FindCode = request.FindCode;
            picker.StorageNo = request.StorageNo;
            GoodsPickResult result;
            result.ok = picker.exec() == QDialog::Accepted;
            result.PickMode = picker.PickMode;
            // Mode 1 hands back the ticked codes and mode 2 a single FindCode. After a cancel, or
            // in another mode, both keep their defaults.
            if (result.ok && picker.PickMode == 1) result.ticked = picker.tickedCodes();
            if (result.ok && picker.PickMode == 2) result.FindCode = picker.FindCode;
            return result;
        },
        [](QWidget* owner, const QString& findCode) {
            TFrmFindGoods picker(owner);
            picker.FindCode = findCode;
            // Only a confirm chooses: the close box leaves the typed text in
            // FindCode, which names no goods.
            if (picker.exec() != QDialog::Accepted) return CodePick{};
            return CodePick{picker.FindCode, picker.FindName};
        });
    // The request's parts are passed on unchanged and no result comes back, so the caller learns
    // nothing here of how the import ended.
    setLineImporter([](const LineImportRequest& request) {
        ShowImportData3(request.owner, request.sink, request.windowName, request.gridName, request.detailTable);
    });
}

}  // namespace qv
