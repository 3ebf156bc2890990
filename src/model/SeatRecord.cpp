#include "model/SeatRecord.h"

#include "model/ShiftJis.h"

namespace trovell {

namespace {

const char *LabelOf(const char *const *labels, int count, int code)
{
    return code >= 0 && code < count ? labels[code] : "";
}

} // namespace

const char *ReservationMethodLabel(int code)
{
    static const char *const labels[kReservationMethodCount] = {
        "未販売", "直接", "電話", "FAX", "郵便", "メール", "その他",
    };
    return LabelOf(labels, kReservationMethodCount, code);
}

const char *PaymentMethodLabel(int code)
{
    static const char *const labels[kPaymentMethodCount] = {
        "未入金", "直接", "銀行、郵便振替", "当日窓口（支払い予定)", "その他",
    };
    return LabelOf(labels, kPaymentMethodCount, code);
}

const char *DeliveryMethodLabel(int code)
{
    static const char *const labels[kDeliveryMethodCount] = {
        "未渡し",
        "直接受け渡し",
        "当日窓口",
        "その他",
    };
    return LabelOf(labels, kDeliveryMethodCount, code);
}

void SetFieldText(char *field, std::size_t fieldSize, std::string_view sjis)
{
    if (fieldSize == 0)
        return;
    // A NUL inside the text ends it, as it would when the field is read.
    std::size_t nul = sjis.find('\0');
    if (nul != std::string_view::npos)
        sjis = sjis.substr(0, nul);
    std::size_t n = sjis::CutLength(sjis, fieldSize - 1);
    if (n > 0)
        std::memcpy(field, sjis.data(), n);
    field[n] = '\0';
}

std::string FieldText(const char *field, std::size_t fieldSize)
{
    const void *nul = std::memchr(field, 0, fieldSize);
    std::size_t n =
        nul ? static_cast<std::size_t>(static_cast<const char *>(nul) - field) : fieldSize;
    return std::string(field, n);
}

bool IsTerminated(const char *field, std::size_t fieldSize)
{
    return std::memchr(field, 0, fieldSize) != nullptr;
}

} // namespace trovell
