// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TypedDateTime.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace trovell::ui {

namespace {

// Filters the events of a date-time field and its inner line edit so that a whole section is
// selected. Gaining focus records whether a click caused it and queues selection of the first
// section; the mouse release then either uses up that record or selects the section under the
// cursor.
class SectionSelector : public QObject
{
public:
    // The field is the parent, so it deletes this object with itself.
    explicit SectionSelector(QDateTimeEdit *field) : QObject(field), m_field(field)
    {
        field->installEventFilter(this);
        // Clicks on the text reach the inner line edit, not the field, so it needs the filter too.
        if (QLineEdit *line = field->findChild<QLineEdit *>())
            line->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_field && event->type() == QEvent::FocusIn) {
            // After the field's own focus handling and the click that gave the
            // focus, which would leave a bare cursor where typing goes nowhere.
            m_focusClick = static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
            QPointer<QDateTimeEdit> field = m_field;
            QTimer::singleShot(0, this, [this, field] {
                // Focus may have moved on before the timer fires.
                if (field && field->hasFocus())
                    selectSection(0);
            });
        } else if (watched != m_field && event->type() == QEvent::MouseButtonRelease) {
            if (m_focusClick) {
                m_focusClick = false;
                selectSection(0);
            } else if (m_field->hasFocus()) {
                selectSection(m_field->currentSectionIndex());
            }
        }
        // Nothing is swallowed; normal handling follows.
        return false;
    }

private:
    void selectSection(int index)
    {
        if (index < 0 || index >= m_field->sectionCount())
            return;
        m_field->setCurrentSectionIndex(index);
        m_field->setSelectedSection(m_field->sectionAt(index));
    }

    QDateTimeEdit *m_field;
    bool m_focusClick = false;
};

} // namespace

void TakeTyping(QDateTimeEdit *field)
{
    new SectionSelector(field);
}

} // namespace trovell::ui
