// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a damaged hall or performance file is described: the same words whether
// the program reads the file (and tells the user why some seats are missing)
// or trovell-cli check looks it over.

#include <cstdint>
#include <string>

namespace trovell::filetext {

inline constexpr const char *kReadError = "ファイルの読み取り中にエラーが起きました";
inline constexpr const char *kEmpty = "ファイルが空です。";
inline constexpr const char *kEndsInHeader = "ファイルが会場の見出しの途中で終わっています。";
inline constexpr const char *kEndsBeforeCount = "ファイルが座席数の前で終わっています。";

// The file ends among its seat records: only present of announced are there.
// A read error in place of the end says so instead.
inline std::string EndsInRecords(int64_t announced, int64_t present, bool readError = false)
{
    const std::string counts = "（座席 " + std::to_string(announced) + " 件のうち " +
                               std::to_string(present) + " 件分しかありません）。";
    return (readError ? std::string(kReadError) : std::string("ファイルが途中で終わっています")) +
           counts;
}

} // namespace trovell::filetext
