/*
 * Tests bitmaps, buttons and panels that draw pictures, mostly by rendering them into an image and
 * reading single pixels. Mouse events are sent straight to a widget and fades are stepped by
 * calling fadeTick, so nothing depends on a real pointer or on elapsed time. Sounds go to a sink
 * that TepWavePlayer holds as static state: a test that installs a lambda over its own locals puts
 * a plain beep back before they go out of scope.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include "components/controls/effect_bitmap.h"
#include "components/controls/wave_player_ui.h"
#include "components/controls/wz_gif_button_widget.h"
#include "components/controls/wz_nav_image_widget.h"
#include "components/controls/wz_panel_widget.h"
#include "components/controls/wz_trans_control_widget.h"

using namespace qv;

namespace {

TEffectBmp filled(int w, int h, uchar value) {
    TEffectBmp b(w, h);
    for (int y = 0; y < h; ++y) b.setRow(y, QByteArray(w * 3, char(value)));
    return b;
}

QImage solid(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

void sendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void enter(QWidget* w) {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(w, &e);
}

void leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// Renders a control (and what lies behind it) through its parent.
QImage shotOf(QWidget* parent) { return parent->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

// Three bytes a pixel, rounded up to a multiple of four: 1 pixel takes 3, stored as 4; 4 pixels
// take 12 and need no padding; 5 take 15, stored as 16.
TEST(EffectBmpTest, RowLengthIsFourByteAligned) {
    const int expected[] = {4, 8, 12, 12, 16};
    for (int w = 1; w <= 5; ++w) {
        EXPECT_EQ(TEffectBmp::rowLength(w), expected[w - 1]) << w;
        EXPECT_EQ(TEffectBmp(w, 3).bits().size(), expected[w - 1] * 3) << w;
    }
}

// The result is self + (other - self) * factor: 100 and 200 at 0.1 give 110. Exact halves go to
// the even neighbour, so 1.5 and 2.5 both become 2.
TEST(EffectBmpTest, BlendRoundsHalvesToEvenAndClampsTheFactor) {
    struct Case {
        uchar self, other;
        double factor;
        uchar result;
    };
    const Case cases[] = {
        {0, 255, 0.5, 128},   // 127.5 -> 128
        {1, 2, 0.5, 2},       // 1.5 -> 2
        {2, 3, 0.5, 2},       // 2.5 -> 2
        {10, 200, -1, 10},    // below 0 counts as 0
        {10, 200, 2, 200},    // 1 or more counts as 1
        {100, 200, 0.1, 110},
    };
    for (const Case& c : cases) {
        TEffectBmp a = filled(3, 2, c.self);
        a.Blend(filled(3, 2, c.other), c.factor);
        // Byte 4 lies in the second pixel of the second row. It is read through uchar because char
        // may be signed, and 200 would then compare as negative.
        EXPECT_EQ(uchar(a.row(1).at(4)), c.result) << int(c.self) << " " << int(c.other) << " " << c.factor;
    }
    // Bitmaps of different widths are not blended: a keeps its bytes. row() gives 9 bytes for 3
    // pixels, without the padding to 12.
    TEffectBmp a = filled(3, 2, 7);
    a.Blend(filled(4, 2, 200), 0.5);
    EXPECT_EQ(a.row(0), QByteArray(9, char(7)));
}

// One tick moves the blend by 0.1, towards the highlighted picture after enter and back towards
// the plain one after leave. Reaching the end does not stop the timer; the next tick does. The
// event loop does not run here, so the real timer adds no ticks.
TEST(GifButtonTest, FadeFollowsTheMouse) {
    tWZGifButton b;
    b.setUpGlyph(solid(10, 10, QColor(0, 0, 0)));
    b.setActiveGlyph(solid(10, 10, QColor(200, 100, 50)));
    EXPECT_EQ(b.size(), QSize(100, 100));
    EXPECT_EQ(b.Interval(), 100u);
    enter(&b);
    EXPECT_TRUE(b.isFading());
    for (int i = 0; i < 10; ++i) b.fadeTick();
    EXPECT_DOUBLE_EQ(b.blend(), 1.0);
    EXPECT_EQ(QColor(b.currentImage().pixel(3, 3)), QColor(200, 100, 50));
    b.fadeTick();  // the tick past the end stops the timer
    EXPECT_FALSE(b.isFading());

    // Leaving half way reverses from where the fade stands.
    leave(&b);
    // 1.0 less four ticks is 0.6, and one tick after entering again makes 0.7. The up picture is
    // black, so the mix is 0.7 of (200, 100, 50), which is (140, 70, 35).
    for (int i = 0; i < 4; ++i) b.fadeTick();
    EXPECT_DOUBLE_EQ(b.blend(), 0.6);
    enter(&b);
    b.fadeTick();
    EXPECT_DOUBLE_EQ(b.blend(), 0.7);
    EXPECT_EQ(QColor(b.currentImage().pixel(0, 0)), QColor(140, 70, 35));
    leave(&b);
    // Going from 0.7 to 0 takes seven ticks and stopping one more; the extra ones show that the
    // blend does not fall below 0.
    for (int i = 0; i < 12; ++i) b.fadeTick();
    EXPECT_DOUBLE_EQ(b.blend(), 0.0);
    EXPECT_FALSE(b.isFading());
}

TEST(GifButtonTest, ClickOnlyOnAReleaseInsideAfterTheClickSound) {
    tWZGifButton b;
    b.resize(40, 30);
    QStringList events;
    TepWavePlayer sound;
    TepWavePlayer::setSink([&](const QByteArray&, quint16) { events << QStringLiteral("sound"); });
    b.setClickSound(&sound);
    QObject::connect(&b, &tWZGifButton::clicked, [&] { events << QStringLiteral("click"); });

    // The button is 40 wide, so the release at x = 60 is outside and gives neither sound nor
    // click.
    sendMouse(&b, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouse(&b, QEvent::MouseButtonRelease, QPoint(60, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(events.isEmpty());
    sendMouse(&b, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouse(&b, QEvent::MouseButtonRelease, QPoint(6, 6), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(events, QStringList({"sound", "click"}));

    // The entering sound, and a disabled player stays quiet.
    TepWavePlayer hover;
    b.setActiveSound(&hover);
    events.clear();
    enter(&b);
    // Disabled between the two entries, so they give one sound together; the leave makes the
    // second a real entry.
    hover.setEnabled(false);
    leave(&b);
    enter(&b);
    EXPECT_EQ(events, QStringList({"sound"}));
    TepWavePlayer::setSink([](const QByteArray&, quint16) { QApplication::beep(); });
}

// The up picture alone is not drawn. Once a highlighted one is set as well, the idle button shows
// the up picture, not the highlighted one.
TEST(GifButtonTest, AButtonWithoutAHighlightedPictureDrawsOnlyItsBackground) {
    QWidget parent;
    parent.resize(60, 60);
    auto* b = new tWZGifButton(&parent);
    b->setGeometry(10, 10, 20, 20);
    b->setColor(QColor(1, 2, 3));
    b->setUpGlyph(solid(20, 20, Qt::red));
    EXPECT_EQ(QColor(shotOf(&parent).pixel(15, 15)), QColor(1, 2, 3));
    b->setActiveGlyph(solid(20, 20, Qt::blue));
    EXPECT_EQ(QColor(shotOf(&parent).pixel(15, 15)), QColor(Qt::red));
}

TEST(GifButtonTest, TransparentPicturesShowWhatLiesBehind) {
    TWZPanel parent;
    parent.setBevelOuter(bvNone);
    parent.resize(60, 60);
    QPixmap back(60, 60);
    back.fill(QColor(0, 128, 0));
    parent.setPicture(back);
    auto* b = new tWZGifButton(&parent);
    b->setGeometry(10, 10, 20, 20);
    QImage up = solid(20, 20, QColor(255, 0, 255));  // the corner colour is see-through
    // The temporary painter ends with this statement, before the image is handed to the button.
    QPainter(&up).fillRect(5, 5, 10, 10, Qt::red);
    b->setUpGlyph(up);
    b->setActiveGlyph(up);
    b->setTransparent(true);
    b->setGlyphsTransparent(true);
    // Parent pixel (11, 11) is (1, 1) in the button, in the see-through border; (20, 20) is (10,
    // 10), inside the red square.
    const QImage shot = shotOf(&parent);
    EXPECT_EQ(QColor(shot.pixel(11, 11)), QColor(0, 128, 0));
    EXPECT_EQ(QColor(shot.pixel(20, 20)), QColor(Qt::red));
}

// SND_MEMORY is the base of the word and the options add their bits to it; wpoSync adds none.
TEST(WavePlayerTest, FlagWordFollowsTheOptions) {
    TepWavePlayer p;
    EXPECT_EQ(p.flags(), SND_MEMORY);
    EXPECT_TRUE(p.Enabled());
    struct Case {
        TepWavePlayOpts options;
        quint16 flags;
    };
    const Case cases[] = {
        {wpoSync, SND_MEMORY},
        {wpoAsync, SND_MEMORY | SND_ASYNC},
        {wpoAsync | wpoLoop | wpoNoStop, SND_MEMORY | SND_ASYNC | SND_LOOP | SND_NOSTOP},
        {wpoNoDefault, SND_MEMORY | SND_NODEFAULT},
    };
    for (const Case& c : cases) {
        p.setOptions(c.options);
        EXPECT_EQ(p.flags(), c.flags);
    }
    // The wave's bytes go to the sound as they are, with the flag word.
    QByteArray riff("RIFF....WAVEfmt ");
    QBuffer in(&riff);
    in.open(QIODevice::ReadOnly);
    p.Wave()->LoadFromStream(in);
    EXPECT_TRUE(p.Wave()->Modified());
    QByteArray played;
    quint16 flags = 0;
    TepWavePlayer::setSink([&](const QByteArray& w, quint16 f) {
        played = w;
        flags = f;
    });
    QStringList order;
    QObject::connect(&p, &TepWavePlayer::BeforePlay, [&] { order << "before"; });
    QObject::connect(&p, &TepWavePlayer::AfterPlay, [&] { order << "after"; });
    p.Play();
    EXPECT_EQ(played, riff);
    EXPECT_EQ(flags, p.flags());
    EXPECT_EQ(order, QStringList({"before", "after"}));
    TepWavePlayer::setSink([](const QByteArray&, quint16) { QApplication::beep(); });
}

// The object's name is the file name to look for. With neither file there, the call returns false
// and the picture set beforehand stays.
TEST(NavImageTest, BmpWinsOverJpgAndNeitherKeepsThePicture) {
    QTemporaryDir dir;
    // A failed ASSERT leaves the lambda, not the test, so the cases below still run.
    auto save = [&](const QString& name, QColor c, const char* format) {
        ASSERT_TRUE(solid(8, 8, c).save(dir.filePath(name), format));
    };
    save(QStringLiteral("Both.Bmp"), Qt::red, "BMP");
    save(QStringLiteral("Both.JPG"), Qt::blue, "JPG");
    save(QStringLiteral("JpgOnly.JPG"), Qt::blue, "JPG");
    QPixmap own(8, 8);
    own.fill(Qt::green);
    struct Case {
        const char* name;
        bool found;
        QColor colour;
    };
    const Case cases[] = {{"Both", true, Qt::red}, {"JpgOnly", true, Qt::blue}, {"Neither", false, Qt::green}};
    for (const Case& c : cases) {
        TWZNavImage image;
        image.setObjectName(QString::fromLatin1(c.name));
        image.setPicture(own);
        EXPECT_EQ(image.loadPictureFrom(dir.path()), c.found) << c.name;
        const QColor got(image.Picture().toImage().pixel(4, 4));
        // JPEG is lossy: near enough.
        EXPECT_NEAR(got.red(), c.colour.red(), 8) << c.name;
        EXPECT_NEAR(got.green(), c.colour.green(), 8) << c.name;
        EXPECT_NEAR(got.blue(), c.colour.blue(), 8) << c.name;
    }
}

TEST(TransControlTest, EraseFrameOnAnOpaqueControlPaintsWPlusOneRings) {
    TWzTransControl c;
    c.resize(20, 20);
    QPalette pal = c.palette();
    pal.setColor(QPalette::Window, QColor(10, 20, 30));
    c.setPalette(pal);
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        c.EraseFrame(p, QRect(2, 2, 16, 16), 2);
    }
    // Rings at 2, 3 and 4 pixels in; the pixel 5 in and the outside untouched.
    const QColor colour(10, 20, 30);
    // The rectangle runs from 2 to 17, so 19 - d mirrors d on the right and bottom. Width 2 paints
    // three rings, one more than the number passed.
    for (int d : {2, 3, 4}) {
        EXPECT_EQ(QColor(img.pixel(d, 10)), colour) << d;
        EXPECT_EQ(QColor(img.pixel(19 - d, 10)), colour) << d;
        EXPECT_EQ(QColor(img.pixel(10, d)), colour) << d;
        EXPECT_EQ(QColor(img.pixel(10, 19 - d)), colour) << d;
    }
    EXPECT_EQ(QColor(img.pixel(5, 10)), QColor(Qt::white));
    EXPECT_EQ(QColor(img.pixel(1, 10)), QColor(Qt::white));
}

// Nine different colours in a 3 x 3 tile make even a shift by one pixel show. The control sits at
// (7, 11), so its pixel (0, 0) must be tile pixel (1, 2), as 7 % 3 = 1 and 11 % 3 = 2.
TEST(TransControlTest, ATransparentControlShowsItsParentsPattern) {
    TWZPanel parent;
    parent.setBevelOuter(bvNone);
    parent.resize(50, 50);
    QImage tile(3, 3, QImage::Format_RGB32);
    for (int i = 0; i < 9; ++i) tile.setPixel(i % 3, i / 3, qRgb(i * 25, 255 - i * 20, 40));
    parent.setPicture(QPixmap::fromImage(tile));
    auto* c = new TWzTransControl(&parent);
    c->setGeometry(7, 11, 20, 20);
    c->setTransparent(true);
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        c->PaintBackground(p);
    }
    int wrong = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (img.pixel(x, y) != tile.pixel((x + 7) % 3, (y + 11) % 3)) ++wrong;
    EXPECT_EQ(wrong, 0);
    // Opaque: the control's colour.
    c->setTransparent(false);
    QImage img2(20, 20, QImage::Format_RGB32);
    {
        QPainter p(&img2);
        c->PaintBackground(p);
    }
    EXPECT_EQ(QColor(img2.pixel(3, 3)), c->Color());
}
