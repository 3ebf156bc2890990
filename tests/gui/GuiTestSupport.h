// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared support of the widget tests: one QApplication for the whole run
// (offscreen platform), made by whichever test needs it first.

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace trovell::test {

// A UTF-8 literal as a QString (the widgets are built with QT_NO_CAST_FROM_ASCII).
inline QString Utf(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Replaces an edit's text the way typing or an input method does (the edits
// react to user edits only).
inline void TypeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(edit, &commit);
}

inline QApplication &EnsureGuiApp()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return *app;
    static int argc = 1;
    static char name[] = "gui_tests";
    static char *argv[] = {name, nullptr};
    // Lives until the process ends; widgets of static objects may outlive main.
    return *new QApplication(argc, argv);
}

// Base fixture of the widget tests.
class GuiTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureGuiApp(); }
    void SetUp() override { EnsureGuiApp(); }
};

// Shows a top-level widget and makes it the active window, so that focus and
// keyboard events reach it.
inline void ShowActive(QWidget &widget)
{
    widget.show();
    widget.activateWindow();
    QApplication::setActiveWindow(&widget);
    QApplication::processEvents();
}

} // namespace trovell::test
