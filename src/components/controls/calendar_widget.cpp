/*
 * Paints a month calendar by hand and turns mouse and keyboard input into date changes. The date
 * lives in a TWZCalendarDate: the input handlers call it, and its OnChange leads to dateChanged(),
 * which repaints and emits valueChanged(). Painting and hit testing share one set of measures,
 * recomputed by ensureMetrics() when the widget's size differs from the remembered one; code that
 * changes something else they depend on must clear metricsSize_ first. DoAccept() and DoCancel()
 * report the end of a choice, and the pop-up TWZDatePad extends both to hide itself and give the
 * focus back.
 */
#include "components/controls/calendar_widget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <cmath>

#include "components/controls/ini_file.h"
#include "components/controls/num_pad_widget.h"
#include "components/controls/wz_common_ui.h"
#include "components/controls/wz_paint_ui.h"

namespace qv {

namespace {

QLocale chinese() { return QLocale(QLocale::Chinese, QLocale::China); }

// The today picture: a small calendar leaf with a red band, drawn here.
QImage todayPicture(int height) {
    // Six pixels is the least that leaves room for the leaf: the band is then 2 by 2, its height
    // raised from 6 / 4 = 1.
    const int h = std::max(6, height);
    QImage img(h, h, QImage::Format_RGB32);
    // paintEvent() names white as the transparent colour when it draws this picture, so another
    // ground colour here needs the same change there.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(1, 1, h - 3, h - 3);
    p.fillRect(QRect(2, 2, h - 4, std::max(2, h / 4)), QColor(200, 30, 30));
    return img;
}

}  // namespace

TWZCalendarColors::TWZCalendarColors(QWidget* owner) : QObject(owner), owner_(owner) {
    // The palette is read once, here; a later palette change of the owner does not alter these
    // colours.
    const QPalette pal = owner->palette();
    colors_[Titles] = pal.color(QPalette::WindowText);
    colors_[WeekEnd] = QColor(0x80, 0, 0);
    colors_[Inactive] = pal.color(QPalette::Midlight);
    colors_[InactiveWeekEnd] = pal.color(QPalette::ToolTipBase);
    colors_[Select] = pal.color(QPalette::Highlight);
}

void TWZCalendarColors::setColor(Index i, const QColor& c) {
    colors_[i] = c;
    if (owner_) owner_->update();
}

void TWZCalendarColors::Assign(const QObject* source) {
    const auto* other = qobject_cast<const TWZCalendarColors*>(source);
    // A null source or one of another class throws before anything is copied, so the colours stay
    // whole.
    if (!other) throw EConvertError(QStringLiteral("错误提示"));
    for (int i = 0; i < 5; ++i) colors_[i] = other->colors_[i];
    if (owner_) owner_->update();
}

TWZCustomCalendar::TWZCustomCalendar(QWidget* parent, std::function<QDate()> today)
    : TWzTransControl(parent),
      date_(std::make_unique<TWZCalendarDate>(QStringLiteral("yyyy-MM-dd"), std::move(today))),
      colors_(new TWZCalendarColors(this)) {
    // The callback holds a bare pointer to this widget, which is why the destructor clears it
    // before the date object goes.
    date_->OnChange = [this] { dateChanged(); };
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, and the hover frames would
    // not follow the pointer.
    setMouseTracking(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, clBtnFace(this));
    setPalette(pal);
}

TWZCustomCalendar::~TWZCustomCalendar() {
    if (date_) date_->OnChange = nullptr;
}

void TWZCustomCalendar::setOptions(TCalendarOptions options) {
    options_ = options;
    // Without month switching the grid keeps its month while the date lies
    // anywhere in its 42 cells.
    date_->setKeepMonth(!(options & coMonthSwitch));
    // The options decide how many rows and column units share the space, so the measures are stale
    // although the size is the same.
    metricsSize_ = QSize();
    ensureMetrics();
    update();
}

void TWZCustomCalendar::setBevel(TCalendarBevelStyle b) {
    bevel_ = b;
    update();
}

void TWZCustomCalendar::setSingleBorder(bool on) {
    singleBorder_ = on;
    metricsSize_ = QSize();
    ensureMetrics();
    update();
}

void TWZCustomCalendar::setSelectStyle(TSelectStyle s) {
    selectStyle_ = s;
    update();
}

void TWZCustomCalendar::setTodayCaption(const QString& caption) {
    todayCaption_ = caption;
    update();
}

// Divides the space into 8 rows (title, weekday names, six weeks) and 21 column units, three for
// each day; week numbers add four units. At 141 by 155 with the today button, no week numbers and
// no borders: rowH_ = (155 - 30) / 8 = 15, unitW_ = (141 - 8) / 21 = 6, hOffset_ = (141 - 134) / 2
// = 3. The lower limit of 1 keeps cellAt() from dividing by zero in a tiny widget.
void TWZCustomCalendar::computeMetrics() {
    const int b = borderWidth();
    const int w = width() - (singleBorder_ ? 2 : 0);
    const int h = height() - (singleBorder_ ? 2 : 0);
    rowH_ = std::max(1, (options_ & coShowTodayBtn) ? (h - 30 - 2 * b) / 8 : (h - 8 - 2 * b) / 8);
    const int units = (options_ & coShowWeeks) ? 25 : 21;
    unitW_ = std::max(1, (w - 8) / units);
    hOffset_ = (w - (units * unitW_ + 8 + (singleBorder_ ? 1 : 0))) / 2;
    weekW_ = (options_ & coShowWeeks) ? 4 * unitW_ : 0;
}

// Const so that the geometry getters can call it; the measures act as a cache, hence the cast. The
// size is remembered before computing, so a nested call from computeMetrics() returns at once
// instead of recursing.
void TWZCustomCalendar::ensureMetrics() const {
    if (metricsSize_ == size()) return;
    auto* self = const_cast<TWZCustomCalendar*>(this);
    self->metricsSize_ = size();
    self->computeMetrics();
}

void TWZCustomCalendar::resizeEvent(QResizeEvent* event) {
    TWzTransControl::resizeEvent(event);
    metricsSize_ = QSize();
    ensureMetrics();
}

QFont TWZCustomCalendar::boldFont() const {
    QFont f = font();
    f.setBold(true);
    return f;
}

// An empty date shows the month of today. The comma in the text matters: partRect() splits the
// title there into its month and year parts.
QString TWZCustomCalendar::titleText() const {
    ensureMetrics();
    const QDate d = date_->isEmpty() ? date_->today() : date_->GetDate();
    const QString full = QStringLiteral(" ") + chinese().toString(d, QStringLiteral("MMMM, yyyy")) + QStringLiteral(" ");
    const QFontMetrics fm(boldFont());
    // Measured in bold because the title is painted in bold. With width 141, rows of 15 and no
    // border the limit is 141 - 8 - 30 = 103 pixels; a title that wide or wider takes the short
    // month name and loses its padding spaces.
    if (fm.horizontalAdvance(full) >= width() - 8 - borderWidth() - 2 * rowH_)
        return chinese().toString(d, QStringLiteral("MMM, yyyy"));
    return full;
}

// Parts: 1 the back arrow, 2 the forward arrow, 3 the today strip, 4 the month text, 5 the year
// text. Another number gives an empty rectangle. Part 3 has a rectangle even when the today button
// is off, so callers check the option themselves.
QRect TWZCustomCalendar::partRect(int part) const {
    ensureMetrics();
    const int W = width(), H = height(), b = borderWidth(), r = rowH_;
    const QString title = titleText();
    const QFontMetrics fm(boldFont());
    // Half the free space between the arrows, which centres the title. The month part covers just
    // its text; the year part also takes the free space up to the forward arrow.
    const int d = (W - 6 - b - 2 * r - fm.horizontalAdvance(title)) / 2;
    const int comma = int(title.indexOf(QLatin1Char(',')));
    const QString monthText = comma >= 0 ? title.left(comma + 1) : title;
    const QString yearText = comma >= 0 ? title.mid(comma + 1) : QString();
    // The right and bottom edges are exclusive, while QRect built from two points includes both,
    // hence the - 1. With r = 15, part 1 covers x 4 to 18 and y 2 to 17.
    auto box = [](int l, int t, int rt, int bt) { return QRect(QPoint(l, t), QPoint(rt - 1, bt - 1)); };
    switch (part) {
        case 1: return box(4, 2, 4 + r, r + 3);
        case 2: return box(W - 4 - b - r, 2, W - 4 - b, r + 3);
        case 3: return box(4, H - 22 - b, W - 4 - b, H - 2 - b);
        case 4: return box(r + 4 + d, 2, r + 4 + d + fm.horizontalAdvance(monthText), r + 3);
        case 5: return box(W - 4 - r - b - d - fm.horizontalAdvance(yearText), 2, W - 4 - r - b, r + 3);
        default: return QRect();
    }
}

QRect TWZCustomCalendar::gridRect() const {
    ensureMetrics();
    return QRect(weekW_ + hOffset_ + 4, 2 * rowH_ + borderWidth() + 6, 21 * unitW_, 6 * rowH_);
}

// Cells count from 1 to 42, row by row; other numbers give an empty rectangle. Cell 9 has column 8
// % 7 = 1 and row 8 / 7 = 1, the second of each. The + 2 skips the title and weekday rows, so the
// result agrees with gridRect().
QRect TWZCustomCalendar::cellRect(int cell) const {
    ensureMetrics();
    if (cell < 1 || cell > 42) return QRect();
    const QRect g = gridRect();
    return QRect(g.left() + 3 * unitW_ * ((cell - 1) % 7), borderWidth() + 6 + rowH_ * ((cell - 1) / 7 + 2), 3 * unitW_,
                 rowH_);
}

QRect TWZCustomCalendar::headerCellRect(int column) const {
    ensureMetrics();
    return QRect(weekW_ + hOffset_ + 4 + 3 * unitW_ * column, borderWidth() + rowH_ + 2, 3 * unitW_, rowH_);
}

QRect TWZCustomCalendar::weekRect(int row) const {
    ensureMetrics();
    // `row` counts from 1. The number takes three of the four units in weekW_, which leaves a gap
    // of one unit before the days.
    return QRect(hOffset_ + 4, gridRect().top() + rowH_ * (row - 1), 3 * unitW_, rowH_);
}

// The inverse of cellRect(), with -1 outside the grid. With rows of 15, units of 6 and no border,
// y = 55 gives (55 - 6) / 15 - 2 = 1, and 25 pixels right of the grid's edge gives 25 / 18 = 1, so
// the cell is 1 * 7 + 1 + 1 = 9. A change to either formula must be made in both.
int TWZCustomCalendar::cellAt(const QPoint& p) const {
    ensureMetrics();
    if (!gridRect().contains(p)) return -1;
    return ((p.y() - 6 - borderWidth()) / rowH_ - 2) * 7 + (p.x() - gridRect().left()) / (3 * unitW_) + 1;
}

int TWZCustomCalendar::partAt(const QPoint& p) const {
    for (int part = 1; part <= 5; ++part) {
        // partRect(3) answers even when the strip is not drawn, so it must not catch the pointer
        // then.
        if (part == 3 && !(options_ & coShowTodayBtn)) continue;
        if (partRect(part).contains(p)) return part;
    }
    return 0;
}

QColor TWZCustomCalendar::dayColour(int cell) const {
    if (!isEnabled()) return clGrayText(this);
    // Weekdays count from 0 here, with 5 and 6 as the weekend. CellKind() is 0 for the shown
    // month, negative for days before it and positive for days after it.
    const int weekday = date_->WeekdayOfCell(cell);
    const bool weekend = weekday == 5 || weekday == 6;
    if (date_->CellKind(cell) == 0)
        return weekend ? colors_->color(TWZCalendarColors::WeekEnd) : palette().color(QPalette::WindowText);
    return colors_->color(weekend ? TWZCalendarColors::InactiveWeekEnd : TWZCalendarColors::Inactive);
}

void TWZCustomCalendar::paintEvent(QPaintEvent*) {
    ensureMetrics();
    QPainter p(this);
    PaintBackground(p);
    const QRect all = rect();
    if (bevel_ == bsNone)
        EraseFrame(p, all, 1);
    else
        DrawThinFrame(p, all, bevel_ == bsLowered);

    const QColor titles = colors_->color(TWZCalendarColors::Titles);
    const QStringList names = ShortDayNames();
    p.setFont(boldFont());
    p.setPen(titles);
    for (int c = 0; c < 7; ++c) {
        // One subtraction is enough to wrap, as the largest sum is 6 + 6 + 1 = 13. A start of 0
        // reads the names 1 to 6 and then 0; a start of 6 reads 0 to 6.
        int n = date_->StartOfWeek() + c + 1;
        if (n >= 7) n -= 7;
        // The last character of the short name ("周一" shows "一").
        const QString name = names.value(n);
        p.drawText(headerCellRect(c), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, name.right(1));
    }
    const int lineY = borderWidth() + 2 * rowH_ + 3;
    p.setPen(clBtnShadow(this));
    p.drawLine(4, lineY, width() - 4 - borderWidth(), lineY);
    p.setPen(clBtnHighlight(this));
    p.drawLine(4, lineY + 1, width() - 4 - borderWidth(), lineY + 1);

    // Title and arrow buttons.
    p.setPen(titles);
    p.drawText(QRect(4 + rowH_, 2, width() - 8 - 2 * rowH_ - borderWidth(), rowH_), Qt::AlignCenter | Qt::TextSingleLine,
               titleText());
    for (int part : {1, 2}) {
        QRect r = partRect(part);
        // A wide button keeps its arrow at 20 pixels; the frame and the click area still use the
        // whole part.
        if (r.width() > 20) r = QRect(r.center().x() - 10, r.top(), 20, r.height());
        // The button looks released once the pointer is dragged off it, matching
        // mouseReleaseEvent(), which then does nothing.
        const bool pressed = tracking_ == part && insideTracked_;
        if (pressed) r.translate(1, 1);
        const int cx = r.center().x(), cy = r.center().y(), s = std::max(2, std::min(r.width(), r.height()) / 4);
        QPolygon tri;
        if (part == 1)
            tri << QPoint(cx - s, cy) << QPoint(cx + s, cy - s * 2 + 1) << QPoint(cx + s, cy + s * 2 - 1);
        else
            tri << QPoint(cx + s, cy) << QPoint(cx - s, cy - s * 2 + 1) << QPoint(cx - s, cy + s * 2 - 1);
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? palette().color(QPalette::WindowText) : clGrayText(this));
        p.drawPolygon(tri);
        if (hoverPart_ == part || tracking_ == part) DrawThinFrame(p, partRect(part), pressed);
    }
    if (hoverPart_ >= 3 && hoverPart_ <= 5 && (options_ & coShowPopups)) DrawThinFrame(p, partRect(hoverPart_), false);

    // Today strip.
    if (options_ & coShowTodayBtn) {
        const QRect strip = partRect(3);
        p.setPen(clBtnShadow(this));
        p.drawLine(4, strip.top() - 2, width() - 4 - borderWidth(), strip.top() - 2);
        int x = strip.left() + 2;
        if (options_ & coShowToday) {
            const QImage pic = todayPicture(strip.height() - 4);
            DrawBitmapTransparentRect(p, x, strip.top() + 2, TransparentColor::of(Qt::white), pic, pic.rect());
            // The strip is 20 pixels high, so the picture is 16 and the text starts 2 + 16 + 10 =
            // 28 pixels from the strip's left edge.
            x += pic.width() + 10;
        }
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        p.drawText(QRect(x, strip.top(), strip.right() - x, strip.height()), Qt::AlignVCenter | Qt::TextSingleLine,
                   todayCaption_ + QLatin1Char(' ') + date_->today().toString(QStringLiteral("yyyy-MM-dd")));
    }

    // Week numbers.
    if (options_ & coShowWeeks) {
        p.setFont(font());
        for (int row = 1; row <= 6; ++row) {
            // If cell 7, the end of the first row, lies before the month, so does the whole row;
            // likewise cell 36 opens the last row. Such a row has no visible days without
            // coFullDisplay, so its number is left out too.
            const bool before = row == 1 && date_->CellKind(7) < 0;
            const bool after = row == 6 && date_->CellKind(36) > 0;
            if ((before || after) && !(options_ & coFullDisplay)) continue;
            p.setPen(!isEnabled() ? clGrayText(this)
                     : (before || after) ? colors_->color(TWZCalendarColors::Inactive)
                                         : palette().color(QPalette::WindowText));
            p.drawText(weekRect(row), Qt::AlignCenter, QString::number(date_->WeekOfRow(row)));
        }
        const int x = weekRect(1).right() + 2;
        p.setPen(clBtnShadow(this));
        p.drawLine(x, gridRect().top(), x, gridRect().bottom());
    }

    // Days.
    p.setFont(font());
    for (int cell = 1; cell <= 42; ++cell) {
        if (date_->CellKind(cell) != 0 && !(options_ & coFullDisplay)) continue;
        const QRect r = cellRect(cell);
        // An empty date still has a current cell, which must not look chosen.
        const bool selected = cell == date_->CurrentCell() && !date_->isEmpty() && selectStyle_ != ssNone;
        if (selected && selectStyle_ == ssOval) {
            p.setPen(Qt::NoPen);
            p.setBrush(colors_->color(TWZCalendarColors::Select));
            p.drawEllipse(r.adjusted(1, 1, -1, -1));
            p.setPen(Qt::white);
            p.setFont(boldFont());
        } else {
            p.setPen(dayColour(cell));
            // Set for each cell, because a selected one before it leaves the bold font in the
            // painter.
            p.setFont(selected ? boldFont() : font());
        }
        p.drawText(r, Qt::AlignCenter, QString::number(date_->DayOfCell(cell)));
        if (selected && selectStyle_ == ssFrame) DrawThinFrame(p, r, true);
        if (cell == hoverCell_ && !selected && tracking_ == 0) DrawThinFrame(p, r, false);
    }
    // Today marker.
    const int t = date_->TodayCell();
    // The marker needs today to be among the 42 cells and its day number to be drawn. Its picture
    // is a third of the cell's height: a 15 pixel row asks for 5 and gets the minimum of 6.
    if ((options_ & coShowToday) && t > 0 && (date_->CellKind(t) == 0 || (options_ & coFullDisplay))) {
        const QRect r = cellRect(t);
        const QImage pic = todayPicture(r.height() / 3);
        DrawBitmapTransparentRect(p, r.right() - pic.width(), r.top(), TransparentColor::of(Qt::white), pic, pic.rect());
    }
}

void TWZCustomCalendar::dateChanged() {
    update();
    emit valueChanged();
}

void TWZCustomCalendar::DoAccept() { emit accepted(); }
void TWZCustomCalendar::DoCancel() { emit cancelled(); }

void TWZCustomCalendar::openMonthMenu() {
    // Built and connected once; connecting on each opening would call SetMonth() several times for
    // one choice. Each action carries its month number, 1 to 12, as data.
    if (!monthMenu_) {
        monthMenu_ = new QMenu(this);
        for (int m = 1; m <= 12; ++m) {
            QAction* a = monthMenu_->addAction(chinese().monthName(m, QLocale::LongFormat));
            a->setData(m);
        }
        connect(monthMenu_, &QMenu::triggered, this, [this](QAction* a) { date_->SetMonth(a->data().toInt()); });
    }
    const QRect part = partRect(4);
    // Lines up the menu's right edge with that of the month text. sizeHint() is used because the
    // menu may not have been laid out yet.
    monthMenu_->popup(mapToGlobal(QPoint(part.right() - monthMenu_->sizeHint().width(), part.bottom() + 1)));
}

void TWZCustomCalendar::openYearSpin() {
    if (!yearSpin_) {
        yearSpin_ = new QSpinBox(this);
        yearSpin_->setRange(0, 3000);
        yearSpin_->setFrame(false);
        yearSpin_->setKeyboardTracking(false);
        yearSpin_->installEventFilter(this);
        // The editor inside the spin box is watched as well, since key and focus events can arrive
        // at either of them.
        if (QWidget* edit = yearSpin_->findChild<QWidget*>()) edit->installEventFilter(this);
    }
    const QRect part = partRect(5);
    const QFontMetrics fm(font());
    const int h = fm.height() + 4;
    yearSpin_->setGeometry(part.left() + 2, part.top() + (part.height() - h) / 2,
                           5 * fm.averageCharWidth() + 6 + h + 3, h);
    yearSpin_->setValue(date_->Year());
    yearSpin_->show();
    yearSpin_->setFocus();
}

void TWZCustomCalendar::closeYearSpin(bool commit) {
    // The visibility test and the early hide() work together: a second call, made while SetYear()
    // or setFocus() runs, ends here.
    if (!yearSpin_ || !yearSpin_->isVisible()) return;
    yearSpin_->hide();
    if (commit) {
        date_->SetYear(yearSpin_->value());
        setFocus();
    } else {
        // Leaving the year box without a commit cancels the calendar as a whole, so a TWZDatePad
        // closes too. A commit changes the year and keeps the calendar open.
        DoCancel();
    }
}

bool TWZCustomCalendar::eventFilter(QObject* watched, QEvent* event) {
    if (yearSpin_ && (watched == yearSpin_ || yearSpin_->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                closeYearSpin(true);
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                closeYearSpin(false);
                return true;
            }
            // Only the navigation keys move the year; typed characters are ignored.
            const bool nav = k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_PageUp ||
                             k->key() == Qt::Key_PageDown || k->key() == Qt::Key_Home || k->key() == Qt::Key_End ||
                             k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Insert;
            if (!nav) return true;
        }
        if (event->type() == QEvent::FocusOut && yearSpin_->isVisible()) {
            QWidget* to = QApplication::focusWidget();
            // Focus may move within the spin box or back to the calendar. Anywhere else, or no
            // focus widget at all, counts as a cancel.
            if (to != this && !(to && yearSpin_->isAncestorOf(to)) && to != yearSpin_) closeYearSpin(false);
        }
    }
    return TWzTransControl::eventFilter(watched, event);
}

void TWZCustomCalendar::mousePressEvent(QMouseEvent* event) {
    // An open year box is committed first, so the cells tested below already belong to the new
    // year.
    if (yearSpin_ && yearSpin_->isVisible()) closeYearSpin(true);
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return TWzTransControl::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    const int cell = cellAt(pos);
    if (cell > 0) {
        // tracking_ is 0 when idle, 1 to 3 for the pressed part of that number, and 4 while
        // dragging over the days. downCell_ must be taken before SelectCell() moves the current
        // cell, as a release outside may restore it.
        tracking_ = 4;
        downCell_ = date_->CurrentCell();
        if (date_->CellKind(cell) == 0 || (options_ & coFullDisplay)) date_->SelectCell(cell);
        return;
    }
    const int part = partAt(pos);
    if (part == 1 || part == 2 || (part == 3 && (options_ & coShowTodayBtn))) {
        tracking_ = part;
        insideTracked_ = true;
        update();
    } else if (part == 4 && (options_ & coShowPopups)) {
        openMonthMenu();
    } else if (part == 5 && (options_ & coShowPopups)) {
        openYearSpin();
    }
}

void TWZCustomCalendar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (tracking_ >= 1 && tracking_ <= 3) {
        const bool inside = partRect(tracking_).contains(pos);
        if (inside != insideTracked_) {
            insideTracked_ = inside;
            update();
        }
        return;
    }
    if (tracking_ == 4) {
        const int cell = cellAt(pos);
        if (cell > 0 && (date_->CellKind(cell) == 0 || (options_ & coFullDisplay))) date_->SelectCell(cell);
        return;
    }
    if (yearSpin_ && yearSpin_->isVisible()) return;
    int part = partAt(pos);
    // The arrows show a hover frame in any case; the strip, month and year only with coShowPopups.
    if (part >= 3 && !(options_ & coShowPopups)) part = 0;
    const int cell = cellAt(pos);
    if (part != hoverPart_ || cell != hoverCell_) {
        hoverPart_ = part;
        hoverCell_ = cell;
        update();
    }
}

void TWZCustomCalendar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || tracking_ == 0) return TWzTransControl::mouseReleaseEvent(event);
    const QPoint pos = event->position().toPoint();
    const int mode = tracking_;
    // The state is reset before anything below runs, because the date calls and DoAccept() reach
    // listeners and may hide the widget.
    tracking_ = 0;
    insideTracked_ = false;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (mode >= 1 && mode <= 3) {
        if (partRect(mode).contains(pos)) {
            if (mode == 1) ctrl ? date_->PrevYear() : date_->PrevMonth();
            if (mode == 2) ctrl ? date_->NextYear() : date_->NextMonth();
            if (mode == 3) {
                if (!(options_ & coFullDisplay)) date_->forceLayout();
                date_->SetDate(date_->today());
                DoAccept();
            }
        }
        update();
        return;
    }
    const int cell = cellAt(pos);
    if (cell > 0) {
        const int kind = date_->CellKind(cell);
        // With full display a day of a neighbouring month is chosen like any other. Without it
        // those cells are blank, and a release there only turns the month, if coMonthSwitch
        // allows, without accepting.
        if (options_ & coFullDisplay) {
            date_->SelectCell(cell);
            DoAccept();
        } else if (kind == 0) {
            date_->SelectCell(cell);
            DoAccept();
        } else if (options_ & coMonthSwitch) {
            kind < 0 ? date_->PrevMonth() : date_->NextMonth();
        }
    } else if (options_ & coCancelIfOut) {
        // The day selected before the press comes back; nothing changes.
        if (downCell_ > 0) date_->SelectCell(downCell_);
    } else {
        // Released outside the grid without coCancelIfOut: the day last reached by the drag is
        // accepted.
        DoAccept();
    }
    update();
}

void TWZCustomCalendar::leaveEvent(QEvent* event) {
    TWzTransControl::leaveEvent(event);
    hoverPart_ = 0;
    hoverCell_ = -1;
    update();
}

// The movement keys change the date but do not accept it; that takes Enter. Ctrl makes the page
// keys step by a year instead of a month, and unhandled keys go to the base class.
void TWZCustomCalendar::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
        case Qt::Key_PageUp: ctrl ? date_->PrevYear() : date_->PrevMonth(); break;
        case Qt::Key_PageDown: ctrl ? date_->NextYear() : date_->NextMonth(); break;
        case Qt::Key_Home: date_->SetDate(date_->today()); break;
        case Qt::Key_Left: date_->PrevDay(); break;
        case Qt::Key_Right: date_->NextDay(); break;
        case Qt::Key_Up: date_->PrevWeek(); break;
        case Qt::Key_Down: date_->NextWeek(); break;
        case Qt::Key_Return:
        case Qt::Key_Enter: DoAccept(); break;
        case Qt::Key_Escape: DoCancel(); break;
        default: return TWzTransControl::keyPressEvent(event);
    }
    event->accept();
}

TWZCalendar::TWZCalendar(QWidget* parent, std::function<QDate()> today) : TWZCustomCalendar(parent, std::move(today)) {
    resize(141, 155);
    metricsSize_ = QSize();
    ensureMetrics();
}

TWZDatePad::TWZDatePad(QWidget* owner, std::function<QDate()> today)
    : TWZCustomCalendar(owner, std::move(today)), owner_(owner) {
    // These flags make the pad a window of its own despite its parent, so it can reach beyond the
    // owner's edges. Popup() therefore places it in screen coordinates.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("WZDatePad"));
    hide();
    resize(padSize());
    metricsSize_ = QSize();
    ensureMetrics();
}

// Sizes the pad from its font, not the font to the pad. With an average character width of 6 and a
// font height of 16, a unit is 8.4 rounded to 8 and a row 21.6 rounded to 22; with the today strip
// and no week numbers that makes 21 * 8 + 12 = 180 by 9 * 22 + 12 = 210. computeMetrics() below
// repeats both formulas and must change with them.
QSize TWZDatePad::padSize() const {
    const QFontMetrics fm(font());
    const int unit = int(std::lround(fm.averageCharWidth() * 1.4));
    const int row = int(std::nearbyint((fm.height() + fm.height() / 8.0) * 1.2));
    const int rows = (Options() & coShowTodayBtn) ? 9 : 8;
    const int units = (Options() & coShowWeeks) ? 25 : 21;
    return QSize(units * unit + 12, rows * row + 12);
}

void TWZDatePad::computeMetrics() {
    const QFontMetrics fm(font());
    unitW_ = std::max(1, int(std::lround(fm.averageCharWidth() * 1.4)));
    rowH_ = std::max(1, int(std::nearbyint((fm.height() + fm.height() / 8.0) * 1.2)));
    hOffset_ = 0;
    weekW_ = (Options() & coShowWeeks) ? 4 * unitW_ : 0;
}

void TWZDatePad::Popup(int x, int y) {
    // The font or options may have changed since the last opening, so size and measures are
    // renewed before fitOnScreen() uses the size.
    resize(padSize());
    metricsSize_ = QSize();
    ensureMetrics();
    QWidget* base = caller_ ? caller_.data() : owner_;
    // x and y are relative to caller_, or to the owner without one; with neither they are screen
    // coordinates.
    const QPoint at = base ? base->mapToGlobal(QPoint(x + 1, y + 1)) : QPoint(x + 1, y + 1);
    move(fitOnScreen(at, size(), base));
    show();
    raise();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

void TWZDatePad::giveBackFocus() {
    // Hiding comes first: focusOutEvent() ignores an invisible pad, whereas moving the focus from
    // a visible one would send a cancel after an accept.
    hide();
    if (caller_) caller_->setFocus();
}

void TWZDatePad::DoAccept() {
    // The signal goes out before the pad hides, so a listener runs while the focus is not yet back
    // with the caller.
    TWZCustomCalendar::DoAccept();
    giveBackFocus();
}

void TWZDatePad::DoCancel() {
    TWZCustomCalendar::DoCancel();
    giveBackFocus();
}

void TWZDatePad::focusOutEvent(QFocusEvent* event) {
    TWZCustomCalendar::focusOutEvent(event);
    if (!isVisible()) return;
    QWidget* to = QApplication::focusWidget();
    // The year box is a child of the pad, so focus moving into it must not close the pad.
    if (to == this || (to && isAncestorOf(to))) return;
    DoCancel();
}

}  // namespace qv
