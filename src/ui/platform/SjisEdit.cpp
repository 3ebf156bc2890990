#include "platform/SjisEdit.h"

#include "render/UiText.h"

#include <QLineEdit>

#include <memory>

namespace trovell::ui {

QString FitSjisEdit(const QString &before, const QString &after, int maxBytes, int *cursor)
{
    if (SjisLength(after) <= maxBytes) {
        if (cursor)
            *cursor = static_cast<int>(after.size());
        return after;
    }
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
    const QString inserted = after.mid(head, after.size() - head - tail);
    const int room = maxBytes - SjisLength(kept);
    QString fitted;
    if (room > 0)
        fitted = FromSjis(ToSjisLimited(inserted, room));
    QString result = after.left(head) + fitted + after.right(tail);
    if (SjisLength(result) > maxBytes) // what was there already is too long
        result = FromSjis(ToSjisLimited(result, maxBytes));
    if (cursor)
        *cursor = static_cast<int>(std::min(head + fitted.size(), result.size()));
    return result;
}

void KeepSjisBytes(QLineEdit *edit, int maxBytes)
{
    auto last = std::make_shared<QString>(edit->text());
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [edit, maxBytes, last](const QString &text) {
                         if (SjisLength(text) <= maxBytes) {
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
