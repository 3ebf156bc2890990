#include "hall/SeatDialogParts.h"

#include <QSpinBox>

#include <algorithm>
#include <climits>

namespace trovell {

namespace {
constexpr long long kPitch = 10;

SpinSpan Clamped(long long from, long long to)
{
    return {static_cast<int>(std::max<long long>(from, INT_MIN)),
            static_cast<int>(std::min<long long>(to, INT_MAX))};
}
} // namespace

SpinSpan PositionSpans::For(bool xAxis, int low, int high, int value)
{
    if (!m_measured || m_revision != m_table.GetRevision()) {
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
