#pragma once

#include <QComboBox>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include "components/controls/wz_common_ui.h"

namespace qv {

class DataSet;

// The flat combo box: frame lines of LineColor on the sides of FrameStyle
// over a 2-pixel band in the button-face colour (the window colour when the
// box is white), the tool-tip colour while focused, Enter moving to the next
// control and the keypad "+" toggling the list (never typed).
class TWZCustomComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TWZCustomComboBox(QWidget* parent = nullptr);

    TFrameStyle FrameStyle() const { return frameStyle_; }
    void setFrameStyle(TFrameStyle s);
    QColor LineColor() const { return lineColor_; }
    void setLineColor(const QColor& c);
    // The 3-D look draws no flat frame.
    bool Ctl3D() const { return ctl3D_; }
    void setCtl3D(bool on);

    // The background colour; a colour other than the focus colour set at any
    // time is the one the box returns to when it loses the focus.
    QColor Color() const;
    void setColor(const QColor& c);

    // Opens the list when it is closed and closes it when it is open.
    void toggleDropDown();
    bool droppedDown() const { return dropped_; }

    void showPopup() override;
    void hidePopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Keys of a descendant, before the box's own; true when consumed.
    virtual bool comboKeyDown(QKeyEvent*) { return false; }

private:
    void applyColour(const QColor& c);

    TFrameStyle frameStyle_;
    QColor lineColor_ = Qt::black;
    bool ctl3D_ = false;
    QColor savedColor_;
    bool dropped_ = false;
};

// TWZCustomComboBox drawing an image of ImageList before each item. The
// image of item i is entry i of ImageNumbers (decimal text), which is padded
// with "0" entries up to the item when it is shorter.
class TWZComboBox : public TWZCustomComboBox {
    Q_OBJECT
public:
    explicit TWZComboBox(QWidget* parent = nullptr);

    const QList<QPixmap>* ImageList() const { return images_; }
    // The list stays the owner's; nullptr: no images.
    void setImageList(const QList<QPixmap>* images);
    QStringList& ImageNumbers() { return imageNumbers_; }
    int ImageIndexOf(int item);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QList<QPixmap>* images_ = nullptr;
    QStringList imageNumbers_;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// TWZComboBox bound to a field of a dataset: it shows the field of the
// current record (selecting the item of that text in the list styles),
// puts the dataset into edit mode when the user changes it and writes its
// text to the field when it loses the focus; Esc takes the record's value
// back.
class TWZDBComboBox : public TWZComboBox {
    Q_OBJECT
public:
    explicit TWZDBComboBox(QWidget* parent = nullptr);

    DataSet* DataSource() const { return ds_; }
    void setDataSource(DataSet* ds);
    QString DataField() const { return dataField_; }
    void setDataField(const QString& field);
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool on);
    // The data source cannot be replaced (the box repeats in a control grid):
    // the simple style is refused then.
    bool DataSourceFixed() const { return fixed_; }
    void setDataSourceFixed(bool on) { fixed_ = on; }

    TComboBoxStyle Style() const { return style_; }
    // csSimple with a fixed data source raises DataSetError "不能替换！！".
    void setStyle(TComboBoxStyle s);
    void setItems(const QStringList& items);

    // Shows the field of the current record anew.
    void DataChange();
    // Writes the box's text to the field; false (message shown) when refused.
    bool UpdateRecord();
    bool CanModify() const;

protected:
    bool comboKeyDown(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int fieldIndex() const;
    bool isListStyle() const { return style_ != csDropDown && style_ != csSimple; }
    bool startEdit();
    void userChanged();
    void setEditReadOnly();

    QPointer<DataSet> ds_;
    QString dataField_;
    bool readOnly_ = false;
    bool fixed_ = false;
    TComboBoxStyle style_ = csOwnerDrawFixed;
    bool modified_ = false;
    int selfChange_ = 0;
};

}  // namespace qv
