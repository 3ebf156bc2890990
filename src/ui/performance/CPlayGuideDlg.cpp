// SPDX-License-Identifier: GPL-3.0-or-later
#include "performance/CPlayGuideDlg.h"

#include "controls/AccessKeys.h"
#include "model/SeatRecord.h"
#include "controls/ColorSwatch.h"
#include "platform/DialogButtons.h"
#include "render/UiText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace trovell {

// Lets the user edit the used mark, name and colour of each play guide in a grid of rows. The
// constructor fills the rows from the table and keeps a copy in m_result; accept() writes the rows
// back into that copy, so Result() shows no edits before then. Toggling a check box runs
// applyEnabling(), which opens a name for typing only while its guide is in use.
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
        ui::EntryRow &r = m_rows[i];
        r.Build(this, i, e.used != 0, ui::FromField(e.name), e.colour, 200);
        // Each row takes four numbers in sequence: row 0 has 1114 to 1117, row 2 has 1122 to 1125.
        r.SetControlIds(1114 + 4 * i, 1115 + 4 * i, 1116 + 4 * i, 1117 + 4 * i);
        connect(r.used, &QCheckBox::toggled, this, [this] { applyEnabling(); });
        grid->addWidget(r.used, i + 1, 0);
        grid->addWidget(r.name, i + 1, 1);
        grid->addWidget(r.swatch, i + 1, 2);
        grid->addWidget(r.change, i + 1, 3);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    ui::AddOkCancel(this, layout);
    ui::NameByCaptions(this);
    // Build() set the check boxes before their signals were connected, so the first enabling has
    // to be done here.
    applyEnabling();
}

void CPlayGuideDlg::applyEnabling()
{
    for (ui::EntryRow &r : m_rows)
        r.name->setEnabled(r.used->isChecked());
}

void CPlayGuideDlg::accept()
{
    for (int i = 0; i < kPlayGuideCount; ++i) {
        const ui::EntryRow &r = m_rows[i];
        PlayGuideEntry e;
        // Cleared so that no stray bytes stay in the entry behind a short name.
        std::memset(&e, 0, sizeof e);
        e.used = r.used->isChecked() ? 1 : 0;
        SetText(e.name, r.NameField());
        e.colour = r.colour;
        m_result.SetPlayGuide(e, i);
    }
    QDialog::accept();
}

} // namespace trovell
