// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two fixed-size records of every hall and performance file. Their layout is
// the file format: little-endian int32 fields and NUL-terminated Shift-JIS texts
// at fixed offsets. They are plain values, copied whole.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace trovell {

struct SeatRecord
{
    int32_t rowNo;
    int32_t seatNo;
    char rowLabel[8];
    char seatLabel[8];
    int32_t x;
    int32_t y;
    int32_t floor;
    int32_t seatType;
    int32_t amount;
    char reserved1[4];
    int32_t reservationDate;
    int32_t deliveryMethod;
    int32_t paid;
    int32_t paymentMethod;
    int32_t reservationMethod;
    int32_t playGuide;
    int32_t paymentDate;
    char memo[248];
    char enteredBy[256];
    int32_t selected;
    char reserved2[76];
};

static_assert(sizeof(SeatRecord) == 660);
static_assert(offsetof(SeatRecord, rowNo) == 0);
static_assert(offsetof(SeatRecord, seatNo) == 4);
static_assert(offsetof(SeatRecord, rowLabel) == 8);
static_assert(offsetof(SeatRecord, seatLabel) == 16);
static_assert(offsetof(SeatRecord, x) == 24);
static_assert(offsetof(SeatRecord, y) == 28);
static_assert(offsetof(SeatRecord, floor) == 32);
static_assert(offsetof(SeatRecord, seatType) == 36);
static_assert(offsetof(SeatRecord, amount) == 40);
static_assert(offsetof(SeatRecord, reservationDate) == 48);
static_assert(offsetof(SeatRecord, deliveryMethod) == 52);
static_assert(offsetof(SeatRecord, paid) == 56);
static_assert(offsetof(SeatRecord, paymentMethod) == 60);
static_assert(offsetof(SeatRecord, reservationMethod) == 64);
static_assert(offsetof(SeatRecord, playGuide) == 68);
static_assert(offsetof(SeatRecord, paymentDate) == 72);
static_assert(offsetof(SeatRecord, memo) == 76);
static_assert(offsetof(SeatRecord, enteredBy) == 324);
static_assert(offsetof(SeatRecord, selected) == 580);
static_assert(offsetof(SeatRecord, reserved2) == 584);

struct HallHeader
{
    char hallName[256];
    char performanceName[256];
    char performanceDate[256];
    char startTime[128];
    int32_t seatingKind;
    char reserved[128];
};

static_assert(sizeof(HallHeader) == 1028);
static_assert(offsetof(HallHeader, hallName) == 0);
static_assert(offsetof(HallHeader, performanceName) == 256);
static_assert(offsetof(HallHeader, performanceDate) == 512);
static_assert(offsetof(HallHeader, startTime) == 768);
static_assert(offsetof(HallHeader, seatingKind) == 896);
static_assert(offsetof(HallHeader, reserved) == 900);

// The files store the records as they lie in memory; that holds only on a
// little-endian machine.
static_assert(std::endian::native == std::endian::little);

constexpr int kRecordSize = 660;
constexpr int kHeaderSize = 1028;
constexpr int kFormatNumber = 1000;
constexpr int kMaxFloor = 5;

// Seating kinds of HallHeader::seatingKind.
enum SeatingKind : int32_t { ReservedSeating = 0, FreeSeating = 1 };

// Codes of the sales fields; 0 means not sold / not paid / not handed over.
enum ReservationMethod : int32_t {
    ReservationNone = 0,
    ReservationDirect = 1,
    ReservationPhone = 2,
    ReservationFax = 3,
    ReservationPost = 4,
    ReservationMail = 5,
    ReservationOther = 6,
};
enum PaymentMethod : int32_t {
    PaymentNone = 0,
    PaymentDirect = 1,
    PaymentTransfer = 2,
    PaymentAtBoxOffice = 3,
    PaymentOther = 4,
};
enum DeliveryMethod : int32_t {
    DeliveryNone = 0,
    DeliveryDirect = 1,
    DeliveryAtBoxOffice = 2,
    DeliveryOther = 3,
};

constexpr int kReservationMethodCount = 7;
constexpr int kPaymentMethodCount = 5;
constexpr int kDeliveryMethodCount = 4;

// The labels of the codes are in model/SalesCodes.h.

inline bool IsSold(const SeatRecord &seat)
{
    return seat.reservationMethod > 0;
}

// The text a row or seat label holds: its field less the closing NUL.
constexpr int kSeatLabelBytes = int(sizeof(SeatRecord::rowLabel)) - 1;
static_assert(sizeof(SeatRecord::rowLabel) == sizeof(SeatRecord::seatLabel));

// Copies Shift-JIS text into a fixed field of N bytes: at most N - 1 bytes, cut
// at a whole-character boundary, NUL-terminated. The bytes after the NUL are left
// as they were, so a record read from a file keeps its bytes.
void SetFieldText(char *field, std::size_t fieldSize, std::string_view sjis);
template <std::size_t N>
void SetText(char (&field)[N], std::string_view sjis)
{
    SetFieldText(field, N, sjis);
}

// The Shift-JIS text of a field: the bytes before the first NUL, or the whole
// field when it holds no NUL.
std::string FieldText(const char *field, std::size_t fieldSize);
template <std::size_t N>
std::string GetText(const char (&field)[N])
{
    return FieldText(field, N);
}

// True when the field holds a NUL byte.
bool IsTerminated(const char *field, std::size_t fieldSize);

} // namespace trovell
