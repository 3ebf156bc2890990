/*
 * Parses a JSON text by recursive descent into a tree of JsonValue. One Reader walks the text with
 * a single position that its methods share and move forward; Value picks the branch from the first
 * character and calls itself for array elements and object members. An error throws CliError from
 * wherever it is found, so a caller gets a whole tree or none.
 */
#include "cli/JsonRead.h"

#include "cli/Commands.h"

#include <cstdlib>

namespace trovell::cli {

namespace {

class Reader
{
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    JsonValue Document()
    {
        JsonValue v = Value(0);
        Space();
        // Value stops right after the value it read, so leftovers such as the x in "nullx" are
        // caught here.
        if (m_at != m_text.size())
            Wrong("値の後に余分な文字があります");
        return v;
    }

private:
    [[noreturn]] void Wrong(const char *what)
    {
        throw CliError(std::string("JSON が正しくありません（") + std::to_string(m_at + 1) +
                       " 文字目）: " + what);
    }

    void Space()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' ||
                                        m_text[m_at] == '\n' || m_text[m_at] == '\r'))
            ++m_at;
    }

    // Skips white space even when c does not follow, but then leaves the next character in place,
    // so the caller can test for another one.
    bool Take(char c)
    {
        Space();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    bool Word(std::string_view w)
    {
        if (m_text.substr(m_at, w.size()) != w)
            return false;
        m_at += w.size();
        return true;
    }

    JsonValue Value(int depth)
    {
        // Bounds the recursion, so deeply nested input ends in an error and not in an exhausted
        // stack. The outermost value has depth 0.
        if (depth > 64)
            Wrong("入れ子が深すぎます");
        Space();
        if (m_at >= m_text.size())
            Wrong("値がありません");
        JsonValue v;
        const char c = m_text[m_at];
        if (c == '{') {
            ++m_at;
            v.type = JsonValue::Type::Object;
            if (Take('}'))
                return v;
            do {
                Space();
                // Also refuses a trailing comma: after {"a":1, the loop wants another key and
                // finds '}'.
                if (m_at >= m_text.size() || m_text[m_at] != '"')
                    Wrong("キーは文字列です");
                std::string key = String();
                if (!Take(':'))
                    Wrong("':' がありません");
                // A repeated key overwrites the earlier value, so the last one counts.
                v.object[key] = Value(depth + 1);
            } while (Take(','));
            if (!Take('}'))
                Wrong("'}' がありません");
        } else if (c == '[') {
            ++m_at;
            v.type = JsonValue::Type::Array;
            if (Take(']'))
                return v;
            do
                v.array.push_back(Value(depth + 1));
            while (Take(','));
            if (!Take(']'))
                Wrong("']' がありません");
        } else if (c == '"') {
            v.type = JsonValue::Type::String;
            v.string = String();
        } else if (Word("null")) {
        } else if (Word("true")) {
            v.type = JsonValue::Type::Boolean;
            v.boolean = true;
        } else if (Word("false")) {
            v.type = JsonValue::Type::Boolean;
        } else {
            v.type = JsonValue::Type::Number;
            // strtod needs a terminated string, which a string_view does not promise, so a short
            // piece is copied.
            const std::string rest(m_text.substr(m_at, 64));
            char *end = nullptr;
            v.number = std::strtod(rest.c_str(), &end);
            // The test on c refuses starts that strtod itself would take, such as +1, .5 or nan.
            if (end == rest.c_str() || !(c == '-' || (c >= '0' && c <= '9')))
                Wrong("値が読めません");
            m_at += static_cast<std::size_t>(end - rest.c_str());
        }
        return v;
    }

    unsigned Hex4()
    {
        if (m_at + 4 > m_text.size())
            Wrong("\\u の後に 16 進 4 桁が必要です");
        unsigned code = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = m_text[m_at++];
            code <<= 4;
            if (h >= '0' && h <= '9')
                code |= unsigned(h - '0');
            else if (h >= 'a' && h <= 'f')
                code |= unsigned(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                code |= unsigned(h - 'A' + 10);
            else
                Wrong("\\u の後に 16 進 4 桁が必要です");
        }
        return code;
    }

    // Writes a code point as one lead byte and follow continuation bytes of six bits. U+3042 has
    // follow 2 and gives E3 81 82.
    static void Utf8(std::string &out, unsigned code)
    {
        const int follow = code < 0x80 ? 0 : code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
        static const unsigned lead[] = {0x00, 0xC0, 0xE0, 0xF0};
        out += char(lead[follow] | (code >> (6 * follow)));
        for (int k = follow - 1; k >= 0; --k)
            out += char(0x80 | ((code >> (6 * k)) & 0x3F));
    }

    // Expects m_at on the opening quote, which both callers have checked, and leaves it after the
    // closing one.
    std::string String()
    {
        ++m_at; // the opening quote
        std::string out;
        while (true) {
            if (m_at >= m_text.size())
                Wrong("文字列が閉じていません");
            const char c = m_text[m_at++];
            if (c == '"')
                return out;
            if (static_cast<unsigned char>(c) < 0x20)
                Wrong("文字列に制御文字があります");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at >= m_text.size())
                Wrong("文字列が閉じていません");
            const char e = m_text[m_at++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned code = Hex4();
                if (code >= 0xD800 && code < 0xDC00) {
                    if (!Word("\\u"))
                        Wrong("サロゲートの対がありません");
                    const unsigned low = Hex4();
                    if (low < 0xDC00 || low >= 0xE000)
                        Wrong("サロゲートの対がありません");
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xDC00 && code < 0xE000) {
                    // A low half without a high one before it has no valid UTF-8 form.
                    Wrong("サロゲートの対がありません");
                }
                Utf8(out, code);
                break;
            }
            default: Wrong("文字列の \\ の後が正しくありません");
            }
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

JsonValue ReadJson(std::string_view text)
{
    return Reader(text).Document();
}

} // namespace trovell::cli
