#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "foundation/condition.h"
#include "shell/find_data.h"
#include "shell/root_window.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace qv {

// A category chosen in a category window: its key and its name. Both are
// empty when the window was closed without a choice: the editors that take
// whatever the window gives are cleared by that, the others keep their text.
struct PickedCategory {
    QString key;
    QString name;

    bool chosen() const { return !key.isEmpty(); }
};

// How a category window opens for a pick.
enum class CategoryPickMode {
    // Editing off; a choice closes the window.
    Choose,
    // The window's ordinary mode: editing on, a choice does not close it,
    // and the last choice before the window is closed is the result.
    Browse,
};

// The category window of a list's table code ("Goods", "Supplier",
// "Client"), shown modally for a pick. The category windows register
// themselves here at start-up.
using CategoryPicker = std::function<PickedCategory(QWidget* parent, CategoryPickMode mode)>;
void registerCategoryPicker(const QString& tableCode, CategoryPicker picker);
CategoryPicker categoryPicker(const QString& tableCode);

// Picks through the table's category window: what the window gave (empty
// when it was closed without a choice), or nothing at all when the table
// has no category window, in which case the caller's editors stay as they
// are.
std::optional<PickedCategory> pickCategory(const QString& tableCode, QWidget* parent,
                                           CategoryPickMode mode = CategoryPickMode::Choose);

// The find dialog of the list windows: conditions on the searchable columns
// of the list's table, collected one per column and returned as one
// condition with bound values.
//
// The caller sets TableCode, shows the dialog modally and reads the result:
//   - "确定": Cancelled false, FindCondition the collected conditions joined
//     with AND (empty when none: every row);
//   - "取消": Cancelled true, the list stays as it is;
//   - Escape or the close box: Cancelled false and FindCondition empty, so
//     the list shows every row again.
class TFrmFindData : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmFindData(QWidget* parent = nullptr);
    ~TFrmFindData() override;

    QString TableCode;        // set by the caller before showing
    bool Cancelled = false;   // "取消" was pressed
    Condition FindCondition;  // the result; see above

    // Shows the dialog modally: nothing when cancelled, else the condition.
    std::optional<Condition> ask();

    QGroupBox* GroupBox1;     // "定义条件"
    QTableWidget* DBGrid1;    // searchable columns, title "条件项目"
    QLabel* Label1;           // caption of the input
    QLineEdit* Edit1;         // text box (Edit and SpeedEdit columns)
    QComboBox* ComboBox1;     // drop-down list (ComboBox columns)
    QToolButton* SpeedButton1;  // category picker (SpeedEdit columns)
    QPushButton* BtAdd;       // "加入条件"
    QGroupBox* GroupBox2;     // "已定义条件"
    QTableWidget* DBGrid2;    // collected conditions: "条件项目", "条件值"
    QPushButton* BtOk;        // "确定"
    QPushButton* BtReset;     // "重置"
    QPushButton* BtCancel;    // "取消"

    // The searchable columns offered (after the dialog was shown).
    const QList<FindColumn>& columns() const;
    // Selects a searchable column by its row in DBGrid1 and shows its input.
    void selectColumn(int row);
    // The category key kept with the text box for the selected column.
    QString pickedCategoryKey() const { return categoryKey_; }

    void BtAddClick();
    void BtOkClick();
    void BtResetClick();
    void BtCancelClick();
    void SpeedButton1Click();

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    void refreshConditions();
    void clearInputs();
    const FindColumn* selectedColumn() const;

    std::unique_ptr<FindConditions> find_;
    QString categoryKey_;
};

}  // namespace qv
