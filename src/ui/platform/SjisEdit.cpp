// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SjisEdit.h"

#include "render/UiText.h"

#include <QLineEdit>

#include <memory>

namespace trovell::ui {

namespace {

// Characters of a text: a surrogate pair counts once.
int CharCount(const QString &text)
{
    // Counting everything but low surrogates also counts a lone high surrogate as one character.
    int n = 0;
    for (QChar c : text)
        if (!c.isLowSurrogate())
            ++n;
    return n;
}

// The first n characters of a text.
QString LeftChars(const QString &text, int n)
{
    // A high surrogate does not raise the count, so the loop goes on to its low half. With n = 1,
    // a pair followed by "a" gives both units of the pair.
    qsizetype i = 0;
    for (int seen = 0; i < text.size() && seen < n; ++i)
        if (!text[i].isHighSurrogate())
            ++seen;
    return text.left(i);
}

bool HasControl(const QString &text)
{
    for (QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// Whether a text may stand in the edit as it is.
bool Fits(const QString &text, int maxBytes, int maxChars)
{
    return SjisLength(text) <= maxBytes && (maxChars < 0 || CharCount(text) <= maxChars) &&
           !HasControl(text);
}

} // namespace

QString WithoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.category() != QChar::Other_Control)
            out += c;
    return out;
}

QString FitSjisText(const QString &before, const QString &typed, int maxBytes, int maxChars,
                    int *cursor)
{
    if (Fits(typed, maxBytes, maxChars)) {
        if (cursor)
            *cursor = static_cast<int>(typed.size());
        return typed;
    }
    // Line breaks, tabs and escapes of a paste never enter a field: a stored
    // text holds one line of printable characters.
    const QString after = WithoutControls(typed);
    // The inserted part lies between the longest common head and tail of the
    // two texts (which must not overlap).
    qsizetype head = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (head < shorter && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    // Never split a surrogate pair at the edges of the insertion.
    if (head > 0 && after[head - 1].isHighSurrogate())
        --head;
    if (tail > 0 && after[after.size() - tail].isLowSurrogate())
        --tail;

    const QString kept = after.left(head) + after.right(tail);
    QString inserted = after.mid(head, after.size() - head - tail);
    const int byteRoom = maxBytes - SjisLength(kept);
    const int charRoom = maxChars < 0 ? int(inserted.size()) : maxChars - CharCount(kept);
    QString fitted;
    if (byteRoom > 0 && charRoom > 0)
        fitted = FromSjis(ToSjisLimited(LeftChars(inserted, charRoom), byteRoom));
    QString result = after.left(head) + fitted + after.right(tail);
    if (SjisLength(result) > maxBytes) // what was there already is too long
        result = FromSjis(ToSjisLimited(result, maxBytes));
    if (cursor)
        *cursor = static_cast<int>(std::min(head + fitted.size(), result.size()));
    return result;
}

QString FitSjisEdit(const QString &before, const QString &after, int maxBytes, int *cursor)
{
    return FitSjisText(before, after, maxBytes, -1, cursor);
}

void KeepSjisText(QLineEdit *edit, int maxBytes, int maxChars)
{
    auto last = std::make_shared<QString>(edit->text());
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [edit, maxBytes, maxChars, last](const QString &text) {
                         // Text the program puts in (a stored memo) stays whole.
                         if (!edit->isModified() || Fits(text, maxBytes, maxChars)) {
                             *last = text;
                             return;
                         }
                         int cursor = 0;
                         const QString fitted =
                             FitSjisText(*last, text, maxBytes, maxChars, &cursor);
                         *last = fitted;
                         if (fitted == text)
                             return;
                         edit->setText(fitted);
                         edit->setCursorPosition(cursor);
                     });
}

void KeepOneLine(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        if (!HasControl(text))
            return;
        const int cursor = edit->cursorPosition();
        const int dropped =
            int(text.left(cursor).size() - WithoutControls(text.left(cursor)).size());
        edit->setText(WithoutControls(text));
        edit->setCursorPosition(cursor - dropped);
    });
}

void KeepSjisBytes(QLineEdit *edit, int maxBytes)
{
    auto last = std::make_shared<QString>(edit->text());
    QObject::connect(
        edit, &QLineEdit::textChanged, edit, [edit, maxBytes, last](const QString &text) {
            // Text the program puts in keeps its characters;
            // what the user types or pastes loses its controls.
            if (edit->isModified() ? Fits(text, maxBytes, -1) : SjisLength(text) <= maxBytes) {
                *last = text;
                return;
            }
            int cursor = 0;
            const QString fitted = FitSjisEdit(*last, text, maxBytes, &cursor);
            *last = fitted;
            edit->setText(fitted);
            edit->setCursorPosition(cursor);
        });
    if (SjisLength(edit->text()) > maxBytes)
        edit->setText(FromSjis(ToSjisLimited(edit->text(), maxBytes)));
}

} // namespace trovell::ui
