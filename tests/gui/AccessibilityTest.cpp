// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard and screen-reader reach: every field a user can tab to in each
// dialog and mode panel is named for assistive technology, and no two fields
// of one window share a name.

#include "AppTestSupport.h"

#include "app/CAboutDlg.h"
#include "app/COptionsDlg.h"
#include "hall/CAisleInsertDlg.h"
#include "hall/CHallRenameDlg.h"
#include "hall/CSeatEditDlg.h"
#include "hall/CSeatInsertDlg.h"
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

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QHash>
#include <QWidget>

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

void ExpectNamed(QWidget *window, const QString &what)
{
    window->show();
    QApplication::processEvents();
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
        EXPECT_FALSE(seen.contains(name))
            << who.toStdString() << " and " << seen.value(name).toStdString() << ": "
            << name.toStdString();
        seen.insert(name, who);
    }
    window->hide();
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
}

TEST_F(AccessibilityTest, EveryModePanelNamesItsFieldsTheSeatMapAndTheZoom)
{
    Start();
    Frame()->resize(1200, 800);
    Frame()->show();
    for (const int mode : {SeatCreation, PerformanceCreation, Reservation, ReservationList}) {
        View()->SetMode(mode);
        QApplication::processEvents();
        ModePanel *panel = View()->Panel(mode);
        ASSERT_NE(panel, nullptr);
        ExpectNamed(panel, QStringLiteral("panel %1").arg(mode));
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

} // namespace
} // namespace trovell::test
