/*
 * Builds the parts of a condition box that sits on a query window, and the look button that goes
 * with its grid. A window makes the box with condBox, fills it through periodGrid and the edit and
 * button helpers, and hands it to placeCondBox. The widgets get a Qt parent, which owns them, so
 * callers keep plain pointers.
 */
#include "queries/cond_box_ui.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include "foundation/session.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/date_cond_dialog.h"
#include "shell/footer_sums_grid_widget.h"
#include "shell/query_base_window.h"

namespace qv {

QGroupBox* condBox(TMDIBaseQuery* window) {
    auto* box = new QGroupBox(QStringLiteral("查询条件"), window->Panel1);
    box->setObjectName(QStringLiteral("GroupBox1"));
    return box;
}

// Panel1 must already have a layout, since the box is appended to it.
void placeCondBox(TMDIBaseQuery* window, QGroupBox* box) {
    window->LbCaption->hide();
    window->Panel1->layout()->addWidget(box);
    TMDIBaseQuery::hideToolButton(window->BtFind);
}

// Both output pointers are written unconditionally and must not be null. The grid becomes the
// layout of the box, so the box must not have one yet; further conditions go from row 1 on.
QGridLayout* periodGrid(QGroupBox* box, QDateEdit** from, QDateEdit** to) {
    *from = dateEdit(box, "DateFrom");
    *to = dateEdit(box, "DateTo");
    auto* g = new QGridLayout(box);
    g->addWidget(new QLabel(QStringLiteral("日期从："), box), 0, 0);
    g->addWidget(*from, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("到"), box), 0, 2);
    g->addWidget(*to, 0, 3);
    return g;
}

TCodeEdit* keptCodeEdit(QWidget* parent, const char* name) {
    auto* e = new TCodeEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->DropsCodeOnTyping = false;
    return e;
}

QPushButton* boxButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QToolButton* addLookButton(TMDIBaseQuery* window, const QString& text, const std::function<void()>& look) {
    auto* b = new QToolButton(window->ToolBar1);
    b->setObjectName(QStringLiteral("BtLook"));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    window->ToolBar1->addWidget(b);
    window->DBGridEh1->view()->setToolTip(QStringLiteral("双击") + text);
    QObject::connect(b, &QToolButton::clicked, window, look);
    // The signal's model index is dropped because `look` takes no argument, so `look` has to find
    // the current row itself. The window is the context object, which ends both connections with
    // it.
    QObject::connect(window->DBGridEh1->view(), &QTableView::doubleClicked, window, look);
    return b;
}

// A business date of 17 March shows 1 March to 17 March, not the whole month.
void showBusinessMonth(QDateEdit* from, QDateEdit* to) {
    const QDate work = session().workDay();
    from->setDate(QDate(work.year(), work.month(), 1));
    to->setDate(work);
}

}  // namespace qv
