// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/UiText.h"

#include "model/ShiftJis.h"

#include <QFontMetrics>
#include <QStringList>

namespace trovell::ui {

// Converts between the model's Shift-JIS bytes and QString, and builds the gothic fonts. The
// converters go through UTF-8 and the sjis functions; the lossy ones always give a result, while
// FirstNonSjis uses the strict conversion to name the character that would be lost. Both
// GothicFont forms share one family list.
QString FromSjis(std::string_view sjis)
{
    auto nul = sjis.find('\0');
    if (nul != std::string_view::npos)
        sjis = sjis.substr(0, nul);
    return QString::fromStdString(sjis::ToUtf8(sjis));
}

std::string ToSjis(const QString &text)
{
    return sjis::FromUtf8Lossy(text.toStdString());
}

std::string ToSjisLimited(const QString &text, int maxBytes)
{
    std::string s = ToSjis(text);
    if (maxBytes < 0)
        maxBytes = 0;
    return std::string(sjis::Cut(s, static_cast<std::size_t>(maxBytes)));
}

int SjisLength(const QString &text)
{
    return static_cast<int>(ToSjis(text).size());
}

QString FirstNonSjis(const QString &text)
{
    // The whole text is tried first; the walk below is only needed to find the culprit.
    if (sjis::FromUtf8(text.toStdString()))
        return {};
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is tested as one character, since half of it cannot be converted alone.
        const qsizetype n = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, n);
        if (!sjis::FromUtf8(ch.toStdString()))
            return ch;
        i += n;
    }
    return {};
}

namespace {
QStringList gothicFamilies()
{
    return {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"),
            QStringLiteral("Noto Sans CJK JP")};
}
} // namespace

QFont GothicFont(int pixelSize, int weight)
{
    QFont f;
    f.setFamilies(gothicFamilies());
    f.setPixelSize(pixelSize > 0 ? pixelSize : 1);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setStyleStrategy(QFont::PreferDefault);
    return f;
}

QFont GothicFont(int pixelHeight, int pixelWidth, int weight)
{
    QFont f = GothicFont(pixelHeight, weight);
    // Gothic full-width glyphs are about as wide as high; a half-width character
    // is half of that. Stretch so that a half-width character is pixelWidth wide.
    if (pixelHeight > 0 && pixelWidth > 0) {
        // In percent: height 24 and width 12 give 100, the natural shape, and width 9 gives 75.
        // The limits below keep the value within what setStretch accepts.
        int stretch = pixelWidth * 200 / pixelHeight;
        if (stretch < 1)
            stretch = 1;
        if (stretch > 4000)
            stretch = 4000;
        if (stretch != 100)
            f.setStretch(stretch);
    }
    return f;
}

} // namespace trovell::ui
