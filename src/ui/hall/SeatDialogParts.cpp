// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/SeatDialogParts.h"

#include "platform/ControlId.h"
#include "platform/SjisEdit.h"

#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>
#include <climits>

namespace trovell {

namespace {
// Sets up the row, seat and position inputs that seat dialogs share and works out how far their
// spins may go. Fill widens the ranges through PositionSpans before it sets the values, and Read
// hands back what the widgets hold. The measured extents stay in use until the table's revision
// changes. kPitch is added to a seat's position to reach its far edge.
constexpr long long kPitch = 10;

SpinSpan Clamped(long long from, long long to)
{
    // A seat near INT_MAX plus the pitch passes what QSpinBox can take, so the ends are cut to
    // int.
    return {static_cast<int>(std::max<long long>(from, INT_MIN)),
            static_cast<int>(std::min<long long>(to, INT_MAX))};
}
} // namespace

SeatFields::SeatFields(QWidget *parent, const SeatTable &table, Ids ids, int spinLow, int spinHigh)
    : rowEdit(new QLineEdit(parent)), seatEdit(new QLineEdit(parent)), xSpin(new QSpinBox(parent)),
      ySpin(new QSpinBox(parent)), m_spans(table), m_low(spinLow), m_high(spinHigh)
{
    rowEdit->setObjectName(QStringLiteral("rowText"));
    ui::SetControlId(rowEdit, ids.rowText);
    seatEdit->setObjectName(QStringLiteral("seatText"));
    ui::SetControlId(seatEdit, ids.seatText);
    ui::KeepSjisBytes(rowEdit, kSeatLabelBytes);
    ui::KeepSjisBytes(seatEdit, kSeatLabelBytes);
    xSpin->setObjectName(QStringLiteral("x"));
    ui::SetControlId(xSpin, ids.x);
    ySpin->setObjectName(QStringLiteral("y"));
    ui::SetControlId(ySpin, ids.y);
    xSpin->setRange(spinLow, spinHigh);
    ySpin->setRange(spinLow, spinHigh);
}

void SeatFields::Fill(const QString &rowText, const QString &seatText, int x, int y)
{
    // Ranges go first, because setValue() clamps to the range in force: under 0 .. 100 a seat at
    // 250 would show as 100.
    ApplySpan(xSpin, m_spans.For(true, m_low, m_high, x));
    ApplySpan(ySpin, m_spans.For(false, m_low, m_high, y));
    rowEdit->setText(rowText);
    seatEdit->setText(seatText);
    xSpin->setValue(x);
    ySpin->setValue(y);
}

void SeatFields::Read(QString &rowText, QString &seatText, int &x, int &y) const
{
    rowText = rowEdit->text();
    seatText = seatEdit->text();
    x = xSpin->value();
    y = ySpin->value();
}

SpinSpan PositionSpans::For(bool xAxis, int low, int high, int value)
{
    if (!m_measured || m_revision != m_table.GetRevision()) {
        // Opposite extremes let the first seat set all four; with no seats they lose to low, high
        // and value below.
        m_minX = m_minY = LLONG_MAX;
        m_maxX = m_maxY = LLONG_MIN;
        for (const SeatRecord &s : m_table.Seats()) {
            m_minX = std::min<long long>(m_minX, s.x);
            m_maxX = std::max<long long>(m_maxX, s.x + kPitch);
            m_minY = std::min<long long>(m_minY, s.y);
            m_maxY = std::max<long long>(m_maxY, s.y + kPitch);
        }
        m_measured = true;
        m_revision = m_table.GetRevision();
    }
    // With low 0, high 500, value 20 and seats at -30 to 640, the span is -30 .. 650.
    const long long from = std::min(
        {static_cast<long long>(low), static_cast<long long>(value), xAxis ? m_minX : m_minY});
    const long long to = std::max(
        {static_cast<long long>(high), static_cast<long long>(value), xAxis ? m_maxX : m_maxY});
    return Clamped(from, to);
}

void ApplySpan(QSpinBox *spin, const SpinSpan &span)
{
    spin->setRange(span.from, span.to);
}

} // namespace trovell
