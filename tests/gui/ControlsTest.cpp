// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuiTestSupport.h"

#include "controls/ButtonPainting.h"
#include "controls/CFlatButton.h"
#include "controls/CImageButton.h"
#include "controls/Pictures.h"
#include "controls/TypedDateTime.h"
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimeEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <set>

using namespace trovell;
using namespace trovell::ui;

namespace {

// QColor built from a QRgb drops the alpha byte, so what comes back compares directly with values
// from MakeColorRef and Adjust.
ColorRef pixel(const QImage &image, int x, int y)
{
    return FromQColor(QColor(image.pixel(x, y)));
}

// Gathers the distinct colours of an area, for text and pictures whose exact pixels depend on the
// font or the bitmap. The area must lie inside the image, since pixel() does no range check of its
// own.
std::set<ColorRef> coloursIn(const QImage &image, const QRect &area)
{
    std::set<ColorRef> colours;
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(pixel(image, x, y));
    return colours;
}

// Sets nothing but the rectangle; the other members keep the defaults of ButtonState, which the
// tests treat as enabled and neither pressed, hovered nor focused. A test then switches on the one
// flag it is about.
ButtonState stateOf(int w, int h)
{
    ButtonState s;
    s.rect = QRect(0, 0, w, h);
    return s;
}

// The frame shades derived from this colour all differ, so a pixel tells which edge was drawn:
// +128 gives (228, 255, 255), -32 (68, 148, 218), -64 (36, 116, 186) and -128 (0, 52, 122).
constexpr ColorRef kFace = MakeColorRef(100, 180, 250);

class ButtonTest : public test::GuiTest
{
};

} // namespace

// Plain TEST without the GUI fixture, because Adjust is arithmetic on a colour and needs no
// widget. The later tests state their expected shades through Adjust, so a failure here puts those
// in doubt too.
TEST(ButtonColours, AdjustAddsToEachComponentAndClamps)
{
    // Each component is clamped by itself: 250 + 128 = 378 becomes 255, and in the second row 60 -
    // 64 becomes 0 while 120 - 64 stays 56.
    struct Case
    {
        ColorRef colour;
        int delta;
        ColorRef expected;
    } cases[] = {
        {MakeColorRef(250, 180, 180), 128, MakeColorRef(255, 255, 255)},
        {MakeColorRef(60, 120, 60), -64, MakeColorRef(0, 56, 0)},
        {MakeColorRef(100, 180, 250), 16, MakeColorRef(116, 196, 255)},
        {MakeColorRef(10, 200, 128), -128, MakeColorRef(0, 72, 0)},
        {MakeColorRef(1, 2, 3), 0, MakeColorRef(1, 2, 3)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Adjust(c.colour, c.delta), c.expected)
            << ColorRed(c.colour) << "," << ColorGreen(c.colour) << "," << ColorBlue(c.colour)
            << " by " << c.delta;
}

// The frame is two pixels wide. In a 60 × 24 image the outer edge is column 59 and row 23, the
// inner one column 58 and row 22.
TEST_F(ButtonTest, RaisedFrameHasLightTopLeftAndDarkBottomRight)
{
    CFlatButton button;
    button.SetFaceColor(kFace);
    const QImage img = button.Render(stateOf(60, 24));
    EXPECT_EQ(pixel(img, 0, 0), Adjust(kFace, 128));
    EXPECT_EQ(pixel(img, 30, 0), Adjust(kFace, 128));
    EXPECT_EQ(pixel(img, 0, 12), Adjust(kFace, 128));
    EXPECT_EQ(pixel(img, 59, 0), Adjust(kFace, -128)); // corner belongs to the dark edge
    EXPECT_EQ(pixel(img, 59, 12), Adjust(kFace, -128));
    EXPECT_EQ(pixel(img, 30, 23), Adjust(kFace, -128));
    EXPECT_EQ(pixel(img, 58, 12), Adjust(kFace, -64)); // inner edge
    EXPECT_EQ(pixel(img, 30, 22), Adjust(kFace, -64));
    EXPECT_EQ(pixel(img, 1, 1), kFace); // inner edge's top-left is the face itself
    EXPECT_EQ(pixel(img, 30, 12), kFace);
}

// Pressing swaps the sides of the raised frame: the -128 and -64 shades move to the top left, +128
// and the plain face to the bottom right.
TEST_F(ButtonTest, PressedFrameIsSunken)
{
    CFlatButton button;
    button.SetFaceColor(kFace);
    ButtonState s = stateOf(60, 24);
    s.pressed = true;
    const QImage img = button.Render(s);
    EXPECT_EQ(pixel(img, 0, 0), Adjust(kFace, -128));
    EXPECT_EQ(pixel(img, 0, 12), Adjust(kFace, -128));
    EXPECT_EQ(pixel(img, 59, 12), Adjust(kFace, 128));
    EXPECT_EQ(pixel(img, 30, 23), Adjust(kFace, 128));
    EXPECT_EQ(pixel(img, 1, 1), Adjust(kFace, -64));
    EXPECT_EQ(pixel(img, 30, 1), Adjust(kFace, -64));
    EXPECT_EQ(pixel(img, 58, 22), kFace);
}

// Checking opposite corners shows that a flat frame has one shade all round, -64 outside and -32
// inside, with no light or dark side. Hovering brings back the raised frame of a normal button.
TEST_F(ButtonTest, FlatStyleShowsPlainFramesUntilHovered)
{
    CFlatButton button;
    button.setFlat(true);
    button.SetFaceColor(kFace);
    ButtonState s = stateOf(60, 24);
    QImage img = button.Render(s);
    EXPECT_EQ(pixel(img, 0, 0), Adjust(kFace, -64));
    EXPECT_EQ(pixel(img, 59, 23), Adjust(kFace, -64));
    EXPECT_EQ(pixel(img, 1, 1), Adjust(kFace, -32));
    EXPECT_EQ(pixel(img, 58, 22), Adjust(kFace, -32));

    s.hovered = true;
    img = button.Render(s);
    EXPECT_EQ(pixel(img, 0, 0), Adjust(kFace, 128));
    EXPECT_EQ(pixel(img, 59, 23), Adjust(kFace, -128));
}

TEST_F(ButtonTest, HighlightOnHoverLightensTheFaceBy16)
{
    CFlatButton button;
    button.SetFaceColor(kFace);
    ButtonState s = stateOf(40, 20);
    s.hovered = true;
    EXPECT_EQ(pixel(button.Render(s), 20, 10), kFace); // highlight is off by default
    button.SetHighlightOnHover(true);
    // (100, 180, 250) becomes (116, 196, 255), the blue being clamped. The state is the same as in
    // the first rendering, so the setting alone makes the difference.
    EXPECT_EQ(pixel(button.Render(s), 20, 10), Adjust(kFace, 16));
    // The frame keeps the colours of the plain face.
    EXPECT_EQ(pixel(button.Render(s), 0, 0), Adjust(kFace, 128));
}

TEST_F(ButtonTest, FocusRectangleInvertsDotsTwoPixelsInside)
{
    CFlatButton button;
    button.SetFaceColor(kFace);
    ButtonState s = stateOf(40, 20);
    s.focused = true;
    const QImage img = button.Render(s);
    // Inverting (100, 180, 250) gives (155, 75, 5). Along row 2 inverted pixels alternate with
    // untouched ones, starting at column 2, just inside the two-pixel frame.
    const ColorRef inverted = MakeColorRef(255 - 100, 255 - 180, 255 - 250);
    EXPECT_EQ(pixel(img, 2, 2), inverted);
    EXPECT_EQ(pixel(img, 3, 2), kFace);
    EXPECT_EQ(pixel(img, 4, 2), inverted);
    EXPECT_EQ(pixel(img, 20, 10), kFace);
}

TEST_F(ButtonTest, CaptionUsesTextHoverAndEmbossedColours)
{
    const ColorRef text = MakeColorRef(60, 120, 60);
    const ColorRef hover = MakeColorRef(200, 0, 0);
    CFlatButton button(QStringLiteral("全表示"));
    button.SetFaceColor(MakeColorRef(150, 200, 150));
    button.SetTextColor(text);
    button.SetFont(12, true);
    ButtonState s = stateOf(80, 24);
    // Covers columns 3 to 76 and rows 3 to 20 of the 80 × 24 button, which keeps the frame's
    // shades out of the set of colours.
    const QRect inside(3, 3, 74, 18);

    auto enabled = coloursIn(button.Render(s), inside);
    EXPECT_TRUE(enabled.count(text));

    button.SetHoverTextColor(hover);
    s.hovered = true;
    auto hovered = coloursIn(button.Render(s), inside);
    EXPECT_TRUE(hovered.count(hover));
    EXPECT_FALSE(hovered.count(text));

    // The hover colour remains set on the button, so the state has to drop the flag before the
    // disabled look is checked.
    s.hovered = false;
    s.enabled = false;
    auto disabled = coloursIn(button.Render(s), inside);
    // A disabled caption is drawn in two shades of the face instead of the text colour: +80 gives
    // (230, 255, 230) and -48 gives (102, 152, 102).
    EXPECT_TRUE(disabled.count(Adjust(MakeColorRef(150, 200, 150), 80)));
    EXPECT_TRUE(disabled.count(Adjust(MakeColorRef(150, 200, 150), -48)));
    EXPECT_FALSE(disabled.count(text));
}

TEST_F(ButtonTest, CaptionIsCentredAndMovesWhenPressed)
{
    CFlatButton button(QStringLiteral("拡大"));
    button.SetFaceColor(MakeColorRef(255, 255, 255));
    button.SetTextColor(MakeColorRef(0, 0, 0));
    // Returns the bounding box of the dark pixels. The three-pixel margin is needed because the
    // -128 edge on a white face is grey 127, which is below the limit of 128 and would count as
    // ink.
    auto inkBox = [](const QImage &img) {
        QRect box;
        for (int y = 3; y < img.height() - 3; ++y)
            for (int x = 3; x < img.width() - 3; ++x)
                if (qGray(img.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    ButtonState s = stateOf(100, 40);
    const QRect up = inkBox(button.Render(s));
    ASSERT_FALSE(up.isEmpty());
    // Glyphs seldom fill their cells evenly, so the centre of the ink may be up to three pixels
    // off the centre of the button.
    EXPECT_NEAR(up.center().x(), 50, 3);
    EXPECT_NEAR(up.center().y(), 20, 3);
    s.pressed = true;
    // The box must keep its size and move by exactly one pixel each way, so a caption that was
    // laid out anew when pressed would fail.
    EXPECT_EQ(inkBox(button.Render(s)), up.translated(1, 1));
}

// The size is in pixels, not points, and a second call replaces both size and weight, so bold does
// not linger.
TEST_F(ButtonTest, SetFontMakesTheButtonsOwnFont)
{
    CFlatButton button(QStringLiteral("設定"));
    button.SetFont(12, true);
    EXPECT_EQ(button.font().pixelSize(), 12);
    EXPECT_EQ(button.font().weight(), QFont::Bold);
    button.SetFont(14, false);
    EXPECT_EQ(button.font().pixelSize(), 14);
    EXPECT_EQ(button.font().weight(), QFont::Normal);
}

TEST_F(ButtonTest, HoverFollowsTheMouseButNotADragFromOutside)
{
    QWidget window;
    window.resize(200, 100);
    auto *button = new CFlatButton(QStringLiteral("変更"), &window);
    // The flat style makes hovering visible in the corner pixel: +128 while hovered, -64
    // otherwise.
    button->setFlat(true);
    button->SetFaceColor(kFace);
    button->setGeometry(10, 10, 80, 30);
    test::ShowActive(window);

    // The events are made by hand and sent straight to the button, so the real pointer plays no
    // part. sendEvent does not take ownership, which lets this one live on the stack and be sent
    // again below.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(15, 15), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(button, &move);
    EXPECT_TRUE(button->IsHovered());
    EXPECT_EQ(pixel(button->Render(button->CurrentState()), 0, 0), Adjust(kFace, 128));

    QMouseEvent away(QEvent::MouseMove, QPointF(-5, 5), QPointF(5, 15), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(button, &away);
    EXPECT_FALSE(button->IsHovered());

    // The last button argument lists what is held during the move. With the left button down, the
    // same position that caused hovering before must not do so now.
    QMouseEvent dragIn(QEvent::MouseMove, QPointF(5, 5), QPointF(15, 15), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &dragIn);
    EXPECT_FALSE(button->IsHovered());

    // Hovering has to be on again first, or the check after the Leave event would pass without
    // testing anything.
    QApplication::sendEvent(button, &move);
    ASSERT_TRUE(button->IsHovered());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_FALSE(button->IsHovered());
    EXPECT_EQ(pixel(button->Render(button->CurrentState()), 0, 0), Adjust(kFace, -64));
}

// The first wait is the larger of 500 ms and the interval: 100 gives 500, 800 gives 800.
// RepeatTick is called directly, so the test need not wait for the timer.
TEST_F(ButtonTest, AutoRepeatWaitsAtLeast500msThenRepeatsAtTheInterval)
{
    CFlatButton button(QStringLiteral("→"));
    button.resize(40, 24);
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    button.SetRepeatInterval(100);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(button.RepeatTimerInterval(), 500);
    EXPECT_EQ(clicks.count(), 0);
    // The first tick clicks and also shortens the timer from the initial 500 ms to the interval of
    // 100 ms.
    button.RepeatTick();
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(button.RepeatTimerInterval(), 100);
    button.RepeatTick();
    EXPECT_EQ(clicks.count(), 2);
    // The release is inside the 40 × 24 button, so QAbstractButton counts it as a click on top of
    // the two ticks. RepeatTimerInterval gives -1 when no repeat is running.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(button.RepeatTimerInterval(), -1);
    EXPECT_EQ(clicks.count(), 3); // the release itself clicks once more

    button.SetRepeatInterval(800);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(button.RepeatTimerInterval(), 800);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 12));

    // An interval of 0 turns repeating off: no timer starts even while the button is held down.
    button.SetRepeatInterval(0);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(button.RepeatTimerInterval(), -1);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 12));
}

TEST_F(ButtonTest, DoubleClickGivesTwoClicks)
{
    CFlatButton button(QStringLiteral("←"));
    button.resize(40, 24);
    test::ShowActive(button);
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    // A fast double click arrives as press, release, double click, release.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 12));
    QTest::mouseDClick(&button, Qt::LeftButton, {}, QPoint(20, 12));
    // QAbstractButton emits clicked on release, so the second click comes about only if the
    // double-click event has pressed the button again.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(clicks.count(), 2);
}

namespace {

// A 10 × 10 bitmap: a black 4 × 4 square in the middle on pure green.
QImage squareOnGreen()
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(qRgb(0, 255, 0));
    // Rows and columns 3 to 6 leave a border of three green pixels on each side, 3 + 4 + 3 = 10.
    for (int y = 3; y < 7; ++y)
        for (int x = 3; x < 7; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

// Must equal the ground colour of squareOnGreen, as it is passed to SetBitmap as the colour to be
// replaced.
constexpr ColorRef kGreen = MakeColorRef(0, 255, 0);

} // namespace

TEST_F(ButtonTest, BitmapIsMappedToTheFaceAndToWhite)
{
    CImageButton button;
    // A width and height of 0 keep the picture's own size, 10 × 10 here. SetBitmap returns 1 on
    // success and 0 for a null image or an unknown resource number.
    ASSERT_EQ(button.SetBitmap(squareOnGreen(), 0, 0, kGreen), 1);
    EXPECT_EQ(button.ImageWidth(), 10);
    EXPECT_EQ(button.ImageHeight(), 10);
    // The key colour turns into the system face colour in the normal bitmap and into white in the
    // disabled one, while black stays black in both.
    EXPECT_EQ(pixel(button.Bitmap(), 0, 0), CHoverButton::SystemFaceColor());
    EXPECT_EQ(pixel(button.Bitmap(), 5, 5), MakeColorRef(0, 0, 0));
    EXPECT_EQ(pixel(button.DisabledBitmap(), 0, 0), MakeColorRef(255, 255, 255));
    EXPECT_EQ(pixel(button.DisabledBitmap(), 5, 5), MakeColorRef(0, 0, 0));
    EXPECT_EQ(button.SetBitmap(QImage(), 0, 0, kGreen), 0);
    EXPECT_EQ(button.SetBitmap(99999, 0, 0, kGreen), 0);
}

TEST_F(ButtonTest, ImageWithoutCaptionIsCentred)
{
    CImageButton button;
    button.SetFaceColor(kFace);
    button.SetBitmap(squareOnGreen(), 20, 20, kGreen); // drawn at 20 × 20
    ButtonState s = stateOf(60, 40);
    // (60 - 20) / 2 = 20 and (40 - 20) / 2 = 10. When pressed, the picture moves one pixel right
    // and down, just as a caption does.
    EXPECT_EQ(button.ImageRect(s), QRect(20, 10, 20, 20));
    const QImage img = button.Render(s);
    EXPECT_EQ(pixel(img, 30, 20), MakeColorRef(0, 0, 0));           // the square's middle
    EXPECT_EQ(pixel(img, 21, 11), CHoverButton::SystemFaceColor()); // mapped green
    EXPECT_EQ(pixel(img, 10, 20), kFace);
    s.pressed = true;
    EXPECT_EQ(button.ImageRect(s), QRect(21, 11, 20, 20));
}

TEST_F(ButtonTest, ImageBesideOrAboveTheCaption)
{
    CImageButton button(QStringLiteral("縮小"));
    button.SetBitmap(squareOnGreen(), 0, 0, kGreen);
    ButtonState s = stateOf(80, 30);
    // With a caption the picture stands at the left offset, 4 by default, and is centred
    // vertically: (30 - 10) / 2 = 10.
    EXPECT_EQ(button.ImageRect(s), QRect(4, 10, 10, 10));
    // SetImageOffset returns the previous offset, so this call gives the default 4 and the next
    // one the 6 set here.
    EXPECT_EQ(button.SetImageOffset(6), 4);
    EXPECT_EQ(button.ImageRect(s), QRect(6, 10, 10, 10));
    EXPECT_EQ(button.SetImageOffset(-1), 6);
    // An offset of -1 means centred: (80 - 10) / 2 = 35.
    EXPECT_EQ(button.ImageRect(s), QRect(35, 10, 10, 10));
    button.SetImageOffset(4);
    button.SetImageAbove(true);
    ButtonState tall = stateOf(80, 60);
    // With the picture above the caption the offset of 4 counts from the top, and the picture is
    // centred across the width.
    EXPECT_EQ(button.ImageRect(tall), QRect(35, 4, 10, 10));
    // An explicit position takes the place of the offset; -1 again centres on that axis, so x
    // stays 35 while y becomes 2.
    button.SetImagePosition(-1, 2);
    EXPECT_EQ(button.ImageRect(tall), QRect(35, 2, 10, 10));
}

TEST_F(ButtonTest, DisabledBitmapIsGreyedAndCaptionEmbossed)
{
    CImageButton button(QStringLiteral("会場"));
    button.SetFaceColor(kFace);
    button.SetFont(16, true);
    button.SetBitmap(squareOnGreen(), 0, 0, kGreen);
    ButtonState s = stateOf(80, 30);
    s.enabled = false;
    const QImage img = button.Render(s);
    // Unlike the plain CFlatButton, whose disabled caption uses shades of its face, the colours
    // expected here come from the application palette.
    const QPalette pal = QApplication::palette();
    const ColorRef shadow = FromQColor(pal.color(QPalette::Active, QPalette::Dark));
    const ColorRef light = FromQColor(pal.color(QPalette::Active, QPalette::Light));
    // The image lies at (4, 10); its square at (7..10, 13..16), the highlight one
    // pixel right and below.
    EXPECT_EQ(pixel(img, 8, 14), shadow);
    EXPECT_EQ(pixel(img, 11, 17), light);
    EXPECT_EQ(pixel(img, 5, 11), kFace); // white-mapped ground is not drawn
    // Starts at column 24, well right of the picture and its highlight, which end at column 14, so
    // a light pixel found here comes from the caption.
    const auto caption = coloursIn(img, QRect(24, 3, 52, 24));
    EXPECT_TRUE(caption.count(light));
    EXPECT_TRUE(caption.count(FromQColor(pal.color(QPalette::Disabled, QPalette::ButtonText))));
}

TEST_F(ButtonTest, CornerMarkAndBlackFrame)
{
    CImageButton button;
    button.SetFaceColor(kFace);
    const ColorRef red = MakeColorRef(255, 0, 0);
    button.SetCornerMark(true, red);
    button.SetBlackFrame(true);
    ButtonState s = stateOf(40, 30);
    QImage img = button.Render(s);
    EXPECT_EQ(pixel(img, 0, 0), MakeColorRef(0, 0, 0));
    EXPECT_EQ(pixel(img, 39, 29), MakeColorRef(0, 0, 0));
    EXPECT_EQ(pixel(img, 1, 1), Adjust(kFace, 128)); // the raised frame inside
    // Inside the frame (R from 1,1): line k from (2, 2 + k), 7 - k pixels long.
    EXPECT_EQ(pixel(img, 2, 2), red);
    EXPECT_EQ(pixel(img, 8, 2), red);
    EXPECT_EQ(pixel(img, 9, 2), kFace);
    EXPECT_EQ(pixel(img, 2, 8), red);
    EXPECT_EQ(pixel(img, 3, 8), kFace);
    s.pressed = true;
    img = button.Render(s);
    // Pressed, the first line moves to row 3, columns 3 to 9. Unpressed, row 3 ends at column 7,
    // so a red pixel here proves the shift.
    EXPECT_EQ(pixel(img, 9, 3), red);
}

TEST_F(ButtonTest, StartAndZoomPicturesLieOnTheirKeyColours)
{
    for (int id : {203, 204, 205, 206, 207}) {
        const QImage img = LoadBitmapResource(id);
        ASSERT_EQ(img.size(), QSize(48, 48)) << id;
        EXPECT_EQ(pixel(img, 0, 47), kGreen) << id;
        const auto colours = coloursIn(img, img.rect());
        EXPECT_GT(colours.size(), 8u) << id; // a picture, not a plain square
    }
    for (int id : {210, 211}) {
        const QImage img = LoadBitmapResource(id);
        ASSERT_EQ(img.size(), QSize(16, 16)) << id;
        EXPECT_EQ(pixel(img, 15, 0), MakeColorRef(192, 192, 192)) << id;
    }
    // QImage compares size and pixels, so this catches both numbers leading to the same picture.
    EXPECT_NE(LoadBitmapResource(210), LoadBitmapResource(211));
    EXPECT_TRUE(LoadBitmapResource(4242).isNull());
}

// However a date or time field gets the focus, by Tab or by a click on any of
// its sections, digits typed fill its sections from the first; a click into a
// field that has the focus already types into the section clicked.
using TypedDateTimeTest = test::GuiTest;

TEST_F(TypedDateTimeTest, FocusSelectsTheFirstSectionAndDigitsFillTheSections)
{
    QWidget window;
    auto *time = new QTimeEdit(QTime(9, 5), &window);
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    time->setGeometry(0, 0, 90, 24);
    auto *date = new QDateEdit(QDate(2026, 12, 18), &window);
    date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    date->setCalendarPopup(true);
    date->setGeometry(0, 40, 140, 24);
    auto *other = new QLineEdit(&window);
    other->setGeometry(0, 80, 90, 24);
    TakeTyping(time);
    TakeTyping(date);
    window.show();
    QApplication::processEvents();

    // Focus goes to the other field first, because a click into a field that already has it would
    // pick a section instead of starting at the first. A negative clickX stands for the Tab key.
    auto focusBy = [&](QDateTimeEdit *field, int clickX) {
        other->setFocus();
        QApplication::processEvents();
        if (clickX < 0)
            field->setFocus(Qt::TabFocusReason);
        else
            QTest::mouseClick(field->findChild<QLineEdit *>(), Qt::LeftButton, {},
                              QPoint(clickX, 12));
        QApplication::processEvents();
    };
    for (int clickX : {-1, 4, 30, 60}) {
        // Resetting the value each round keeps a result of the previous round from passing as this
        // one's.
        time->setTime(QTime(9, 5));
        focusBy(time, clickX);
        // No separator is typed: 14 completes the hours and 00 must land in the minutes. Likewise
        // the date digits split into 2004, 05 and 18.
        QTest::keyClicks(time, QStringLiteral("1400"));
        EXPECT_EQ(time->time(), QTime(14, 0)) << clickX;

        date->setDate(QDate(2026, 12, 18));
        // The date field is wider, so the positions are doubled to 8, 60 and 120 to reach its
        // later sections too.
        focusBy(date, clickX < 0 ? -1 : clickX * 2);
        QTest::keyClicks(date, QStringLiteral("20040518"));
        EXPECT_EQ(date->date(), QDate(2004, 5, 18)) << clickX;
    }

    // Already in the field: the click picks the minutes.
    time->setTime(QTime(9, 5));
    focusBy(time, 4);
    QLineEdit *line = time->findChild<QLineEdit *>();
    // Measured with the field's own font, so the click falls in the minutes whatever the width of
    // the digits.
    const int minutesX = line->fontMetrics().horizontalAdvance(QStringLiteral("09:0")) + 2;
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(minutesX, 12));
    QApplication::processEvents();
    EXPECT_EQ(time->currentSection(), QDateTimeEdit::MinuteSection);
    // Just the minutes change, 9:05 to 9:45; had typing started at the first section, the hours
    // would have been hit.
    QTest::keyClicks(time, QStringLiteral("45"));
    EXPECT_EQ(time->time(), QTime(9, 45));
}

using MessageBoxTest = test::GuiTest;

// A one-sentence message shows on one line; a message of two lines on two.
TEST_F(MessageBoxTest, MessageBoxesAreWideEnoughForASentence)
{
    const QString sentences[] = {
        QStringLiteral("同じ名前、日時の公演ファイルが存在します。"),
        QStringLiteral("別名で新たにファイルを作成します。現在編集中のファイルは削除されません。"),
        QStringLiteral("同じ名前、日時の公演ファイルが存在します。\n上書きしますか？"),
    };
    for (const QString &text : sentences) {
        QMessageBox box;
        box.setText(text);
        // Called after the text is set and before the box is shown, so the width can suit the text
        // when the layout is made.
        FitMessageText(box);
        box.show();
        // Lets the layout finish, since the label's width is measured below.
        QApplication::processEvents();
        // Qt gives the text label of a QMessageBox this object name; the assertion stops the test
        // if no such label is found.
        auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        const int lineHeight = label->fontMetrics().lineSpacing();
        // The height must stay below one line more than the text has: under 2 line heights for a
        // single sentence, under 3 for the text with a line break. That leaves room for margins
        // but not for a wrapped line.
        EXPECT_LT(label->heightForWidth(label->width()), (lines + 1) * lineHeight)
            << qPrintable(text);
        box.hide();
    }
}
