// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/JsonRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cctype>

namespace trovell::cli {

namespace {

// Turns JSON text into a tree of JsonValue. ReadJson first looks at the opening character, then
// TextCheck walks the raw bytes, then Qt parses them, and Convert copies Qt's tree into plain C++
// types. The order matters: the scan bounds the nesting before Convert recurses over it, and its
// stricter rules speak before Qt's. Faults in the text leave through Wrong as a JsonError with a
// byte position, while the accessors throw JsonError when a value lacks the shape asked for.
constexpr int kMaxDepth = 64;

// Takes a zero-based offset and reports it counted from one, so a fault at offset 0 reads as byte
// 1. Being noreturn, it lets callers carry on below without an else.
[[noreturn]] void Wrong(std::size_t at, const std::string &what)
{
    throw JsonError("JSON が正しくありません（" + std::to_string(at + 1) + " バイト目）: " + what);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view n)
{
    std::size_t i = 0;
    // Moves i over a run of digits and tells whether there was at least one, which is how "1." and
    // "1e" are refused.
    auto digits = [&] {
        const std::size_t from = i;
        while (i < n.size() && IsDigit(n[i]))
            ++i;
        return i > from;
    };
    if (i < n.size() && n[i] == '-')
        ++i;
    // A leading 0 ends the integer part. For "01", i stops at 1, neither the fraction nor the
    // exponent matches, and the final comparison of 1 with size 2 fails.
    if (i < n.size() && n[i] == '0')
        ++i;
    else if (i >= n.size() || n[i] == '0' || !digits())
        return false;
    if (i < n.size() && n[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < n.size() && (n[i] == 'e' || n[i] == 'E')) {
        ++i;
        if (i < n.size() && (n[i] == '+' || n[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == n.size();
}

// What Qt's parser accepts and JSON does not: checked on the text itself.
class TextCheck
{
public:
    explicit TextCheck(std::string_view text) : m_text(text) {}

    // Each branch must move m_at forward or throw, or the loop would not end. Strings are consumed
    // whole by String, so brackets and digits inside them are not counted here. Whether brackets
    // pair up correctly is left to Qt.
    void Run()
    {
        int depth = 0;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '"') {
                String();
            } else if (c == '[' || c == '{') {
                // Raised before the comparison: the 64th open bracket passes, the 65th throws at
                // its own position.
                if (++depth > kMaxDepth)
                    Wrong(m_at, "入れ子が深すぎます");
                ++m_at;
            } else if (c == ']' || c == '}') {
                --depth;
                ++m_at;
            } else if (c == '-' || c == '+' || c == '.' || IsDigit(c)) {
                // A leading + or . also comes here, so that +1 and .5 are refused as numbers by
                // the grammar.
                Number();
            } else {
                ++m_at; // space, separators and words are Qt's to judge
            }
        }
    }

private:
    void Number()
    {
        const std::size_t begin = m_at;
        // The whole word, so that 0x1 or 1e5f is one wrong number.
        while (m_at < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_at])) || m_text[m_at] == '-' ||
                m_text[m_at] == '+' || m_text[m_at] == '.'))
            ++m_at;
        if (!IsJsonNumber(m_text.substr(begin, m_at - begin)))
            Wrong(begin,
                  "数が正しくありません: " + std::string(m_text.substr(begin, m_at - begin)));
    }

    // The four hex digits of a \u escape at m_at; -1 when they are not.
    int Hex4()
    {
        if (m_at + 4 > m_text.size())
            return -1;
        int code = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char h = m_text[m_at + k];
            const int digit = IsDigit(h)               ? h - '0'
                              : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                              : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                                       : -1;
            if (digit < 0)
                return -1;
            // Most significant digit first: 00e9 runs through 0, 0, 14 and 14 * 16 + 9 = 233. m_at
            // moves only once all four digits have proved good.
            code = code * 16 + digit;
        }
        m_at += 4;
        return code;
    }

    // Entered with m_at on the opening quote and left with it just past the closing one. If the
    // text ends first, it returns quietly and Qt reports the open string.
    void String()
    {
        ++m_at; // the opening quote
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '"') {
                ++m_at;
                return;
            }
            // The cast keeps UTF-8 bytes from 0x80 up from comparing as negative where char is
            // signed.
            if (static_cast<unsigned char>(c) < 0x20)
                Wrong(m_at, "文字列に制御文字があります");
            if (c != '\\') {
                ++m_at;
                continue;
            }
            // Remembered because m_at moves on while the escape is read; errors then point at the
            // backslash that began it.
            const std::size_t escape = m_at;
            if (m_at + 1 >= m_text.size())
                return; // unterminated: Qt says so
            const char e = m_text[m_at + 1];
            m_at += 2;
            if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos)
                continue;
            if (e != 'u')
                Wrong(escape, "文字列の \\ の後が正しくありません");
            const int code = Hex4();
            if (code < 0)
                Wrong(escape, "\\u の後に 16 進 4 桁が必要です");
            if (code >= 0xDC00 && code < 0xE000)
                Wrong(escape, "サロゲートの対がありません");
            if (code >= 0xD800 && code < 0xDC00) {
                if (m_text.substr(m_at, 2) != "\\u")
                    Wrong(escape, "サロゲートの対がありません");
                m_at += 2;
                const int low = Hex4();
                // Hex4's -1 is below 0xDC00 too, so bad digits in the second half are caught here.
                if (low < 0xDC00 || low >= 0xE000)
                    Wrong(escape, "サロゲートの対がありません");
            }
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

// Words for Qt's error codes. There is no default label; codes without a text of their own drop
// out of the switch to the general message at the end.
std::string QtProblem(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::UnterminatedObject: return "'}' がありません";
    case QJsonParseError::MissingNameSeparator: return "':' がありません";
    case QJsonParseError::UnterminatedArray: return "']' がありません";
    case QJsonParseError::MissingValueSeparator: return "',' がありません";
    case QJsonParseError::TerminationByNumber: return "数の途中で終わっています";
    case QJsonParseError::IllegalNumber: return "数が正しくないか、大きすぎます";
    case QJsonParseError::IllegalEscapeSequence: return "文字列の \\ の後が正しくありません";
    case QJsonParseError::IllegalUTF8String: return "文字列に UTF-8 でないバイトがあります";
    case QJsonParseError::UnterminatedString: return "文字列が閉じていません";
    case QJsonParseError::MissingObject: return "',' の後に値がありません";
    case QJsonParseError::DeepNesting: return "入れ子が深すぎます";
    case QJsonParseError::DocumentTooLarge: return "大きすぎます";
    case QJsonParseError::GarbageAtEnd: return "値の後に余分な文字があります";
    case QJsonParseError::IllegalValue:
    case QJsonParseError::NoError: break;
    }
    return "値が読めません";
}

// Calls itself for nested values, at most as deep as TextCheck let through. Null and Undefined
// change nothing, since a new JsonValue is already Null.
JsonValue Convert(const QJsonValue &from)
{
    JsonValue to;
    switch (from.type()) {
    case QJsonValue::Bool:
        to.type = JsonValue::Type::Boolean;
        to.boolean = from.toBool();
        break;
    case QJsonValue::Double:
        to.type = JsonValue::Type::Number;
        // Numbers are kept as double, so whole numbers beyond 2^53 may lose their last digits.
        to.number = from.toDouble();
        break;
    case QJsonValue::String:
        to.type = JsonValue::Type::String;
        to.string = from.toString().toStdString();
        break;
    case QJsonValue::Array: {
        to.type = JsonValue::Type::Array;
        const QJsonArray array = from.toArray();
        to.array.reserve(std::size_t(array.size()));
        for (const QJsonValue &item : array)
            to.array.push_back(Convert(item));
        break;
    }
    case QJsonValue::Object: {
        to.type = JsonValue::Type::Object;
        const QJsonObject object = from.toObject();
        // A QJsonObject holds each key once, so emplace finds no earlier entry in its way. The map
        // then iterates in sorted key order, not the order of the text.
        for (auto it = object.begin(); it != object.end(); ++it)
            to.object.emplace(it.key().toStdString(), Convert(it.value()));
        break;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined: break;
    }
    return to;
}

} // namespace

// Throws for a missing key instead of adding one; use Has first for optional members. The
// reference lives only as long as this value.
const JsonValue &JsonValue::operator[](const std::string &key) const
{
    const auto it = object.find(key);
    if (type != Type::Object || it == object.end())
        throw JsonError("JSON に " + key + " がありません");
    return it->second;
}

const JsonValue &JsonValue::operator[](std::size_t index) const
{
    if (type != Type::Array || index >= array.size())
        throw JsonError("JSON の配列に " + std::to_string(index) + " 番目がありません");
    return array[index];
}

// Drops any fraction toward zero: 2.9 gives 2 and -2.9 gives -2. Callers that need a whole number
// must check number themselves.
int64_t JsonValue::Int() const
{
    if (type != Type::Number)
        throw JsonError("JSON の値が数ではありません");
    return static_cast<int64_t>(number);
}

const std::string &JsonValue::Str() const
{
    if (type != Type::String)
        throw JsonError("JSON の値が文字列ではありません");
    return string;
}

JsonValue ReadJson(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // Empty or blank text is reported one past its last byte, so empty text gives byte 1.
    if (first == std::string_view::npos)
        Wrong(text.size(), "値がありません");
    // A bare number, string or word at the top level is refused, as is a byte order mark before
    // the bracket.
    if (text[first] != '{' && text[first] != '[')
        Wrong(first, "JSON のオブジェクトか配列ではありません");
    TextCheck(text).Run();
    QJsonParseError error;
    // fromRawData does not copy the bytes. That is enough because text outlives the parse, and
    // Convert then copies what it needs into the result.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(text.data(), qsizetype(text.size())),
                                &error);
    if (error.error != QJsonParseError::NoError)
        Wrong(std::size_t(error.offset), QtProblem(error.error));
    return Convert(document.isArray() ? QJsonValue(document.array())
                                      : QJsonValue(document.object()));
}

} // namespace trovell::cli
