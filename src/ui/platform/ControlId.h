#pragma once

// Control IDs of the dialogs' controls (the numbers of the program's dialog
// templates). Context help (F1) asks for the topic of the focused control's ID.

#include <QVariant>
#include <QWidget>

namespace trovell::ui {

inline constexpr const char *kControlIdProperty = "trovellControlId";

inline void SetControlId(QWidget *widget, int id)
{
    widget->setProperty(kControlIdProperty, id);
}

// The ID of the widget or of its nearest parent that has one; 0 when none has.
inline int ControlIdOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        bool ok = false;
        const int id = w->property(kControlIdProperty).toInt(&ok);
        if (ok)
            return id;
        if (w->isWindow())
            break;
    }
    return 0;
}

} // namespace trovell::ui
