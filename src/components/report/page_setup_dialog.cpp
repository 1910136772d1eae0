/*
 * Builds a form for paper, orientation and margins from a given page setup and hands back an
 * edited copy. The size fields hold the upright measurements whatever the orientation, so the
 * constructor swaps a landscape page's sides and pageSetup() passes the orientation on separately.
 * A change of paper goes through paperChanged(), which fills the size fields from the list or
 * opens them for typing. Margins that leave too little room are corrected only when the result is
 * read.
 */
#include "components/report/page_setup_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv::report {

namespace {
QDoubleSpinBox* mmSpin(double min, double max, double value, const QString& name) {
    auto* s = new QDoubleSpinBox;
    s->setObjectName(name);
    // The range has to come before the value: a new spin box ends at 99.99 and would cut a width
    // of 210 down to that.
    s->setRange(min, max);
    s->setDecimals(1);
    s->setSuffix(QStringLiteral(" mm"));
    s->setValue(value);
    return s;
}
}  // namespace

PageSetupDialog::PageSetupDialog(const PageSetup& page, QWidget* parent) : QDialog(parent), page_(page) {
    setWindowTitle(QStringLiteral("页面设置"));
    setObjectName(QStringLiteral("PageSetupDialog"));
    auto* form = new QFormLayout;
    paper_ = new QComboBox;
    paper_->setObjectName(QStringLiteral("ComboPaper"));
    for (const auto& p : paperSizes()) paper_->addItem(p.name);
    paper_->addItem(QStringLiteral("Custom"));
    paper_->setCurrentText(page.paper);
    form->addRow(QStringLiteral("纸张:"), paper_);
    // A landscape page of 297 x 210 is shown as 210 x 297, turned back to upright.
    const double w = page.landscape ? page.height : page.width, h = page.landscape ? page.width : page.height;
    width_ = mmSpin(20, 2000, w, QStringLiteral("SpinPaperWidth"));
    height_ = mmSpin(20, 2000, h, QStringLiteral("SpinPaperHeight"));
    form->addRow(QStringLiteral("宽度:"), width_);
    form->addRow(QStringLiteral("高度:"), height_);
    portrait_ = new QRadioButton(QStringLiteral("纵向"));
    landscape_ = new QRadioButton(QStringLiteral("横向"));
    portrait_->setObjectName(QStringLiteral("RadioPortrait"));
    landscape_->setObjectName(QStringLiteral("RadioLandscape"));
    (page.landscape ? landscape_ : portrait_)->setChecked(true);
    auto* orient = new QHBoxLayout;
    orient->addWidget(portrait_);
    orient->addWidget(landscape_);
    form->addRow(QStringLiteral("方向:"), orient);
    // The order left, top, right, bottom is also the order of margins_, and pageSetup() reads them
    // back by these indexes.
    const double m[4] = {page.leftMargin, page.topMargin, page.rightMargin, page.bottomMargin};
    const char* labels[4] = {"左边距:", "上边距:", "右边距:", "下边距:"};
    const char* names[4] = {"SpinLeft", "SpinTop", "SpinRight", "SpinBottom"};
    for (int i = 0; i < 4; ++i) {
        margins_[i] = mmSpin(0, 200, m[i], QString::fromLatin1(names[i]));
        form->addRow(QString::fromUtf8(labels[i]), margins_[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(paper_, &QComboBox::currentTextChanged, this, &PageSetupDialog::paperChanged);
    // The selection was made before the signal was connected, so the size fields get their first
    // state from this call.
    paperChanged();
}

void PageSetupDialog::paperChanged() {
    const bool custom = paper_->currentText() == QLatin1String("Custom");
    width_->setEnabled(custom);
    height_->setEnabled(custom);
    // "Custom" normally matches no listed size, so the fields keep the last values as a starting
    // point for typing.
    for (const auto& p : paperSizes())
        if (p.name == paper_->currentText()) {
            width_->setValue(p.width);
            height_->setValue(p.height);
        }
}

PageSetup PageSetupDialog::pageSetup() const {
    PageSetup p = page_;
    // The fields hold upright sides, so the copy is made upright first and setPaper() gets the
    // chosen orientation after the size is in place.
    p.landscape = false;
    p.width = width_->value();
    p.height = height_->value();
    p.setPaper(paper_->currentText(), landscape_->isChecked());
    p.leftMargin = margins_[0]->value();
    p.topMargin = margins_[1]->value();
    p.rightMargin = margins_[2]->value();
    p.bottomMargin = margins_[3]->value();
    // Keep a printable area whatever was typed.
    if (p.contentWidth() < 10) p.leftMargin = p.rightMargin = std::max(0.0, (p.width - 10) / 2);
    // Both margins become equal and leave 10 mm between them: a height of 100 gives 45 above and
    // below. The lower bound of 0 keeps a page shorter than 10 from getting negative margins.
    if (p.contentHeight() < 10) p.topMargin = p.bottomMargin = std::max(0.0, (p.height - 10) / 2);
    return p;
}

}  // namespace qv::report
