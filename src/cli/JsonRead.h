#pragma once

// Reading the small JSON texts given on trovell-cli's command line (the
// conditions of an extraction). Strings come out as UTF-8.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace trovell::cli {

struct JsonValue
{
    enum class Type { Null, Boolean, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<JsonValue> array;
    std::map<std::string, JsonValue> object;
};

// Throws CliError naming what is wrong when the text is not one JSON value.
JsonValue ReadJson(std::string_view text);

} // namespace trovell::cli
