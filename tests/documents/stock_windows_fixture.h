#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <functional>

#include "bill_window_fixture.h"
#include "components/report/print_format_manager_window.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/stock_count_cond_dialog.h"
#include "documents/stock_count_window.h"
#include "documents/stock_transfer_window.h"
#include "masterdata/lookup_edit_widget.h"

namespace qvtest {

// The goods picker and the modal windows of the stock-document windows,
// answered from a script.
template <typename Window>
class Scripted : public Window {
public:
    qv::GoodsPickResult goodsAnswer;
    QList<qv::GoodsPickRequest> goodsAsked;
    std::function<void(qv::report::TFrmReport&)> onPrint;
    std::function<bool(qv::TFrmStockCheckCond&)> onCondition;

    using Window::currentField;
    using Window::focusField;

protected:
    qv::GoodsPickResult PickGoods(const qv::GoodsPickRequest& request) override {
        goodsAsked.append(request);
        return goodsAnswer;
    }
    void execPrintManager(qv::report::TFrmReport& dialog) override {
        dialog.show();
        if (onPrint) onPrint(dialog);
        dialog.close();
    }
    bool execStockCheckCondDialog(qv::TFrmStockCheckCond& dialog) {
        dialog.show();
        const bool ok = onCondition && onCondition(dialog);
        dialog.close();
        return ok;
    }
};

class ScriptedMove : public Scripted<qv::TFrmBillMove> {};

class ScriptedCount : public Scripted<qv::TFrmBillCheck> {
protected:
    bool execStockCheckCond(qv::TFrmStockCheckCond& dialog) override { return execStockCheckCondDialog(dialog); }
};

// The document windows' account set (BillWindowFixture) with two decimals
// for quantities, prices and amounts and a window of type W open.
template <typename W>
class StockWindowFixture : public BillWindowFixture {
protected:
    void SetUp() override {
        BillWindowFixture::SetUp();
        auto& s = qv::session();
        s.AmountDecimals = 2;
        s.PriceDecimals = 2;
        s.QuantityDecimals = 2;
        msgs().setFallback(qv::Messages::Button::Ok);
    }
    void TearDown() override {
        delete w_;
        BillWindowFixture::TearDown();
    }
    W* open() {
        w_ = new W;
        w_->show();
        return w_;
    }

    qv::DataSet& lines() { return w_->logic().lines(); }
    QString cell(int row, const QString& field) { return lines().valueAt(row, field).toString(); }
    double number(int row, const QString& field) { return lines().valueAt(row, field).toDouble(); }
    // Types into a line cell as the grid's editor hands the text over.
    bool type(int row, const QString& field, const QString& text) {
        auto* m = w_->linesModel();
        return m->setData(m->index(row, m->columnOfField(field)), text, Qt::EditRole);
    }
    // Puts the grid on a line's cell, as a click would.
    void go(int row, const QString& field) {
        auto* m = w_->linesModel();
        w_->DBGrid1->setCurrentIndex(m->index(row, m->columnOfField(field)));
    }
    // A lookup edit given a code, as the picker gives it, and left.
    static void choose(qv::TMyEdit* edit, const QString& code) {
        edit->setText(code);
        edit->setHint(code);
        edit->lookupText();
    }

    W* w_ = nullptr;
};

}  // namespace qvtest
