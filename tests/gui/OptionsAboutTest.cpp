// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuiTestSupport.h"

#include "app/CAboutDlg.h"
#include "app/COptionsDlg.h"
#include "platform/ScriptedDialogs.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using namespace trovell;

namespace {

// Tests of the options dialog with its five seat colours, and of the about box. The options dialog
// works on its own copy of the colours: choosing one changes the working colour and its sample,
// and the caller's settings change when OK is clicked. Colour choices come from a queue in the
// scripted dialogs, and an empty queue acts as a cancelled colour dialog. The drawing tests paint
// samples into an image and probe single pixels, which this helper turns into a ColorRef for
// comparing.
ColorRef At(const QImage &image, int x, int y)
{
    const QColor c(image.pixel(x, y));
    return MakeColorRef(c.red(), c.green(), c.blue());
}

constexpr ColorRef kWhite = MakeColorRef(255, 255, 255);

// The five colours differ from one another, so a value copied into the wrong field shows up. The
// frame colour is black on purpose, as the preselection test needs one black colour.
AppSettings SomeColours()
{
    AppSettings s;
    s.seatNameColor = MakeColorRef(120, 120, 120);
    s.seatFrameColor = 0;
    s.selectColor = MakeColorRef(120, 120, 220);
    s.multiSelectColor = MakeColorRef(180, 180, 220);
    s.soldColor = MakeColorRef(200, 50, 50);
    return s;
}

// Compares the five colours that the dialog edits; other settings are not looked at.
bool SameColours(const AppSettings &a, const AppSettings &b)
{
    return a.seatNameColor == b.seatNameColor && a.seatFrameColor == b.seatFrameColor &&
           a.selectColor == b.selectColor && a.multiSelectColor == b.multiSelectColor &&
           a.soldColor == b.soldColor;
}

class OptionsDialogTest : public test::GuiTest
{
protected:
    ui::ScriptedDialogs dialogs;

    // A missing button is reported by name, but the null pointer is still returned to the caller.
    QPushButton *Button(QWidget &dlg, const char *name)
    {
        auto *b = dlg.findChild<QPushButton *>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
};

class AboutBoxTest : public test::GuiTest
{
};

} // namespace

TEST_F(OptionsDialogTest, OkWithoutChangesKeepsEveryColour)
{
    AppSettings settings = SomeColours();
    const AppSettings before = settings;
    COptionsDlg dlg(settings);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("オプション設定"));
    dlg.show();
    QTest::mouseClick(Button(dlg, "buttonOk"), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(SameColours(settings, before));
}

TEST_F(OptionsDialogTest, ChangeThenOkCopiesBackAndCancelDoesNot)
{
    // The order has to match both the OptionSample values and the fields array below: k = 2 stands
    // for button1139, OptionSample::Select and selectColor.
    const char *buttons[] = {"button1135", "button1136", "button1139", "button1140", "button1143"};
    for (int k = 0; k < kOptionSampleCount; ++k) {
        for (bool ok : {true, false}) {
            AppSettings settings = SomeColours();
            const AppSettings before = settings;
            COptionsDlg dlg(settings);
            dlg.show();
            // The red part carries k, so each sample gets a colour of its own, such as (14, 20,
            // 30) for k = 4.
            const ColorRef chosen = MakeColorRef(10 + k, 20, 30);
            dialogs.QueueColor(QColor(10 + k, 20, 30));
            QTest::mouseClick(Button(dlg, buttons[k]), Qt::LeftButton);
            // The working colour changes at once, before it is decided whether OK or Cancel ends
            // the dialog.
            EXPECT_EQ(dlg.WorkingColor(static_cast<OptionSample>(k)), chosen);
            QTest::mouseClick(Button(dlg, ok ? "buttonOk" : "buttonCancel"), Qt::LeftButton);
            AppSettings expected = before;
            if (ok) {
                // Replaces just the k-th colour in the expected settings, so the comparison also
                // catches a change that spills over into another colour.
                ColorRef *fields[] = {&expected.seatNameColor, &expected.seatFrameColor,
                                      &expected.selectColor, &expected.multiSelectColor,
                                      &expected.soldColor};
                *fields[k] = chosen;
            }
            EXPECT_TRUE(SameColours(settings, expected)) << buttons[k] << " ok=" << ok;
        }
    }
    EXPECT_TRUE(dialogs.AllConsumed());
}

TEST_F(OptionsDialogTest, ColourDialogPreselectsTheWorkingColourUnlessBlack)
{
    AppSettings settings = SomeColours(); // the frame colour is black
    COptionsDlg dlg(settings);
    dlg.show();

    QTest::mouseClick(Button(dlg, "button1136"), Qt::LeftButton); // cancelled: nothing queued
    // Black counts as no colour to preselect, so the colour dialog opens without an initial one.
    EXPECT_FALSE(dialogs.LastColorPreselected());
    EXPECT_EQ(dlg.WorkingColor(OptionSample::SeatFrame), 0);

    QTest::mouseClick(Button(dlg, "button1143"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.LastColorPreselected());
    ASSERT_TRUE(dialogs.LastColorInitial().has_value());
    EXPECT_EQ(*dialogs.LastColorInitial(), QColor(200, 50, 50));
    EXPECT_EQ(dlg.WorkingColor(OptionSample::Sold), settings.soldColor); // cancelled
}

TEST_F(OptionsDialogTest, SamplesDrawOverTheirStaticsPlace)
{
    // Static at (10, 10) 40 × 16: samples run from (14, 14) to (51, 27) inclusive.
    const QRect place(10, 10, 40, 16);
    // The place covers x 10 to 49 and y 10 to 25, so the samples start four pixels inside it and
    // end two pixels beyond its right and bottom edges.
    const ColorRef c = MakeColorRef(0, 160, 40);
    auto render = [&](OptionSample kind) {
        QImage img(70, 40, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        PaintOptionSample(p, kind, place, c);
        return img;
    };

    // Opposite corners and an inner point must be filled, while the points one pixel outside each
    // side must stay white.
    const QImage fill = render(OptionSample::Select);
    EXPECT_EQ(At(fill, 14, 14), c);
    EXPECT_EQ(At(fill, 51, 27), c);
    EXPECT_EQ(At(fill, 30, 20), c);
    EXPECT_EQ(At(fill, 13, 20), kWhite);
    EXPECT_EQ(At(fill, 30, 13), kWhite);
    EXPECT_EQ(At(fill, 52, 20), kWhite);
    EXPECT_EQ(At(fill, 30, 28), kWhite);
    // Whole images are compared: both selection samples draw the same rectangle and differ by the
    // colour passed in.
    EXPECT_EQ(render(OptionSample::MultiSelect), fill);

    const QImage frame = render(OptionSample::SeatFrame);
    // Four corners and a point on each side are on the frame. The white pixel at (15, 15) below
    // shows that the frame is one pixel thick.
    for (QPoint edge : {QPoint(14, 14), QPoint(51, 14), QPoint(14, 27), QPoint(51, 27),
                        QPoint(30, 14), QPoint(30, 27), QPoint(14, 20), QPoint(51, 20)})
        EXPECT_EQ(At(frame, edge.x(), edge.y()), c) << edge.x() << "," << edge.y();
    EXPECT_EQ(At(frame, 30, 20), kWhite);
    EXPECT_EQ(At(frame, 15, 15), kWhite);
    EXPECT_EQ(At(frame, 52, 28), kWhite);

    // The line runs from the top left to the bottom right corner, so the other two corners stay
    // white.
    const QImage line = render(OptionSample::Sold);
    EXPECT_EQ(At(line, 14, 14), c);
    EXPECT_EQ(At(line, 51, 27), c);
    // Halfway along the diagonal, the line is three pixels thick.
    const int midX = (14 + 51) / 2;
    // With whole numbers midX is 65 / 2 = 32 and midY is 14 + 13 * 18 / 37 = 20. The thickness of
    // the line absorbs the rounding.
    const int midY = 14 + (27 - 14) * (midX - 14) / (51 - 14);
    EXPECT_EQ(At(line, midX, midY), c);
    EXPECT_EQ(At(line, 51, 14), kWhite);
    EXPECT_EQ(At(line, 14, 27), kWhite);

    // The letter stands in its cell 7 right of and 5 below the static's corner
    // and leaves the background around it untouched.
    const QImage name = render(OptionSample::SeatName);
    int inked = 0;
    QRect bounds;
    for (int y = 0; y < name.height(); ++y)
        for (int x = 0; x < name.width(); ++x)
            if (At(name, x, y) != kWhite) {
                // Each pixel that is not white must have exactly the asked colour, so smoothed
                // edges or a painted background would fail here.
                EXPECT_EQ(At(name, x, y), c) << x << "," << y;
                bounds |= QRect(x, y, 1, 1);
                ++inked;
            }
    EXPECT_GT(inked, 5);
    // The limits are the corner at (10, 10) plus 7 and plus 5, so 17 and 15.
    EXPECT_GE(bounds.left(), 17);
    EXPECT_GE(bounds.top(), 15);
}

TEST_F(OptionsDialogTest, SampleShowsTheChosenColourBeforeOk)
{
    AppSettings settings = SomeColours();
    COptionsDlg dlg(settings);
    dlg.show();
    dialogs.QueueColor(QColor(0, 0, 255));
    QTest::mouseClick(Button(dlg, "button1139"), Qt::LeftButton);
    // The static next to button1139 shows the selection colour. Its middle pixel is read from a
    // grab of the widget, as the settings themselves have not changed yet.
    auto *sample = dlg.findChild<QWidget *>(QStringLiteral("static1141"));
    ASSERT_NE(sample, nullptr);
    const QImage img = sample->grab().toImage();
    EXPECT_EQ(At(img, img.width() / 2, img.height() / 2), MakeColorRef(0, 0, 255));
    QTest::mouseClick(Button(dlg, "buttonCancel"), Qt::LeftButton);
    EXPECT_EQ(settings.selectColor, MakeColorRef(120, 120, 220));
}

TEST_F(AboutBoxTest, ShowsCaptionIconVersionAndClosesWithOk)
{
    CAboutDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Trovell のﾊﾞｰｼﾞｮﾝ情報"));
    auto *version = dlg.findChild<QLabel *>(QStringLiteral("aboutVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(version->text().startsWith(QStringLiteral("Trovell Version ")));
    // The prefix "Trovell Version " is 16 characters long, so a longer text means that something
    // follows it.
    EXPECT_GT(version->text().size(), 16);

    const QImage icon = TrovellIcon(48).toImage();
    EXPECT_EQ(icon.size(), QSize(48, 48));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);           // rounded corner left clear
    EXPECT_EQ(qAlpha(icon.pixel(24, 40)), 255);       // drawn inside
    EXPECT_NE(icon.pixel(24, 10), icon.pixel(4, 40)); // stage differs from the hall

    dlg.show();
    QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("buttonOk")), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
}
