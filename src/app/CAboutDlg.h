// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The about box "Trovell のﾊﾞｰｼﾞｮﾝ情報": the program's icon, name and version.

#include <QDialog>
#include <QPixmap>

class QPainter;

namespace trovell {

// The program's icon, a stage with rows of seats before it, drawn into a square
// of size x size at the painter's origin (also into the scalable icon).
void PaintTrovellIcon(QPainter &painter, qreal size);
// The icon drawn at run time.
QPixmap TrovellIcon(int size);

// "Trovell Version x.y".
QString ProgramVersionText();

class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget *parent = nullptr);
};

} // namespace trovell
