#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QRadioButton;

namespace qv {

// A group of radio buttons laid out in columns, one of them chosen
// (ItemIndex, the first by default).
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QStringList& items, int columns, QWidget* parent = nullptr);

    int ItemIndex() const;
    void setItemIndex(int index);
    QRadioButton* button(int index) const { return buttons_.value(index); }
    int count() const { return buttons_.size(); }

signals:
    void itemIndexChanged(int index);

private:
    QList<QRadioButton*> buttons_;
};

}  // namespace qv
