#include "components/controls/dialog_base_ui.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "components/controls/caption_pass_ui.h"
#include "components/controls/text_metrics_ui.h"
#include "components/controls/wz_button_widget.h"
#include "components/controls/wz_panel_widget.h"

namespace qv {

TFrmBase::TFrmBase(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmBase"));
    setWindowTitle(QStringLiteral("FrmBase"));
    setFont(libraryFontPixels(12));
    resize(544, 375);
}

void TFrmBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored by the window system is not shown anew.
    if (event->spontaneous()) return;
    if (!filtering_) {
        // Key preview: the window looks at keys sent to any of its controls.
        qApp->installEventFilter(this);
        filtering_ = true;
    }
    InitForm();
    TranslateFormCaptions(this);
    AfterShow();
}

void TFrmBase::hideEvent(QHideEvent* event) {
    if (filtering_) {
        qApp->removeEventFilter(this);
        filtering_ = false;
    }
    QDialog::hideEvent(event);
}

bool TFrmBase::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Only the first delivery, to the focused control (or to the window
        // itself), not the copies that travel up to the parents.
        const QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        if (w && w == target && (w == this || isAncestorOf(w))) {
            if (FormKeyDown(static_cast<QKeyEvent*>(event))) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TFrmBase::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

namespace {

// The close button's picture: a door with an arrow leaving through it.
QPixmap exitGlyph() {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(QColor(0xC8, 0x9B, 0x5A));
    p.drawRect(3, 2, 9, 15);
    p.setBrush(Qt::NoBrush);
    p.drawPoint(10, 10);
    p.setPen(QPen(QColor(0xC0, 0x10, 0x10), 2));
    p.drawLine(8, 10, 17, 10);
    p.drawLine(14, 7, 17, 10);
    p.drawLine(14, 13, 17, 10);
    return pm;
}

}  // namespace

TFrmDlgBase::TFrmDlgBase(QWidget* parent) : TFrmBase(parent) {
    setObjectName(QStringLiteral("FrmDlgBase"));
    setWindowTitle(QStringLiteral("FrmDlgBase"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    pnlTop_ = new TWZPanel(this);
    pnlTop_->setObjectName(QStringLiteral("PnlTop"));
    pnlTop_->setAlign(alTop);
    pnlTop_->setFixedHeight(39);
    auto* top = new QHBoxLayout(pnlTop_);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);

    auto* pnlLeft = new TWZPanel(pnlTop_);
    pnlLeft->setObjectName(QStringLiteral("PnlLeft"));
    pnlLeft->setBevelOuter(bvNone);
    pnlLeft->setFixedWidth(56);
    pnlCenter_ = new TWZPanel(pnlTop_);
    pnlCenter_->setObjectName(QStringLiteral("Pnlcenter"));
    pnlCenter_->setBevelOuter(bvNone);
    auto* pnlRight = new TWZPanel(pnlTop_);
    pnlRight->setObjectName(QStringLiteral("PnlRight"));
    pnlRight->setBevelOuter(bvNone);
    pnlRight->setFixedWidth(73);
    auto* right = new QHBoxLayout(pnlRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->addStretch();
    btnClose_ = new TWzButton(pnlRight);
    btnClose_->setObjectName(QStringLiteral("BtnClose"));
    btnClose_->setCaption(QStringLiteral("退出"));
    btnClose_->setGlyph(exitGlyph());
    btnClose_->setLayout(GlyphTop);
    btnClose_->setToolTip(QStringLiteral("退出当前模块"));
    btnClose_->setFixedSize(54, 37);
    right->addWidget(btnClose_);
    connect(btnClose_, &TWzButton::clicked, this, &QWidget::close);

    top->addWidget(pnlLeft);
    top->addWidget(pnlCenter_, 1);
    top->addWidget(pnlRight);

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("Body"));
    outer->addWidget(pnlTop_);
    outer->addWidget(body_, 1);
}

// Not Qt's delete-on-close, which frees a modal dialog inside exec() before
// the caller has read it: a deferred delete runs only once control is back
// in the event loop that showed the dialog.
void TFrmDlgBase::done(int result) {
    TFrmBase::done(result);
    deleteLater();
}

void TFrmDlgBase::closeEvent(QCloseEvent* event) {
    TFrmBase::closeEvent(event);
    if (event->isAccepted()) deleteLater();
}

}  // namespace qv
