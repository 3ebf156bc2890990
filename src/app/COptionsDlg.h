// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dialog 147 "オプション設定": the five display colours of the seat maps. The
// dialog works on a copy; only OK writes the colours back into the settings
// (in memory — the settings file is written when the program exits).

#include "model/Settings.h"

#include <QDialog>

class QPainter;
class QPushButton;
class QRect;

namespace trovell {

// The five samples, in the dialog's order.
enum class OptionSample { SeatName, SeatFrame, Select, MultiSelect, Sold };
constexpr int kOptionSampleCount = 5;

// Draws one colour sample. staticRect is the place of the sample's static in
// painter coordinates: the letter "A" sits 7 right of and 5 below its top-left
// corner; the frame, the fills and the line run from 4 pixels inside its left and
// top edges to 2 pixels beyond its right and bottom edges.
void PaintOptionSample(QPainter &painter, OptionSample kind, const QRect &staticRect,
                       ColorRef colour);
// The area PaintOptionSample draws for kind, for staticRect (the letter's cell
// for the seat name).
QRect OptionSampleArea(OptionSample kind, const QRect &staticRect);

class COptionsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit COptionsDlg(AppSettings &settings, QWidget *parent = nullptr);

    // The working copy.
    ColorRef WorkingColor(OptionSample kind) const;
    // "変更": the colour dialog with the working colour; a confirmed colour
    // becomes the working colour. The dialog is repainted either way.
    void ChangeColor(OptionSample kind);

    void accept() override;

    // Size of a sample's static in pixels.
    static QSize SampleStaticSize();

private:
    ColorRef &Working(OptionSample kind);

    AppSettings &m_settings;
    ColorRef m_seatNameColor = 0;
    ColorRef m_seatFrameColor = 0;
    ColorRef m_selectColor = 0;
    ColorRef m_multiSelectColor = 0;
    ColorRef m_soldColor = 0;
};

} // namespace trovell
