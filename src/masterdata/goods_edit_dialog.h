#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "masterdata/goods_edit.h"
#include "shell/base_data_edit_dialog.h"
#include "foundation/sql_dataset.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace qv {

class GoodsEditRecord;

// A code with its name, as a chooser returns it.
struct GoodsChoice {
    QString code;
    QString name;
};

// The goods category window's pick, as the goods dialog and list take it:
// the category chosen; nothing when the window was closed without a choice.
std::optional<GoodsChoice> chooseGoodsCategory(QWidget* owner);

// The dialog in which one goods is added or changed ("商品信息").
//
// The caller sets EditMode (1 add, 2 change), points DSEdit at the record
// and EditData at the dataset over Goods that record lives in (the goods
// list gives its own list), or calls useOwnQuery() to let the dialog read
// goods itself (the pickers' add buttons); sets DefaultSortCode and
// DefaultSortName for a new goods; and shows the dialog modally.
//
// Beyond the base: the proposed code, the checks of code and name, the
// rewriting of a changed code wherever goods are referred to (inside the
// save transaction), the search letters of the name, the category and usual
// supplier chosen through pickers, the copy of the goods saved last into
// the next one, and the goods kind, which only a new goods may choose.
class TFrmGoodsDataEdit : public TFrmBaseDataEdit {
    Q_OBJECT
public:
    explicit TFrmGoodsDataEdit(QWidget* parent = nullptr);
    ~TFrmGoodsDataEdit() override;

    // The dataset over Goods the record lives in.
    SqlDataSet* EditData = nullptr;
    // Reads a few goods into the dialog's own query AdoqEdit and edits
    // there.
    void useOwnQuery();
    SqlDataSet* AdoqEdit;

    // --- state -------------------------------------------------------------
    QString LastAutoId;       // AutoId of the goods saved last, as text
    QString OldCode;          // the code when editing began; empty while adding
    QString LastCode;         // code of the goods saved last
    QString DefaultSortCode;  // the category a new goods starts in
    QString DefaultSortName;

    // Choosers of the category and of the usual supplier; nothing when the
    // user chose nothing. They default to the category tree and the
    // supplier picker; tests replace them.
    std::function<std::optional<GoodsChoice>(QWidget* owner)> chooseCategory;
    std::function<std::optional<GoodsChoice>(QWidget* owner, const QString& startText)> chooseSupplier;
    // Shows the memo window with a text; the new text when confirmed.
    std::function<std::optional<QString>(QWidget* owner, const QString& text)> editMemo;

    // --- controls ----------------------------------------------------------
    QGroupBox* GroupBase;    // "基本信息"
    QGroupBox* GroupPrice;   // "价格信息"
    QGroupBox* GroupOther;   // "其他信息"
    QLineEdit* EditCode;     // Id
    QLineEdit* EditName;     // Name
    QLineEdit* DBEdit3;      // Model
    QLineEdit* DBEdit4;      // Standard
    QLineEdit* EditCode1;    // Id1
    QLineEdit* EditSort;     // category name; its hint holds the key
    QToolButton* SpeedButton1;
    QLineEdit* EditSupplier; // supplier name; its hint holds the code
    QToolButton* SpeedButton2;
    QLineEdit* EditBarcode;
    QLineEdit* EditPosition;
    QLineEdit* DBEdit1;      // Brand
    QLineEdit* EditFactory;
    QLineEdit* EditPackage;
    QComboBox* Cbxprop;      // GsProp
    QLineEdit* DBEdit2;      // Unit
    QLineEdit* DBEdit5;      // Unit1
    QLineEdit* DBEdit6;      // QtyRate
    QLineEdit* EditPrice;    // InPrice
    QLineEdit* EditSinglePrice;
    QLineEdit* EditBatchPrice;
    QLineEdit* EditSalePrice1;
    QLineEdit* EditSalePrice2;
    QLineEdit* EditMaxQuantity;
    QLineEdit* EditMinQuantity;
    QCheckBox* DBCheckBox1;  // IsStop
    QPlainTextEdit* EditRemarks;
    QCheckBox* ChkCopy;      // "新增时复制上一记录信息"

    // --- hooks -------------------------------------------------------------
    bool ValidateData() override;
    bool SaveData() override;
    void BeforePostData() override;

    // --- handlers ----------------------------------------------------------
    void BtSaveAddClick();
    // Leaving the code edit: the duplicate test at once.
    void EditCodeExit();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void EditRemarksDblClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    struct TextBinding {
        QLineEdit* edit;
        QString field;
    };
    struct NumberBinding {
        QLineEdit* edit;
        QString field;
        int decimals;
    };

    QLineEdit* addText(QWidget* box, const QString& name);
    QLineEdit* addNumber(QWidget* box, const QString& name, int decimals);
    QString fieldText(const QString& field) const;
    void setField(const QString& field, const QVariant& value);
    bool hasField(const QString& field) const;
    qint64 currentAutoId() const;

    // Record <-> editors.
    void loadEditors();
    void storeEditors();
    void startNewGoods();
    void startEditingGoods();
    void afterNavigatorMove();
    void showCategory(const QString& key, const QString& name);
    void showSupplier(const QString& code);
    void setKindEditable(bool editable);

    GoodsEditRules rules() const;

    QList<TextBinding> texts_;
    QList<NumberBinding> numbers_;
    std::unique_ptr<GoodsEditRecord> ownRecord_;
    bool started_ = false;
    bool lastSaveOk_ = false;
};

}  // namespace qv
