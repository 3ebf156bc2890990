// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading JSON: the small texts given on trovell-cli's command line (the
// conditions of an extraction), and the tests' reference listings and the
// tool's own output. The structure is Qt's (QJsonDocument); before it, the text
// is checked for what Qt lets through and JSON does not allow: raw control
// characters in strings, unknown escapes, lone surrogates, numbers out of the
// JSON grammar, and nesting deeper than 64. Strings come out as UTF-8.

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace trovell::cli {

// Text that is not one JSON object or array; the message says where and what.
class JsonError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct JsonValue
{
    enum class Type { Null, Boolean, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<JsonValue> array;
    std::map<std::string, JsonValue> object;

    // Access for readers that know the shape; each throws JsonError otherwise.
    const JsonValue &operator[](const std::string &key) const;
    const JsonValue &operator[](std::size_t index) const;
    bool Has(const std::string &key) const { return object.count(key) != 0; }
    int64_t Int() const;
    const std::string &Str() const;
    // Members of an object, items of an array.
    std::size_t Size() const { return type == Type::Object ? object.size() : array.size(); }
};

// The JSON object or array the text holds; throws JsonError.
JsonValue ReadJson(std::string_view text);

} // namespace trovell::cli
