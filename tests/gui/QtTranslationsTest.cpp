// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own dialogs speak Japanese once the program has started.

#include "AppTestSupport.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace trovell::test {
namespace {

using QtTranslationsTest = AppTest;

// Checks the Japanese texts of standard buttons and of the colour dialog; Start() comes first,
// because the widgets take their texts when they are built.
TEST_F(QtTranslationsTest, StandardButtonsAndTheColourDialogAreJapanese)
{
    Start();
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                         QDialogButtonBox::No);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("はい(&Y)"));
    EXPECT_EQ(box.button(QDialogButtonBox::No)->text(), QStringLiteral("いいえ(&N)"));

    QColorDialog colours;
    // Makes Qt build the dialog from its own widgets; a platform dialog would have no QPushButton
    // children to search.
    colours.setOption(QColorDialog::DontUseNativeDialog);
    // Only rules out the English title, so the wording of the translation may change.
    EXPECT_NE(colours.windowTitle(), QStringLiteral("Select Color"));
    const auto buttons = colours.findChildren<QPushButton *>();
    bool cancel = false;
    for (const QPushButton *button : buttons)
        cancel = cancel || button->text() == QStringLiteral("キャンセル");
    EXPECT_TRUE(cancel);
}

} // namespace
} // namespace trovell::test
