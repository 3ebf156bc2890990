// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/MergeText.h"

#include "model/SalesCodes.h"
#include "model/SalesDate.h"
#include "model/ShiftJis.h"

namespace trovell {

namespace {

// Puts the content of a merge item into words, with stored Shift-JIS texts passed through this
// conversion and the fixed labels written as UTF-8 literals. ItemName tells which item it is and
// ItemText what one side holds for it. For a seat, ItemText goes through SeatSalesText to
// SeatSalesFields, which looks up names in the side's own tables; the other parts collect their
// label and value pairs themselves, and joinFields makes one text of them.
std::string utf8(const std::string &sjis)
{
    return sjis::ToUtf8(sjis);
}

std::string dateText(int32_t value)
{
    // A stored value that FormatSalesDate gives no text for is shown as "なし", so the field is
    // never blank.
    const std::string text = FormatSalesDate(value);
    return text.empty() ? "なし" : text;
}

std::string joinFields(const std::vector<std::pair<std::string, std::string>> &fields,
                       std::string_view separator)
{
    std::string out;
    for (const auto &[label, value] : fields) {
        // An empty out marks the first field. Each field adds at least ": ", so the test holds
        // from the second one on even if a value is empty.
        if (!out.empty())
            out += separator;
        out += label + ": " + value;
    }
    return out;
}

} // namespace

std::string SeatPlaceText(const SeatRecord &seat)
{
    return std::to_string(seat.floor) + "階 " + utf8(GetText(seat.rowLabel)) + "列 " +
           utf8(GetText(seat.seatLabel)) + "番";
}

std::vector<std::pair<std::string, std::string>> SeatSalesFields(const SeatRecord &seat,
                                                                 const TableState &side)
{
    std::vector<std::pair<std::string, std::string>> fields;
    // The text for no seat type stays when the code is outside the table. A valid code takes the
    // name from the side's table, or its number counted from 1 when the side has no entries: code
    // 2 then gives "3", the same number ItemName shows.
    std::string seatType = utf8(NoSeatTypeText());
    if (seat.seatType >= 0 && seat.seatType < kSeatTypeCount)
        seatType = side.hasEntries
                       ? utf8(GetText(side.seatTypes[static_cast<std::size_t>(seat.seatType)].name))
                       : std::to_string(seat.seatType + 1);
    std::string playGuide = utf8(NoPlayGuideText());
    if (seat.playGuide >= 0 && seat.playGuide < kPlayGuideCount)
        playGuide =
            side.hasEntries
                ? utf8(GetText(side.playGuides[static_cast<std::size_t>(seat.playGuide)].name))
                : std::to_string(seat.playGuide + 1);
    // The sales input dialog's labels; a code outside the lists as its number.
    auto label = [](const std::string &sjisText, int code) {
        return sjisText.empty() ? std::to_string(code) : utf8(sjisText);
    };
    fields.emplace_back("席種", seatType);
    fields.emplace_back("プレイガイド", playGuide);
    fields.emplace_back("予約方法", label(ReservationMethodText(seat.reservationMethod),
                                          seat.reservationMethod));
    fields.emplace_back("予約日", dateText(seat.reservationDate));
    fields.emplace_back("入金方法",
                        label(PaymentMethodText(seat.paymentMethod, CodeTexts::SalesInput),
                              seat.paymentMethod));
    fields.emplace_back("入金日", dateText(seat.paymentDate));
    fields.emplace_back("受渡方法",
                        label(DeliveryMethodText(seat.deliveryMethod, CodeTexts::SalesInput),
                              seat.deliveryMethod));
    fields.emplace_back("入力者名", utf8(GetText(seat.enteredBy)));
    fields.emplace_back("メモ", utf8(GetText(seat.memo)));
    return fields;
}

std::string SeatSalesText(const SeatRecord &seat, const TableState &side,
                          std::string_view separator)
{
    return joinFields(SeatSalesFields(seat, side), separator);
}

bool SoldOnBothSides(const SeatRecord &base, const SeatRecord &mine, const SeatRecord &theirs)
{
    // Only the fact of a sale counts here; two sales with equal details also give true.
    return !IsSold(base) && IsSold(mine) && IsSold(theirs);
}

std::string ItemName(const MergeItem &item, const TableState &side)
{
    switch (item.part) {
    case MergePart::Header: return "公演の見出し";
    case MergePart::SeatType: return "席種 " + std::to_string(item.index + 1);
    case MergePart::PlayGuide: return "プレイガイド " + std::to_string(item.index + 1);
    case MergePart::Seat:
        // The index is checked against this side's seats before it is used. Without such a seat
        // the text falls back to the number counted from 1, so index 4 gives "座席 5".
        if (item.index >= 0 && static_cast<std::size_t>(item.index) < side.seats.size())
            return SeatPlaceText(side.seats[static_cast<std::size_t>(item.index)]);
        return "座席 " + std::to_string(item.index + 1);
    }
    return std::string();
}

std::string ItemText(const MergeItem &item, const TableState &side, std::string_view separator)
{
    // A negative index becomes a huge unsigned value here, so the single upper-bound tests below
    // reject it too.
    const auto i = static_cast<std::size_t>(item.index);
    std::vector<std::pair<std::string, std::string>> fields;
    switch (item.part) {
    case MergePart::Header:
        fields.emplace_back("会場名", utf8(GetText(side.header.hallName)));
        fields.emplace_back("公演名", utf8(GetText(side.header.performanceName)));
        fields.emplace_back("公演日", DisplayPerformanceDate(GetText(side.header.performanceDate)));
        fields.emplace_back("開演", DisplayStartTime(GetText(side.header.startTime)));
        fields.emplace_back("座席", side.header.seatingKind == ReservedSeating ? "全席指定"
                                    : side.header.seatingKind == FreeSeating
                                        ? "全席自由"
                                        : "席指定タイプ指定なし");
        break;
    case MergePart::SeatType:
        // A side without entries, or without this one, leaves fields empty, and the result is then
        // an empty text.
        if (!side.hasEntries || i >= side.seatTypes.size())
            break;
        fields.emplace_back("名前", utf8(GetText(side.seatTypes[i].name)));
        fields.emplace_back("料金", std::to_string(side.seatTypes[i].price));
        fields.emplace_back("使用", side.seatTypes[i].used ? "する" : "しない");
        break;
    case MergePart::PlayGuide:
        if (!side.hasEntries || i >= side.playGuides.size())
            break;
        fields.emplace_back("名前", utf8(GetText(side.playGuides[i].name)));
        fields.emplace_back("使用", side.playGuides[i].used ? "する" : "しない");
        break;
    case MergePart::Seat:
        // Seats return from here because SeatSalesText has already joined the fields; the other
        // parts are joined after the switch.
        if (i < side.seats.size())
            return SeatSalesText(side.seats[i], side, separator);
        break;
    }
    return joinFields(fields, separator);
}

} // namespace trovell
