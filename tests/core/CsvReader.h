// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads CSV text back as a spreadsheet does: cells split at ",", rows ended by
// CR LF (or LF) outside quotes, '"' around a cell with "" for one '"' inside.
// Throws on a quote that is never closed or text after a closing quote.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace trovell::test {

inline std::vector<std::vector<std::string>> ReadCsv(std::string_view text)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    std::size_t i = 0;
    auto endCell = [&] {
        row.push_back(cell);
        cell.clear();
    };
    while (i < text.size()) {
        if (cell.empty() && text[i] == '"') {
            ++i;
            for (;;) {
                if (i >= text.size())
                    throw std::runtime_error("unclosed quote");
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += text[i++];
            }
            if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
                throw std::runtime_error("text after a closing quote");
            continue;
        }
        const char c = text[i];
        if (c == ',') {
            endCell();
            ++i;
        } else if (c == '\r' || c == '\n') {
            endCell();
            rows.push_back(row);
            row.clear();
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        } else {
            cell += c;
            ++i;
        }
    }
    if (!cell.empty() || !row.empty()) {
        endCell();
        rows.push_back(row);
    }
    return rows;
}

} // namespace trovell::test
