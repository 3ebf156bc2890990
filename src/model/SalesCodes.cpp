// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SalesCodes.h"

#include "model/SeatRecord.h"
#include "model/ShiftJis.h"

#include <array>
#include <vector>

namespace trovell {

namespace {

using Labels = std::vector<std::string>;

// Turns the codes stored in a seat into Shift-JIS labels and finds the code again from a label. A
// label's position in its list is its code, so text lookups index the list and reverse lookups
// search it for an exact match. Payment and delivery first pick one of three label sets by screen.
// Each list is a function-local static, converted from the UTF-8 literals on first use and then
// kept, so the references handed out stay valid.
Labels Make(std::initializer_list<const char *> utf8)
{
    Labels labels;
    for (const char *text : utf8)
        labels.push_back(sjis::Text(text));
    return labels;
}

const std::string &Empty()
{
    // Static because callers get a reference, which must outlive the call.
    static const std::string empty;
    return empty;
}

const std::string &At(const Labels &labels, int code)
{
    // Checks both bounds, so an unknown code never reads outside the list: with the seven
    // reservation labels, 6 gives the last one, while 7 and -1 give the empty text.
    return code >= 0 && code < int(labels.size()) ? labels[size_t(code)] : Empty();
}

int Find(const Labels &labels, std::string_view text)
{
    for (size_t i = 0; i < labels.size(); ++i)
        if (labels[i] == text)
            return int(i);
    return -1;
}

const Labels &Reservation()
{
    // The order is the stored code; moving a label would change what existing records show.
    static const Labels labels =
        Make({"未販売", "直接", "電話", "FAX", "郵便", "メール", "その他"});
    return labels;
}

// The label sets of one code list, in the order of CodeTexts.
using ScreenLabels = std::array<Labels, 3>;

const Labels &Payment(CodeTexts screen)
{
    static const ScreenLabels labels = {
        Make({"未入金", "直接", "銀行、郵便振替", "当日窓口（支払い予定)", "その他"}),
        Make({"未入金", "直接", "銀行、郵便振替", "当日窓口(支払い予定）", "その他"}),
        Make({"未入金", "直接", "銀行、郵便振替", "当日窓口", "その他"}),
    };
    return labels[size_t(screen)];
}

const Labels &Delivery(CodeTexts screen)
{
    static const ScreenLabels labels = {
        Make({"未渡し", "直接受け渡し", "当日窓口", "その他"}),
        Make({"未渡し", "直接受渡", "当日窓口", "その他"}),
        Make({"未渡し", "直接受渡し", "当日窓口", "その他"}),
    };
    return labels[size_t(screen)];
}

// The enum value indexes ScreenLabels directly, so reordering CodeTexts would show one screen's
// labels on another.
static_assert(int(CodeTexts::SalesInput) == 0 && int(CodeTexts::ReservationList) == 1 &&
              int(CodeTexts::Extraction) == 2);
// The lists above are written out for these counts; a changed constant stops the build until they
// are matched again.
static_assert(kReservationMethodCount == 7 && kPaymentMethodCount == 5 &&
              kDeliveryMethodCount == 4);

} // namespace

const std::string &ReservationMethodText(int code)
{
    return At(Reservation(), code);
}

const std::string &PaymentMethodText(int code, CodeTexts screen)
{
    return At(Payment(screen), code);
}

const std::string &DeliveryMethodText(int code, CodeTexts screen)
{
    return At(Delivery(screen), code);
}

int FindReservationMethod(std::string_view sjis)
{
    return Find(Reservation(), sjis);
}

int FindPaymentMethod(std::string_view sjis, CodeTexts screen)
{
    return Find(Payment(screen), sjis);
}

int FindDeliveryMethod(std::string_view sjis, CodeTexts screen)
{
    const int code = Find(Delivery(screen), sjis);
    // Code 3 is "other" on every screen; texts written when the list called it
    // "郵送" still read as that code.
    static const std::string byPost = sjis::Text("郵送");
    // The extra text is tried only after the normal search fails, and not for the sales input
    // dialog, where it stays -1.
    return code < 0 && screen != CodeTexts::SalesInput && sjis == byPost ? DeliveryOther : code;
}

bool IsPaidPaymentMethod(int code)
{
    return code == PaymentDirect || code == PaymentTransfer || code == PaymentOther;
}

const std::string &SeatingKindText(int32_t seatingKind)
{
    static const Labels kinds = Make({"全席指定", "全席自由", "席指定タイプ指定なし"});
    if (seatingKind == ReservedSeating)
        return kinds[0];
    if (seatingKind == FreeSeating)
        return kinds[1];
    return kinds[2];
}

const std::string &NoSeatTypeText()
{
    static const std::string text = sjis::Text("席種指定なし");
    return text;
}

const std::string &NoPlayGuideText()
{
    static const std::string text = sjis::Text("プレイガイド指定なし");
    return text;
}

const std::string &SeatTypeUnsetChoice()
{
    static const std::string text = sjis::Text("指定なし");
    return text;
}

} // namespace trovell
