// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Json.h"

#include "model/SeatRecord.h"
#include "model/ShiftJis.h"

#include <cstdio>

namespace trovell::cli {

// Builds JSON by appending to the caller's string, leaving what out already holds untouched. The
// field writers put the key first through AppendJsonKey, then the value, and both keys and texts
// pass through AppendJsonString, the one place that quotes and escapes. Braces, brackets and
// knowing which member comes first are left to the caller.
void AppendJsonString(std::string &out, std::string_view utf8)
{
    out += '"';
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                out += escape;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void AppendJsonInt(std::string &out, int64_t value)
{
    out += std::to_string(value);
}

void AppendJsonKey(std::string &out, std::string_view key, bool first)
{
    if (!first)
        out += ", ";
    AppendJsonString(out, key);
    out += ": ";
}

void AppendJsonField(std::string &out, std::string_view key, int64_t value, bool first)
{
    AppendJsonKey(out, key, first);
    AppendJsonInt(out, value);
}

void AppendJsonField(std::string &out, std::string_view key, std::string_view utf8, bool first)
{
    AppendJsonKey(out, key, first);
    AppendJsonString(out, utf8);
}

void AppendJsonSjisField(std::string &out, std::string_view key, const char *field,
                         std::size_t size, bool first)
{
    AppendJsonField(out, key, sjis::ToUtf8(FieldText(field, size)), first);
}

} // namespace trovell::cli
