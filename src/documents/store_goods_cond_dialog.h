#pragma once

#include <QString>

#include "shell/base_cond_dialog.h"

class QLineEdit;
class QToolButton;

namespace qv {

// Base of the stock documents' condition dialogs ("选择条件"): a warehouse
// edit with its picker and a goods category edit with the category tree.
// The picked warehouse code is kept beside its name until the name is
// typed over; the category key is kept beside its name, and closing the
// tree without a choice empties both. Enter in an edit moves on as Tab
// does; the picker key opens the edit's picker.
//
// A subclass calls makeStorageEdit and makeCategoryEdit where its form
// places them (their order is the tab order), and overrides openPickerOf
// for pickers of its own.
class TFrmStoreGoodsCond : public TFrmBaseCond {
    Q_OBJECT
public:
    QLineEdit* EditStorage = nullptr;
    QToolButton* SpeedButton4 = nullptr;  // warehouse picker
    QLineEdit* EditGoods = nullptr;       // category: its name; its key is kept beside
    QToolButton* SpeedButton2 = nullptr;  // category tree

    void SpeedButton4Click();
    void SpeedButton2Click();
    // Any change of the warehouse text drops the picked code.
    void EditStorageChange();
    // What the pickers give: the warehouse's name and code, the category's
    // name and key.
    void setPickedStorage(const QString& code, const QString& name);
    void setPickedCategory(const QString& key, const QString& name);
    QString storageHint() const { return storageHint_; }
    // The warehouse the edit names: the picked one, or else a code or whole
    // name typed in, looked up as a document header's warehouse edit looks
    // it up. Empty code when it names none; `name` gets the warehouse's name.
    QString chosenStorage(QString* name = nullptr) const;
    QString categoryKey() const { return categoryKey_; }

protected:
    // `storageFromText`: the warehouse picker starts from the text typed in
    // the edit.
    TFrmStoreGoodsCond(QWidget* parent, bool storageFromText);

    static QLineEdit* namedEdit(QWidget* parent, const char* name);
    void makeStorageEdit(QWidget* parent);
    void makeCategoryEdit(QWidget* parent);
    // Opens the picker of an edit; false when the edit has none.
    virtual bool openPickerOf(QWidget* source);
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

    QString storageHint_;
    QString categoryKey_;

private:
    bool storageFromText_;
};

}  // namespace qv
