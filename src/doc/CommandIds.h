// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's command IDs. Menus, the toolbar, pop-up menus and panel buttons
// send these; the command table routes them to their owner.

namespace trovell::cmd {

// File
constexpr int FileNew = 57600;
constexpr int FileOpen = 57601;
constexpr int FileClose = 57602;
constexpr int FileSave = 57603;
constexpr int FilePageSetup = 57605;
constexpr int FilePrintSetup = 57606;
constexpr int FilePrint = 57607;
constexpr int FilePrintDirect = 57608;
constexpr int FilePrintPreview = 57609;
constexpr int AppExit = 57665;
constexpr int AppAbout = 57664;

// Edit
constexpr int EditClear = 57632;
constexpr int EditCopy = 57634;
constexpr int EditCut = 57635;
constexpr int EditPaste = 57637;
constexpr int EditUndo = 57643;
constexpr int EditRedo = 32900;  // our own: redo after undo
constexpr int DeleteKey = 32808; // the Delete key; no handler
constexpr int NextPane = 57680;
constexpr int PrevPane = 57681;

constexpr int SeatDelete = 32771;
constexpr int AisleBelow = 32778;
constexpr int AisleRightAll = 32790;
constexpr int AisleRightFloor = 32791;
constexpr int AisleRightBlock = 32792;
constexpr int SalesInput = 32803;
constexpr int SeatAdd = 32805;
constexpr int SeatEdit = 32807;       // pop-up menu
constexpr int SeatEditDetail = 32823; // Edit menu; the same command
constexpr int SeatMove = 32820;
constexpr int ListSalesInput = 32830;
constexpr int SalesTotals = 32834;
constexpr int SeatExtract = 32816;
constexpr int SeatSearch = 32901; // our own: focus the seat search field
// Tickets (our own): print and preview the tickets of the sold seats picked,
// the door's check-in window, the entered seats on the reservation map.
constexpr int TicketPrint = 32902;
constexpr int TicketPreview = 32903;
constexpr int CheckinWindow = 32904;
constexpr int ShowEntered = 32905;

// View
constexpr int ViewToolbar = 59392;
constexpr int ViewStatusBar = 59393;
constexpr int ShowSeatNumbers = 32783;
constexpr int ShowPlayGuides = 32784;
constexpr int ShowSeatTypes = 32785;
constexpr int Options = 32789;

// Mode
constexpr int ModeSeatCreation = 32786;
constexpr int ModePerformanceCreation = 32787;
constexpr int ModeReservation = 32788;
constexpr int ModeReservationList = 32809;
constexpr int ListToggleUnused = 32811; // switches to the reservation list

// Help
constexpr int Help = 32821;
constexpr int HelpKeyword = 32824;
constexpr int HelpHomePage = 32825;
constexpr int HelpScreens = 32826;

} // namespace trovell::cmd
