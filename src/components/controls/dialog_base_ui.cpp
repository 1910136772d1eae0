#include "components/controls/dialog_base_ui.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/controls/text_metrics_ui.h"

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

TFrmDlgBase::TFrmDlgBase(QWidget* parent) : TFrmBase(parent) {
    setObjectName(QStringLiteral("FrmDlgBase"));
    setWindowTitle(QStringLiteral("FrmDlgBase"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    pnlTop_ = new QFrame(this);
    pnlTop_->setObjectName(QStringLiteral("PnlTop"));
    pnlTop_->setFrameShape(QFrame::Panel);
    pnlTop_->setFrameShadow(QFrame::Raised);
    pnlTop_->setFixedHeight(39);
    auto* top = new QHBoxLayout(pnlTop_);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);

    auto* pnlLeft = new QFrame(pnlTop_);
    pnlLeft->setObjectName(QStringLiteral("PnlLeft"));
    pnlLeft->setFixedWidth(56);
    pnlCenter_ = new QFrame(pnlTop_);
    pnlCenter_->setObjectName(QStringLiteral("Pnlcenter"));
    auto* pnlRight = new QFrame(pnlTop_);
    pnlRight->setObjectName(QStringLiteral("PnlRight"));
    pnlRight->setFixedWidth(73);
    auto* right = new QHBoxLayout(pnlRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->addStretch();
    btnClose_ = new QPushButton(QStringLiteral("退出"), pnlRight);
    btnClose_->setObjectName(QStringLiteral("BtnClose"));
    btnClose_->setToolTip(QStringLiteral("退出当前模块"));
    btnClose_->setFixedSize(54, 37);
    btnClose_->setAutoDefault(false);
    right->addWidget(btnClose_);
    connect(btnClose_, &QPushButton::clicked, this, &QWidget::close);

    top->addWidget(pnlLeft);
    top->addWidget(pnlCenter_, 1);
    top->addWidget(pnlRight);

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("Body"));
    outer->addWidget(pnlTop_);
    outer->addWidget(body_, 1);
}

}  // namespace qv
