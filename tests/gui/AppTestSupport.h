// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Support of the tests that run the whole program: a fresh temporary start
// folder, the scripted dialog seam and an application object started in it, and
// helpers that put halls and performances into its data folder.

#include "GuiTestSupport.h"
#include "doc/DocumentTestAccess.h"
#include "../core/SeatBuilders.h"

#include "app/CMainFrame.h"
#include "app/CTavikApp.h"
#include "doc/CTavikDoc.h"
#include "doc/CommandIds.h"
#include "doc/CommandTable.h"
#include "model/DataPaths.h"
#include "model/SeatTable.h"
#include "platform/ScriptedDialogs.h"
#include "model/ShiftJis.h"
#include "view/CTavikView.h"

#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <string>

namespace trovell::test {

class AppTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        CommandTable::Instance().Reset();
        ASSERT_TRUE(m_dir.isValid());
        m_dialogs = std::make_unique<ui::ScriptedDialogs>();
        m_app = std::make_unique<CTavikApp>();
    }

    void TearDown() override
    {
        m_app.reset();
        m_dialogs.reset();
        CommandTable::Instance().Reset();
    }

    // Starts the program in the temporary start folder: no splash, a normal
    // window, and (unless asked for) no start dialog.
    void Start(bool sendNewCommand = false, bool maximized = false)
    {
        CTavikApp::StartOptions options;
        options.startFolder = m_dir.path();
        options.showSplash = false;
        options.showMaximized = maximized;
        options.sendNewCommand = sendNewCommand;
        ASSERT_TRUE(m_app->InitInstance(options));
    }

    // The start folder, UTF-8, ending with "/".
    std::string StartFolder() const { return m_dir.path().toStdString() + "/"; }
    QString StartPath(const QString &relative) const { return m_dir.filePath(relative); }

    CTavikApp &App() { return *m_app; }
    CMainFrame *Frame() { return m_app->MainFrame(); }
    CTavikDoc *Doc() { return m_app->Document(); }
    CTavikView *View() { return m_app->View(); }
    ui::ScriptedDialogs &Dialogs() { return *m_dialogs; }

    // A seat at (x, y) on floor 1 in row rowNo, not selected, as the program
    // stores its seats.
    static SeatRecord MakeSeat(int rowNo, int seatNo, int x, int y, int floor = 1)
    {
        return Seat(floor, rowNo, seatNo, x, y, "", "");
    }

    // Writes a hall of rows x seats (10 units apart) into the hall folder.
    void WriteHall(const char *utf8Name, int rows, int seatsPerRow)
    {
        SeatTable t;
        HallHeader h;
        t.GetHeader(h);
        SetText(h.hallName, sjis::Text(utf8Name));
        t.SetHeader(h);
        for (int r = 0; r < rows; ++r)
            for (int s = 0; s < seatsPerRow; ++s) {
                SeatRecord seat = MakeSeat(r + 1, s + 1, s * 10, r * 10);
                t.AddSeat(&seat);
            }
        std::filesystem::create_directories(HallFolderPath(StartFolder()));
        ASSERT_EQ(t.SaveFile(HallFilePath(StartFolder(), sjis::Text(utf8Name))), 0);
    }

    // Writes a performance of the hall "大ホール" named name, on 2004-05-18 at
    // 18:30, with seats seats; the first untypedSeats of them have no seat type.
    void WritePerformance(const char *name, int seats, int untypedSeats = 0)
    {
        SeatTable t;
        const HallHeader h = SetPerformanceHeader(t, "大ホール", name);
        for (int i = 0; i < seats; ++i) {
            SeatRecord s = MakeSeat(1, i + 1, i * 10, 0);
            s.seatType = i < untypedSeats ? -1 : 0;
            t.AddSeat(&s);
        }
        const std::string key = PerformanceKey(h);
        std::filesystem::create_directories(PerformanceFolderPath(StartFolder(), key));
        ASSERT_EQ(t.SaveFile(PerformanceFilePath(StartFolder(), key)), 0);
    }

    // Gives the open document one unsaved change.
    void MakeChange()
    {
        SeatRecord seat = MakeSeat(1, 1, 0, 0);
        SeatTable &t = DocumentTestAccess::Seats(*Doc());
        t.AddSeat(&seat);
        t.RecordUndo(t.GetCount() - 1, UndoGroup::None, UndoKind::Inserted);
        ASSERT_TRUE(Doc()->IsModified());
    }

    // Runs the Save command with its question answered Yes; only the dialogs
    // of this save stay in the records.
    void SaveAnsweringYes()
    {
        Dialogs().ClearRecords();
        Dialogs().QueueAnswer(ui::Answer::Yes);
        CommandTable::Instance().Run(cmd::FileSave);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ui::ScriptedDialogs> m_dialogs;
    std::unique_ptr<CTavikApp> m_app;
};

} // namespace trovell::test
