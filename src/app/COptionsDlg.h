// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dialog 147 "オプション設定": the five display colours of the seat maps, and
// where the halls and performances are kept: the data folder's files or a
// database, named by a service of pg_service.conf or a connection string,
// with a button that tests the connection. The dialog works on a copy; only
// OK writes the colours and the place back into the settings (in memory — the
// settings file is written when the program exits).

#include "model/Settings.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <thread>

class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRadioButton;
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
    ~COptionsDlg() override; // waits for a connection test still trying

    // The working copy.
    ColorRef WorkingColor(OptionSample kind) const;
    // "変更": the colour dialog with the working colour; a confirmed colour
    // becomes the working colour. The dialog is repainted either way.
    void ChangeColor(OptionSample kind);

    // The place chosen: the database (true) or the folder, and the connection
    // text the controls give ("service=NAME" for a service name; "" none).
    bool UsesDatabase() const;
    std::string ConnectionText() const;
    // "接続テスト": checks the text, connects, and says what it found. The
    // attempt runs beside the dialog, which shows that it waits (a server that
    // does not answer is given up after kTestSeconds) and can stop waiting.
    void TestConnection();
    static constexpr int kTestSeconds = 10;

    // Called by OK with the place chosen, before anything is written back
    // (the settings still say the place before): false with *problem (UTF-8)
    // keeps the dialog open and the settings as they were. Without it OK only
    // keeps the choice.
    using PlaceChange =
        std::function<bool(bool useDatabase, const std::string &connection, std::string *problem)>;
    void SetPlaceChange(PlaceChange change) { m_placeChange = std::move(change); }

    // OK: a database choice needs a usable connection text (never one with a
    // password); the dialog stays open with a message otherwise.
    void accept() override;

    // Size of a sample's static in pixels.
    static QSize SampleStaticSize();

private:
    ColorRef &Working(OptionSample kind);
    QWidget *makePlaceGroup();
    void updatePlaceControls();

    AppSettings &m_settings;
    ColorRef m_seatNameColor = 0;
    ColorRef m_seatFrameColor = 0;
    ColorRef m_selectColor = 0;
    ColorRef m_multiSelectColor = 0;
    ColorRef m_soldColor = 0;
    PlaceChange m_placeChange;
    std::thread m_probe; // the connection test's attempt, joined before the next
    QRadioButton *m_folder = nullptr;
    QRadioButton *m_database = nullptr;
    QRadioButton *m_byService = nullptr;
    QRadioButton *m_byString = nullptr;
    QLineEdit *m_service = nullptr;
    QLineEdit *m_string = nullptr;
    QPushButton *m_test = nullptr;
};

} // namespace trovell
