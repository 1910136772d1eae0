/*
 * Shows program messages as modal dialogs whose layout is computed by hand from font metrics.
 * DialogMessages::show translates a request into a TWZMsgdlg, runs Execute and maps the button
 * index back to a button. Execute sizes the text first, then places the buttons below it, widens
 * the window where the row or caption needs it, and centres it on the screen. The index and the
 * pressed flag must be read together, because closing the window leaves the index unchanged.
 */
#include "components/controls/message_boxes_ui.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <functional>

#include "components/controls/text_metrics_ui.h"

namespace qv {

namespace {

// Room around the text and the button row.
constexpr int kTextLeft = 8;
constexpr int kTextTop = 8;
constexpr int kPictureMargin = 10;
constexpr int kTextRightMargin = 18;
constexpr int kTextBottomMargin = 40;
constexpr int kButtonLeft = 8;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 25;
constexpr int kButtonStep = 85;
constexpr int kButtonRowExtra = 16;
constexpr int kButtonBand = 60;
// The title bar's close box, picture and margins beside the caption.
constexpr int kTitleBarExtra = 90;

// The captions the class library gives its standard boxes, as a Chinese
// program shows them.
QString shownCaption(const QString& caption) {
    // The match is exact, case included; a caption that is not listed comes back unchanged.
    static const QHash<QString, QString> chinese{{QStringLiteral("Error"), QStringLiteral("错误")},
                                                 {QStringLiteral("Warning"), QStringLiteral("警告")},
                                                 {QStringLiteral("Information"), QStringLiteral("信息")},
                                                 {QStringLiteral("Confirm"), QStringLiteral("确认")}};
    return chinese.value(caption, caption);
}

// How wide the caption is in the title bar (drawn bold by most window
// managers), with the room beside it.
int titleBarWidth(const QFont& font, const QString& title) {
    if (title.isEmpty()) return 0;
    QFont bold = font;
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + kTitleBarExtra;
}

// Runs a callback after the base class has handled the show event, for work that needs the window
// on screen, such as setting the focus.
class MsgWindow : public QDialog {
public:
    using QDialog::QDialog;
    std::function<void()> onShow;

protected:
    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        if (onShow) onShow();
    }
};

QPixmap iconPixmap(TDefaultIcons icon) {
    QStyle::StandardPixmap sp = QStyle::SP_MessageBoxInformation;
    switch (icon) {
    case TDefaultIcons::icWarning: sp = QStyle::SP_MessageBoxWarning; break;
    case TDefaultIcons::icError: sp = QStyle::SP_MessageBoxCritical; break;
    case TDefaultIcons::icInformation: sp = QStyle::SP_MessageBoxInformation; break;
    case TDefaultIcons::icConfirmation: sp = QStyle::SP_MessageBoxQuestion; break;
    case TDefaultIcons::icNone: return {};
    }
    // The size comes from the current style, so the picture matches that style's own message
    // boxes. Execute measures the resulting pixmap instead of assuming a size.
    const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    return QApplication::style()->standardIcon(sp).pixmap(size, size);
}

// Prefers the screen of the active window, so the box opens where the user is working. The result
// can be null when there is no screen, and Execute checks for that.
QScreen* targetScreen() {
    if (QWidget* w = QApplication::activeWindow())
        if (w->screen()) return w->screen();
    return QGuiApplication::primaryScreen();
}

}  // namespace

TWZMsgdlg::TWZMsgdlg() : Font(programFont()) {}

int TWZMsgdlg::Execute() {
    // Only the flag is reset; result_ keeps the index of the previous showing until a button is
    // clicked.
    pressed_ = false;
    MsgWindow window(QApplication::activeWindow());
    window.setObjectName(QStringLiteral("TWZMsgdlg"));
    // The label and buttons inherit this font. The measurements below use the same one, so the
    // text fits the computed sizes.
    window.setFont(Font);
    const QString title = shownCaption(Title);
    window.setWindowTitle(title);
    window.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

    auto* label = new QLabel(&window);
    label->setObjectName(QStringLiteral("Label"));
    // Plain text keeps a message containing angle brackets from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->move(kTextLeft, kTextTop);

    int pictureHeight = 0;
    if (Icon != TDefaultIcons::icNone) {
        const QPixmap pm = iconPixmap(Icon);
        auto* picture = new QLabel(&window);
        picture->setObjectName(QStringLiteral("Image"));
        picture->setPixmap(pm);
        picture->setGeometry(kPictureMargin, kPictureMargin, pm.width(), pm.height());
        label->move(picture->x() + picture->width() + kPictureMargin, kTextTop);
        pictureHeight = pm.height();
    }

    const QFontMetrics fm(Font);
    int widest = 0;
    for (const QString& line : Message) widest = std::max(widest, fm.horizontalAdvance(line));
    label->setText(Message.join(QLatin1Char('\n')));
    int textHeight = static_cast<int>(Message.size()) * fm.height();
    label->resize(widest, textHeight);

    int width = label->x() + kTextRightMargin;
    int height = 0;
    // With a 32-pixel picture the label starts at 10 + 32 + 10 = 52, so text 200 wide gives 52 +
    // 200 + 18 = 270.
    if (widest > 0) width = label->x() + widest + kTextRightMargin;
    const QScreen* screen = targetScreen();
    const int screenWidth = screen ? screen->geometry().width() : 800;
    const int widestAllowed = qRound(screenWidth * 0.6);
    // On a 1920-pixel screen the limit is 1152. With the label at 52 and text 1500 wide, the width
    // of 1570 is 418 too much, so the label shrinks to 1082 and 52 + 1082 + 18 is 1152 again.
    if (width > widestAllowed) {
        // Too wide for the screen: the text wraps inside a narrower label.
        const int labelWidth = std::max(1, widest - (width - widestAllowed));
        // Wrapping is switched on before heightForWidth is asked, because the height depends on
        // it.
        label->setWordWrap(true);
        label->resize(labelWidth, label->heightForWidth(labelWidth));
        textHeight = label->height();
        width = widestAllowed;
    }
    // A picture without text still gets its room above the buttons.
    if (textHeight > 0 || pictureHeight > 0) height = std::max(textHeight, pictureHeight) + kTextBottomMargin;

    // Only empty captions at the end are dropped. One in the middle keeps its button, so later
    // indexes stay in step with the caller's list.
    QStringList captions = Buttons;
    while (!captions.isEmpty() && captions.last().isEmpty()) captions.removeLast();
    if (captions.isEmpty()) captions << QStringLiteral("确定");

    QList<QPushButton*> buttons;
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QPushButton(captions.at(i), &window);
        // The name carries the index: the click handler skips the three letters, so "btn2" gives
        // 2.
        b->setObjectName(QStringLiteral("btn%1").arg(i));
        // At this point height is the top of the button row, not yet the height of the window; the
        // band for the row is added after the loop.
        b->setGeometry(kButtonLeft + kButtonStep * i, height, kButtonWidth, kButtonHeight);
        QObject::connect(b, &QPushButton::clicked, &window, [this, b, &window] {
            result_ = b->objectName().mid(3, 5).toInt();
            pressed_ = true;
            window.accept();
        });
        buttons << b;
    }
    // The box is never narrower than its button row, nor than its caption.
    const int rowWidth = kButtonRowExtra + kButtonStep * static_cast<int>(buttons.size());
    height += kButtonBand;
    if (rowWidth > width) width = rowWidth;
    // The caption can widen the box only up to the screen limit, whereas the button row is never
    // cut.
    width = std::max(width, std::min(titleBarWidth(Font, title), widestAllowed));
    // Two buttons make a row of 16 + 170 = 186. In a box 270 wide the shift is 42, which moves
    // them from 8 and 93 to 50 and 135.
    const int shift = (width - rowWidth) / 2;
    for (QPushButton* b : buttons) b->move(b->x() + shift, b->y());
    window.setFixedSize(width, height);
    if (screen) {
        const QRect area = screen->geometry();
        // The screen's own origin is added, since a second monitor does not start at 0.
        window.move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
    }

    // An index outside the list picks no default button here and sets no focus.
    const bool defaultInRange = Default >= 0 && Default < buttons.size();
    if (defaultInRange) buttons.at(Default)->setDefault(true);
    // The callback refers to local variables, which is valid because exec returns before they go
    // out of scope.
    window.onShow = [&] {
        if (defaultInRange) buttons.at(Default)->setFocus(Qt::OtherFocusReason);
        window.update();
        // The sound kinds differ in name only: each one except wavCustom gives the same
        // application beep.
        if (WAV != TWAV::wavCustom) QApplication::beep();
    };

    window.exec();
    return result_;
}

QString DialogMessages::buttonCaption(Button b) {
    switch (b) {
    case Button::Yes: return QStringLiteral("是");
    case Button::No: return QStringLiteral("否");
    case Button::Ok: return QStringLiteral("确定");
    case Button::Cancel: return QStringLiteral("取消");
    }
    return {};
}

Messages::Button DialogMessages::show(const QString& text, const QString& caption, Icon icon,
                                      const QList<Button>& buttons, Button defaultButton) {
    TWZMsgdlg box;
    box.Title = caption;
    // "\r\n" stands first in the pattern so that it counts as one line break; otherwise an empty
    // line would appear between the two characters.
    box.Message = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // Icon::None leaves the sound at wavCustom, so such a box opens silently.
    switch (icon) {
    case Icon::None: box.Icon = TDefaultIcons::icNone; break;
    case Icon::Information:
        box.Icon = TDefaultIcons::icInformation;
        box.WAV = TWZMsgdlg::TWAV::wavAsterisk;
        break;
    case Icon::Warning:
        box.Icon = TDefaultIcons::icWarning;
        box.WAV = TWZMsgdlg::TWAV::wavExclamation;
        break;
    case Icon::Error:
        box.Icon = TDefaultIcons::icError;
        box.WAV = TWZMsgdlg::TWAV::wavDefault;
        break;
    case Icon::Question:
        box.Icon = TDefaultIcons::icConfirmation;
        box.WAV = TWZMsgdlg::TWAV::wavQuestion;
        break;
    }
    QList<Button> shown = buttons;
    if (shown.isEmpty()) shown << Button::Ok;
    // Captions are added in the order of shown, which lets the result index pick the button from
    // the same list.
    for (Button b : shown) box.Buttons << buttonCaption(b);
    // A default that is not among the buttons gives -1, which is raised to 0, the first button.
    box.Default = std::max<qsizetype>(0, shown.indexOf(defaultButton));

    box.Execute();
    // The flag has to be checked as well: after a close the index of this new box is still 0,
    // which would read as its first button.
    if (box.buttonPressed() && box.Result() >= 0 && box.Result() < shown.size()) return shown.at(box.Result());
    if (shown.contains(Button::Cancel)) return Button::Cancel;
    if (shown.contains(Button::No)) return Button::No;
    return shown.first();
}

}  // namespace qv
