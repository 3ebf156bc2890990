// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/PerformanceDetails.h"

#include "model/SeatRecord.h"
#include "render/UiText.h"
#include "view/PanelParts.h"
#include "view/PerformancePanelText.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <optional>

namespace trovell::ui {

// Lays out a performance's read-only fields in a four-column grid and fills them from a hall
// header. The constructor makes the seating kind either a label or a field and leaves the other
// pointer null; later code picks the widget by that test. Show can be called again for each new
// header, and what it does not overwrite stays from the call before.
PerformanceDetails::PerformanceDetails(const QString &caption, Ids ids, SeatingLook seating,
                                       QWidget *parent)
    : QGroupBox(caption, parent)
{
    m_grid = new QGridLayout(this);
    m_grid->setVerticalSpacing(3);
    m_name = ReadOnlyField(this, 1051);
    m_hall = ReadOnlyField(this, 1099);
    m_date = ReadOnlyField(this, ids.date, 100);
    m_time = ReadOnlyField(this, ids.time, 60);
    QWidget *seatingWidget = nullptr;
    if (seating == SeatingLook::Label) {
        m_seatingLabel = new QLabel(this);
        m_seatingLabel->setObjectName(QStringLiteral("static1211"));
        seatingWidget = m_seatingLabel;
    } else {
        m_seatingField = ReadOnlyField(this, 1211);
        seatingWidget = m_seatingField;
    }

    m_grid->addWidget(new QLabel(QStringLiteral("公演名　　："), this), 0, 0);
    m_grid->addWidget(m_name, 0, 1, 1, 3);
    m_grid->addWidget(new QLabel(QStringLiteral("会場名　　："), this), 1, 0);
    m_grid->addWidget(m_hall, 1, 1, 1, 3);
    m_grid->addWidget(new QLabel(QStringLiteral("公演日　　："), this), 2, 0);
    m_grid->addWidget(m_date, 2, 1);
    m_grid->addWidget(seatingWidget, 2, 2, 1, 2);
    m_grid->addWidget(new QLabel(QStringLiteral("開演時間 ："), this), 3, 0);
    m_grid->addWidget(m_time, 3, 1);
    // Only column 2 takes up spare width, so the date and time stay beside their captions and a
    // panel's button is pushed to the right edge.
    m_grid->setColumnStretch(2, 1);
    // The captions are padded to line up: the fields carry the plain names.
    m_name->setAccessibleName(QStringLiteral("公演名"));
    m_hall->setAccessibleName(QStringLiteral("会場名"));
    m_date->setAccessibleName(QStringLiteral("公演日"));
    m_time->setAccessibleName(QStringLiteral("開演時間"));
    if (m_seatingField)
        m_seatingField->setAccessibleName(QStringLiteral("座席の形式"));
}

void PerformanceDetails::AddButton(QWidget *button)
{
    // This is the last free cell of the start time's row, so there is room for one button. The
    // grid makes it a child of the group box.
    m_grid->addWidget(button, 3, 3, Qt::AlignRight);
}

void PerformanceDetails::Show(const HallHeader &header, bool closed)
{
    m_name->setText(FromField(header.performanceName));
    m_hall->setText(FromField(header.hallName));
    const QString date = FromField(header.performanceDate);
    // A date of eight characters is shown, while one of seven leaves the field as it was.
    if (date.size() > 7)
        m_date->setText(perf::DateText(date));
    if (std::optional<QString> time = perf::TimeText(FromField(header.startTime)))
        m_time->setText(*time);
    // This has to come after the date and time steps: those skip text that is too short, so an
    // empty header alone would leave the previous values standing. The name and hall are
    // overwritten in every case and need no clearing.
    if (closed) {
        // Nothing of the closed performance stays.
        m_date->clear();
        m_time->clear();
    }
    const QString seating = perf::SeatingText(header.seatingKind);
    if (m_seatingLabel)
        m_seatingLabel->setText(seating);
    else
        m_seatingField->setText(seating);
}

} // namespace trovell::ui
