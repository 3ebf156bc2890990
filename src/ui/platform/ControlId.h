// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Control IDs of the dialogs' and panels' controls (the numbers of the program's
// dialog templates). Context help (F1) asks for the topic of the control's ID.
//
// A control gets its ID in one of two ways, and ControlIdOf reads both:
// - its object name is a control kind followed by the ID, as the program names
//   its controls throughout ("button1009", "edit1230", "static1198",
//   "combo1048", "list1112", "radio1105", "check1058", "spin1130", "grid1246",
//   "box1103", "date1124", "time1122", or "control1237" for any kind);
// - or SetControlId gave it one (controls whose object names say something
//   else, and standard buttons such as OK, 1, and Cancel, 2).
// So every panel and dialog that names its controls after their IDs has
// context help without any further call.

#include <QString>
#include <QVariant>
#include <QWidget>

namespace trovell::ui {

inline constexpr const char *kControlIdProperty = "trovellControlId";

// The standard buttons of every dialog.
inline constexpr int kOkId = 1;
inline constexpr int kCancelId = 2;

inline void SetControlId(QWidget *widget, int id)
{
    widget->setProperty(kControlIdProperty, id);
}

// The ID an object name of the form kind + digits carries; 0 for any other name.
inline int ControlIdFromName(const QString &name)
{
    static const char *const kinds[] = {"button", "edit",  "static", "combo", "list",
                                        "radio",  "check", "spin",   "grid",  "box",
                                        "date",   "time",  "control"};
    for (const char *kind : kinds) {
        const QLatin1String prefix(kind);
        if (!name.startsWith(prefix) || name.size() == prefix.size())
            continue;
        bool ok = false;
        const int id = QStringView(name).mid(prefix.size()).toInt(&ok);
        // Digits only: no sign, no blanks.
        if (ok && id > 0 && name[prefix.size()].isDigit())
            return id;
    }
    return 0;
}

// The ID of the widget or of its nearest parent within its window that has one;
// 0 when none has.
inline int ControlIdOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        bool ok = false;
        const int id = w->property(kControlIdProperty).toInt(&ok);
        if (ok)
            return id;
        if (const int named = ControlIdFromName(w->objectName()))
            return named;
        if (w->isWindow())
            break;
    }
    return 0;
}

} // namespace trovell::ui
