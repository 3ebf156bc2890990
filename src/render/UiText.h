// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Conversions at the edge of the user interface: Shift-JIS bytes of the model to
// QString and back, and the fonts the program draws Japanese text with.

#include <QFont>
#include <QString>

#include <string>
#include <string_view>

namespace trovell::ui {

// Shift-JIS bytes (up to the first NUL) to a QString; invalid bytes become U+FFFD.
QString FromSjis(std::string_view sjis);
template <std::size_t N>
QString FromField(const char (&field)[N])
{
    std::size_t n = 0;
    while (n < N && field[n] != '\0')
        ++n;
    return FromSjis(std::string_view(field, n));
}

// QString to Shift-JIS; characters Shift-JIS lacks become "?".
std::string ToSjis(const QString &text);

// QString to Shift-JIS, cut at a character boundary to at most maxBytes bytes.
std::string ToSjisLimited(const QString &text, int maxBytes);

// Number of Shift-JIS bytes the text takes.
int SjisLength(const QString &text);

// The first character of the text that Shift-JIS has no code for; empty when
// the whole text converts. Characters that convert to a code which reads back
// as another character (the wave dash U+301C becomes 81 60, read back as the
// full-width tilde) do convert: the name is stored and shown in its stored form.
QString FirstNonSjis(const QString &text);

// UTF-8 paths for the core.
inline std::string ToPath(const QString &path)
{
    return path.toStdString();
}
inline QString FromPath(const std::string &path)
{
    return QString::fromStdString(path);
}

// The gothic font of every Japanese text: "ＭＳ ゴシック", then IPAGothic, then
// Noto Sans CJK JP.
QFont GothicFont(int pixelSize = 12, int weight = QFont::Normal);
// The same with an explicit character width in pixels (stretched to match).
QFont GothicFont(int pixelHeight, int pixelWidth, int weight);

} // namespace trovell::ui
