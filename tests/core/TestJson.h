/*
 * Turns a JSON text into a tree of Value nodes whose accessors throw when a test asks for the
 * wrong kind or a missing entry. Parse runs a Parser over the text, and its ParseValue calls
 * itself for nested objects and arrays. The parsing methods share one cursor, m_pos, which moves
 * forward as tokens are consumed. Syntax errors found on the way go through Fail, which reports
 * the byte offset, so a test that feeds in broken output fails with a position instead of
 * comparing half a tree.
 */
#pragma once

// A small JSON reader for the tests: the reference listings and the output of
// trovell-cli. Throws std::runtime_error on text that is not JSON.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace trovell::testjson {

// One node of the tree. The kind says which field carries the value and the others keep their
// defaults, so a null is simply a default Value.
struct Value
{
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Value> items;
    std::map<std::string, Value> members;

    const Value &operator[](const std::string &key) const
    {
        // The lookup runs before the kind is checked, which does no harm because members stays
        // empty for other kinds. A wrong kind and a missing key give the same error.
        const auto it = members.find(key);
        if (kind != Kind::Object || it == members.end())
            throw std::runtime_error("no member " + key);
        return it->second;
    }
    // Uses at(), so an index past the end throws, as does indexing anything but an array, whose
    // items are empty. A literal 0 picks this overload, since an integer conversion ranks above
    // building a std::string.
    const Value &operator[](std::size_t index) const { return items.at(index); }
    bool Has(const std::string &key) const { return members.count(key) != 0; }
    int64_t Int() const
    {
        if (kind != Kind::Number)
            throw std::runtime_error("not a number");
        // The cast cuts off a fraction: 1.5 would come back as 1. Whole numbers are exact up to
        // 2^53, the limit of a double.
        return static_cast<int64_t>(number);
    }
    const std::string &Str() const
    {
        if (kind != Kind::String)
            throw std::runtime_error("not a string");
        return text;
    }
    // Gives 0 for strings, numbers, booleans and null, so a size check also catches a value of the
    // wrong kind.
    std::size_t Size() const { return kind == Kind::Object ? members.size() : items.size(); }
};

class Parser
{
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    Value ParseDocument()
    {
        Value value = ParseValue();
        // Trailing spaces and the final newline are allowed; anything else left over, as in "{}
        // x", is an error.
        SkipSpace();
        if (m_pos != m_text.size())
            Fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void Fail(const std::string &what)
    {
        throw std::runtime_error("JSON: " + what + " at " + std::to_string(m_pos));
    }
    void SkipSpace()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' ||
                                         m_text[m_pos] == '\r' || m_text[m_pos] == '\t'))
            ++m_pos;
    }
    // Skips white space and returns the next character without consuming it. Because it throws at
    // the end of the text, callers can compare the result without a bounds check.
    char Peek()
    {
        SkipSpace();
        if (m_pos >= m_text.size())
            Fail("unexpected end");
        return m_text[m_pos];
    }
    void Expect(char c)
    {
        if (Peek() != c)
            Fail(std::string("expected ") + c);
        ++m_pos;
    }
    // Moves the cursor only on a full match, so callers can try one word after another. It skips
    // no space; substr shortens itself near the end, which makes a cut-off word a plain mismatch.
    bool Literal(std::string_view word)
    {
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }
    // Writes one code point as one to four bytes. For example 0x5E2D takes the three-byte branch
    // and becomes E5 B8 AD.
    static void AppendUtf8(std::string &out, uint32_t cp)
    {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    uint32_t Hex4()
    {
        if (m_pos + 4 > m_text.size())
            Fail("short \\u escape");
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= uint32_t(c - 'A' + 10);
            else
                Fail("bad \\u escape");
        }
        return value;
    }
    std::string ParseString()
    {
        Expect('"');
        std::string out;
        while (true) {
            // The loop reads m_text directly instead of calling Peek, because spaces inside a
            // string are content and must not be skipped.
            if (m_pos >= m_text.size())
                Fail("unterminated string");
            const char c = m_text[m_pos++];
            if (c == '"')
                return out;
            // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed,
            // and would be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                Fail("control character in string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size())
                Fail("unterminated escape");
            const char e = m_text[m_pos++];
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
                uint32_t cp = Hex4();
                if (cp >= 0xD800 && cp < 0xDC00) {
                    if (!Literal("\\u"))
                        Fail("lone surrogate");
                    const uint32_t low = Hex4();
                    if (low < 0xDC00 || low >= 0xE000)
                        Fail("bad surrogate pair");
                    // Each half carries ten bits above the 0x10000 base. D83C followed by DFB5
                    // gives 0x10000 + 0xF000 + 0x3B5 = 0x1F3B5.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp < 0xE000) {
                    Fail("lone surrogate");
                }
                AppendUtf8(out, cp);
                break;
            }
            default: Fail("bad escape");
            }
        }
    }
    Value ParseValue()
    {
        Value value;
        const char c = Peek();
        if (c == '{') {
            value.kind = Value::Kind::Object;
            ++m_pos;
            // The empty object is handled before the loop, since the loop demands a key. The same
            // demand refuses a comma before the closing brace.
            if (Peek() == '}') {
                ++m_pos;
                return value;
            }
            while (true) {
                std::string key = ParseString();
                Expect(':');
                // A repeated key keeps its last value.
                value.members[key] = ParseValue();
                if (Peek() == ',') {
                    ++m_pos;
                    continue;
                }
                Expect('}');
                return value;
            }
        }
        if (c == '[') {
            value.kind = Value::Kind::Array;
            ++m_pos;
            if (Peek() == ']') {
                ++m_pos;
                return value;
            }
            while (true) {
                value.items.push_back(ParseValue());
                if (Peek() == ',') {
                    ++m_pos;
                    continue;
                }
                Expect(']');
                return value;
            }
        }
        if (c == '"') {
            value.kind = Value::Kind::String;
            value.text = ParseString();
            return value;
        }
        if (Literal("true") || Literal("false")) {
            value.kind = Value::Kind::Bool;
            // The word is already consumed, so the two characters before the cursor tell the cases
            // apart: "ue" for true, "se" for false.
            value.boolean = m_text[m_pos - 1] == 'e' && m_text[m_pos - 2] == 'u';
            return value;
        }
        if (Literal("null"))
            return value;
        const std::size_t begin = m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '-')
            ++m_pos;
        // Collects the characters a number can be made of and leaves the conversion to std::stod.
        while (m_pos < m_text.size() &&
               ((m_text[m_pos] >= '0' && m_text[m_pos] <= '9') || m_text[m_pos] == '.' ||
                m_text[m_pos] == 'e' || m_text[m_pos] == 'E' || m_text[m_pos] == '+' ||
                m_text[m_pos] == '-'))
            ++m_pos;
        // Nothing collected means the token starts no value at all, such as an unknown word or a
        // stray bracket.
        if (begin == m_pos)
            Fail("expected a value");
        value.kind = Value::Kind::Number;
        value.number = std::stod(std::string(m_text.substr(begin, m_pos - begin)));
        return value;
    }

    // A view, so the text must outlive the Parser. The finished Value holds its own strings and
    // does not depend on the text.
    std::string_view m_text;
    std::size_t m_pos = 0;
};

inline Value Parse(std::string_view text)
{
    return Parser(text).ParseDocument();
}

} // namespace trovell::testjson
