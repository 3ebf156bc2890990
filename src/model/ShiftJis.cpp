// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ShiftJis.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace trovell::sjis {

namespace {

// One converter per direction and thread, opened on first use; iconv's open is
// far too slow to pay for every label on a seat map.
class Converter
{
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    iconv_t handle()
    {
        // A failed iconv_open surfaces here as an exception, so plain ASCII text, which asks for
        // no converter, still gets through.
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert between CP932 and UTF-8");
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // reset shift state
        return m_cd;
    }

private:
    iconv_t m_cd;
};

iconv_t toUtf8()
{
    thread_local Converter c("UTF-8", "CP932");
    return c.handle();
}

iconv_t fromUtf8()
{
    thread_local Converter c("CP932", "UTF-8");
    return c.handle();
}

bool isAscii(std::string_view s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// Converts with iconv; on an invalid or unrepresentable sequence calls
// onBad(remaining input, out) which must consume at least one byte of input.
template <typename OnBad>
bool convert(iconv_t cd, std::string_view in, std::string &out, OnBad onBad)
{
    out.clear();
    out.reserve(in.size() * 2 + 4);
    char buffer[1024];
    char *src = const_cast<char *>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Kept before the result is looked at: on an error iconv has already written what came
        // before the bad sequence.
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (r == static_cast<size_t>(-1)) {
            // A full buffer is no error; src has moved on, and the next round continues from
            // there.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (a sequence cut at the end)
            size_t used = 0;
            if (!onBad(std::string_view(src, srcLeft), out, used))
                return false;
            src += used;
            srcLeft -= used;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return true;
}

size_t utf8SequenceLength(std::string_view s)
{
    unsigned char c = static_cast<unsigned char>(s[0]);
    // E3 announces three bytes; E3 81 41 still gives 2, since 41 does not continue the sequence. A
    // stray byte counts as 1, so convert() moves on by at least one byte.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (n > s.size())
        n = s.size();
    for (size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return i;
    return n;
}

} // namespace

bool IsLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::string ToUtf8(std::string_view sjis)
{
    if (isAscii(sjis))
        return std::string(sjis);
    std::string out;
    convert(toUtf8(), sjis, out, [](std::string_view rest, std::string &o, size_t &used) {
        o += "\xEF\xBF\xBD";
        // A lead byte with a trail byte that makes no character: drop both, unless
        // the second byte is plain ASCII, which then stands on its own.
        used = 1;
        // Trail bytes start at 0x40: a rejected 81 20 becomes U+FFFD and a space, a rejected 81 7F
        // one U+FFFD.
        if (rest.size() >= 2 && IsLeadByte(static_cast<unsigned char>(rest[0])) &&
            static_cast<unsigned char>(rest[1]) >= 0x40)
            used = 2;
        return true;
    });
    return out;
}

std::optional<std::string> FromUtf8(std::string_view utf8)
{
    if (isAscii(utf8))
        return std::string(utf8);
    std::string out;
    if (!convert(fromUtf8(), utf8, out,
                 [](std::string_view, std::string &, size_t &) { return false; }))
        return std::nullopt;
    return out;
}

std::string FromUtf8Lossy(std::string_view utf8)
{
    if (isAscii(utf8))
        return std::string(utf8);
    std::string out;
    convert(fromUtf8(), utf8, out, [](std::string_view rest, std::string &o, size_t &used) {
        o += '?';
        // One "?" stands for a whole character, not for a single byte of it; ByteLength counts on
        // this.
        used = utf8SequenceLength(rest);
        return true;
    });
    return out;
}

std::string Text(std::string_view utf8)
{
    auto r = FromUtf8(utf8);
    if (!r)
        throw std::logic_error("text not representable in Shift-JIS");
    return *r;
}

// Has to walk from the start, as a trail byte can look like a lead byte. 41 82 A0 cut to 2 bytes
// gives 1, since the pair would end at 3; a lead byte alone at the end is left out too.
std::size_t CutLength(std::string_view sjis, std::size_t maxBytes)
{
    std::size_t i = 0;
    std::size_t end = sjis.size() < maxBytes ? sjis.size() : maxBytes;
    while (i < end) {
        std::size_t n = IsLeadByte(static_cast<unsigned char>(sjis[i])) ? 2 : 1;
        if (i + n > end)
            break;
        i += n;
    }
    return i;
}

std::string_view Cut(std::string_view sjis, std::size_t maxBytes)
{
    return sjis.substr(0, CutLength(sjis, maxBytes));
}

std::size_t ByteLength(std::string_view utf8)
{
    return FromUtf8Lossy(utf8).size();
}

bool IsValid(std::string_view sjis)
{
    if (isAscii(sjis))
        return true;
    // The converted text is thrown away; only whether iconv got through counts.
    std::string out;
    return convert(toUtf8(), sjis, out,
                   [](std::string_view, std::string &, size_t &) { return false; });
}

} // namespace trovell::sjis
