// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/PerformancePanelText.h"

#include "model/NumberText.h"

#include <cstring>

namespace trovell::perf {

namespace {

// Translates between table indexes and drop-down positions, and formats the texts for a
// performance's date, time, seating and price. The four list functions share two templates, one
// for each direction, which take a predicate that looks up one entry and tests its used flag.
// Nothing is cached, so an answer follows the table as it is at the call.
bool seatTypeUsed(const SeatTypeTable &table, int i)
{
    SeatTypeEntry e;
    // An entry that the lookup leaves untouched then reads as not used.
    std::memset(&e, 0, sizeof e);
    table.GetSeatType(i, e);
    return e.used != 0;
}

bool playGuideUsed(const PlayGuideTable &table, int i)
{
    PlayGuideEntry e;
    std::memset(&e, 0, sizeof e);
    table.GetPlayGuide(i, e);
    return e.used != 0;
}

// Walks the entries counting the defined ones and stops at the index; an index
// that is not defined (or lies beyond the table) gets the count of them all.
template <typename Used>
int listPosition(int count, int index, Used used)
{
    if (index < 0)
        return 0;
    int position = 0;
    for (int i = 0; i < count; ++i) {
        if (!used(i))
            continue;
        ++position;
        // With entries 0, 2 and 3 used, index 2 gives 2 and index 3 gives 3; index 1 is passed
        // over and ends with the total, 3.
        if (i == index)
            return position;
    }
    return position;
}

template <typename Used>
int atListPosition(int count, int position, Used used)
{
    if (position <= 0)
        return -1;
    int seen = 0;
    for (int i = 0; i < count; ++i) {
        // The count rises only for used entries, because && skips the increment for the others:
        // with 0, 2 and 3 used, position 2 gives index 2.
        if (used(i) && ++seen == position)
            return i;
    }
    return -1;
}

} // namespace

int SeatTypeListPosition(const SeatTypeTable &table, int index)
{
    return listPosition(kSeatTypeCount, index, [&](int i) { return seatTypeUsed(table, i); });
}

int PlayGuideListPosition(const PlayGuideTable &table, int index)
{
    return listPosition(kPlayGuideCount, index, [&](int i) { return playGuideUsed(table, i); });
}

int SeatTypeAtListPosition(const SeatTypeTable &table, int position)
{
    return atListPosition(kSeatTypeCount, position, [&](int i) { return seatTypeUsed(table, i); });
}

int PlayGuideAtListPosition(const PlayGuideTable &table, int position)
{
    return atListPosition(kPlayGuideCount, position,
                          [&](int i) { return playGuideUsed(table, i); });
}

QString DateText(const QString &date)
{
    if (date.size() <= 7)
        return date;
    // Everything from the seventh character on goes into the last part, so a longer text is not
    // cut.
    return date.left(4) + u'/' + date.mid(4, 2) + u'/' + date.mid(6);
}

std::optional<QString> TimeText(const QString &time)
{
    if (time.size() <= 3)
        return std::nullopt;
    return time.left(2) + u':' + time.mid(2);
}

QString SeatingText(int seatingKind)
{
    switch (seatingKind) {
    case 0: return QStringLiteral("全席指定");
    case 1: return QStringLiteral("全席自由");
    default: return QStringLiteral("席指定タイプ指定なし");
    }
}

QString PriceText(const SeatTypeTable &table, int seatType)
{
    if (seatType < 0)
        return QStringLiteral("0");
    SeatTypeEntry e;
    std::memset(&e, 0, sizeof e);
    table.GetSeatType(seatType, e);
    return QString::fromStdString(FormatThousands(e.price));
}

} // namespace trovell::perf
