// SPDX-License-Identifier: GPL-3.0-or-later
#include "performance/CSeatTypeDlg.h"

#include "controls/AccessKeys.h"
#include "model/NumberText.h"
#include "model/SeatRecord.h"
#include "controls/ColorSwatch.h"
#include "platform/ControlId.h"
#include "platform/DialogButtons.h"
#include "doc/Dialogs.h"
#include "render/UiText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace trovell {

// Lets the user edit the used mark, name, price and colour of each seat type. The constructor
// fills the rows from the table and copies it to m_result. The prices stay free text until
// accept(), which parses them all before it writes a row; one bad price keeps the dialog open. The
// check boxes drive applyEnabling(), which opens or greys a row's name and price.
CSeatTypeDlg::CSeatTypeDlg(const SeatTypeTable &table, QWidget *parent)
    : QDialog(parent), m_result(table)
{
    setObjectName(QStringLiteral("CSeatTypeDlg"));
    setWindowTitle(QStringLiteral("席種の設定"));

    auto *box = new QGroupBox(QStringLiteral("指定席の詳細設定"), this);
    auto *grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("席種"), box), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("金額"), box), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("表示色"), box), 0, 3, 1, 2);

    for (int i = 0; i < kSeatTypeCount; ++i) {
        SeatTypeEntry e;
        std::memset(&e, 0, sizeof e);
        table.GetSeatType(i, e);
        Row &r = m_rows[i];
        r.Build(box, i, e.used != 0, ui::FromField(e.name), e.colour, 180);
        r.price = new QLineEdit(QString::number(e.price), box);
        r.price->setObjectName(QStringLiteral("price%1").arg(i));
        r.price->setAccessibleName(QStringLiteral("%1 金額").arg(i + 1));
        // Row 0 has numbers of its own; rows 1 to 9 follow one another.
        r.SetControlIds(i == 0 ? 1058 : 1068 + i, i == 0 ? 1057 : 1058 + i, 1087 + i, 1097 + i);
        // The price numbers fill the gaps the other controls leave: 1068 for row 0, then 1078 to
        // 1086 for rows 1 to 9. Row 1, for example, has 1069 for its check box, 1059 for its name,
        // 1078 for its price, 1088 for its swatch and 1098 for its button.
        ui::SetControlId(r.price, i == 0 ? 1068 : 1077 + i);
        r.price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        r.price->setMaximumWidth(90);
        if (i == kUnusedSeatType) {
            // The type of seats not in use keeps its name and price.
            r.name->setReadOnly(true);
            // Read-only and not disabled, because applyEnabling() sets the enabled state from the
            // check box and would undo that. The row's check box and colour stay open to change.
            r.price->setReadOnly(true);
        }
        connect(r.used, &QCheckBox::toggled, this, [this] { applyEnabling(); });
        grid->addWidget(r.used, i + 1, 0);
        grid->addWidget(r.name, i + 1, 1);
        grid->addWidget(r.price, i + 1, 2);
        grid->addWidget(r.swatch, i + 1, 3);
        grid->addWidget(r.change, i + 1, 4);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    ui::AddOkCancel(this, layout);
    ui::NameByCaptions(this);
    applyEnabling();
}

std::optional<int32_t> CSeatTypeDlg::ParsePrice(const QString &text)
{
    // Spaces around the number are dropped first: " 1,500 " is parsed as "1,500" and gives 1500.
    return ParseGroupedNumber(text.trimmed().toStdString());
}

QString CSeatTypeDlg::PriceMessage()
{
    return QStringLiteral("整数を入力してください。");
}

void CSeatTypeDlg::applyEnabling()
{
    for (Row &r : m_rows) {
        bool on = r.used->isChecked();
        r.name->setEnabled(on);
        r.price->setEnabled(on);
    }
}

void CSeatTypeDlg::accept()
{
    // The parsed prices wait here until every row has passed. Writing to m_result in the same loop
    // would leave it half changed when a later row fails and the user then cancels.
    int32_t prices[kSeatTypeCount];
    for (int i = 0; i < kSeatTypeCount; ++i) {
        auto p = ParsePrice(m_rows[i].price->text());
        if (!p) {
            ui::ShowMessage(this, PriceMessage(), ui::Icon::Warning);
            m_rows[i].price->setFocus();
            m_rows[i].price->selectAll();
            return;
        }
        prices[i] = *p;
    }
    for (int i = 0; i < kSeatTypeCount; ++i) {
        const Row &r = m_rows[i];
        SeatTypeEntry e;
        std::memset(&e, 0, sizeof e);
        e.used = r.used->isChecked() ? 1 : 0;
        SetText(e.name, r.NameField());
        e.price = prices[i];
        e.colour = r.colour;
        m_result.SetSeatType(e, i);
    }
    QDialog::accept();
}

} // namespace trovell
