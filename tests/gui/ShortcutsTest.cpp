// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard shortcuts pressed in the main window, wherever the focus is.

#include "AppTestSupport.h"

#include "doc/CommandIds.h"
#include "sales/ReservationListView.h"
#include "sales/ReservationListPanel.h"
#include "sales/ReservationPanel.h"
#include "view/ModePanel.h"
#include "view/SeatMapWnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace trovell::test {
namespace {

using namespace Qt::StringLiterals;

class ShortcutsTest : public AppTest
{
protected:
    void StartWithPerformance(EditMode mode)
    {
        WritePerformance("春の会", 5);
        Start();
        ShowActive(*Frame());
        View()->SetMode(mode);
        ASSERT_EQ(Doc()->OpenPerformance(sjis::Text("春の会_200405181830")), 0);
        QApplication::processEvents();
    }

    // The first visible, enabled push button of the current panel.
    QAbstractButton *PanelButton()
    {
        for (QAbstractButton *b : View()->CurrentPanel()->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->isEnabled() && !View()->CurrentPanel()->Map()->isAncestorOf(b))
                return b;
        return nullptr;
    }

    static void Press(QWidget *target, const QKeySequence &keys)
    {
        const QKeyCombination k = keys[0];
        QTest::keyClick(target, k.key(), k.keyboardModifiers());
    }
};

// Every key of the command table reaches its command, from the window itself,
// from the seat map and from a button of the panel.
TEST_F(ShortcutsTest, EveryShortcutOfTheTableReachesItsCommand)
{
    StartWithPerformance(Reservation);
    CommandTable &t = CommandTable::Instance();
    std::vector<int> ran;
    const std::vector<int> ids = t.ShortcutCommands();
    ASSERT_GE(ids.size(), 13u);
    for (int id : ids)
        t.Register(id, CommandOwner::View, [&ran, id] { ran.push_back(id); });

    QWidget *targets[] = {Frame(), View()->CurrentPanel()->Map(), PanelButton()};
    for (QWidget *target : targets) {
        ASSERT_NE(target, nullptr);
        for (int id : ids) {
            for (const QKeySequence &keys : t.Info(id).shortcuts) {
                target->setFocus();
                ran.clear();
                Press(target, keys);
                EXPECT_EQ(ran, std::vector<int>{id})
                    << keys.toString().toStdString() << " in " << target->metaObject()->className();
            }
        }
    }
}

// The keys' real commands, each with its enable rule.
TEST_F(ShortcutsTest, KeysRunTheirCommandsOnlyWhileEnabled)
{
    StartWithPerformance(Reservation);
    auto *panel = View()->PanelOf<ReservationPanel>(Reservation);
    ASSERT_NE(panel, nullptr);
    SeatMapWnd *map = panel->Map();

    // Ctrl+F from the map puts the focus into the seat search.
    map->setFocus();
    QTest::keyClick(map, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), panel->SearchField());

    // A text field keeps its own editing keys: Ctrl+Z undoes its typing, not
    // the document.
    QTest::keyClicks(panel->SearchField(), u"1"_s);
    QTest::keyClick(panel->SearchField(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(panel->SearchField()->text(), QString());

    // F6 goes between the map and the controls beside it.
    map->setFocus();
    QTest::keyClick(map, Qt::Key_F6);
    QWidget *controls = QApplication::focusWidget();
    ASSERT_NE(controls, nullptr);
    EXPECT_NE(controls, map);
    EXPECT_TRUE(panel->isAncestorOf(controls));
    QTest::keyClick(controls, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), map);

    // Delete means nothing in reservation mode.
    QTest::keyClick(map, Qt::Key_Delete);
    EXPECT_TRUE(Dialogs().MessageTexts().isEmpty());

    // In seat creation there is no seat search, and Delete on a button of the
    // panel deletes the selected seats (here: none, so it says so).
    View()->SetMode(SeatCreation);
    QApplication::processEvents();
    QAbstractButton *button = PanelButton();
    ASSERT_NE(button, nullptr);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), button);
    QTest::keyClick(button, Qt::Key_Delete);
    EXPECT_EQ(Dialogs().MessageTexts(), QStringList{Utf("削除する座席が選択されていません")});
}

TEST_F(ShortcutsTest, DeleteInTheListClearsTheCurrentCell)
{
    StartWithPerformance(ReservationList);
    auto *list = View()->PanelOf<ReservationListPanel>(ReservationList);
    ASSERT_NE(list, nullptr);
    int cleared = 0;
    QObject::connect(&CommandTable::Instance(), &CommandTable::commandRan, Frame(),
                     [&cleared](int id) { cleared += id == cmd::EditClear; });
    QTableView *grid = list->List()->View();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(cleared, 1);
}

// In the list, F6 goes between the list and the seat search above it.
TEST_F(ShortcutsTest, F6InTheListGoesBetweenTheListAndTheSeatSearch)
{
    StartWithPerformance(ReservationList);
    auto *list = View()->PanelOf<ReservationListPanel>(ReservationList);
    ASSERT_NE(list, nullptr);
    list->FillList();
    QApplication::processEvents();
    QTableView *grid = list->List()->View();
    ASSERT_TRUE(grid->isVisible());
    int ran = 0;
    QObject::connect(&CommandTable::Instance(), &CommandTable::commandRan, Frame(),
                     [&ran](int id) { ran += id == cmd::NextPane; });
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F6);
    EXPECT_EQ(ran, 1);
    QWidget *controls = QApplication::focusWidget();
    ASSERT_NE(controls, nullptr);
    EXPECT_NE(controls, grid);
    EXPECT_TRUE(list->isAncestorOf(controls));
    QTest::keyClick(controls, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), grid);
}

} // namespace
} // namespace trovell::test
