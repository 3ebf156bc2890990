// SPDX-License-Identifier: GPL-3.0-or-later
#include "sales/SeatSearchField.h"

#include "model/SeatSearch.h"

#include <QLineEdit>

namespace trovell {

// Builds the search field and turns its typed text into a seat index: the text is parsed into a
// query, the query is looked up in the seat table, and a failure at either step has its own
// message.
QLineEdit *MakeSeatSearchField(QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("seatSearch"));
    field->setPlaceholderText(QStringLiteral("2階 B列 12番"));
    field->setAccessibleName(QStringLiteral("座席検索"));
    field->setToolTip(
        QStringLiteral("階・列・番を入力して Enter を押すと、その座席を表示します (Ctrl+F)"));
    field->setClearButtonEnabled(true);
    return field;
}

// message is left untouched when a seat is found, so the returned index tells success from
// failure.
int SearchedSeat(const SeatTable &seats, const QString &text, QString &message)
{
    const std::optional<SeatQuery> query = ParseSeatQuery(text.toStdString());
    if (!query) {
        message = QStringLiteral("座席は「2階 B列 12番」か「2 B 12」のように入力してください。");
        return -1;
    }
    const int index = FindSeat(seats, *query);
    if (index < 0)
        message = QStringLiteral("%1 の座席はありません。")
                      .arg(QString::fromStdString(SeatQueryText(*query)));
    return index;
}

} // namespace trovell
