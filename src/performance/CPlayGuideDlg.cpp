/*
 * Edits a copy of the play guide table in a grid of rows, each with a check box, a name, a colour
 * swatch and a button. The constructor copies the table into m_result and fills the widgets from
 * it. Edits then stay in the widgets and in each row's colour until accept() writes the rows to
 * m_result, so cancelling leaves that copy as it was passed in.
 */
#include "performance/CPlayGuideDlg.h"

#include "model/SeatRecord.h"
#include "performance/ColorSwatch.h"
#include "platform/Dialogs.h"
#include "platform/SjisEdit.h"
#include "platform/UiText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace trovell {

CPlayGuideDlg::CPlayGuideDlg(const PlayGuideTable &table, QWidget *parent)
    : QDialog(parent), m_result(table)
{
    setObjectName(QStringLiteral("CPlayGuideDlg"));
    setWindowTitle(QStringLiteral("プレイガイド設定"));

    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    grid->addWidget(new QLabel(QStringLiteral("プレイガイド"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("表示色"), this), 0, 2, 1, 2);

    for (int i = 0; i < kPlayGuideCount; ++i) {
        PlayGuideEntry e;
        std::memset(&e, 0, sizeof e);
        table.GetPlayGuide(i, e);
        Row &r = m_rows[i];
        r.used = new QCheckBox(this);
        r.used->setObjectName(QStringLiteral("used%1").arg(i));
        r.used->setChecked(e.used != 0);
        r.name = new QLineEdit(ui::FromField(e.name), this);
        r.name->setObjectName(QStringLiteral("name%1").arg(i));
        r.name->setMinimumWidth(200);
        // The same 255 byte limit as in accept(), so what can be typed is what gets stored.
        ui::KeepSjisBytes(r.name, 255);
        r.colour = e.colour;
        r.swatch = new ui::ColorSwatch(ui::ColorSwatch::Style::Fill, this);
        r.swatch->setObjectName(QStringLiteral("swatch%1").arg(i));
        r.swatch->setFixedSize(40, 18);
        r.swatch->SetColor(r.colour);
        r.change = new QPushButton(QStringLiteral("変更"), this);
        r.change->setObjectName(QStringLiteral("change%1").arg(i));
        // Connected after setChecked above: a toggle during construction would run applyEnabling()
        // over rows whose widgets do not exist yet. The call at the end of the constructor sets
        // the first state instead.
        connect(r.used, &QCheckBox::toggled, this, [this] { applyEnabling(); });
        connect(r.change, &QPushButton::clicked, this, [this, i] { chooseColor(i); });
        grid->addWidget(r.used, i + 1, 0);
        grid->addWidget(r.name, i + 1, 1);
        grid->addWidget(r.swatch, i + 1, 2);
        grid->addWidget(r.change, i + 1, 3);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CPlayGuideDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPlayGuideDlg::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    applyEnabling();
}

void CPlayGuideDlg::applyEnabling()
{
    for (Row &r : m_rows)
        r.name->setEnabled(r.used->isChecked());
}

void CPlayGuideDlg::chooseColor(int row)
{
    Row &r = m_rows[row];
    auto chosen = ui::Dialogs().ChooseColor(this, ui::ColorSwatch::ToQColor(r.colour), true);
    // Cancelling the colour dialog yields no value and keeps the row's colour.
    if (!chosen)
        return;
    r.colour = ui::ColorSwatch::FromQColor(*chosen);
    r.swatch->SetColor(r.colour);
    r.swatch->repaint();
}

void CPlayGuideDlg::accept()
{
    for (int i = 0; i < kPlayGuideCount; ++i) {
        // Unchecked rows are stored too, with their name and colour, so switching a play guide off
        // does not lose them.
        const Row &r = m_rows[i];
        PlayGuideEntry e;
        // Whatever is not set below goes into the table as zero.
        std::memset(&e, 0, sizeof e);
        e.used = r.used->isChecked() ? 1 : 0;
        SetText(e.name, ui::ToSjisLimited(r.name->text(), 255));
        e.colour = r.colour;
        m_result.SetPlayGuide(e, i);
    }
    // Closes the dialog last, when m_result is complete.
    QDialog::accept();
}

} // namespace trovell
