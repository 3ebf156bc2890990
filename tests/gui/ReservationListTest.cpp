// SPDX-License-Identifier: GPL-3.0-or-later
// The reservation list: its rows for a sold performance, the selection rules,
// the three editors and what they write, the clear command, the pop-up menu,
// undo, and a save that keeps an edit still open.

#include "AppTestSupport.h"
#include "doc/DocumentTestAccess.h"

#include "../core/SalesFixture.h"
#include "model/ReservationRows.h"
#include "model/SalesCodes.h"
#include "model/SalesInput.h"
#include "render/UiText.h"
#include "sales/CExtractDlg.h"
#include "sales/CMergeConflictDlg.h"
#include "sales/CSalesInputDlg.h"
#include "sales/ReservationListModel.h"
#include "sales/ReservationListPanel.h"
#include "sales/ReservationListView.h"
#include "view/TicketPrinting.h"
#include "view/ViewPrinter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTableWidget>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <functional>
#include <vector>

namespace trovell::test {
namespace {

namespace fs = std::filesystem;
using namespace Qt::StringLiterals;

// Drives the reservation list of a sold performance with mouse, key and wheel events and scripted
// dialogs, and checks the grid's text against the stored seat records and the undo count. The
// fixture gives every test its own copy of the performance folder, opens it in the running program
// and sets a fixed today. Edits go from a cell to an editor laid over it, then to the seat record,
// and back into the grid. In the full list a seat's row is its index + 2, because row 0 holds the
// titles and row 1 is hidden; after an extraction, column 0 tells which seat a row shows.
const char *const kKey = "冬の演奏会_202612241830";
// Fixed, so that dates filled in by an edit can be checked exactly: choosing a method for an
// unsold seat must give 2026/12/18 whenever the test runs.
const CalendarDate kToday{2026, 12, 18};

class ReservationListTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Start();
        const std::string folder = PerformanceFolderPath(StartFolder(), sjis::Text(kKey));
        // Only the parent is created here; fs::copy makes the performance folder itself and puts
        // the fixture's files straight into it.
        fs::create_directories(fs::path(folder).parent_path());
        fs::copy(SoldFolder(), folder);
        // Copied files keep the permissions of their source, so a read-only fixture would give a
        // performance that the save test could not write.
        for (const auto &e : fs::directory_iterator(folder))
            fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
        Frame()->resize(1500, 800);
        Frame()->show();
        Open();
    }

    void Open()
    {
        View()->SetMode(ReservationList);
        DocumentTestAccess::Seats(*Doc()).RemoveAllSeats();
        ASSERT_EQ(Doc()->OpenPerformance(sjis::Text(kKey)), 0);
        Doc()->UpdateAllViews(UpdateHint::Reload);
        List()->SetToday(kToday);
        QApplication::processEvents();
    }

    ReservationListPanel *List()
    {
        return qobject_cast<ReservationListPanel *>(View()->Panel(ReservationList));
    }
    // The list's rows as these tests number them: 0 the title row, the seat
    // rows from 2 on (seat i at i + 2 while every seat is listed), 1 for no
    // seat row.
    ReservationListView *ListView() { return List()->List(); }
    int GridRows() { return List()->Model()->rowCount() + 2; }
    int Row()
    {
        const int row = ListView()->CurrentRow();
        return row < 0 ? 1 : row + 2;
    }
    int Col() { return ListView()->CurrentColumn(); }
    QString CellText(int row, int col)
    {
        return List()->Model()->CellText(row == 0 ? -1 : row - 2, col);
    }
    // A cell's rectangle in the list view's own pixels.
    QRect CellRectAt(int row, int col) { return ListView()->CellRect(row - 2, col); }
    SeatRecord SeatOf(int index)
    {
        SeatRecord s;
        Doc()->Seats().GetSeat(index, s);
        return s;
    }

    void Press(int row, int col, bool twice, Qt::MouseButton button = Qt::LeftButton)
    {
        QPoint at;
        if (row > 0) {
            ListView()->EnsureVisible(row - 2, col);
            at = CellRectAt(row, col).center();
        } else {
            QTableView *view = col < ReservationListView::kFixedColumns ? ListView()->FixedView()
                                                                        : ListView()->View();
            QHeaderView *titles = view->horizontalHeader();
            at = titles->viewport()->mapTo(
                ListView(), QPoint(titles->sectionViewportPosition(col) + 4, titles->height() / 2));
        }
        QWidget *target = ListView()->childAt(at);
        ASSERT_TRUE(target) << row << "," << col;
        const QPoint p = target->mapFrom(ListView(), at);
        if (twice)
            QTest::mouseDClick(target, button, Qt::NoModifier, p);
        else
            QTest::mouseClick(target, button, Qt::NoModifier, p);
        QApplication::processEvents();
    }
    // Double-clicks the cell of a seat's row (row = seat + 2).
    void OpenCell(int seat, int col) { Press(seat + 2, col, true); }
    // Chooses a label in the open drop-down list, as picking it does.
    void Choose(const QString &label)
    {
        QComboBox *list = List()->DropList();
        ASSERT_TRUE(list->isVisible());
        const int i = list->findText(label);
        ASSERT_GE(i, 0) << label.toStdString();
        list->setCurrentIndex(i);
        emit list->activated(i);
        QApplication::processEvents();
    }
    bool AnyEditorOpen()
    {
        return List()->DatePicker()->isVisible() || List()->DropList()->isVisible() ||
               List()->EditBox()->isVisible();
    }
    // Types into the open edit box and commits it with Enter.
    void TypeAndEnter(const QString &text)
    {
        QLineEdit *edit = List()->EditBox();
        ASSERT_TRUE(edit->isVisible());
        TypeInto(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    }
    static QString L(const std::string &sjis) { return ui::FromSjis(sjis); }
};

TEST_F(ReservationListTest, TheSoldPerformanceShowsTheExpectedRowsAsTheCommandLineDoes)
{
    const auto expected = ExpectedListRows();
    ASSERT_EQ(GridRows(), int(expected.size()) + 2);
    EXPECT_TRUE(ListView()->isVisible());
    EXPECT_EQ(ListView()->ColumnWidth(0), 0);
    // Floor, row and seat stay in place while the other columns scroll.
    for (int c = 1; c < kListColumnCount; ++c) {
        EXPECT_EQ(ListView()->FixedView()->isColumnHidden(c), c >= 4) << c;
        EXPECT_EQ(ListView()->ColumnWidth(c), ListColumnWidthTwips(c) / 15) << c;
    }
    EXPECT_EQ(CellText(0, 10), Utf("入金方法"));
    for (size_t i = 0; i < expected.size(); ++i)
        for (int c = 0; c < kListColumnCount; ++c)
            EXPECT_EQ(CellText(int(i) + 2, c).toStdString(), expected[i][size_t(c)])
                << "seat " << i << " column " << c;
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(Col(), 4);
    const ReservationListModel *model = List()->Model();
    EXPECT_EQ(
        model->data(model->index(3, ListAmount), Qt::TextAlignmentRole).value<Qt::Alignment>(),
        Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(model->data(model->index(3, 7), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignHCenter | Qt::AlignBottom);

    // trovell-cli list shows the same rows.
    QProcess cli;
    cli.start(QString::fromUtf8(TROVELL_CLI),
              {QStringLiteral("list"),
               QString::fromStdString(PerformanceFilePath(StartFolder(), sjis::Text(kKey)))});
    ASSERT_TRUE(cli.waitForFinished(20000));
    EXPECT_EQ(cli.exitCode(), 0);
    const QJsonArray rows = QJsonDocument::fromJson(cli.readAllStandardOutput()).array();
    ASSERT_EQ(rows.size(), qsizetype(expected.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kListColumnCount; ++c)
            EXPECT_EQ(rows[r].toArray()[c].toString(), CellText(r + 2, c)) << r << "," << c;
}

TEST_F(ReservationListTest, TheReservationMethodFillsAndEmptiesTheDates)
{
    // Seat 2 is unsold.
    OpenCell(2, ListReservationMethod);
    ASSERT_TRUE(List()->DropList()->isVisible());
    EXPECT_EQ(List()->DropList()->count(), 7);
    EXPECT_EQ(List()->DropList()->currentText(), Utf("未販売"));
    const int undo = Doc()->Seats().GetUndoCount();
    Choose(Utf("電話"));
    EXPECT_FALSE(AnyEditorOpen());
    EXPECT_EQ(SeatOf(2).reservationMethod, int(ReservationPhone));
    EXPECT_EQ(SeatOf(2).reservationDate, EncodeSalesDate(kToday));
    EXPECT_EQ(CellText(4, ListReservationDate), QStringLiteral("2026/12/18"));
    EXPECT_EQ(Doc()->Seats().GetUndoCount(), undo + 1);
    EXPECT_EQ(Row(), 4); // the edited cell stays current
    EXPECT_EQ(Col(), ListReservationMethod);

    // Seat 1 is sold, paid and handed over; back to unsold resets it all.
    OpenCell(1, ListReservationMethod);
    EXPECT_EQ(List()->DropList()->currentText(), Utf("電話"));
    Choose(Utf("未販売"));
    const SeatRecord s = SeatOf(1);
    EXPECT_EQ(s.reservationMethod, 0);
    EXPECT_EQ(s.reservationDate, -1);
    EXPECT_EQ(s.paymentDate, 0);
    EXPECT_EQ(s.paymentMethod, 0);
    EXPECT_EQ(s.deliveryMethod, 0);
    EXPECT_EQ(CellText(3, ListDeliveryMethod), Utf("未渡し"));
    EXPECT_EQ(CellText(3, ListPaymentMethod), Utf("未入金"));
    EXPECT_EQ(CellText(3, ListPaid), QString());
    EXPECT_EQ(CellText(3, ListMemo), Utf("車椅子"));
}

TEST_F(ReservationListTest, StepsThroughTheClosedListWaitForEnterOrLeaving)
{
    // The arrow keys, a typed letter and the wheel move the closed list's item
    // without choosing it: only Enter (or leaving the list) writes the seat.
    struct Case
    {
        std::vector<Qt::Key> keys;
        int wheelSteps; // negative: turned towards the user
        QString chosen;
        int code;
    };
    const Case cases[] = {
        {{Qt::Key_Down, Qt::Key_Down}, 0, Utf("電話"), ReservationPhone},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 0, Utf("電話"), ReservationPhone},
        {{Qt::Key_End}, 0, Utf("その他"), ReservationOther},
        {{Qt::Key_F}, 0, QStringLiteral("FAX"), ReservationFax},
        {{}, -2, Utf("電話"), ReservationPhone},
    };
    std::vector<int> unsold; // one unsold seat per case
    for (int i = 0; i < Doc()->Seats().GetCount(); ++i)
        if (SeatOf(i).reservationMethod == ReservationNone)
            unsold.push_back(i);
    ASSERT_GE(unsold.size(), std::size(cases));
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case &c = cases[n];
        const int seat = unsold[n];
        const int undo = Doc()->Seats().GetUndoCount();
        OpenCell(seat, ListReservationMethod);
        QComboBox *list = List()->DropList();
        ASSERT_TRUE(list->isVisible());
        for (Qt::Key key : c.keys)
            QTest::keyClick(list, key);
        for (int i = 0; i < std::abs(c.wheelSteps); ++i) {
            const QPoint at = list->rect().center();
            QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(),
                              QPoint(0, c.wheelSteps < 0 ? -120 : 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(list, &wheel);
        }
        QApplication::processEvents();
        EXPECT_TRUE(list->isVisible()) << c.chosen.toStdString();
        EXPECT_EQ(list->currentText(), c.chosen);
        EXPECT_EQ(SeatOf(seat).reservationMethod, ReservationNone) << c.chosen.toStdString();
        EXPECT_EQ(Doc()->Seats().GetUndoCount(), undo);
        QTest::keyClick(list, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(AnyEditorOpen());
        EXPECT_EQ(SeatOf(seat).reservationMethod, c.code) << c.chosen.toStdString();
        EXPECT_EQ(CellText(seat + 2, ListReservationMethod), c.chosen);
        EXPECT_EQ(Doc()->Seats().GetUndoCount(), undo + 1);
    }
}

TEST_F(ReservationListTest, TheWheelStepsTenRowsAndTheFixedColumnsStayWhileTheOthersScroll)
{
    // A list of about ten rows and half its columns.
    ListView()->resize(500, 220);
    QApplication::processEvents();
    QWidget *rows = ListView()->View()->viewport();
    auto turn = [rows](int angle) {
        const QPoint at = rows->rect().center();
        QWheelEvent wheel(at, rows->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(rows, &wheel);
        QApplication::processEvents();
    };
    ASSERT_EQ(ListView()->TopRow(), 0);
    turn(-120);
    EXPECT_EQ(ListView()->TopRow(), 10);
    turn(120);
    turn(120);
    EXPECT_EQ(ListView()->TopRow(), 0);

    // An open editor moves with its cell.
    OpenCell(12, ListMemo);
    ASSERT_TRUE(List()->EditBox()->isVisible());
    turn(-120);
    const QRect cell = CellRectAt(14, ListMemo).translated(ListView()->pos());
    EXPECT_LE(std::abs(List()->EditBox()->geometry().top() - cell.top()), 2);
    List()->CancelEditors();

    // Sideways, floor, row and seat stay where they are.
    QScrollBar *across = ListView()->View()->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    across->setValue(0);
    QApplication::processEvents();
    const QRect floor = CellRectAt(12, ListFloor);
    const QRect memo = CellRectAt(12, ListMemo);
    across->setValue(across->maximum());
    QApplication::processEvents();
    EXPECT_EQ(CellRectAt(12, ListFloor), floor);
    EXPECT_LT(CellRectAt(12, ListMemo).left(), memo.left());
}

TEST_F(ReservationListTest, AnUnsoldRowOpensOnlyItsMethodNameAndMemo)
{
    struct Case
    {
        int col;
        bool opens;
    };
    const Case cases[] = {
        {ListReservationDate, false},  {ListDeliveryMethod, false}, {ListPaymentMethod, false},
        {ListPaymentDate, false},      {ListSeatType, false},       {ListPaid, false},
        {ListReservationMethod, true}, {ListEnteredBy, true},       {ListMemo, true},
    };
    for (const Case &c : cases) {
        OpenCell(2, c.col);
        EXPECT_EQ(AnyEditorOpen(), c.opens) << c.col;
        List()->CancelEditors();
    }
    // On a sold row the dates open a picker set to the cell's date.
    OpenCell(1, ListReservationDate);
    ASSERT_TRUE(List()->DatePicker()->isVisible());
    EXPECT_EQ(List()->DatePicker()->date(), QDate(2026, 12, 2));
    // The editor lies over its cell.
    const QRect cell = CellRectAt(3, ListReservationDate).translated(ListView()->pos());
    EXPECT_LE(std::abs(List()->DatePicker()->geometry().left() - cell.left()), 2);
    EXPECT_LE(std::abs(List()->DatePicker()->geometry().top() - cell.top()), 2);
    EXPECT_TRUE(Dialogs().Messages().empty());
}

TEST_F(ReservationListTest, DatesAndPayOnTheDay)
{
    // A new reservation date through the picker.
    OpenCell(1, ListReservationDate);
    List()->DatePicker()->setDate(QDate(2026, 11, 30));
    QTest::keyClick(List()->DatePicker(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(SeatOf(1).reservationDate, EncodeSalesDate({2026, 11, 30}));
    EXPECT_EQ(CellText(3, ListReservationDate), QStringLiteral("2026/11/30"));
    // A day picked in the calendar commits the picker when the calendar closes.
    OpenCell(1, ListReservationDate);
    EXPECT_EQ(List()->DatePicker()->date(), QDate(2026, 11, 30));
    List()->DatePicker()->setDate(QDate(2026, 10, 3));
    emit List()->DatePicker()->calendarWidget()->clicked(QDate(2026, 10, 3));
    QApplication::processEvents();
    EXPECT_FALSE(AnyEditorOpen());
    EXPECT_EQ(SeatOf(1).reservationDate, EncodeSalesDate({2026, 10, 3}));
    // The same day again writes nothing.
    const int undo = Doc()->Seats().GetUndoCount();
    OpenCell(1, ListReservationDate);
    QTest::keyClick(List()->DatePicker(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Doc()->Seats().GetUndoCount(), undo);

    // Pay on the day: not paid, no date, no mark.
    OpenCell(1, ListPaymentMethod);
    Choose(Utf("当日窓口(支払い予定）"));
    SeatRecord s = SeatOf(1);
    EXPECT_EQ(s.paymentMethod, int(PaymentAtBoxOffice));
    EXPECT_EQ(s.paid, 0);
    EXPECT_EQ(s.paymentDate, 0);
    EXPECT_EQ(CellText(3, ListPaymentDate), QString());
    EXPECT_EQ(CellText(3, ListPaid), QString());
    // ... and its payment date does not open.
    OpenCell(1, ListPaymentDate);
    EXPECT_FALSE(AnyEditorOpen());

    // Paid by transfer: today's date and "○".
    OpenCell(1, ListPaymentMethod);
    Choose(Utf("銀行、郵便振替"));
    s = SeatOf(1);
    EXPECT_EQ(s.paid, 1);
    EXPECT_EQ(s.paymentDate, EncodeSalesDate(kToday));
    EXPECT_EQ(CellText(3, ListPaid), Utf("○"));
    // The handing-over list offers the list's own labels.
    OpenCell(1, ListDeliveryMethod);
    EXPECT_EQ(List()->DropList()->itemText(3), Utf("その他"));
    Choose(Utf("その他"));
    EXPECT_EQ(SeatOf(1).deliveryMethod, int(DeliveryOther));
}

TEST_F(ReservationListTest, TheEditBoxKeepsWhatFitsAndEscapeLeavesTheCell)
{
    OpenCell(1, ListMemo);
    EXPECT_EQ(List()->EditBox()->text(), Utf("車椅子"));
    QString sixty;
    for (int i = 0; i < 60; ++i)
        sixty += Utf("字");
    TypeInto(List()->EditBox(), sixty);
    EXPECT_EQ(List()->EditBox()->text(), sixty.left(50)); // the user sees what is kept
    QTest::keyClick(List()->EditBox(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ui::FromField(SeatOf(1).memo), sixty.left(50));

    OpenCell(1, ListEnteredBy);
    TypeInto(List()->EditBox(), QString(300, QLatin1Char('n')));
    EXPECT_EQ(List()->EditBox()->text().size(), 255);
    const int undo = Doc()->Seats().GetUndoCount();
    QTest::keyClick(List()->EditBox(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(AnyEditorOpen());
    EXPECT_EQ(Doc()->Seats().GetUndoCount(), undo);
    EXPECT_EQ(ui::FromField(SeatOf(1).enteredBy), Utf("窓口A"));

    // Leaving the edit for another cell commits it.
    OpenCell(3, ListEnteredBy);
    TypeInto(List()->EditBox(), Utf("鈴木"));
    Press(6, ListMemo, false);
    QApplication::processEvents();
    EXPECT_FALSE(AnyEditorOpen());
    EXPECT_EQ(ui::FromField(SeatOf(3).enteredBy), Utf("鈴木"));
    EXPECT_EQ(Row(), 6);

    // A pasted line break, tab or escape never reaches the seat.
    OpenCell(3, ListMemo);
    QApplication::clipboard()->setText(Utf("二階\r\n\t席\x1b"));
    QTest::keyClick(List()->EditBox(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(List()->EditBox()->text(), Utf("二階席"));
    QTest::keyClick(List()->EditBox(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ui::FromField(SeatOf(3).memo), Utf("二階席"));
}

TEST_F(ReservationListTest, TwoSeatTypesOfOneNameKeepEachSeatsOwn)
{
    SeatTypeTable types = Doc()->SeatTypes();
    SeatTypeEntry second;
    types.GetSeatType(5, second);
    SeatTypeEntry first;
    types.GetSeatType(1, first);
    SetText(second.name, GetText(first.name)); // "S席" twice
    second.price = 7000;
    second.used = 1;
    types.SetSeatType(second, 5);
    Doc()->ReplaceSeatTypes(types);
    SeatRecord seat = SeatOf(3);
    seat.seatType = 5;
    seat.amount = 7000;
    DocumentTestAccess::Seats(*Doc()).SetSeat(seat, 3);
    Doc()->UpdateAllViews(UpdateHint::Reload);
    EXPECT_EQ(CellText(5, ListSeatType), Utf("S席"));
    EXPECT_EQ(CellText(5, ListAmount), QStringLiteral("7000"));

    OpenCell(3, ListMemo);
    TypeAndEnter(Utf("別の席"));
    EXPECT_EQ(SeatOf(3).seatType, 5);
    EXPECT_EQ(SeatOf(3).amount, 7000);
    EXPECT_EQ(CellText(5, ListAmount), QStringLiteral("7000"));
}

// The list edits like a spreadsheet, through real keys on the list: typing
// starts the cell's editor with what was typed, Delete and BackSpace clear,
// Enter commits and moves down, Tab moves right.
TEST_F(ReservationListTest, KeysOnTheListWorkAsInASpreadsheet)
{
    QTableView *view = ListView()->View();
    const auto at = [this](int seat, int col) {
        ListView()->SetCurrentCell(List()->RowOfSeat(seat), col);
        ListView()->EnsureVisible(List()->RowOfSeat(seat), col);
        ListView()->View()->setFocus();
    };
    struct Case
    {
        const char *name;
        int seat;
        int col;
        std::function<void(QTableView *)> keys;
        int wantCol;      // the current column afterwards
        int rowsDown;     // how far the current row moved
        const char *cell; // the cell's text afterwards (nullptr: not checked)
    };
    const Case cases[] = {
        {"typing starts the edit box with the character", 0, ListMemo,
         [this](QTableView *v) {
             QTest::keyClicks(v, QStringLiteral("a"));
             ASSERT_TRUE(List()->EditBox()->isVisible());
             EXPECT_EQ(List()->EditBox()->text(), QStringLiteral("a"));
             QTest::keyClicks(List()->EditBox(), QStringLiteral("bc"));
             QTest::keyClick(List()->EditBox(), Qt::Key_Return);
         },
         ListMemo, 1, "abc"},
        {"typing on a method opens its list at that item; Enter takes it", 1, ListReservationMethod,
         [this](QTableView *v) {
             QTest::keyClick(v, Qt::Key_F);
             ASSERT_TRUE(List()->DropList()->isVisible());
             EXPECT_EQ(List()->DropList()->currentText(), QStringLiteral("FAX"));
             QTest::keyClick(List()->DropList(), Qt::Key_Return);
         },
         ListReservationMethod, 1, "FAX"},
        {"Delete clears the cell", 0, ListMemo,
         [](QTableView *v) { QTest::keyClick(v, Qt::Key_Delete); }, ListMemo, 0, ""},
        {"BackSpace clears the cell", 0, ListEnteredBy,
         [](QTableView *v) { QTest::keyClick(v, Qt::Key_Backspace); }, ListEnteredBy, 0, ""},
        {"Tab moves right", 0, ListSeatType, [](QTableView *v) { QTest::keyClick(v, Qt::Key_Tab); },
         ListAmount, 0, nullptr},
        {"Shift+Tab moves left", 0, ListAmount,
         [](QTableView *v) { QTest::keyClick(v, Qt::Key_Backtab, Qt::ShiftModifier); },
         ListSeatType, 0, nullptr},
        {"Tab in an editor commits and moves right", 0, ListEnteredBy,
         [this](QTableView *v) {
             QTest::keyClicks(v, QStringLiteral("x"));
             QTest::keyClick(List()->EditBox(), Qt::Key_Tab);
         },
         ListMemo, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a sold first seat with a name and a memo.
        Doc()->SetListCell(0, ListEnteredBy, sjis::Text("田中"), kToday);
        Doc()->SetListCell(0, ListMemo, sjis::Text("窓側"), kToday);
        const int seat = c.seat == 0 ? 0 : [this] {
            for (int i = 0; i < Doc()->Seats().GetCount(); ++i)
                if (!IsSold(Doc()->Seats().SeatAt(i)))
                    return i;
            return -1;
        }();
        ASSERT_GE(seat, 0);
        at(seat, c.col);
        const int row = ListView()->CurrentRow();
        c.keys(view);
        QApplication::processEvents();
        EXPECT_FALSE(AnyEditorOpen());
        EXPECT_EQ(ListView()->CurrentColumn(), c.wantCol);
        EXPECT_EQ(ListView()->CurrentRow(), row + c.rowsDown);
        if (c.cell) {
            EXPECT_EQ(List()->Model()->CellText(row, c.col), Utf(c.cell));
        }
    }
    // Tab out of the name wrote what was typed.
    EXPECT_EQ(List()->Model()->CellText(List()->RowOfSeat(0), ListEnteredBy), Utf("x"));
}

// Column widths are dragged on the titles (the fixed columns' too, and the
// fixed part follows); the memo shows its whole text as a tooltip.
TEST_F(ReservationListTest, ColumnsAreDraggedWiderAndTheMemoShowsItsTextAsATooltip)
{
    struct Case
    {
        QTableView *view;
        int col;
    };
    const Case cases[] = {{ListView()->View(), ListMemo - 1},
                          {ListView()->FixedView(), ListRowLabel}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.col);
        QHeaderView *titles = c.view->horizontalHeader();
        const int before = titles->sectionSize(c.col);
        const int fixedBefore = ListView()->FixedView()->width();
        ListView()->EnsureVisible(0, c.col);
        QApplication::processEvents();
        const int edge = titles->sectionViewportPosition(c.col) + before - 1;
        const int y = titles->height() / 2;
        QWidget *port = titles->viewport();
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, QPoint(edge, y));
        QTest::mouseMove(port, QPoint(edge + 20, y));
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint(edge + 20, y));
        QApplication::processEvents();
        EXPECT_EQ(titles->sectionSize(c.col), before + 20);
        EXPECT_EQ(ListView()->View()->columnWidth(c.col), before + 20);
        if (c.col < ReservationListView::kFixedColumns) {
            EXPECT_EQ(ListView()->FixedView()->width(), fixedBefore + 20);
        }
    }

    const QString memo = QStringLiteral("車椅子でお越しのお客様、入口で係がご案内します");
    Doc()->SetListCell(0, ListMemo, ui::ToSjis(memo), kToday);
    ListView()->EnsureVisible(0, ListMemo);
    QApplication::processEvents();
    QTableView *view = ListView()->View();
    const QRect cell = view->visualRect(List()->Model()->index(0, ListMemo));
    QHelpEvent tip(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(view->viewport(), &tip);
    EXPECT_EQ(QToolTip::text(), memo);
    QToolTip::hideText();
}

// The list opens with its first column that scrolls in view next to the
// fixed ones, at a small window too, wherever it was scrolled before.
TEST_F(ReservationListTest, TheListOpensWithItsFirstDataColumnInView)
{
    Frame()->resize(1024, 768);
    QApplication::processEvents();
    QScrollBar *across = ListView()->View()->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    ListView()->EnsureVisible(0, ListMemo);
    across->setValue(across->maximum());
    Open();
    EXPECT_EQ(across->value(), 0);
    const QRect first = ListView()->CellRect(0, ListSeatType);
    ASSERT_FALSE(first.isNull());
    EXPECT_GE(first.left(), ListView()->FixedView()->geometry().right());
    EXPECT_LE(first.right(), ListView()->width());
}

TEST_F(ReservationListTest, TheTitleRowAndTheFixedColumnsLeadToColumnFour)
{
    Press(5, ListPaymentMethod, false);
    EXPECT_EQ(Row(), 5);
    Press(7, ListRowLabel, false); // a fixed column
    EXPECT_EQ(Row(), 7);
    EXPECT_EQ(Col(), 4);
    Press(0, 9, false); // the title row
    EXPECT_EQ(Row(), 1);
    EXPECT_EQ(Col(), 4);
    EXPECT_EQ(List()->CurrentSeatIndex(), -1);
    Dialogs().ClearRecords();
    CommandTable::Instance().Run(cmd::ListSalesInput);
    EXPECT_EQ(Dialogs().MessageTexts(), QStringList{Utf("座席を選択してください。")});
    Press(0, 9, true); // a double-click on the title opens nothing
    EXPECT_FALSE(AnyEditorOpen());
}

TEST_F(ReservationListTest, ClearingCellsAndThePopUpMenu)
{
    struct Case
    {
        int seat;
        int col;
        int result;
        const char *message;
    };
    const Case cases[] = {
        {1, ListAmount, -1, "クリアーできない項目です"},
        {1, ListReservationMethod, -1, "クリアーできない項目です"},
        {0, ListMemo, 1, "クリアーされています"},
        {0, ListPaid, 1, "クリアーされています"},
        {1, ListMemo, 0, nullptr},
        {1, ListPaid, 0, nullptr}, // the stored flag agrees: nothing written
    };
    for (const Case &c : cases) {
        Press(c.seat + 2, c.col, false);
        Dialogs().ClearRecords();
        EXPECT_EQ(List()->ClearCurrentCell(), c.result) << c.col;
        EXPECT_EQ(Dialogs().MessageTexts(), c.message ? QStringList{Utf(c.message)} : QStringList())
            << c.col;
        EXPECT_EQ(Row(), c.seat + 2);
        EXPECT_EQ(Col(), c.col);
    }
    EXPECT_EQ(GetText(SeatOf(1).memo), "");
    EXPECT_EQ(CellText(3, ListPaid), Utf("○")); // the cell shows what the seat holds
    const int undo = Doc()->Seats().GetUndoCount();

    // The pop-up menu of a right click: undo and clear.
    QStringList items;
    Dialogs().QueueMenu([&items](QMenu *menu) -> QAction * {
        QAction *clear = nullptr;
        for (QAction *a : menu->actions()) {
            items << a->text();
            if (a->text() == Utf("クリアー(&C)"))
                clear = a;
        }
        return clear;
    });
    Press(1 + 2, ListEnteredBy, false, Qt::RightButton);
    EXPECT_EQ(Dialogs().MenusShown(), QStringList{QStringLiteral("199")});
    EXPECT_TRUE(items.contains(Utf("元に戻す(&U) \tCtrl + Z")));
    EXPECT_EQ(GetText(SeatOf(1).enteredBy), "");
    EXPECT_EQ(Doc()->Seats().GetUndoCount(), undo + 1);

    // Undo brings the name back and refills the list.
    CommandTable::Instance().Run(cmd::EditUndo);
    EXPECT_EQ(ui::FromField(SeatOf(1).enteredBy), Utf("窓口A"));
    EXPECT_EQ(CellText(3, ListEnteredBy), Utf("窓口A"));
    EXPECT_EQ(CellText(3, ListPaid), Utf("○"));
}

TEST_F(ReservationListTest, ASaveTakesInTheOpenEditAndTheReopenedListShowsIt)
{
    OpenCell(4, ListMemo);
    TypeInto(List()->EditBox(), Utf("二階席に変更"));
    // Opening this cell commits the memo typed just before. Of the three edits only the last, in
    // seat 5, is still open when the save begins.
    OpenCell(2, ListReservationMethod);
    Choose(Utf("メール"));
    OpenCell(5, ListEnteredBy);
    TypeInto(List()->EditBox(), Utf("保存前"));
    SaveAnsweringYes(); // the edit box is still open
    EXPECT_FALSE(AnyEditorOpen());
    EXPECT_FALSE(Doc()->IsModified());

    // Closing and opening again makes the checks below read what was written to disk, not what the
    // document still held in memory.
    CommandTable::Instance().Run(cmd::FileClose);
    Open();
    EXPECT_EQ(CellText(6, ListMemo), Utf("二階席に変更"));
    EXPECT_EQ(CellText(4, ListReservationMethod), Utf("メール"));
    EXPECT_EQ(CellText(4, ListReservationDate), QStringLiteral("2026/12/18"));
    EXPECT_EQ(CellText(7, ListEnteredBy), Utf("保存前"));
}

TEST_F(ReservationListTest, TheListsSalesInputTakesInTheOpenEditAndRefillsTheList)
{
    OpenCell(4, ListMemo);
    TypeInto(List()->EditBox(), Utf("一覧で入力"));
    // The dialog's values are copied out inside the handler and checked after the command has
    // returned, when the dialog is finished.
    int shownSeat = -1;
    QString shownMemo;
    Dialogs().QueueDialog([&](QDialog *d) {
        auto *dlg = qobject_cast<CSalesInputDlg *>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        // The handler runs while the command waits for the dialog, so the memo seen here proves
        // that the list's open edit was written before the dialog was filled.
        shownSeat = dlg->SeatIndex();
        shownMemo = dlg->Field(1153)->text();
        dlg->Combo(1218)->setCurrentIndex(PaymentDirect);
        dlg->Field(1221)->setText(Utf("販売入力で"));
        dlg->accept();
        return dlg->result();
    });
    EXPECT_TRUE(CommandTable::Instance().Run(cmd::ListSalesInput));
    EXPECT_EQ(shownSeat, 4);
    EXPECT_EQ(shownMemo, Utf("一覧で入力")); // the list's edit was written first
    EXPECT_FALSE(AnyEditorOpen());
    EXPECT_EQ(SeatOf(4).paymentMethod, int(PaymentDirect));
    EXPECT_EQ(CellText(6, ListEnteredBy), Utf("販売入力で"));
    EXPECT_EQ(CellText(6, ListPaymentMethod), Utf("直接"));
    EXPECT_EQ(CellText(6, ListMemo), Utf("一覧で入力"));
    // Makes sure that the queued handler was really used and the command did not skip its dialog.
    EXPECT_TRUE(Dialogs().AllConsumed());
}

TEST_F(ReservationListTest, ASeatsRowCanBeShownAndSelected)
{
    ASSERT_TRUE(List()->ShowSeatRow(30));
    EXPECT_EQ(Row(), 32);
    EXPECT_EQ(Col(), 4);
    EXPECT_TRUE(ListView()->View()->selectionModel()->isSelected(
        List()->Model()->index(30, kListColumnCount - 1)));
    EXPECT_EQ(List()->CurrentSeatIndex(), 30);
    EXPECT_TRUE(ListView()->rect().intersects(CellRectAt(32, 4)));
    EXPECT_FALSE(List()->ShowSeatRow(99));
    EXPECT_EQ(List()->CurrentSeatIndex(), 30);
    EXPECT_EQ(List()->RowOfSeat(-1), -1);
}

TEST_F(ReservationListTest, APerformanceWithoutSeatsHidesTheGrid)
{
    DocumentTestAccess::Seats(*Doc()).RemoveAllSeats();
    Doc()->UpdateAllViews(UpdateHint::Reload);
    EXPECT_FALSE(ListView()->isVisible());
    EXPECT_EQ(List()->CurrentSeatIndex(), -1);
}

// Runs the extraction command with the boxes of these control IDs ticked.
ui::ScriptedDialogs::DialogHandler ExtractWith(std::vector<int> ticked)
{
    return [ticked](QDialog *dlg) {
        auto *extract = qobject_cast<CExtractDlg *>(dlg);
        if (!extract)
            return int(QDialog::Rejected);
        // Only these: the dialog offers the last extraction's boxes.
        for (QCheckBox *box : extract->findChildren<QCheckBox *>())
            box->setChecked(false);
        for (int id : ticked)
            qobject_cast<QAbstractButton *>(extract->Control(id))->setChecked(true);
        extract->accept();
        return extract->result();
    };
}

// The extraction dialog opens with the conditions of the last extraction of the
// session, also after the list showed every seat again; a cancelled dialog
// leaves them.
TEST_F(ReservationListTest, TheExtractionDialogOffersTheLastConditions)
{
    // What each dialog showed, and whether its reservation date pickers were on.
    std::vector<std::pair<ExtractConditions, bool>> offered;
    auto look = [&offered](bool accept) {
        return [&offered, accept](QDialog *dlg) {
            auto *extract = qobject_cast<CExtractDlg *>(dlg);
            if (!extract)
                return int(QDialog::Rejected);
            offered.emplace_back(extract->Conditions(), extract->DatePicker(1223)->isEnabled());
            if (!accept)
                return int(QDialog::Rejected);
            if (offered.size() == 1) {
                qobject_cast<QAbstractButton *>(extract->Control(1239))->setChecked(true);
                qobject_cast<QAbstractButton *>(extract->Control(1244))->setChecked(true);
                qobject_cast<QAbstractButton *>(extract->Control(1257))->click();
                extract->DatePicker(1223)->setDate(QDate(2026, 12, 1));
                extract->DatePicker(1224)->setDate(QDate(2026, 12, 20));
                extract->MemoEdit()->setPlainText(Utf("団体\n2列"));
                extract->EnteredByEdit()->setText(Utf("受付"));
            }
            extract->accept();
            return extract->result();
        };
    };
    Dialogs().QueueDialog(look(true));
    CommandTable::Instance().Run(cmd::SeatExtract);
    Doc()->UpdateAllViews(UpdateHint::Reload); // every seat again
    Dialogs().QueueDialog(look(false));
    CommandTable::Instance().Run(cmd::SeatExtract);
    Dialogs().QueueDialog(look(true));
    CommandTable::Instance().Run(cmd::SeatExtract);
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0].first.reservation, (std::array<bool, kReservationMethodCount>{}));
    EXPECT_FALSE(offered[0].second);
    for (std::size_t k : {std::size_t(1), std::size_t(2)}) {
        const ExtractConditions &c = offered[k].first;
        EXPECT_TRUE(c.reservation[ReservationPhone]) << k;
        EXPECT_TRUE(c.payment[PaymentNone]) << k;
        EXPECT_FALSE(c.payment[PaymentDirect]) << k;
        ASSERT_TRUE(c.reservationRange) << k;
        EXPECT_EQ(c.reservationRange->from, (CalendarDate{2026, 12, 1}));
        EXPECT_EQ(c.reservationRange->to, (CalendarDate{2026, 12, 20}));
        EXPECT_TRUE(offered[k].second) << "the pickers are on";
        EXPECT_FALSE(c.paymentRange);
        EXPECT_EQ(c.memo, sjis::Text("団体\r\n2列"));
        EXPECT_EQ(c.enteredBy, sjis::Text("受付"));
    }
}

TEST_F(ReservationListTest, AnExtractionRefillsTheListWithTheSeatsThatPassInTableOrder)
{
    const auto expected = ExpectedListRows();
    // 電話 and 未入金: the seat not paid, and the one to be paid on the day.
    Dialogs().QueueDialog(ExtractWith({1239, 1244}));
    EXPECT_TRUE(CommandTable::Instance().Run(cmd::SeatExtract));
    EXPECT_EQ(Dialogs().DialogsRun().last(), QStringLiteral("CExtractDlg"));
    ASSERT_EQ(GridRows(), 4);
    for (int c = 0; c < kListColumnCount; ++c) {
        EXPECT_EQ(CellText(2, c).toStdString(), expected[13][size_t(c)]) << c;
        EXPECT_EQ(CellText(3, c).toStdString(), expected[25][size_t(c)]) << c;
    }
    EXPECT_EQ(List()->PassedText(), Utf("抽出した座席　2席（全34席）"));
    EXPECT_EQ(Row(), 1);
    EXPECT_EQ(Col(), 4);
    EXPECT_EQ(List()->CurrentSeatIndex(), -1);

    // Phone reservations: six seats, each row the seat's own.
    Dialogs().QueueDialog(ExtractWith({1239}));
    CommandTable::Instance().Run(cmd::SeatExtract);
    const std::vector<int> phone{1, 7, 13, 19, 25, 31};
    ASSERT_EQ(GridRows(), int(phone.size()) + 2);
    for (size_t k = 0; k < phone.size(); ++k)
        for (int c = 0; c < kListColumnCount; ++c)
            EXPECT_EQ(CellText(int(k) + 2, c).toStdString(), expected[size_t(phone[k])][size_t(c)])
                << "row " << k + 2 << " column " << c;

    // No condition keeps every seat, in table order.
    Dialogs().QueueDialog(ExtractWith({}));
    CommandTable::Instance().Run(cmd::SeatExtract);
    ASSERT_EQ(GridRows(), int(expected.size()) + 2);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(CellText(int(i) + 2, 0), QString::number(i));
    EXPECT_EQ(List()->PassedText(), Utf("抽出した座席　34席（全34席）"));

    // Cancel leaves the list as it is; no seat passing leaves the title row.
    Dialogs().QueueDialog([](QDialog *) { return int(QDialog::Rejected); });
    CommandTable::Instance().Run(cmd::SeatExtract);
    EXPECT_EQ(GridRows(), int(expected.size()) + 2);
    Dialogs().QueueDialog(ExtractWith({1237, 1245})); // unsold and paid directly
    CommandTable::Instance().Run(cmd::SeatExtract);
    EXPECT_EQ(GridRows(), 2);
    EXPECT_EQ(List()->PassedText(), Utf("抽出した座席　0席（全34席）"));

    // The next document update lists every seat again.
    Doc()->UpdateAllViews(UpdateHint::Reload);
    EXPECT_EQ(GridRows(), int(expected.size()) + 2);
    EXPECT_TRUE(List()->PassedText().isEmpty());
    EXPECT_FALSE(Doc()->IsModified());
}

// The extraction shows its progress through the seam; cancelled at any step it
// leaves the list as it was: every seat, or the last extraction's seats.
TEST_F(ReservationListTest, ACancelledExtractionLeavesTheListAsItWas)
{
    const QString text = Utf("座席を抽出しています");
    struct Case
    {
        std::vector<int> before; // the extraction shown first; empty: every seat
        int cancelAt;
    };
    for (const Case &c : {Case{{}, 0}, Case{{}, 33}, Case{{1239}, 10}}) {
        SCOPED_TRACE(c.cancelAt);
        Doc()->UpdateAllViews(UpdateHint::Reload);
        if (!c.before.empty()) {
            Dialogs().QueueDialog(ExtractWith(c.before));
            CommandTable::Instance().Run(cmd::SeatExtract);
        }
        const int rows = GridRows();
        const QString passed = List()->PassedText();
        const QString third = CellText(3, 0);
        Dialogs().ClearRecords();
        Dialogs().CancelProgressAt(c.cancelAt);
        Dialogs().QueueDialog(ExtractWith({1244}));
        CommandTable::Instance().Run(cmd::SeatExtract);
        EXPECT_EQ(Dialogs().ProgressShown(), QStringList{text});
        EXPECT_EQ(Dialogs().ProgressReached(), std::vector<int>{c.cancelAt});
        EXPECT_EQ(GridRows(), rows);
        EXPECT_EQ(List()->PassedText(), passed);
        EXPECT_EQ(CellText(3, 0), third);
    }

    // Not cancelled, the progress runs to its last step (one a seat here).
    Dialogs().ClearRecords();
    Dialogs().QueueDialog(ExtractWith({1244}));
    CommandTable::Instance().Run(cmd::SeatExtract);
    EXPECT_EQ(Dialogs().ProgressReached(), std::vector<int>{33});
    EXPECT_EQ(List()->PassedText(), Utf("抽出した座席　21席（全34席）"));
}

TEST_F(ReservationListTest, AnEditInAnExtractedListWritesTheSeatOfItsRow)
{
    Dialogs().QueueDialog(ExtractWith({1239}));
    CommandTable::Instance().Run(cmd::SeatExtract);
    ASSERT_EQ(CellText(3, 0), QStringLiteral("7"));
    const SeatRecord before1 = SeatOf(1);
    Press(3, ListMemo, true);
    TypeAndEnter(Utf("電話で変更"));
    EXPECT_EQ(ui::FromField(SeatOf(7).memo), Utf("電話で変更"));
    const SeatRecord after1 = SeatOf(1);
    EXPECT_EQ(std::memcmp(&before1, &after1, sizeof before1), 0);
    EXPECT_EQ(CellText(3, ListMemo), Utf("電話で変更"));
    // The edit writes through without ending the extraction.
    EXPECT_EQ(GridRows(), 8);
    Press(3, ListSeatType, false);
    EXPECT_EQ(List()->CurrentSeatIndex(), 7);
    EXPECT_TRUE(Doc()->IsModified());
}

// Tickets printed from an extraction and handed over, their undo and redo, and
// a sale from the list: the extraction stays and only the changed rows are
// tested again, as an edit in the list is.
TEST_F(ReservationListTest, AHandOverUndoAndSaleKeepTheExtractionAndRetestItsRows)
{
    if (View()->Printing().Printer().outputFormat() != QPrinter::PdfFormat)
        GTEST_SKIP() << "a printer is installed";
    auto shown = [&] {
        const std::vector<int32_t> &rows = List()->Model()->ShownSeats();
        return std::vector<int>(rows.begin(), rows.end());
    };
    std::vector<int> undelivered;
    for (int i = 0; i < Doc()->Seats().GetCount(); ++i)
        if (SeatOf(i).deliveryMethod == DeliveryNone)
            undelivered.push_back(i);
    Dialogs().QueueDialog(ExtractWith({1249})); // 未渡し
    CommandTable::Instance().Run(cmd::SeatExtract);
    ASSERT_EQ(shown(), undelivered);
    const std::vector<int> printed = View()->Tickets().SeatsToPrint();
    ASSERT_FALSE(printed.empty());
    ASSERT_LT(printed.size(), undelivered.size()); // unsold seats stay undelivered
    std::vector<int> left;
    std::set_difference(undelivered.begin(), undelivered.end(), printed.begin(), printed.end(),
                        std::back_inserter(left));
    const auto passed = [&](const std::vector<int> &seats) {
        return QStringLiteral("抽出した座席　%1席（全34席）").arg(seats.size());
    };

    Dialogs().QueueAnswer(ui::Answer::Yes); // 受渡済みにしますか？
    Dialogs().QueueDialog([](QDialog *d) {
        d->accept();
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(CommandTable::Instance().Run(cmd::TicketPrint));
    EXPECT_EQ(SeatOf(printed.front()).deliveryMethod, DeliveryDirect);
    EXPECT_EQ(shown(), left);
    EXPECT_EQ(List()->PassedText(), passed(left));

    ASSERT_TRUE(CommandTable::Instance().Run(cmd::EditUndo));
    EXPECT_EQ(shown(), undelivered);
    EXPECT_EQ(List()->PassedText(), passed(undelivered));
    ASSERT_TRUE(CommandTable::Instance().Run(cmd::EditRedo));
    EXPECT_EQ(shown(), left);

    // A sale from the list hands the current row's seat over: it leaves.
    ASSERT_TRUE(List()->ShowSeatRow(left.front()));
    Dialogs().QueueDialog([](QDialog *d) {
        auto *dlg = qobject_cast<CSalesInputDlg *>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->Combo(1219)->setCurrentIndex(1); // 直接
        dlg->Combo(1220)->setCurrentIndex(DeliveryDirect);
        dlg->accept();
        return dlg->result();
    });
    ASSERT_TRUE(CommandTable::Instance().Run(cmd::ListSalesInput));
    EXPECT_EQ(SeatOf(left.front()).deliveryMethod, DeliveryDirect);
    EXPECT_EQ(shown(), std::vector<int>(left.begin() + 1, left.end()));
    EXPECT_EQ(List()->PassedText(), passed(std::vector<int>(left.begin() + 1, left.end())));
    EXPECT_TRUE(Dialogs().AllConsumed());
}

TEST_F(ReservationListTest, TheExtractedListHoldsTheSeatsTheCommandLineToolPrints)
{
    Dialogs().QueueDialog([](QDialog *dlg) {
        auto *extract = qobject_cast<CExtractDlg *>(dlg);
        if (!extract)
            return int(QDialog::Rejected);
        qobject_cast<QAbstractButton *>(extract->Control(1254))->setChecked(true); // その他
        qobject_cast<QAbstractButton *>(extract->Control(1259))->click();
        extract->DatePicker(1225)->setDate(QDate(2026, 12, 1));
        extract->DatePicker(1226)->setDate(QDate(2026, 12, 10));
        extract->accept();
        return extract->result();
    });
    CommandTable::Instance().Run(cmd::SeatExtract);
    QProcess cli;
    cli.start(QString::fromUtf8(TROVELL_CLI),
              {QStringLiteral("extract"),
               QString::fromStdString(PerformanceFilePath(StartFolder(), sjis::Text(kKey))),
               QStringLiteral("--cond"),
               QStringLiteral(R"({"delivery": [3], "paymentRange": [[2026,12,1],[2026,12,10]]})")});
    ASSERT_TRUE(cli.waitForFinished(30000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QJsonArray printed = QJsonDocument::fromJson(cli.readAllStandardOutput()).array();
    ASSERT_EQ(GridRows(), printed.size() + 2);
    for (int k = 0; k < printed.size(); ++k)
        EXPECT_EQ(CellText(k + 2, 0), QString::number(printed[k].toInt()));
    EXPECT_EQ(printed.size(), 2);
}

// The list and another window on the same performance (here trovell-cli set,
// which saves as a window does), and edits of one cell of a row whose other
// fields the list cannot show as they are stored.
class ReservationListFaultsTest : public ReservationListTest
{
protected:
    // Another program saves fields of a seat into the open performance, and
    // this window picks the save up.
    void OtherWindowSets(int seat, const QStringList &fields)
    {
        QProcess cli;
        cli.start(QString::fromUtf8(TROVELL_CLI),
                  QStringList{QStringLiteral("set"),
                              QString::fromStdString(
                                  PerformanceFilePath(StartFolder(), sjis::Text(kKey))),
                              QStringLiteral("--seat"), QString::number(seat)} +
                      fields);
        ASSERT_TRUE(cli.waitForFinished(20000));
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        ASSERT_TRUE(Doc()->PickUpOtherSaves());
        QApplication::processEvents();
    }
    // Stores a seat as a file written elsewhere may hold it, as if just opened.
    void StoreSeat(int index, const SeatRecord &seat)
    {
        DocumentTestAccess::Seats(*Doc()).SetSeat(seat, index);
        DocumentTestAccess::Seats(*Doc()).ClearUndo();
        Doc()->UpdateAllViews(UpdateHint::Reload);
        QApplication::processEvents();
    }
    static std::string Kanji(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += sjis::Text("字");
        return text;
    }
};

TEST_F(ReservationListFaultsTest, AnotherWindowsSaveKeepsTheExtractionAndItsCount)
{
    Dialogs().QueueDialog(ExtractWith({1239})); // phone reservations: six seats
    CommandTable::Instance().Run(cmd::SeatExtract);
    ASSERT_EQ(GridRows(), 6 + 2);
    const QString count = List()->PassedText();
    ASSERT_FALSE(count.isEmpty());

    OtherWindowSets(2, {QStringLiteral("memo=別の窓口")}); // a seat not listed
    EXPECT_EQ(GridRows(), 6 + 2);
    EXPECT_EQ(List()->PassedText(), count);
    EXPECT_EQ(CellText(3, 0), QStringLiteral("7"));

    // A listed seat changed elsewhere shows its new fields in its row; one
    // that now meets the conditions joins in its place.
    OtherWindowSets(7, {QStringLiteral("memo=二階へ")});
    EXPECT_EQ(CellText(3, ListMemo), Utf("二階へ"));
    OtherWindowSets(2, {QStringLiteral("reservationMethod=2"),
                        QStringLiteral("reservationDate=2026-12-01")});
    EXPECT_EQ(GridRows(), 7 + 2);
    EXPECT_EQ(CellText(3, 0), QStringLiteral("2"));
    EXPECT_EQ(List()->PassedText(), Utf("抽出した座席　7席（全34席）"));
}

TEST_F(ReservationListFaultsTest, AnotherWindowsSaveKeepsWhatTheClerkIsTyping)
{
    OpenCell(4, ListMemo);
    TypeInto(List()->EditBox(), Utf("打ちかけ"));
    OtherWindowSets(9, {QStringLiteral("memo=別の席")});
    ASSERT_TRUE(List()->EditBox()->isVisible());
    EXPECT_EQ(List()->EditBox()->text(), Utf("打ちかけ"));

    // The seat being edited changed elsewhere: still open, and the clerk is told.
    OtherWindowSets(4, {QStringLiteral("enteredBy=別の係")});
    ASSERT_TRUE(List()->EditBox()->isVisible());
    EXPECT_EQ(List()->EditBox()->text(), Utf("打ちかけ"));
    EXPECT_TRUE(Frame()->StatusText(0).contains(Utf("ほかのウィンドウで変更されました")));
    // Only another field of it: the memo is written over it without a question.
    QTest::keyClick(List()->EditBox(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(Dialogs().DialogsRun().contains(u"CMergeConflictDlg"_s));
    EXPECT_EQ(ui::FromField(SeatOf(4).memo), Utf("打ちかけ"));
    EXPECT_EQ(ui::FromField(SeatOf(4).enteredBy), Utf("別の係"));
    EXPECT_EQ(CellText(6, ListMemo), Utf("打ちかけ"));
}

// Two windows on one performance: the clerk filters and types in the list
// while the other window sells and saves.
TEST_F(ReservationListFaultsTest, AnotherWindowSellsAndSavesWhileTheClerkFiltersAndTypes)
{
    Dialogs().QueueDialog(ExtractWith({1239})); // phone reservations: seats 1, 7, 13, ...
    CommandTable::Instance().Run(cmd::SeatExtract);
    ASSERT_EQ(GridRows(), 6 + 2);
    Press(3, ListMemo, true); // seat 7
    TypeInto(List()->EditBox(), Utf("打ちかけ"));

    // Made after the program's document answered the extraction command: the
    // other window's document takes the commands over until it is gone.
    CTavikDoc other;
    ASSERT_EQ(other.OpenPerformance(sjis::Text(kKey)), 0);
    SalesInput sale;
    sale.reservationMethod = ReservationPhone;
    sale.reservationDate = EncodeSalesDate({2026, 12, 17});
    sale.enteredBy = sjis::Text("隣の窓口");
    ASSERT_EQ(other.ApplySale({2, 8}, sale), 2);
    ASSERT_EQ(other.SavePerformance(), 0);
    ASSERT_TRUE(Doc()->PickUpOtherSaves());
    QApplication::processEvents();

    // The two seats sold by telephone join the extraction in their places; the
    // typing goes on.
    EXPECT_EQ(GridRows(), 8 + 2);
    EXPECT_EQ(List()->PassedText(), Utf("抽出した座席　8席（全34席）"));
    EXPECT_EQ(CellText(3, 0), QStringLiteral("2"));
    ASSERT_TRUE(List()->EditBox()->isVisible());
    EXPECT_EQ(List()->EditBox()->text(), Utf("打ちかけ"));
    QTest::keyClick(List()->EditBox(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ui::FromField(SeatOf(7).memo), Utf("打ちかけ"));
    EXPECT_EQ(ui::FromField(SeatOf(8).enteredBy), Utf("隣の窓口"));
    EXPECT_EQ(Doc()->Seats().GetUndoCount(), 1);
}

// While an editor is open another window saves its seat. When the same field
// changed there, the commit asks which to keep, as a save's merge asks about a
// seat both changed; a change of another field of the seat asks nothing.
TEST_F(ReservationListFaultsTest, AnEditOfAFieldAnotherWindowChangedMeanwhileAsksWhichToKeep)
{
    enum Kind { Memo, Drop, Date };
    enum Reply { NoQuestion, KeepMine, KeepTheirs, Cancel };
    struct Case
    {
        Kind kind;
        bool sameField; // the other window changes the field the editor writes
        Reply reply;
    };
    const Case cases[] = {
        {Memo, true, KeepMine},    {Memo, true, KeepTheirs}, {Memo, true, Cancel},
        {Memo, false, NoQuestion}, {Drop, true, KeepMine},   {Drop, true, KeepTheirs},
        {Drop, false, NoQuestion}, {Date, true, KeepMine},   {Date, true, KeepTheirs},
        {Date, false, NoQuestion},
    };
    constexpr int kSeat = 1; // sold: every editor opens
    int n = 0;
    for (const Case &c : cases) {
        ++n;
        SCOPED_TRACE(testing::Message() << "case " << n);
        Open();
        Dialogs().ClearRecords();
        const int col = c.kind == Memo   ? ListMemo
                        : c.kind == Drop ? ListDeliveryMethod
                                         : ListReservationDate;
        OpenCell(kSeat, col);
        // The clerk's value, and another one for the other window.
        QString otherField;
        std::function<bool(const SeatRecord &, bool mine)> holds;
        if (c.kind == Memo) {
            TypeInto(List()->EditBox(), Utf("打ちかけ"));
            const QString theirs = u"別の窓%1"_s.arg(n);
            otherField = u"memo="_s + theirs;
            holds = [theirs](const SeatRecord &s, bool mine) {
                return ui::FromField(s.memo) == (mine ? Utf("打ちかけ") : theirs);
            };
        } else if (c.kind == Drop) {
            QComboBox *list = List()->DropList();
            const int opened = list->currentIndex();
            QTest::keyClick(list, opened + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up);
            const int mine = list->currentIndex();
            ASSERT_NE(mine, opened);
            int theirs = 0;
            while (theirs == mine || theirs == opened)
                ++theirs;
            otherField = u"deliveryMethod=%1"_s.arg(theirs);
            holds = [mine, theirs](const SeatRecord &s, bool isMine) {
                return s.deliveryMethod == (isMine ? mine : theirs);
            };
        } else {
            List()->DatePicker()->setDate(QDate(2026, 12, 25));
            const int day = 10 + n;
            otherField = u"reservationDate=2026-12-%1"_s.arg(day);
            holds = [day](const SeatRecord &s, bool mine) {
                return s.reservationDate == EncodeSalesDate({2026, 12, mine ? 25 : day});
            };
        }
        const QString otherName = u"別の係%1"_s.arg(n);
        OtherWindowSets(kSeat, {c.sameField ? otherField : u"enteredBy="_s + otherName});
        ASSERT_TRUE(AnyEditorOpen());
        const int undo = Doc()->Seats().GetUndoCount();

        QStringList row;
        if (c.reply != NoQuestion)
            Dialogs().QueueDialog([&](QDialog *dlg) {
                auto *conflicts = qobject_cast<CMergeConflictDlg *>(dlg);
                if (!conflicts || conflicts->List()->rowCount() != 1)
                    return int(QDialog::Rejected);
                for (int k = 0; k < conflicts->List()->columnCount(); ++k)
                    if (conflicts->List()->item(0, k))
                        row << conflicts->List()->item(0, k)->text();
                if (c.reply == Cancel)
                    return int(QDialog::Rejected);
                conflicts->Choice(0)->setCurrentIndex(c.reply == KeepTheirs
                                                          ? CMergeConflictDlg::KeepTheirs
                                                          : CMergeConflictDlg::KeepMine);
                return int(QDialog::Accepted);
            });
        QWidget *editor = c.kind == Memo   ? static_cast<QWidget *>(List()->EditBox())
                          : c.kind == Drop ? static_cast<QWidget *>(List()->DropList())
                                           : static_cast<QWidget *>(List()->DatePicker());
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();

        EXPECT_EQ(Dialogs().DialogsRun().contains(u"CMergeConflictDlg"_s), c.reply != NoQuestion);
        EXPECT_TRUE(Dialogs().AllConsumed());
        const SeatRecord after = SeatOf(kSeat);
        if (c.reply != NoQuestion) {
            // The seat's row, with the two versions of the seat.
            ASSERT_EQ(row.size(), CMergeConflictDlg::KeepColumn);
            EXPECT_EQ(row[CMergeConflictDlg::ItemColumn], Utf("座席"));
            // This window's version is the seat with the cell written: only the
            // cell's field differs from the other window's.
            EXPECT_EQ(row[CMergeConflictDlg::MineColumn].count(u"＊"_s), 1);
            EXPECT_EQ(row[CMergeConflictDlg::TheirsColumn].count(u"＊"_s), 1);
        }
        switch (c.reply) {
        case NoQuestion:
            EXPECT_TRUE(holds(after, true));
            EXPECT_EQ(ui::FromField(after.enteredBy), otherName);
            EXPECT_FALSE(AnyEditorOpen());
            break;
        case KeepMine:
            EXPECT_TRUE(holds(after, true));
            EXPECT_EQ(Doc()->Seats().GetUndoCount(), undo + 1);
            EXPECT_FALSE(AnyEditorOpen());
            break;
        case KeepTheirs:
            EXPECT_TRUE(holds(after, false));
            EXPECT_EQ(Doc()->Seats().GetUndoCount(), undo);
            EXPECT_FALSE(AnyEditorOpen());
            EXPECT_EQ(Frame()->StatusText(0), Utf("ほかのウィンドウの内容を残しました。"));
            break;
        case Cancel:
            // Nothing written, and the typing waits in its editor.
            EXPECT_TRUE(holds(after, false));
            ASSERT_TRUE(List()->EditBox()->isVisible());
            EXPECT_EQ(List()->EditBox()->text(), Utf("打ちかけ"));
            EXPECT_EQ(Row(), kSeat + 2); // Enter did not move on
            QTest::keyClick(List()->EditBox(), Qt::Key_Escape);
            QApplication::processEvents();
            EXPECT_TRUE(holds(SeatOf(kSeat), false));
            break;
        }
    }
}

// A value entered again as the editor found it is no edit: what another window
// saved into the field meanwhile stays, and nothing is asked.
TEST_F(ReservationListFaultsTest, AnEditorLeftAsItOpenedKeepsAnotherWindowsValue)
{
    OpenCell(4, ListMemo);
    const QString opened = List()->EditBox()->text();
    OtherWindowSets(4, {QStringLiteral("memo=別の窓の入力")});
    ASSERT_EQ(List()->EditBox()->text(), opened);
    const int undo = Doc()->Seats().GetUndoCount();
    QTest::keyClick(List()->EditBox(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(Dialogs().DialogsRun().isEmpty());
    EXPECT_EQ(ui::FromField(SeatOf(4).memo), Utf("別の窓の入力"));
    EXPECT_EQ(Doc()->Seats().GetUndoCount(), undo);
}

TEST_F(ReservationListFaultsTest, AMemoOfMoreThanFiftyCharactersSurvivesEveryEditOfItsRow)
{
    SeatRecord seat = SeatOf(1);
    const std::string memo = Kanji(120);
    SetText(seat.memo, memo);
    StoreSeat(1, seat);

    // Another cell of the row.
    OpenCell(1, ListDeliveryMethod);
    Choose(L(DeliveryMethodText(DeliveryAtBoxOffice, CodeTexts::ReservationList)));
    EXPECT_EQ(SeatOf(1).deliveryMethod, int(DeliveryAtBoxOffice));
    EXPECT_EQ(GetText(SeatOf(1).memo), memo);

    // The memo's own editor takes it whole; Enter on it writes nothing.
    const int undo = Doc()->Seats().GetUndoCount();
    OpenCell(1, ListMemo);
    EXPECT_EQ(ui::ToSjis(List()->EditBox()->text()), memo);
    QTest::keyClick(List()->EditBox(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(GetText(SeatOf(1).memo), memo);
    EXPECT_EQ(Doc()->Seats().GetUndoCount(), undo);

    // Typing adds nothing beyond 50 characters; shortening is taken.
    OpenCell(1, ListMemo);
    QTest::keyClick(List()->EditBox(), Qt::Key_End);
    QTest::keyClicks(List()->EditBox(), QStringLiteral("x"));
    EXPECT_EQ(ui::ToSjis(List()->EditBox()->text()), memo);
    QTest::keyClick(List()->EditBox(), Qt::Key_Backspace);
    QTest::keyClick(List()->EditBox(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(GetText(SeatOf(1).memo), Kanji(119));
}

TEST_F(ReservationListFaultsTest, ADateTheListCannotShowIsShownRawAndKept)
{
    SeatRecord seat = SeatOf(1);
    seat.reservationDate = 13012004; // month 13
    StoreSeat(1, seat);
    EXPECT_EQ(CellText(3, ListReservationDate), QStringLiteral("13012004"));

    OpenCell(1, ListMemo);
    TypeAndEnter(Utf("日付はそのまま"));
    EXPECT_EQ(SeatOf(1).reservationDate, 13012004);
    // The picker opened and left as it was writes nothing either.
    const int undo = Doc()->Seats().GetUndoCount();
    OpenCell(1, ListReservationDate);
    ASSERT_TRUE(List()->DatePicker()->isVisible());
    QTest::keyClick(List()->DatePicker(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(SeatOf(1).reservationDate, 13012004);
    EXPECT_EQ(Doc()->Seats().GetUndoCount(), undo);
    // Chosen anew, it is the new date.
    OpenCell(1, ListReservationDate);
    List()->DatePicker()->setDate(QDate(2026, 12, 5));
    QTest::keyClick(List()->DatePicker(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(SeatOf(1).reservationDate, EncodeSalesDate({2026, 12, 5}));
}

TEST_F(ReservationListFaultsTest, AnEditWritesOnlyTheFieldsOfItsCell)
{
    // Pay on the day with a payment date, as older files hold it.
    SeatRecord seat = SeatOf(1);
    seat.paymentMethod = PaymentAtBoxOffice;
    seat.paymentDate = EncodeSalesDate({2026, 12, 3});
    seat.paid = 1;
    seat.amount = 123; // not the seat type's price
    StoreSeat(1, seat);
    OpenCell(1, ListEnteredBy);
    TypeAndEnter(Utf("佐藤"));
    SeatRecord expected = seat;
    SetText(expected.enteredBy, sjis::Text("佐藤"));
    const SeatRecord after = SeatOf(1);
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0);
    EXPECT_EQ(after.paymentDate, EncodeSalesDate({2026, 12, 3}));
    EXPECT_EQ(after.amount, 123);
}

} // namespace
} // namespace trovell::test
