// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/SeatLegends.h"

#include "controls/CFlatButton.h"
#include "controls/ColorSwatch.h"
#include "platform/ControlId.h"
#include "render/UiText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include <cstring>
#include <utility>

namespace trovell::ui {

// Builds two ten-row legends next to each other and fills them from the seat-type and play-guide
// tables. The constructor makes the widgets and leaves the rows empty; Draw fills both legends,
// while the page buttons go through ShowPage, which sets m_page and has DrawPlayGuides refill the
// play-guide rows alone. Used entries are packed into the top rows and the remaining rows are
// cleared, so a row number is not a table index. The tables are kept by reference and must outlive
// the widget.
SeatLegends::SeatLegends(const SeatTypeTable &seatTypes, const PlayGuideTable &playGuides,
                         const QString &seatTypeTitle, const QString &playGuideTitle,
                         ColorRef pageFace, QWidget *parent)
    : QWidget(parent), m_seatTypes(seatTypes), m_playGuides(playGuides)
{
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);

    // The rows' swatches and names carry the IDs of their statics, the same on
    // the performance and the reservation panel.
    static constexpr int typeSwatchIds[kRows] = {1145, 1152, 1161, 1162, 1163,
                                                 1164, 1165, 1166, 1167, 1168};
    static constexpr int typeNameIds[kRows] = {1148, 1181, 1199, 1200, 1201,
                                               1202, 1203, 1204, 1205, 1206};
    static constexpr int guideSwatchIds[kRows] = {1150, 1169, 1170, 1171, 1172,
                                                  1173, 1174, 1175, 1176, 1177};
    static constexpr int guideNameIds[kRows] = {1151, 1190, 1207, 1208, 1209,
                                                1210, 1213, 1214, 1217, 1218};
    // Builds one legend and writes its row widgets into the caller's arrays, which Draw and
    // DrawPlayGuides later index by row. The box is the parent of the row widgets and deletes
    // them.
    auto legend = [this](const QString &title, ColorSwatch::Style style, ColorSwatch **swatches,
                         QLabel **names, const QString &what, const int *swatchIds,
                         const int *nameIds) {
        auto *box = new QGroupBox(title, this);
        box->setObjectName(what + QStringLiteral("Legend"));
        auto *grid = new QGridLayout(box);
        grid->setVerticalSpacing(3);
        grid->setHorizontalSpacing(6);
        for (int i = 0; i < kRows; ++i) {
            swatches[i] = new ColorSwatch(style, box);
            swatches[i]->setFixedSize(28, 14);
            names[i] = new QLabel(box);
            names[i]->setMinimumWidth(100);
            SetControlId(swatches[i], swatchIds[i]);
            SetControlId(names[i], nameIds[i]);
            grid->addWidget(swatches[i], i, 0);
            grid->addWidget(names[i], i, 1);
        }
        return std::make_pair(box, grid);
    };

    std::tie(m_typeBox, m_typeGrid) =
        legend(seatTypeTitle, ColorSwatch::Style::Fill, m_typeSwatches, m_typeNames,
               QStringLiteral("seatType"), typeSwatchIds, typeNameIds);
    QGridLayout *guideGrid = nullptr;
    std::tie(m_guideBox, guideGrid) =
        legend(playGuideTitle, ColorSwatch::Style::Frame, m_guideSwatches, m_guideNames,
               QStringLiteral("playGuide"), guideSwatchIds, guideNameIds);

    // The buttons are children of m_guideBox, so the play-guide legend must be built before this
    // lambda runs.
    auto pageButton = [this, pageFace](const QString &text, const QString &name) {
        auto *b = new CFlatButton(text, m_guideBox);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::TabFocus);
        b->SetFaceColor(pageFace);
        b->setFixedSize(36, 24);
        return b;
    };
    m_prevPage = pageButton(QStringLiteral("←(&B)"), QStringLiteral("button1149"));
    m_nextPage = pageButton(QStringLiteral("→(&W)"), QStringLiteral("button1180"));
    m_guideButtons = new QHBoxLayout;
    m_guideButtons->setSpacing(4);
    m_guideButtons->addWidget(m_prevPage);
    m_guideButtons->addWidget(m_nextPage);
    m_guideButtons->addStretch();
    // The legend rows take 0 to kRows - 1, so the button line goes into the next row and spans the
    // swatch and name columns.
    guideGrid->addLayout(m_guideButtons, kRows, 0, 1, 2);

    h->addWidget(m_typeBox, 0, Qt::AlignTop);
    h->addWidget(m_guideBox, 0, Qt::AlignTop);

    connect(m_prevPage, &QPushButton::clicked, this, [this] {
        if (m_page == 1)
            ShowPage(0);
    });
    connect(m_nextPage, &QPushButton::clicked, this, [this] {
        if (m_page == 0)
            ShowPage(1);
    });
}

void SeatLegends::Draw()
{
    int row = 0;
    // i walks the table and row the legend: with only entries 0 and 3 used, they fill rows 0 and
    // 1. Used entries beyond the tenth are not shown.
    for (int i = 0; i < kSeatTypeCount && row < kRows; ++i) {
        SeatTypeEntry e;
        std::memset(&e, 0, sizeof e);
        m_seatTypes.GetSeatType(i, e);
        if (e.used == 0)
            continue;
        m_typeNames[row]->setText(FromField(e.name));
        m_typeSwatches[row]->SetColor(e.colour);
        ++row;
    }
    // Rows left over lose what an earlier draw put there, for example after an entry stopped being
    // used.
    for (; row < kRows; ++row) {
        m_typeNames[row]->clear();
        m_typeSwatches[row]->ClearColor();
    }
    DrawPlayGuides();
}

void SeatLegends::DrawPlayGuides()
{
    int row = 0;
    const int first = m_page * kRows;
    // Page 1 covers indexes 10 to 19. Packing stays within the page: an unused guide 4 leaves the
    // last row of page 0 empty and does not pull in guide 10.
    for (int i = first; i < first + kRows && i < kPlayGuideCount; ++i) {
        PlayGuideEntry e;
        std::memset(&e, 0, sizeof e);
        m_playGuides.GetPlayGuide(i, e);
        if (e.used == 0)
            continue;
        m_guideNames[row]->setText(FromField(e.name));
        m_guideSwatches[row]->SetColor(e.colour);
        ++row;
    }
    for (; row < kRows; ++row) {
        m_guideNames[row]->clear();
        m_guideSwatches[row]->ClearColor();
    }
}

void SeatLegends::ShowPage(int page)
{
    // Keeps m_page at 0 or 1, on which the first index in DrawPlayGuides depends.
    if (page != 0 && page != 1)
        return;
    m_page = page;
    DrawPlayGuides();
}

} // namespace trovell::ui
