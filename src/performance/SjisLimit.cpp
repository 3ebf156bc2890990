#include "performance/SjisLimit.h"

#include "platform/UiText.h"

#include <QLineEdit>

namespace trovell::ui {

void LimitSjisBytes(QLineEdit *edit, int maxBytes)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, maxBytes](const QString &text) {
        if (SjisLength(text) <= maxBytes)
            return;
        int cursor = edit->cursorPosition();
        QString cut = FromSjis(ToSjisLimited(text, maxBytes));
        // A cut inside a character Shift-JIS lacks would leave a "?"; keep only
        // the leading part that survived unchanged.
        int same = 0;
        while (same < cut.size() && same < text.size() && cut[same] == text[same])
            ++same;
        cut.truncate(same);
        edit->setText(cut);
        edit->setCursorPosition(qMin(cursor, int(cut.size())));
    });
}

} // namespace trovell::ui
