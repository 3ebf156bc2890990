// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard and screen-reader reach: every field a user can tab to in each
// dialog and mode panel is named for assistive technology, and no two fields
// of one window share a name; every caption of a field and every button has
// an access letter of its own within its window, and every menu item one of its
// own within its menu.

#include "AppTestSupport.h"

#include "app/CAboutDlg.h"
#include "app/COptionsDlg.h"
#include "app/HelpWindow.h"
#include "controls/AccessKeys.h"
#include "hall/CAisleInsertDlg.h"
#include "hall/CHallRenameDlg.h"
#include "hall/CSeatEditDlg.h"
#include "hall/CSeatInsertDlg.h"
#include "hall/HallWizard.h"
#include "model/Settings.h"
#include "performance/CFileChoiceDlg.h"
#include "performance/CPerformanceDlg.h"
#include "performance/CPlayGuideDlg.h"
#include "performance/CSeatTypeDlg.h"
#include "sales/CEntryInputDlg.h"
#include "sales/CExtractDlg.h"
#include "sales/CMergeConflictDlg.h"
#include "sales/CSalesInputDlg.h"
#include "sales/CSalesTotalsDlg.h"
#include "sales/CheckinWindow.h"
#include "view/CNewFileDlg.h"
#include "view/ModePanel.h"
#include "view/SeatMapWnd.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QWidget>

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace trovell::test {
namespace {

// The widgets of a window the user can reach with Tab or a click, less the
// inner parts of a compound field (the text line of a date field or of an
// editable list), which the field itself names.
QList<QWidget *> Reachable(QWidget *window)
{
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->focusPolicy() == Qt::NoFocus || w->isWindow())
            continue;
        if (qobject_cast<QAbstractSpinBox *>(w->parentWidget()) ||
            qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        out << w;
    }
    return out;
}

// What a screen reader calls the widget. A drop-down list gives its choice as
// its name on this platform and is called by its caption, its label relation.
QString NameOf(QWidget *w, QAccessibleInterface *a)
{
    if (!qobject_cast<QComboBox *>(w))
        return a->text(QAccessible::Name).trimmed();
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    const auto labels = a->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name).trimmed();
}

// The access letter of a caption ("Alt+T" for "席種(&T)"), empty for none.
QString LetterOf(const QString &caption)
{
    return QKeySequence::mnemonic(caption.section(QLatin1Char('\t'), 0, 0)).toString();
}

// Buttons that need no letter of their own: those Enter and Esc reach, a
// button that a caption with a letter names, and the choices of a group whose
// title has a letter (it leads to the group's first or chosen one).
bool TakesNoLetter(QWidget *window, const QAbstractButton *b)
{
    if (b->text().isEmpty() || b->text() == u"OK" || b->text() == u"ｷｬﾝｾﾙ" ||
        b->text() == u"キャンセル")
        return true;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->buddy() == b && !LetterOf(label->text()).isEmpty())
            return true;
    }
    const auto *group = qobject_cast<const QGroupBox *>(b->parentWidget());
    return (qobject_cast<const QCheckBox *>(b) || qobject_cast<const QRadioButton *>(b)) && group &&
           !LetterOf(group->title()).isEmpty();
}

// Every reachable field has a name, none shared, none with its access letter
// read out ("席種(T)"). Every caption with a field as its buddy and every
// button has an access letter; no letter is used twice in the window, nor
// (taken) by the menu bar around it.
void ExpectNamed(QWidget *window, const QString &what, QHash<QString, QString> letters = {})
{
    window->show();
    QApplication::processEvents();
    static const QRegularExpression spokenLetter(QStringLiteral("[(（][A-Za-z0-9][)）]"));
    QHash<QString, QString> seen;
    for (QWidget *w : Reachable(window)) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        const QString name = NameOf(w, a);
        const QString who = what + QLatin1Char(' ') +
                            QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') +
                            w->objectName();
        EXPECT_FALSE(name.isEmpty()) << who.toStdString();
        if (name.isEmpty())
            continue;
        EXPECT_FALSE(name.contains(spokenLetter))
            << who.toStdString() << ": " << name.toStdString();
        EXPECT_FALSE(seen.contains(name))
            << who.toStdString() << " and " << seen.value(name).toStdString() << ": "
            << name.toStdString();
        seen.insert(name, who);
    }
    const auto take = [&](const QString &caption, bool needed) {
        const QString letter = LetterOf(caption);
        const std::string where = (what + QLatin1Char(' ') + caption).toStdString();
        EXPECT_TRUE(!needed || !letter.isEmpty()) << where << " has no access letter";
        if (letter.isEmpty())
            return;
        EXPECT_FALSE(letters.contains(letter))
            << where << " and " << letters.value(letter).toStdString() << ": "
            << letter.toStdString();
        letters.insert(letter, caption);
    };
    // A caption names a field the user can Tab to; the read-only details that
    // take the focus only when clicked are named by their captions too, but need
    // no letter.
    for (QLabel *label : window->findChildren<QLabel *>()) {
        QWidget *field = label->buddy();
        if (label->isVisibleTo(window) && field && field->isVisibleTo(window))
            take(label->text(), (field->focusPolicy() & Qt::TabFocus) != 0);
    }
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(window) || b->focusPolicy() == Qt::NoFocus)
            continue;
        // A button whose caption has no room for its letter takes Alt and
        // the letter as its shortcut.
        const QString key = b->shortcut().toString();
        if (key.startsWith(QStringLiteral("Alt+")) && key.size() == 5)
            take(QLatin1Char('&') + key.back(), true);
        else
            take(b->text(), !TakesNoLetter(window, b));
    }
    for (QGroupBox *g : window->findChildren<QGroupBox *>()) {
        if (g->isVisibleTo(window))
            take(g->title(), false);
    }
    window->hide();
}

// Every item of a menu, down to its submenus, has an access letter of its own
// within its menu.
void ExpectLetters(QMenu *menu, const QString &where)
{
    QHash<QString, QString> taken;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        const QString letter = LetterOf(a->text());
        const std::string item = (where + QLatin1Char(' ') + a->text()).toStdString();
        EXPECT_FALSE(letter.isEmpty()) << item << " has no access letter";
        EXPECT_FALSE(!letter.isEmpty() && taken.contains(letter))
            << item << " and " << taken.value(letter).toStdString() << ": " << letter.toStdString();
        taken.insert(letter, a->text());
        if (a->menu())
            ExpectLetters(a->menu(), where + QLatin1Char('/') + a->text());
    }
}

class AccessibilityTest : public AppTest
{
};

TEST_F(AccessibilityTest, EveryFieldOfEveryDialogHasANameOfItsOwn)
{
    Start();
    SeatTable seats;
    SeatTypeTable types;
    PlayGuideTable guides;
    AppSettings settings;
    const std::string data = StartFolder();
    const std::vector<std::pair<QString, std::function<QWidget *()>>> dialogs = {
        {QStringLiteral("CAisleInsertDlg"), [] { return new CAisleInsertDlg; }},
        {QStringLiteral("CHallRenameDlg"), [] { return new CHallRenameDlg; }},
        {QStringLiteral("CSeatEditDlg"), [&] { return new CSeatEditDlg(seats); }},
        {QStringLiteral("CSeatInsertDlg"), [&] { return new CSeatInsertDlg(seats); }},
        {QStringLiteral("CFileChoiceDlg 0"),
         [&] { return new CFileChoiceDlg(0, data, QString()); }},
        {QStringLiteral("CFileChoiceDlg 1"),
         [&] { return new CFileChoiceDlg(1, data, QString()); }},
        {QStringLiteral("CPerformanceDlg"), [&] { return new CPerformanceDlg(data); }},
        {QStringLiteral("CPlayGuideDlg"), [&] { return new CPlayGuideDlg(guides); }},
        {QStringLiteral("CSeatTypeDlg"), [&] { return new CSeatTypeDlg(types); }},
        {QStringLiteral("CEntryInputDlg"), [] { return new CEntryInputDlg; }},
        {QStringLiteral("CExtractDlg"), [&] { return new CExtractDlg(types); }},
        {QStringLiteral("CMergeConflictDlg"),
         [] {
             MergeConflictRow row;
             row.item = QStringLiteral("座席");
             return new CMergeConflictDlg({row});
         }},
        {QStringLiteral("CNewNameDlg"), [] { return new CNewNameDlg(true, QStringLiteral("A")); }},
        {QStringLiteral("CSalesInputDlg"),
         [&] { return new CSalesInputDlg(seats, types, guides); }},
        {QStringLiteral("CSalesTotalsDlg"),
         [&] { return new CSalesTotalsDlg(seats, types, data, "key"); }},
        {QStringLiteral("CNewFileDlg"), [] { return new ui::CNewFileDlg; }},
        {QStringLiteral("CAboutDlg"), [] { return new CAboutDlg; }},
        {QStringLiteral("COptionsDlg"), [&] { return new COptionsDlg(settings); }},
        {QStringLiteral("CheckinWindow"), [&] { return new CheckinWindow(Doc()); }},
    };
    for (const auto &[what, make] : dialogs) {
        std::unique_ptr<QWidget> window(make());
        ExpectNamed(window.get(), what);
    }
    ExpectNamed(HelpWindow::Open(StartPath(QStringLiteral("help"))), QStringLiteral("HelpWindow"));
    HelpWindow::Destroy();
    // The hall wizard, page by page.
    ui::CHallWizard wizard;
    for (int page = ui::CHallWizard::kPageHall; page <= ui::CHallWizard::kPageFinish; ++page) {
        wizard.show();
        if (page > ui::CHallWizard::kPageHall) {
            wizard.PageHall()->NameEdit()->setText(QStringLiteral("新ホール"));
            wizard.next();
        }
        ASSERT_EQ(wizard.currentId(), page);
        ExpectNamed(&wizard, QStringLiteral("CHallWizard %1").arg(page));
    }
}

TEST_F(AccessibilityTest, EveryModePanelNamesItsFieldsTheSeatMapAndTheZoom)
{
    Start();
    Frame()->resize(1200, 800);
    Frame()->show();
    // A panel sits under the menu bar: Alt with a menu's letter opens the menu.
    QHash<QString, QString> menuLetters;
    for (QAction *m : Frame()->menuBar()->actions())
        menuLetters.insert(LetterOf(m->text()), m->text());
    for (const int mode : {SeatCreation, PerformanceCreation, Reservation, ReservationList}) {
        View()->SetMode(mode);
        QApplication::processEvents();
        ModePanel *panel = View()->Panel(mode);
        ASSERT_NE(panel, nullptr);
        ExpectNamed(panel, QStringLiteral("panel %1").arg(mode), menuLetters);
        panel->show();
        if (SeatMapWnd *map = panel->Map()) {
            EXPECT_EQ(QAccessible::queryAccessibleInterface(map)->text(QAccessible::Name),
                      QStringLiteral("座席表"));
        }
        if (QWidget *zoom = panel->findChild<QWidget *>(QStringLiteral("edit1230"))) {
            EXPECT_FALSE(
                QAccessible::queryAccessibleInterface(zoom)->text(QAccessible::Name).isEmpty());
        }
    }
}

TEST(AccessKeysTest, ANameLeavesOutTheAccessLetter)
{
    const struct
    {
        const char16_t *caption;
        const char16_t *name;
    } cases[] = {
        {u"席種(&T)", u"席種"},
        {u"メモ（５０文字まで）(&M)", u"メモ（５０文字まで）"},
        {u"キーワード(&K):", u"キーワード:"},
        {u"開く会場名を選択してください。(&L)", u"開く会場名を選択してください。"},
        {u"入金方法（&P）", u"入金方法"},
        {u"元に戻す(&U) \tCtrl + Z", u"元に戻す \tCtrl + Z"},
        {u"&X", u"X"},
        {u"Save &As", u"Save As"},
        {u"A && B", u"A & B"},
        {u"A&&(&B)", u"A&"},
        {u"A &&(B)", u"A &(B)"},
        {u"(&)", u"()"},
        {u"席種", u"席種"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ui::WithoutAccessKey(QString::fromUtf16(c.caption)), QString::fromUtf16(c.name))
            << QString::fromUtf16(c.caption).toStdString();
    }
}

// Alt with a caption's letter puts the focus into its field; a group's letter
// into its chosen choice; a caption that names a button presses it.
TEST_F(AccessibilityTest, ALetterLeadsToItsField)
{
    Start();
    SeatTable seats;
    SeatTypeTable types;
    PlayGuideTable guides;
    AppSettings settings;
    CSalesInputDlg sales(seats, types, guides);
    CExtractDlg extract(types);
    COptionsDlg options(settings);
    const struct
    {
        QDialog *dialog;
        Qt::Key key;
        const char *focused; // object name
    } cases[] = {
        {&sales, Qt::Key_I, "edit1221"},
        {&sales, Qt::Key_M, "edit1153"},
        {&extract, Qt::Key_I, "control1221"},
        {&extract, Qt::Key_G, "control1268"}, // "全て", the chosen one
        {&extract, Qt::Key_R, "control1237"}, // the group's first box
    };
    for (const auto &c : cases) {
        ShowActive(*c.dialog);
        QTest::keyClick(c.dialog, c.key, Qt::AltModifier);
        QWidget *focus = QApplication::focusWidget();
        EXPECT_EQ(focus ? focus->objectName().toStdString() : std::string(), c.focused);
        c.dialog->hide();
    }
    Dialogs().QueueColor(std::nullopt);
    ShowActive(options);
    QTest::keyClick(&options, Qt::Key_W, Qt::AltModifier);
    // 座席枠's "変更" is pressed and asks for a colour.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Dialogs().AllConsumed(); }, 2000));
}

TEST_F(AccessibilityTest, EveryMenuItemHasALetterOfItsOwn)
{
    Start();
    QMenu bar;
    for (QAction *m : Frame()->menuBar()->actions())
        bar.addAction(m);
    ExpectLetters(&bar, QStringLiteral("menu bar"));
    for (const int mode : {SeatCreation, PerformanceCreation, Reservation, ReservationList}) {
        std::unique_ptr<QMenu> menu(CommandTable::Instance().BuildMenu(
            nullptr, QString(), QString(), SeatMapWnd::MenuItems(mode)));
        ExpectLetters(menu.get(), QStringLiteral("pop-up menu %1").arg(SeatMapWnd::MenuId(mode)));
    }
}

} // namespace
} // namespace trovell::test
