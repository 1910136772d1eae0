#pragma once

#include <QColor>
#include <QLineEdit>
#include <QString>

namespace qv {

class Database;

// How a TMyEdit is drawn: without its own border and underlined (btUnder),
// in a thin frame (btSingle), or as a plain edit (btNone).
enum class TBorderType { btNone, btUnder, btSingle };
// The kind of value an edit stands for (stored for the forms; no behaviour;
// not the memory table's TFieldType).
enum class TEditFieldType { ftString, ftBoolean, ftInteger, ftNumeric };

// The drawn border of a TMyEdit: a rectangle outline in one pen colour
// (1 pixel high, it is an underline).
class TMyEditShape : public QWidget {
    Q_OBJECT
public:
    explicit TMyEditShape(QWidget* parent);
    QColor penColor() const { return pen_; }
    void setPenColor(const QColor& c);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor pen_ = Qt::black;
};

// The header edit of documents and vouchers. When it names a master table
// (TableName) it carries two values: the code of the chosen record in its
// hint and the record's name as its text. Entering shows the code for
// editing; leaving looks the text up as a code or a whole name and shows the
// name, or clears text and hint when nothing matches. A failed look-up
// changes nothing and shows nothing. Without a table it is a plain edit.
//
// A picker's result goes in as code: edit->setText(code); edit->setHint(code);
// the next exit shows the name. Windows read Hint() as the field's value.
//
// The window's own handlers of entering and leaving (entered(), exited())
// run before the edit's own step, so an exit handler sees text and hint as
// they were before the look-up. Focus that leaves with the whole window
// (a picker or a box opening over it) is not an exit.
class TMyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMyEdit(QWidget* parent = nullptr);

    TMyEditShape* Shape1;

    TBorderType BorderType() const { return borderType_; }
    void setBorderType(TBorderType type);

    int FieldLength = 0;
    int DecimalLength = 0;
    QString FieldName;
    TEditFieldType FieldType = TEditFieldType::ftString;
    // The master table the text is looked up in (Operationer, Storage,
    // Client, Goods, Supplier); empty: no look-up.
    QString TableName;
    // The table's key column, stored only (the look-up uses Id).
    QString TableKey;

    // The connection of the look-up; the account-set connection unless set.
    Database* AConnection() const { return connection_; }
    void setAConnection(Database* connection) { connection_ = connection; }

    // The code of the chosen record (shown as the tool tip).
    QString Hint() const { return hint_; }
    void setHint(const QString& code);

    // The step on leaving: look the text up and show the name, or clear.
    void lookupText();

signals:
    void entered();
    void exited();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutShape();

    TBorderType borderType_ = TBorderType::btNone;
    Database* connection_ = nullptr;
    QString hint_;
};

}  // namespace qv
