// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Settings.h"

#include "model/NumberText.h"
#include "model/FileIo.h"
#include "model/ShiftJis.h"

#include <cstdio>
#include <string_view>

namespace trovell {

namespace {

// The keys in the order the file holds them and a line is tested against them.
enum Key { SeatName, SeatFrame, Select, MultiSelect, Sold, DataFolder, KeyCount };

const std::string *keys()
{
    static const std::string k[KeyCount] = {
        sjis::Text("座席名色:"),       sjis::Text("座席表示色:"),
        sjis::Text("選択表示色:"),     sjis::Text("複数表示色:"),
        sjis::Text("販売済み表示色:"), sjis::Text("データ格納フォルダパス:"),
    };
    return k;
}

// Where text occurs in line starting on a character boundary, or npos; the
// second byte of a double-byte character never starts a match.
std::size_t findOnCharacters(std::string_view line, std::string_view text)
{
    for (std::size_t i = 0; i + text.size() <= line.size();) {
        if (line.compare(i, text.size(), text) == 0)
            return i;
        // A lead byte at the very end moves i past the line's length, which the loop condition
        // catches.
        i += sjis::IsLeadByte(static_cast<unsigned char>(line[i])) ? 2 : 1;
    }
    return std::string_view::npos;
}

// Null for DataFolder, which has no colour; callers dereference the result and must rule that key
// out first.
ColorRef *colourOf(AppSettings &s, int key)
{
    switch (key) {
    case SeatName: return &s.seatNameColor;
    case SeatFrame: return &s.seatFrameColor;
    case Select: return &s.selectColor;
    case MultiSelect: return &s.multiSelectColor;
    case Sold: return &s.soldColor;
    default: return nullptr;
    }
}

std::string settingsPath(const std::string &startFolder)
{
    // An empty folder gives the bare file name, relative to the current directory.
    if (!startFolder.empty() && startFolder.back() != '/')
        return startFolder + "/" + kSettingsFileName;
    return startFolder + kSettingsFileName;
}

// The lines of where the data is kept; their values run to the line's end.
const std::string &placeKey()
{
    static const std::string k = sjis::Text("データの置き場所:");
    return k;
}

const std::string &connectionKey()
{
    static const std::string k = sjis::Text("データベース接続:");
    return k;
}

const std::string &databaseWord()
{
    static const std::string k = sjis::Text("データベース");
    return k;
}

const std::string &folderWord()
{
    static const std::string k = sjis::Text("フォルダー");
    return k;
}

void readLine(std::string_view line, AppSettings &settings)
{
    // Tested first and only at the start of the line, so that a connection
    // text that happens to hold a colour's key is not read as that colour.
    if (line.substr(0, placeKey().size()) == placeKey()) {
        settings.useDatabase = line.substr(placeKey().size()) == databaseWord();
        return;
    }
    if (line.substr(0, connectionKey().size()) == connectionKey()) {
        settings.connection = sjis::ToUtf8(line.substr(connectionKey().size()));
        return;
    }
    for (int key = 0; key < KeyCount; ++key) {
        if (findOnCharacters(line, keys()[key]) == std::string_view::npos)
            continue;
        std::string_view value = line.substr(findOnCharacters(line, ":") + 1);
        if (key == DataFolder)
            settings.dataFolder = sjis::ToUtf8(value);
        else
            ScanDecimal(value, *colourOf(settings, key));
        return; // the first key found decides
    }
}

} // namespace

void AppSettings::SetDefaultColors()
{
    seatNameColor = MakeColorRef(120, 120, 120);
    seatFrameColor = MakeColorRef(120, 120, 120);
    // Stored in the file as one decimal number: 120 + 120 * 256 + 220 * 65536 = 14448760.
    selectColor = MakeColorRef(120, 120, 220);
    multiSelectColor = MakeColorRef(180, 180, 220);
    soldColor = MakeColorRef(200, 50, 50);
}

int LoadSettings(const std::string &startFolder, AppSettings &settings)
{
    std::string text;
    // The file is a few hundred bytes; what lies beyond this is not settings.
    if (!ReadWholeFile(settingsPath(startFolder), text, kMaxSettingsBytes)) {
        // Sets the colours only; dataFolder is written as the caller passed it.
        settings.SetDefaultColors();
        return SaveSettings(startFolder, settings);
    }
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // The npos test ends the loop after a last line without a newline; npos + 1 would wrap to
        // 0 and repeat that line forever.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        readLine(line, settings);
    }
    return 0;
}

int SaveSettings(const std::string &startFolder, const AppSettings &settings)
{
    AppSettings s = settings;
    std::string text;
    for (int key = 0; key < DataFolder; ++key)
        text += keys()[key] + std::to_string(*colourOf(s, key)) + "\r\n";
    text += keys()[DataFolder] + sjis::FromUtf8Lossy(settings.dataFolder) + "\r\n";
    if (settings.useDatabase || !settings.connection.empty()) {
        text += placeKey() + (settings.useDatabase ? databaseWord() : folderWord()) + "\r\n";
        // A line break would end the line early; libpq reads any blank alike.
        std::string connection = settings.connection;
        for (char &c : connection) {
            if (static_cast<unsigned char>(c) < 0x20)
                c = ' ';
        }
        text += connectionKey() + sjis::FromUtf8Lossy(connection) + "\r\n";
    }
    return WriteFileAtomically(settingsPath(startFolder), text) ? 0 : -1;
}

} // namespace trovell
