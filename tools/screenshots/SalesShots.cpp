// SPDX-License-Identifier: GPL-3.0-or-later
#include "SalesShots.h"
#include "doc/DocumentTestAccess.h"

#include "ShotSession.h"
#include "app/CMainFrame.h"
#include "doc/CTavikDoc.h"
#include "doc/CommandIds.h"
#include "doc/CommandTable.h"
#include "doc/UpdateHint.h"
#include "model/FileIo.h"
#include "model/SalesDate.h"
#include "model/ShiftJis.h"
#include "platform/ScriptedDialogs.h"
#include "sales/CEntryInputDlg.h"
#include "sales/CExtractDlg.h"
#include "sales/ReservationListView.h"
#include "sales/CMergeConflictDlg.h"
#include "sales/CSalesTotalsDlg.h"
#include "sales/ReservationListPanel.h"
#include "view/CTavikView.h"
#include "model/EditMode.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>

#include <filesystem>

namespace trovell {

namespace {

// Gives the open performance's sold seats their dates, payments and names, and
// the folder it was opened from a "TOTAL.CSV" with a few entries (the totals
// are read from there, whatever name its header now carries).
bool PrepareSales(ShotSession &s)
{
    CTavikDoc *doc = s.Doc();
    SeatTable &t = DocumentTestAccess::Seats(*doc);
    for (int i = 0; i < t.GetCount(); ++i) {
        // Works on a copy and stores it with PutSeat. Seats without a reservation are left as they
        // are.
        SeatRecord seat = t.SeatAt(i);
        if (seat.reservationMethod == ReservationNone)
            continue;
        // The values follow from the index, so each run gives the same pictures. Index 30 is
        // reserved on 1 + 30 % 28 = 3 June; the day never passes 28.
        seat.reservationDate = EncodeSalesDate({2025, 6, 1 + i % 28});
        seat.paymentMethod = i % 3 == 0 ? PaymentNone : PaymentTransfer;
        // An unpaid seat gets date 0 and paid 0, so the three payment fields agree. Index 16 is
        // paid by transfer, as 16 % 3 is 1, on 1 + 16 % 14 = 3 July; index 15 is unpaid.
        seat.paymentDate = seat.paymentMethod ? EncodeSalesDate({2025, 7, 1 + i % 14}) : 0;
        seat.paid = seat.paymentMethod ? 1 : 0;
        seat.deliveryMethod = i % 2 ? DeliveryOther : DeliveryNone;
        SetText(seat.enteredBy, sjis::Text(i % 2 ? "山田" : "佐藤花子"));
        t.PutSeat(seat, i, 0);
    }
    // Leaves no undo steps from this setup, so a later undo cannot take the sample sales back.
    t.ClearUndo();
    const std::string folder = doc->OpenFiles(true).entriesFolder;
    std::error_code ec;
    // An error here is not examined on its own, because writing the file then fails and gives the
    // result. The error_code overload reports through ec instead of throwing.
    std::filesystem::create_directories(folder, ec);
    // The empty test comes first: without a folder the path would become "/TOTAL.CSV" in the root
    // directory.
    return !folder.empty() &&
           WriteFileAtomically(folder + "/TOTAL.CSV",
                               sjis::Text("収入:\r\n協賛金,100000,商店会\r\nパンフレット販売,42000,"
                                          "120部\r\n支出:\r\n会場費,180000,\r\n出演料,"
                                          "300000,4名\r\n収入印紙,400,領収書\r\n"));
}

// The reservation list of those sales with the payment method's drop-down list
// open on the first sold seat.
void ShotReservationList(ShotSession &s)
{
    s.View()->SetMode(ReservationList);
    s.Doc()->UpdateTitle();
    s.Doc()->UpdateAllViews(UpdateHint::Reload);
    auto *list = qobject_cast<ReservationListPanel *>(s.View()->Panel(ReservationList));
    const SeatTable &t = s.Doc()->Seats();
    int sold = -1;
    // The loop condition ends the search at the first sold seat.
    for (int i = 0; i < t.GetCount() && sold < 0; ++i)
        if (t.SeatAt(i).reservationMethod != ReservationNone)
            sold = i;
    s.Check(list && sold >= 0, QStringLiteral("the list has no sold seat to edit"));
    if (!list || sold < 0)
        return;
    // The list's rows are not the seat table's indexes, so the seat is brought into the list first
    // and RowOfSeat then gives its row.
    list->ShowSeatRow(sold);
    ReservationListView *grid = list->List();
    grid->SetCurrentCell(list->RowOfSeat(sold), ListPaymentMethod);
    grid->EnsureVisible(list->RowOfSeat(sold), ListPaymentMethod);
    s.Settle();
    // Emits the grid's own signal instead of sending mouse events. The cell was made current,
    // scrolled into view and settled before this, so the drop-down opens at its final place.
    emit grid->cellDoubleClicked(list->RowOfSeat(sold), ListPaymentMethod);
    s.Check(list->DropList()->isVisible(), QStringLiteral("the list's drop-down did not open"));
    s.Grab(s.Frame(), QStringLiteral("reservation-list-editor"));
    // Closes the drop-down without a choice before the mode changes, so the seat keeps its payment
    // method.
    list->CancelEditors();
    s.View()->SetMode(Reservation);
}

// The dialog of a save that met another window's save of the same seats: one
// seat sold in both windows, one whose memo both changed.
void ShotMergeConflict(ShotSession &s)
{
    // Builds one side's text for a seat, with the fields that both sides share fixed. The
    // four-argument arg() fills all places in one pass, so a "%" in a memo is not taken for a
    // place marker.
    auto lines = [](const QString &method, const QString &date, const QString &name,
                    const QString &memo) {
        return QStringLiteral("席種: S席\nプレイガイド: プレイガイド指定なし\n予約方法: %1\n"
                              "予約日: %2\n入金方法: 未入金\n入金日: なし\n"
                              "受渡方法: 未渡し\n入力者名: %3\nメモ: %4")
            .arg(method, date, name, memo);
    };
    // The rows are written by hand, so the picture needs no second window and no real save. The
    // first seat differs in method and clerk, the second only in its memo, and the marks below
    // follow those differences.
    std::vector<MergeConflictRow> rows(2);
    rows[0] = {QStringLiteral("座席"),
               QStringLiteral("1"),
               QStringLiteral("D"),
               QStringLiteral("8"),
               lines(QStringLiteral("電話"), QStringLiteral("2025/06/10"), QStringLiteral("受付B"),
                     QString()),
               lines(QStringLiteral("直接"), QStringLiteral("2025/06/10"), QStringLiteral("受付A"),
                     QString()),
               true};
    rows[1] = {QStringLiteral("座席"),
               QStringLiteral("1"),
               QStringLiteral("D"),
               QStringLiteral("9"),
               lines(QStringLiteral("電話"), QStringLiteral("2025/06/03"), QStringLiteral("山田"),
                     QStringLiteral("車椅子のお客様")),
               lines(QStringLiteral("電話"), QStringLiteral("2025/06/03"), QStringLiteral("山田"),
                     QStringLiteral("通路側を希望")),
               false};
    // The fields that differ are marked, as the save marks them.
    for (QString *text : {&rows[0].theirs, &rows[0].mine})
        text->replace(QStringLiteral("予約方法"), QStringLiteral("＊予約方法"))
            .replace(QStringLiteral("入力者名"), QStringLiteral("＊入力者名"));
    for (QString *text : {&rows[1].theirs, &rows[1].mine})
        text->replace(QStringLiteral("メモ"), QStringLiteral("＊メモ"));
    // Shown with show() and not run modally, so no queued answer is needed. The dialog goes away
    // when the function returns, after the picture.
    CMergeConflictDlg dlg(rows, s.Frame());
    dlg.show();
    s.Grab(&dlg, QStringLiteral("merge-conflict"));
}

} // namespace

void TakeSalesShots(ShotSession &s)
{
    s.View()->SetMode(Reservation);
    s.Check(PrepareSales(s), QStringLiteral("the sales of the totals could not be set up"));
    // Both flags outlive the dialogs that set them, because the command returns only once the
    // totals dialog has closed. They tell a dialog that never opened, or one of the wrong type,
    // from a good run.
    bool shown = false;
    bool entryShown = false;
    s.GrabNextDialog(QStringLiteral("sales-totals"), [&s, &shown, &entryShown](QDialog *dlg) {
        auto *totals = qobject_cast<CSalesTotalsDlg *>(dlg);
        if (!totals)
            return int(QDialog::Rejected);
        shown = true;
        // The entry dialog as "編集" opens it for the second expense.
        totals->SetCurrentExpenseRow(2);
        // Queued from inside the totals dialog's answer, because the entry dialog opens on top of
        // it when the button below is clicked. Both are rejected, which leaves the entries
        // unchanged.
        s.GrabNextDialog(QStringLiteral("entry-input"), [&entryShown](QDialog *entry) {
            entryShown = qobject_cast<CEntryInputDlg *>(entry) != nullptr;
            return int(QDialog::Rejected);
        });
        totals->Button(1179)->click();
        return int(QDialog::Rejected);
    });
    CommandTable::Instance().Run(cmd::SalesTotals);
    s.Check(shown, QStringLiteral("the totals dialog did not open"));
    s.Check(entryShown, QStringLiteral("the entry dialog did not open for the second expense"));

    ShotReservationList(s);

    // The list of the phone reservations not yet paid: the extraction dialog
    // with its boxes ticked, then the list it leaves.
    s.View()->SetMode(ReservationList);
    // The views are reloaded so that the list shows the current sales before the extraction is
    // applied to it.
    s.Doc()->UpdateTitle();
    s.Doc()->UpdateAllViews(UpdateHint::Reload);
    bool extracted = false;
    s.Dialogs().QueueDialog([&s, &extracted](QDialog *dlg) {
        auto *extract = qobject_cast<CExtractDlg *>(dlg);
        if (!extract)
            return int(QDialog::Rejected);
        for (int id : {1239, 1244}) // 電話, 未入金
            qobject_cast<QAbstractButton *>(extract->Control(id))->setChecked(true);
        // Pictured after the boxes are ticked and before accept() closes the dialog.
        s.Grab(extract, QStringLiteral("extract"));
        extracted = true;
        // Accepted, unlike the totals dialogs, because the next picture shows the list that the
        // extraction leaves.
        extract->accept();
        return extract->result();
    });
    CommandTable::Instance().Run(cmd::SeatExtract);
    s.Check(extracted, QStringLiteral("the extraction dialog did not open"));
    s.Grab(s.Frame(), QStringLiteral("list-extracted"));
    s.View()->SetMode(Reservation);

    ShotMergeConflict(s);
}

} // namespace trovell
