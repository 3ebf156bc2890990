// SPDX-License-Identifier: GPL-3.0-or-later
// Shift-JIS conversions on any bytes: never crash, never cut a character in half,
// and text that converts cleanly comes back as valid Shift-JIS.

#include "FuzzSupport.h"
#include "model/ShiftJis.h"

#include <string_view>

using namespace trovell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char *>(data), size);

    std::string utf8 = sjis::ToUtf8(bytes);
    // Whatever came in, the UTF-8 side is valid UTF-8: it converts back without
    // a refusal for its U+FFFD replacements only when the rest is representable,
    // so use the lossy direction, which must always succeed.
    std::string back = sjis::FromUtf8Lossy(utf8);
    fuzz::Require(sjis::IsValid(back), "lossy conversion gave invalid Shift-JIS");

    if (sjis::IsValid(bytes)) {
        auto again = sjis::FromUtf8(utf8);
        fuzz::Require(again.has_value(), "valid Shift-JIS did not convert back");
        fuzz::Require(sjis::ToUtf8(*again) == utf8, "round trip changed the text");
    }

    for (std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{7}, size / 2, size}) {
        std::size_t n = sjis::CutLength(bytes, limit);
        fuzz::Require(n <= limit && n <= size, "cut longer than its limit");
        // The cut never ends on a lead byte that would take the next byte with it.
        std::size_t i = 0;
        while (i < n)
            i += sjis::IsLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
        fuzz::Require(i == n, "cut in the middle of a double-byte character");
    }

    // UTF-8 input (the UI's side) to Shift-JIS never crashes either way.
    (void)sjis::FromUtf8(bytes);
    (void)sjis::FromUtf8Lossy(bytes);
    (void)sjis::ByteLength(bytes);
    return 0;
}
