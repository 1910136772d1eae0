/*
 * Builds a window of picture buttons that stand in for items of the main menu. A strip at the top
 * holds master data buttons and group buttons; a group button turns two stacked areas to the page
 * of the same name, documents on the left and queries on the right. Command buttons are kept in
 * buttons_ under page and command id, and that key is later taken apart to find the menu action. A
 * click triggers the action, and a change of the action enables or disables its buttons. The
 * window refuses to close unless closeByToggle() has raised closing_.
 */
#include "shell/navigator_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/controls/wz_gif_button_widget.h"
#include "components/controls/wz_nav_image_widget.h"
#include "shell/first_use_guide_window.h"
#include "shell/main_window.h"

namespace qv {

namespace {

// The captions are UTF-8 literals and the ids plain ASCII, which is why the callers convert them
// with fromUtf8 and fromLatin1.
struct Button {
    const char* id;
    const char* caption;
};

// The pages of both areas, in their order; "cwgl" stays empty.
const char* const kPages[] = {"xsgl", "jhgl", "kcgl", "cwgl", "xtwh"};

// The order matters: the constructor draws an arrow between neighbours, so the list reads as a
// sequence of work. A page without a case, such as "cwgl", gets no buttons.
QList<Button> flowButtons(const QString& page) {
    if (page == QLatin1String("xsgl"))
        return {{"NOut", "销售出库"}, {"NOutT", "销售退货"}, {"NQryStockQuick", "库存查询"}};
    if (page == QLatin1String("jhgl"))
        return {{"Nin", "进货入库"}, {"NInT", "进货退货"}, {"NQryStockQuick", "库存查询"}};
    if (page == QLatin1String("kcgl"))
        return {{"NMatOut", "领料出库"}, {"NMatIn", "退料入库"}, {"NMove", "调拨单"}, {"NCheck", "盘点单"},
                {"NQryStockQuick", "库存查询"}};
    if (page == QLatin1String("xtwh"))
        return {{"NBackup", "数据备份"}, {"NRestore", "数据恢复"}, {"NChangeAccount", "重新登录"}};
    return {};
}

// A command may stand here and in flowButtons() too: "kcgl" has NQryStockQuick in both, under
// different captions. "cwgl" and "xtwh" have no queries and get an empty column.
QList<Button> queryButtons(const QString& page) {
    if (page == QLatin1String("xsgl"))
        return {{"NQryOutClient", "客户销售汇总"},   {"NOutClientList", "客户销售排行榜"},
                {"NOutGoodsList", "商品销售排行榜"}, {"NQryOutGoods", "商品销售汇总"},
                {"NOutClientGain", "客户销售毛利"},  {"NOutOperationerList", "业务员销售排行榜"}};
    if (page == QLatin1String("jhgl"))
        return {{"NQryInSupplierDlt", "供应商进货明细"},   {"NQryInSupplier", "供应商进货汇总"},
                {"NQryInGoodsDlt", "商品进货明细"},        {"NQryInGoods", "商品进货汇总"},
                {"NQryInOperationerDlt", "业务员进货明细"}, {"NQryInOperationer", "业务员进货汇总"}};
    if (page == QLatin1String("kcgl"))
        return {{"NQryStockQuick", "实时库存查询(分仓)"}, {"NQryStockfb", "库存状况分布"},
                {"NQryStockDlt", "进销存明细帐"},         {"NQryStockZong", "实时库存查询(总仓)"},
                {"NQryStockTotal", "进销存汇总帐"},       {"NQryMatOutZ", "领料出库汇总"}};
    return {};
}

// A button's picture, normal or highlighted: a rounded tile with the caption.
QImage buttonPicture(const QString& caption, const QSize& size, bool lit, bool onWhite, const QFont& font) {
    QImage img(size, QImage::Format_RGB32);
    // The bottom-left pixel is the colour left out when a transparent button
    // draws its picture; the tile never touches that corner.
    const QColor key(255, 0, 255);
    img.fill(onWhite ? QColor(Qt::white) : key);
    QPainter p(&img);
    // Smoothed edges would mix the key colour into the outline. The mixed pixels would no longer
    // equal the key and would show as a coloured fringe.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The outline is drawn one pixel beyond the rectangle's width and height, so the right and
    // bottom give up two. For a 76 x 44 picture the tile is 73 x 41 at (1, 1), its outline covers
    // columns 1 to 74 and rows 1 to 42, and a border of one pixel stays free all round.
    const QRect tile = img.rect().adjusted(1, 1, -2, -2);
    const QColor face = lit ? QColor(255, 236, 160) : QColor(236, 243, 250);
    const QColor edge = lit ? QColor(214, 148, 28) : QColor(120, 150, 190);
    p.setPen(edge);
    p.setBrush(face);
    p.drawRoundedRect(tile, 5, 5);
    p.setPen(lit ? QColor(150, 60, 0) : QColor(20, 50, 100));
    QFont f = font;
    f.setBold(lit);
    p.setFont(f);
    p.drawText(tile, Qt::AlignCenter | Qt::TextWordWrap, caption);
    return img;
}

// The stock page's picture: shelves of boxes, drawn by the program.
QPixmap stockPicture() {
    QPixmap pm(150, 110);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QColor(90, 90, 90));
    for (int shelf = 0; shelf < 3; ++shelf) {
        // The shelves lie at 30, 60 and 90. Each box is 20 high and starts 20 above its shelf, so
        // it stands on the line.
        const int y = 30 + shelf * 30;
        p.drawLine(10, y, 140, y);
        // The shelves hold 4, 3 and 4 boxes. The fourth box starts at 15 + 3 * 32 = 111 and ends
        // at 137, just inside the shelf's end at 140.
        for (int box = 0; box < 4 - shelf % 2; ++box) {
            p.setBrush(QColor(200 - box * 20, 150 + shelf * 20, 90));
            p.drawRect(15 + box * 32, y - 20, 26, 20);
        }
    }
    return pm;
}

}  // namespace

// Builds all the pages at once; later only the visible page and the enabled state change. The
// buttons get their real enabled state in InitForm(), not here.
TFrmMainIDE1::TFrmMainIDE1(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmMainIDE1"));
    setWindowTitle(QStringLiteral("导航图"));
    // CustomizeWindowHint drops the default title bar buttons, so only the title and the close box
    // remain. closeEvent() ignores that close box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    resize(717, 513);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Top strip: master data, the four groups, the first-use guide.
    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("PnlTop"));
    strip->setAutoFillBackground(true);
    QPalette sp = strip->palette();
    sp.setColor(QPalette::Window, QColor(255, 255, 255));
    strip->setPalette(sp);
    auto* stripLayout = new QHBoxLayout(strip);
    for (const Button& b : QList<Button>{{"NGoodsSet", "商品资料"},
                                         {"NClientSet", "往来单位"},
                                         {"NStorageSet", "仓库资料"},
                                         {"NOperationerSet", "员工资料"}})
        stripLayout->addWidget(commandButton(QString::fromLatin1(b.id), QString::fromUtf8(b.caption),
                                             QStringLiteral("top"), Look::Tile, strip));
    stripLayout->addSpacing(16);
    // "cwgl" has a page in kPages but no button here, so no click in this window leads to it.
    const std::pair<const char*, const char*> groups[] = {
        {"xsgl", "销售管理"}, {"jhgl", "进货管理"}, {"kcgl", "库存管理"}, {"xtwh", "系统维护"}};
    for (const auto& [page, caption] : groups) {
        auto* g = pictureButton(QStringLiteral("Bt") + QString::fromLatin1(page), QString::fromUtf8(caption),
                                Look::Tile, strip);
        // The handler runs long after this loop has ended, so it captures a string of its own.
        const QString p = QString::fromLatin1(page);
        connect(g, &tWZGifButton::clicked, this, [this, p] { showGroup(p); });
        stripLayout->addWidget(g);
    }
    stripLayout->addStretch();
    SbtFirstIn = new QToolButton(strip);
    SbtFirstIn->setObjectName(QStringLiteral("SbtFirstIn"));
    SbtFirstIn->setText(QStringLiteral("首次进入"));
    // This button opens its window directly and is not entered in buttons_, so syncButtons() never
    // disables it.
    connect(SbtFirstIn, &QToolButton::clicked, this, [] {
        if (TFrmMain* m = FrmMain()) m->OpenMdiChild<TFrmFirstIn>();
    });
    stripLayout->addWidget(SbtFirstIn);
    root->addWidget(strip);

    // The two page areas.
    auto* body = new QHBoxLayout;
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    Notebook2 = new QStackedWidget(this);
    Notebook2->setObjectName(QStringLiteral("Notebook2"));
    Notebook2->setAutoFillBackground(true);
    Notebook2->setFixedWidth(200);
    // One pass adds a page to each area under the same object name. showGroup() finds pages by
    // that name, so both areas need a page for every entry of kPages.
    for (const char* pageName : kPages) {
        const QString page = QString::fromLatin1(pageName);

        auto* flow = new QFrame(Notebook1);
        flow->setObjectName(page);
        auto* column = new QVBoxLayout(flow);
        column->addStretch();
        if (page == QLatin1String("kcgl")) {
            // The stock page's picture stands above its flow.
            ImgStock = new TWZNavImage(flow);
            ImgStock->setObjectName(QStringLiteral("ImgStock"));
            ImgStock->setPicture(stockPicture());
            ImgStock->Loaded();
            column->addWidget(ImgStock, 0, Qt::AlignHCenter);
        }
        auto* fl = new QHBoxLayout;
        fl->setSpacing(2);
        column->addLayout(fl);
        column->addStretch();
        fl->addStretch();
        const QList<Button> fb = flowButtons(page);
        for (int i = 0; i < fb.size(); ++i) {
            // Arrows stand only between buttons: the five buttons of "kcgl" get four.
            if (i > 0) {
                auto* arrow = new QLabel(QStringLiteral("→"), flow);
                QFont f = arrow->font();
                f.setPixelSize(18);
                arrow->setFont(f);
                fl->addWidget(arrow);
            }
            // The prefixes "flow-" and "query-" keep the keys apart where both areas of a page
            // offer the same command, as with "flow-kcgl/NQryStockQuick" and
            // "query-kcgl/NQryStockQuick". With equal keys the second button would replace the
            // first in buttons_.
            fl->addWidget(commandButton(QString::fromLatin1(fb[i].id), QString::fromUtf8(fb[i].caption),
                                        QStringLiteral("flow-") + page, Look::Flow, flow));
        }
        fl->addStretch();
        Notebook1->addWidget(flow);

        auto* queries = new QFrame(Notebook2);
        queries->setObjectName(page);
        auto* ql = new QVBoxLayout(queries);
        for (const Button& b : queryButtons(page)) {
            ql->addWidget(commandButton(QString::fromLatin1(b.id), QString::fromUtf8(b.caption),
                                        QStringLiteral("query-") + page, Look::Query, queries));
        }
        ql->addStretch();
        Notebook2->addWidget(queries);
    }
    body->addWidget(Notebook1, 1);
    body->addWidget(Notebook2);
    root->addLayout(body, 1);
}

// Makes a button with its normal and highlighted pictures but connects nothing, so that group
// buttons and command buttons can share it. The look decides both the size and whether the button
// is opaque on white or transparent.
tWZGifButton* TFrmMainIDE1::pictureButton(const QString& name, const QString& caption, Look look, QWidget* parent) {
    auto* b = new tWZGifButton(parent);
    b->setObjectName(name);
    b->setCaption(caption);
    const QSize size = look == Look::Tile ? QSize(76, 44) : look == Look::Flow ? QSize(76, 48) : QSize(176, 26);
    // The strip's buttons stand on white; the page buttons are transparent
    // over their page's colour.
    const bool onWhite = look == Look::Tile;
    // Both pictures must have the button's own size, and their background must agree with the
    // transparency set below: white for an opaque button, the key colour for a transparent one.
    b->setUpGlyph(buttonPicture(caption, size, false, onWhite, font()));
    b->setActiveGlyph(buttonPicture(caption, size, true, onWhite, font()));
    b->setFixedSize(size);
    b->setTransparent(!onWhite);
    b->setGlyphsTransparent(!onWhite);
    b->setColor(Qt::white);
    b->setInterval(onWhite ? 2 : 1);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(caption);
    return b;
}

// Object names are not unique here: BtNQryStockQuick is given four times, on three flow pages and
// one query page. Only the key in buttons_ tells such buttons apart.
tWZGifButton* TFrmMainIDE1::commandButton(const QString& commandId, const QString& caption, const QString& page,
                                          Look look, QWidget* parent) {
    tWZGifButton* b = pictureButton(QStringLiteral("Bt") + commandId, caption, look, parent);
    connect(b, &tWZGifButton::clicked, this, [this, commandId] { clickMenuItem(commandId); });
    buttons_.insert(page + QLatin1Char('/') + commandId, b);
    return b;
}

// The page is the prefix of the key, such as "top" or "flow-xsgl", not the bare group name.
// Without it the first match in the hash is returned, and as a hash has no fixed order, a command
// with several buttons may give any of them. The slash in the comparison makes the whole id match,
// not just its end. An unknown id gives null.
tWZGifButton* TFrmMainIDE1::button(const QString& commandId, const QString& page) const {
    if (!page.isEmpty()) return buttons_.value(page + QLatin1Char('/') + commandId);
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
        if (it.key().endsWith(QLatin1Char('/') + commandId)) return it.value();
    return nullptr;
}

void TFrmMainIDE1::InitForm() {
    showGroup(QStringLiteral("xsgl"));
    QPalette p = Notebook2->palette();
    // The colour shows because the constructor turned on autoFillBackground for this area. Its
    // transparent buttons let it through around their tiles.
    p.setColor(QPalette::Window, QColor(203, 229, 197));
    Notebook2->setPalette(p);
    if (TFrmMain* m = FrmMain()) {
        for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it) {
            // Takes what follows the first slash: "flow-xsgl/NOut" gives "NOut". Page names must
            // therefore hold no slash.
            const QString id = it.key().section(QLatin1Char('/'), 1);
            if (QAction* a = m->menuAction(id)) connect(a, &QAction::changed, this, &TFrmMainIDE1::syncButtons);
        }
    }
    // The signal reports later changes only, so the state at opening has to be read once here.
    syncButtons();
}

// A button is enabled only if the main window exists, has an action for the id and that action is
// enabled. A command missing from the menu leaves its button grey.
void TFrmMainIDE1::syncButtons() {
    TFrmMain* m = FrmMain();
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it) {
        QAction* a = m ? m->menuAction(it.key().section(QLatin1Char('/'), 1)) : nullptr;
        it.value()->setEnabled(a && a->isEnabled());
    }
}

// A name that no page bears leaves both areas as they are.
void TFrmMainIDE1::showGroup(const QString& page) {
    for (QStackedWidget* area : {Notebook1, Notebook2})
        for (int i = 0; i < area->count(); ++i)
            if (area->widget(i)->objectName() == page) area->setCurrentIndex(i);
}

// Asking the left area is enough, because showGroup() moves both together.
QString TFrmMainIDE1::currentGroup() const { return Notebook1->currentWidget()->objectName(); }

// Goes through the menu's action instead of running the command itself, so a click here takes the
// same path as the menu. Without a main window or an action it does nothing.
void TFrmMainIDE1::clickMenuItem(const QString& commandId) {
    if (TFrmMain* m = FrmMain())
        if (QAction* a = m->menuAction(commandId)) a->trigger();
}

// The flag is up only while closeForm() runs, so the close event has to arrive within that call to
// be accepted. Afterwards the close box is refused again.
void TFrmMainIDE1::closeByToggle() {
    closing_ = true;
    closeForm();
    closing_ = false;
}

// Escape is reported as handled and never reaches the base class; every other key goes there.
bool TFrmMainIDE1::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return true;  // stays open
    return TFrmBaseD::FormKeyDown(source, event);
}

void TFrmMainIDE1::closeEvent(QCloseEvent* event) {
    if (closing_)
        event->accept();
    else
        event->ignore();
}

}  // namespace qv
