#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "components/controls/caption_pass_ui.h"

namespace qv {

// The steps of a wizard drawn as boxes joined by lines, the steps between the
// first and the last indented; a click picks a step (OnChanging may refuse).
class TWZWizardTree : public QWidget, public TCaptionPassClient {
    Q_OBJECT
public:
    explicit TWZWizardTree(QWidget* parent = nullptr);

    QStringList Items() const { return items_; }
    void setItems(const QStringList& items);
    int ItemIndex() const { return itemIndex_; }
    // -1 .. steps - 1; other values are ignored.
    void setItemIndex(int index);
    QColor LineColor() const { return lineColor_; }
    void setLineColor(const QColor& c);
    QColor SelectedBoxColor() const { return selectedBoxColor_; }
    void setSelectedBoxColor(const QColor& c);
    QColor BoxColor() const { return boxColor_; }
    void setBoxColor(const QColor& c);
    int HorizontalSpace() const { return hSpace_; }
    void setHorizontalSpace(int v);
    int VerticalSpace() const { return vSpace_; }
    void setVerticalSpace(int v);
    int BoxHeight() const { return boxHeight_; }
    void setBoxHeight(int v);
    int BoxWidth() const { return boxWidth_; }
    void setBoxWidth(int v);
    int LeftMargin() const { return leftMargin_; }
    void setLeftMargin(int v);
    int TopMargin() const { return topMargin_; }
    void setTopMargin(int v);

    // The rectangle of each step (its box and text) as last laid out.
    QList<QRect> StepRects() const;
    std::function<void(int newIndex, bool& allowChange)> OnChanging;
    std::function<void()> OnChange;

    int captionPassRank() const override { return TCaptionPassClient::WizardTree; }
    void translateCaptions() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    template <typename T>
    void store(T& field, const T& value);
    QRect stepBox(int i) const;
    int textLeft(int i) const;

    QStringList items_;
    int itemIndex_ = 0;
    QColor lineColor_ = Qt::red;
    QColor selectedBoxColor_ = QColor(0, 255, 0);
    QColor boxColor_ = Qt::yellow;
    int hSpace_ = 4, vSpace_ = 8, boxHeight_ = 17, boxWidth_ = 16, leftMargin_ = 4, topMargin_ = 4;
};

}  // namespace qv
