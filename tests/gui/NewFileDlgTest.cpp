// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuiTestSupport.h"

#include "controls/CImageButton.h"
#include "view/CNewFileDlg.h"
#include "platform/ScriptedDialogs.h"
#include "model/EditMode.h"

#include <QTest>

using namespace trovell;
using namespace trovell::ui;

namespace {

// Tests of the start dialog whose buttons each stand for an edit mode and a new-or-existing flag.
// Button clicks go through the scripted dialog seam, so RunModal returns without a user, and the
// tests then read Mode and NewFile from the closed dialog. The keyboard test shows a dialog
// directly instead, because key events need a live window.
class NewFileDlgTest : public test::GuiTest
{
};

// Runs the dialog through the seam with a handler that clicks one button.
int runClicking(CNewFileDlg &dlg, int id)
{
    ScriptedDialogs dialogs;
    // The handler returns the result that the click left in the dialog, and RunModal passes it on
    // to the caller.
    dialogs.QueueDialog([id](QDialog *shown) {
        auto *d = static_cast<CNewFileDlg *>(shown);
        QTest::mouseClick(d->Button(id), Qt::LeftButton);
        return d->result();
    });
    int result = RunModal(&dlg);
    EXPECT_TRUE(dialogs.AllConsumed());
    EXPECT_EQ(dialogs.DialogsRun(), QStringList{QStringLiteral("CNewFileDlg")});
    return result;
}

} // namespace

TEST_F(NewFileDlgTest, EachButtonGivesItsModeAndNewFileFlag)
{
    // The two hall buttons share one mode and differ in the flag alone, as do the two performance
    // buttons, so both values have to be checked.
    struct Case
    {
        int id;
        const char16_t *caption;
        int mode;
        bool newFile;
    } cases[] = {
        {1133, u"会場の新規作成(&A)", SeatCreation, true},
        {1134, u"既存の会場を開く(&B)", SeatCreation, false},
        {1135, u"公演の新規作成(&C)", PerformanceCreation, true},
        {1136, u"既存の公演を開く(&D)", PerformanceCreation, false},
        {1137, u"既存の公演編集(&E)", Reservation, false},
    };
    for (const Case &c : cases) {
        CNewFileDlg dlg;
        ASSERT_NE(dlg.Button(c.id), nullptr) << c.id;
        EXPECT_EQ(dlg.Button(c.id)->text(), QString::fromUtf16(c.caption));
        EXPECT_EQ(runClicking(dlg, c.id), QDialog::Accepted) << c.id;
        EXPECT_EQ(dlg.Mode(), c.mode) << c.id;
        EXPECT_EQ(dlg.NewFile(), c.newFile) << c.id;
    }
}

TEST_F(NewFileDlgTest, CancelAndEscapeCancelEnterDoesNothing)
{
    {
        CNewFileDlg dlg;
        EXPECT_EQ(dlg.Button(2)->text(), QStringLiteral("ｷｬﾝｾﾙ"));
        EXPECT_EQ(runClicking(dlg, 2), QDialog::Rejected);
        EXPECT_EQ(dlg.Mode(), 0);
        EXPECT_FALSE(dlg.NewFile());
    }
    CNewFileDlg dlg;
    test::ShowActive(dlg);
    dlg.Button(1135)->setFocus();
    QTest::keyClick(&dlg, Qt::Key_Return);
    QTest::keyClick(dlg.Button(1135), Qt::Key_Enter);
    // An unfinished dialog also has the result Rejected, so it is the visibility that proves Enter
    // did not close it.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.NewFile());
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.Mode(), 0);
}

TEST_F(NewFileDlgTest, ButtonsShowTheir48PixelPicturesOnTheFace)
{
    CNewFileDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("新規作成ウィザード"));
    for (int id = 1133; id <= 1137; ++id) {
        auto *button = qobject_cast<CImageButton *>(dlg.Button(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->ImageWidth(), 48);
        // The size is checked before the pixel at (0, 47), the bottom left corner of a 48 by 48
        // picture.
        EXPECT_EQ(button->ImageHeight(), 48);
        // The green ground of the picture became the button face.
        EXPECT_EQ(QColor(button->Bitmap().pixel(0, 47)).rgb() & 0xFFFFFF,
                  QColor(ColorRed(CHoverButton::SystemFaceColor()),
                         ColorGreen(CHoverButton::SystemFaceColor()),
                         ColorBlue(CHoverButton::SystemFaceColor()))
                          .rgb() &
                      0xFFFFFF);
    }
}
