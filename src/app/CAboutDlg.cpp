// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CAboutDlg.h"
#include "platform/ControlId.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace trovell {

// Draws the program's icon from vector shapes and builds the about dialog that shows it. The
// painting function works on whatever painter it is given and puts that painter's state back
// afterwards. The pixmap function runs it on a transparent square, which the dialog asks for
// twice: 48 pixels for its picture and 32 for its window icon.
void PaintTrovellIcon(QPainter &p, qreal size)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 32 × 32 grid and scaled.
    p.scale(size / 32.0, size / 32.0);

    QLinearGradient back(0, 0, 0, 32);
    back.setColorAt(0, QColor(40, 52, 110));
    back.setColorAt(1, QColor(18, 22, 52));
    // No later shape sets a pen, so this one call keeps outlines off the whole drawing.
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 6, 6);

    // The stage: a gold apron under a red curtain.
    QPainterPath stage;
    stage.moveTo(5, 5);
    stage.lineTo(27, 5);
    stage.lineTo(27, 10);
    stage.quadTo(16, 14, 5, 10);
    stage.closeSubpath();
    p.setBrush(QColor(236, 188, 72));
    p.drawPath(stage);
    p.setBrush(QColor(196, 40, 52));
    p.drawRect(QRectF(5, 3.5, 22, 3));

    // Three rows of seats, each row a little wider, one seat sold (red).
    const int seats[3] = {4, 5, 6};
    for (int row = 0; row < 3; ++row) {
        const double y = 15.5 + row * 5.0;
        const double pitch = 4.2;
        // Centres the row on x = 16: four seats start at 16 - 3 * 4.2 / 2 = 9.7 and end at 22.3;
        // six run from 5.5 to 26.5.
        const double x0 = 16 - (seats[row] - 1) * pitch / 2;
        for (int s = 0; s < seats[row]; ++s) {
            // The sold seat is the middle one of the five in the second row, which lands exactly
            // on the centre line.
            const bool sold = row == 1 && s == 2;
            p.setBrush(sold ? QColor(220, 70, 70) : QColor(230, 234, 245));
            p.drawRoundedRect(QRectF(x0 + s * pitch - 1.6, y, 3.2, 3.4), 1, 1);
        }
    }
    p.restore();
}

QPixmap TrovellIcon(int size)
{
    QPixmap pm(size, size);
    // A new pixmap holds undefined pixels, and the icon's rounded corners leave some unpainted, so
    // they must be cleared first.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    PaintTrovellIcon(p, size);
    return pm;
}

QString ProgramVersionText()
{
    return QStringLiteral("Trovell Version ") + QStringLiteral(TROVELL_VERSION);
}

CAboutDlg::CAboutDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(QStringLiteral("Trovell のﾊﾞｰｼﾞｮﾝ情報"));

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    icon->setPixmap(TrovellIcon(48));
    icon->setAlignment(Qt::AlignTop);

    auto *name = new QLabel(ProgramVersionText(), this);
    name->setObjectName(QStringLiteral("aboutVersion"));
    auto *what = new QLabel(QStringLiteral("ホール座席・公演チケット管理"), this);
    auto *maker = new QLabel(QStringLiteral("Copyright (C) Orvanta"), this);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("buttonOk"));
    ui::SetControlId(ok, ui::kOkId);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(what);
    texts->addWidget(maker);
    texts->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    top->addSpacing(12);
    auto *okColumn = new QVBoxLayout;
    okColumn->addWidget(ok);
    okColumn->addStretch();
    top->addLayout(okColumn);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The dialog takes the size its contents ask for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setWindowIcon(QIcon(TrovellIcon(32)));
}

} // namespace trovell
