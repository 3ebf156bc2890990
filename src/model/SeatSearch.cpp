// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SeatSearch.h"

#include "model/SeatTable.h"
#include "model/ShiftJis.h"

#include <cstdint>
#include <vector>

namespace trovell {

namespace {

// Decodes one UTF-8 sequence at text[i]; advances i. A broken sequence gives
// U+FFFD and one byte.
char32_t NextCodePoint(std::string_view text, std::size_t &i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra == 0) {
        ++i;
        return b;
    }
    // The last byte needed is text[i + extra], so a sequence cut off by the end of the text counts
    // as broken. Every failure still moves i on by one, which keeps the callers' loops from
    // standing still.
    if (extra < 0 || i + extra >= text.size()) {
        ++i;
        return U'\uFFFD';
    }
    // The lead byte keeps 5, 4 or 3 value bits for extra = 1, 2 or 3: 0xE9 with extra = 2 gives
    // 0xE9 & 0x0F = 9.
    char32_t c = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return U'\uFFFD';
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return c;
}

void AppendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Full-width ASCII forms and the ideographic space as their half-width selves.
char32_t HalfWidth(char32_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E)
        return c - 0xFF01 + 0x21;
    if (c == 0x3000)
        return U' ';
    return c;
}

// The ideographic space needs no case here: the parser passes each character through HalfWidth
// first.
bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n';
}

// The text with half-width digits and letters and, when fold is set, capital
// letters.
std::string Normalized(std::string_view utf8, bool fold)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = HalfWidth(NextCodePoint(utf8, i));
        if (fold && c >= U'a' && c <= U'z')
            c -= 0x20;
        AppendUtf8(out, c);
    }
    return out;
}

bool IsAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// A label of a seat, compared loosely.
std::string LooseLabel(std::string_view sjisLabel)
{
    // A double-byte Shift-JIS character starts with a byte of 0x80 or more, so a label without
    // such bytes is read as UTF-8 unconverted.
    if (IsAscii(sjisLabel))
        return Normalized(sjisLabel, true);
    return Normalized(sjis::ToUtf8(sjisLabel), true);
}

enum class Part { None, Floor, Row, Seat };

struct Token
{
    std::string text;
    Part part = Part::None;
};

} // namespace

std::optional<SeatQuery> ParseSeatQuery(std::string_view utf8)
{
    std::vector<Token> tokens;
    Token current;
    bool open = false;
    auto close = [&](Part part) {
        // Repeated, leading and trailing spaces make no empty tokens.
        if (!open && part == Part::None)
            return true;
        if (current.text.empty())
            return false; // a marker without a name before it
        current.part = part;
        tokens.push_back(current);
        current = Token{};
        open = false;
        return true;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = HalfWidth(NextCodePoint(utf8, i));
        Part marker = c == U'階'   ? Part::Floor
                      : c == U'列' ? Part::Row
                      : c == U'番' ? Part::Seat
                                   : Part::None;
        // A marker ends its name by itself, so "B列12番" gives two tokens without a space between
        // them.
        if (marker != Part::None) {
            if (!close(marker))
                return std::nullopt;
        } else if (IsSpace(c)) {
            close(Part::None);
        } else {
            AppendUtf8(current.text, c);
            open = true;
        }
    }
    close(Part::None);

    if (tokens.size() != 2 && tokens.size() != 3)
        return std::nullopt;
    const Part slots3[] = {Part::Floor, Part::Row, Part::Seat};
    // Two tokens skip the floor slot and are taken as row and seat. Unmarked tokens fit any slot,
    // so "B列 12" passes, while "12番 B列" fails.
    const Part *slots = tokens.size() == 3 ? slots3 : slots3 + 1;
    for (std::size_t k = 0; k < tokens.size(); ++k)
        if (tokens[k].part != Part::None && tokens[k].part != slots[k])
            return std::nullopt;

    SeatQuery query;
    if (tokens.size() == 3) {
        const std::string &floor = tokens[0].text;
        if (floor.size() != 1 || floor[0] < '1' || floor[0] > '0' + kMaxFloor)
            return std::nullopt;
        query.floor = floor[0] - '0';
    }
    query.rowLabel = tokens[tokens.size() - 2].text;
    query.seatLabel = tokens[tokens.size() - 1].text;
    return query;
}

int FindSeat(const SeatTable &seats, const SeatQuery &query)
{
    const std::optional<std::string> rowExact = sjis::FromUtf8(query.rowLabel);
    const std::optional<std::string> seatExact = sjis::FromUtf8(query.seatLabel);
    const std::string rowLoose = Normalized(query.rowLabel, true);
    const std::string seatLoose = Normalized(query.seatLabel, true);
    // The first loose match is only remembered, since an exact one may follow: for row "b", a seat
    // in row "B" at index 3 loses to one in row "b" at index 7.
    int loose = -1;
    const int count = seats.GetCount();
    for (int i = 0; i < count; ++i) {
        const SeatRecord &s = seats.SeatAt(i);
        if (query.floor != 0 && s.floor != query.floor)
            continue;
        const std::string row = GetText(s.rowLabel);
        const std::string seat = GetText(s.seatLabel);
        // A label that FromUtf8 could not convert leaves only the loose comparison.
        if (rowExact && seatExact && row == *rowExact && seat == *seatExact)
            return i;
        if (loose < 0 && LooseLabel(seat) == seatLoose && LooseLabel(row) == rowLoose)
            loose = i;
    }
    return loose;
}

std::string SeatQueryText(const SeatQuery &query)
{
    std::string text;
    if (query.floor > 0)
        text = std::to_string(query.floor) + "階 ";
    // The labels appear as the query holds them, not as the table spells them.
    return text + query.rowLabel + "列 " + query.seatLabel + "番";
}

} // namespace trovell
