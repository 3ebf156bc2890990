/*
 * Checks CMSFlexGrid as a program and a user would drive it: cell texts and colours, sizes in
 * twips, alignment, selection, mouse, wheel and keys, and painting. Tests of the stored data use a
 * bare grid that is never shown. The others call Build first, which lays a grid out on screen;
 * CellRectAt then turns a row and column into a point, childAt finds the widget lying there, and
 * the event is sent to that widget. Row 0 is the title row throughout, so body rows count from 1.
 */
#include "GuiTestSupport.h"

#include "sales/CMSFlexGrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace trovell {
namespace {

using test::Utf;

// Holds the shown grid and the helpers that aim mouse and wheel events at a cell instead of at
// pixel positions.
class FlexGridTest : public test::GuiTest
{
protected:
    // A shown grid of rows x 6 with a title row, two fixed columns and the
    // titles "c0" ... "c5"; every body cell holds "r,c".
    void Build(int rows)
    {
        grid = std::make_unique<CMSFlexGrid>();
        grid->resize(500, 300);
        // The size comes before the texts, because a write outside the current rows and columns is
        // ignored.
        grid->SetCols(6);
        grid->SetRows(rows);
        grid->SetFixedRows(1);
        grid->SetFixedCols(2);
        for (int c = 0; c < 6; ++c) {
            // At 15 twips to the pixel 1200 twips are 80 pixels, so the six columns take 480 of
            // the grid's 500 pixels.
            grid->SetColWidth(c, 1200);
            // The single index counts cells row by row, so 0 to 5 are the six cells of row 0, the
            // titles.
            grid->SetTextArray(c, QStringLiteral("c%1").arg(c));
        }
        for (int r = 1; r < rows; ++r)
            for (int c = 0; c < 6; ++c)
                grid->SetTextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
        // Cell rectangles, focus and hit tests depend on a laid-out, active window, so the grid is
        // shown last.
        test::ShowActive(*grid);
    }
    QPoint Centre(int row, int col) const { return grid->CellRectAt(row, col).center(); }
    // The widget under a grid point and the point in it.
    std::pair<QWidget *, QPoint> Target(const QPoint &gridPoint) const
    {
        // Fixed columns are drawn by an overlay above the main view, so the widget that must get
        // the event depends on the cell. The cell has to be on screen, otherwise there is no such
        // widget at its centre.
        QWidget *w = grid->childAt(gridPoint);
        return {w, w->mapFrom(grid.get(), gridPoint)};
    }
    void ClickCell(int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        auto [w, p] = Target(Centre(row, col));
        QTest::mouseClick(w, button, Qt::NoModifier, p);
    }
    void DoubleClickCell(int row, int col)
    {
        auto [w, p] = Target(Centre(row, col));
        QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, p);
    }
    // Positive notches turn towards the first row, negative ones towards the end. One notch is an
    // angle delta of 120 in Qt. The event goes straight to the viewport, where a scroll area
    // receives its wheel events.
    void Wheel(int notches)
    {
        QWidget *viewport = grid->View()->viewport();
        QWheelEvent event(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(viewport, &event);
    }

    // Null until Build is called; tests that make their own local grid leave it so.
    std::unique_ptr<CMSFlexGrid> grid;
};

TEST_F(FlexGridTest, TextsRowsAndColumnsKeepTheirPlaces)
{
    CMSFlexGrid g;
    g.SetCols(3);
    g.SetRows(2);
    g.SetTextMatrix(1, 2, Utf("席"));
    // With 3 columns, row 1 column 2 has the index 1 * 3 + 2 = 5; index 3 below is the start of
    // row 1.
    EXPECT_EQ(g.TextArray(5), Utf("席"));
    g.SetTextArray(3, QStringLiteral("x"));
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("x"));
    // Growing keeps the cells; cells outside the grid read empty and ignore writes.
    g.SetCols(4);
    g.SetRows(5);
    // With 4 columns this cell's single index has become 6, but its row and column still find it.
    EXPECT_EQ(g.TextMatrix(1, 2), Utf("席"));
    g.SetTextMatrix(9, 9, QStringLiteral("lost"));
    EXPECT_EQ(g.TextMatrix(9, 9), QString());
    EXPECT_EQ(g.TextMatrix(-1, 0), QString());

    // AddItem splits at tabs and inserts before the index; colours move along.
    g.SetCellBackColorAt(2, 1, Qt::red);
    g.AddItem(QStringLiteral("a\tb\tc"), 1);
    EXPECT_EQ(g.Rows(), 6);
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("a"));
    EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("c"));
    EXPECT_EQ(g.TextMatrix(2, 2), Utf("席"));
    EXPECT_EQ(g.Model()->CellBackColor(3, 1), QColor(Qt::red));
    // Without an index the row is appended: the grid has six rows, so the new one is row 6.
    g.AddItem(QStringLiteral("end"));
    EXPECT_EQ(g.TextMatrix(6, 0), QStringLiteral("end"));
    g.RemoveItem(1);
    EXPECT_EQ(g.TextMatrix(1, 2), Utf("席"));
    EXPECT_EQ(g.Model()->CellBackColor(2, 1), QColor(Qt::red));
    // The colour has moved up with its row and left nothing behind at its former place.
    EXPECT_FALSE(g.Model()->CellBackColor(3, 1).isValid());
    g.RemoveItem(99); // ignored
    EXPECT_EQ(g.Rows(), 6);

    // Clear empties texts only.
    g.Clear();
    EXPECT_EQ(g.Rows(), 6);
    EXPECT_EQ(g.Cols(), 4);
    EXPECT_EQ(g.TextMatrix(1, 2), QString());

    // Shrinking drops the far rows and columns.
    g.SetTextMatrix(1, 1, QStringLiteral("k"));
    g.SetRows(2);
    g.SetCols(2);
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("k"));
    // Two columns are left, so row 1 column 1 is now index 1 * 2 + 1 = 3.
    EXPECT_EQ(g.TextArray(3), QStringLiteral("k"));
}

TEST_F(FlexGridTest, WidthsAreTwipsAndZeroHides)
{
    Build(4);
    // 400 / 15 is 26.67 and is cut to 26 pixels. Reading the width back converts those pixels
    // again, 26 * 15 = 390, so a width that is no multiple of 15 does not return unchanged.
    grid->SetColWidth(1, 400); // 26 pixels
    EXPECT_EQ(grid->View()->columnWidth(1), 26);
    EXPECT_EQ(grid->ColWidth(1), 390);
    // Width 0 hides the column and reads back as 0; a row height of 0 does the same for a row.
    grid->SetColWidth(0, 0);
    EXPECT_TRUE(grid->View()->isColumnHidden(0));
    EXPECT_EQ(grid->ColWidth(0), 0);
    grid->SetRowHeight(1, 0);
    EXPECT_TRUE(grid->View()->isRowHidden(1));
    EXPECT_EQ(grid->RowHeight(1), 0);
    grid->SetRowHeight(2, 300);
    EXPECT_EQ(grid->View()->rowHeight(2), 20);
    EXPECT_EQ(grid->RowHeight(2), 300);
    // The title row is the header, not a body row.
    EXPECT_TRUE(grid->View()->isRowHidden(0));
    EXPECT_EQ(grid->View()->model()->headerData(3, Qt::Horizontal).toString(),
              QStringLiteral("c3"));
}

// The general code decides by the text: "10,000" counts as a number despite its comma and goes to
// the right, other text to the left. The fixed codes ignore the text.
TEST_F(FlexGridTest, AlignmentCodesMapToQtAlignments)
{
    struct Case
    {
        int code;
        QString text;
        Qt::Alignment expected;
    };
    const Case cases[] = {
        {FlexLeftTop, QString(), Qt::AlignLeft | Qt::AlignTop},
        {FlexCenterBottom, QString(), Qt::AlignHCenter | Qt::AlignBottom},
        {FlexRightCenter, QString(), Qt::AlignRight | Qt::AlignVCenter},
        {FlexGeneral, QStringLiteral("10,000"), Qt::AlignRight | Qt::AlignVCenter},
        {FlexGeneral, Utf("S席"), Qt::AlignLeft | Qt::AlignVCenter},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ToQtAlignment(c.code, c.text), c.expected) << c.code;

    CMSFlexGrid g;
    g.SetCols(3);
    g.SetRows(3);
    // A column's alignment holds for its cells until one gets its own. The later call changes the
    // current cell (1, 2) alone, so (2, 2) still shows the column's value.
    g.SetColAlignment(2, FlexCenterBottom);
    g.SetCurrentCell(1, 2);
    EXPECT_EQ(g.CellAlignment(), int(FlexCenterBottom));
    g.SetCellAlignment(FlexRightCenter);
    EXPECT_EQ(g.CellAlignment(), int(FlexRightCenter));
    g.SetCurrentCell(2, 2);
    EXPECT_EQ(g.CellAlignment(), int(FlexCenterBottom));
    const QModelIndex cell = g.Model()->index(1, 2);
    EXPECT_EQ(cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
}

// SelChange is meant for the user's actions; moves made through the setters must stay silent, or a
// handler that sets the cell would trigger itself.
TEST_F(FlexGridTest, TheCurrentCellAndTheSelectionSendNoEventWhenSetByTheProgram)
{
    Build(10);
    QSignalSpy selChange(grid.get(), &CMSFlexGrid::SelChange);
    grid->SetCurrentCell(3, 4);
    grid->SetRowSel(5);
    grid->SetColSel(5);
    EXPECT_EQ(selChange.count(), 0);
    // The current cell stays at the corner where the selection began, while RowSel and ColSel give
    // the opposite corner. Rows 3 to 5 by columns 4 to 5 make the 6 selected cells.
    EXPECT_EQ(grid->View()->currentIndex(), grid->Model()->index(3, 4));
    EXPECT_EQ(grid->View()->selectionModel()->selectedIndexes().size(), 6);
    grid->SetRow(4); // collapses the selection
    EXPECT_EQ(grid->RowSel(), 4);
    EXPECT_EQ(grid->ColSel(), 4);
    EXPECT_EQ(grid->View()->selectionModel()->selectedIndexes().size(), 1);
}

// MouseRow and MouseCol give the cell under the pointer, Row and Col the current cell. They agree
// for body cells and part in the title row.
TEST_F(FlexGridTest, MouseEventsTellTheCellUnderThePointer)
{
    Build(10);
    QSignalSpy selChange(grid.get(), &CMSFlexGrid::SelChange);
    QSignalSpy mouseDown(grid.get(), &CMSFlexGrid::MouseDown);
    QSignalSpy click(grid.get(), &CMSFlexGrid::Click);
    QSignalSpy dblClick(grid.get(), &CMSFlexGrid::DblClick);

    ClickCell(3, 4);
    EXPECT_EQ(grid->MouseRow(), 3);
    EXPECT_EQ(grid->MouseCol(), 4);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 4);
    EXPECT_EQ(selChange.count(), 1);
    EXPECT_EQ(mouseDown.count(), 1);
    EXPECT_EQ(mouseDown.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    EXPECT_EQ(click.count(), 1);

    // A fixed column lies in the overlay, and still reports its cell.
    ClickCell(5, 1);
    EXPECT_EQ(grid->MouseRow(), 5);
    EXPECT_EQ(grid->MouseCol(), 1);
    EXPECT_EQ(grid->Col(), 1);

    // The title row: row 0 is reported, the current cell does not move.
    const int before = selChange.count();
    ClickCell(0, 3);
    EXPECT_EQ(grid->MouseRow(), 0);
    EXPECT_EQ(grid->MouseCol(), 3);
    EXPECT_EQ(selChange.count(), before);
    EXPECT_EQ(grid->Row(), 5);

    ClickCell(2, 5, Qt::RightButton);
    // The spy still holds the left clicks from above, so the newest entry is the one to look at.
    EXPECT_EQ(mouseDown.last().at(0).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(grid->MouseRow(), 2);

    DoubleClickCell(6, 3);
    EXPECT_EQ(dblClick.count(), 1);
    EXPECT_EQ(grid->Row(), 6);
    EXPECT_EQ(grid->Col(), 3);
}

TEST_F(FlexGridTest, CellRectanglesLieOverTheirCells)
{
    Build(10);
    // One cell from each area: body, fixed column, title row, and the corner where fixed column
    // and title row meet.
    for (const auto &[row, col] : {std::pair{3, 4}, {3, 1}, {0, 4}, {0, 0}}) {
        const QRect rect = grid->CellRectAt(row, col);
        // CellAt answers with the column as x and the row as y, the reverse of the argument order
        // of CellRectAt.
        EXPECT_EQ(grid->CellAt(rect.center()), QPoint(col, row)) << row << "," << col;
        EXPECT_EQ(rect.width(), 80);
    }
    grid->SetCurrentCell(4, 3);
    const QRect rect = grid->CellRect();
    // The Cell getters report the current cell in twips, CellRect in pixels; the factor is 15.
    EXPECT_EQ(grid->CellLeft(), rect.left() * 15);
    EXPECT_EQ(grid->CellTop(), rect.top() * 15);
    EXPECT_EQ(grid->CellWidth(), 80 * 15);
    EXPECT_EQ(grid->CellHeight(), rect.height() * 15);
    // Rows below the title keep going down.
    EXPECT_GT(grid->CellRectAt(5, 3).top(), rect.top());
    // A row past the end gives a null rectangle and not one extrapolated below the grid.
    EXPECT_EQ(grid->CellRectAt(99, 3), QRect());
}

TEST_F(FlexGridTest, TheWheelMovesTenRowsAndKeysAreReported)
{
    Build(100);
    grid->SetRowHeight(1, 0);
    QSignalSpy scroll(grid.get(), &CMSFlexGrid::Scroll);
    // Row 0 is the header and row 1 has just been hidden, so the first row on show is 2.
    EXPECT_EQ(grid->TopRow(), 2);
    Wheel(-1);
    EXPECT_EQ(grid->TopRow(), 12);
    EXPECT_GE(scroll.count(), 1);
    Wheel(-2);
    EXPECT_EQ(grid->TopRow(), 32);
    Wheel(1);
    EXPECT_EQ(grid->TopRow(), 22);
    // Three notches back from row 22 would lead to row -8; the view stops at row 2, the first
    // visible one.
    Wheel(3); // not past the first row
    EXPECT_EQ(grid->TopRow(), 2);
    // Twenty notches ask for 200 rows where the grid has 100, so the scroll bar must end exactly
    // at its maximum.
    for (int i = 0; i < 20; ++i)
        Wheel(-1);
    EXPECT_LT(grid->TopRow(), 100);
    EXPECT_EQ(grid->View()->verticalScrollBar()->value(),
              grid->View()->verticalScrollBar()->maximum());
    // Half notches add up.
    grid->SetTopRow(40);
    EXPECT_EQ(grid->TopRow(), 40);
    // An angle delta of 60 is half a notch. The first event moves nothing but is remembered, and
    // the second completes the notch and moves ten rows, from 40 to 50.
    QWheelEvent half(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -60), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->View()->viewport(), &half);
    EXPECT_EQ(grid->TopRow(), 40);
    QApplication::sendEvent(grid->View()->viewport(), &half);
    EXPECT_EQ(grid->TopRow(), 50);

    QSignalSpy keys(grid.get(), &CMSFlexGrid::KeyDown);
    grid->SetCurrentCell(50, 3);
    // The key is reported through the signal and still handled by the view, which moves the
    // current cell from row 50 to 51.
    QTest::keyClick(grid->View(), Qt::Key_Down);
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.at(0).at(0).toInt(), int(Qt::Key_Down));
    EXPECT_EQ(grid->Row(), 51);
}

// Row 0 for the titles plus 100000 body rows, filled a whole row at a time with redrawing switched
// off.
TEST_F(FlexGridTest, AHundredThousandRowsFillAndScrollToTheEnd)
{
    CMSFlexGrid g;
    g.resize(400, 300);
    g.SetCols(15);
    g.SetRows(100001);
    g.SetFixedRows(1);
    g.SetFixedCols(4);
    g.SetRedraw(false);
    for (int r = 1; r < g.Rows(); ++r) {
        // A new array for each row, so the thirteen cells not set here are written as empty texts.
        QString cells[15];
        cells[0] = QString::number(r);
        cells[14] = Utf("メモ");
        g.SetRowTexts(r, cells, 15);
    }
    g.SetRedraw(true);
    test::ShowActive(g);
    g.SetTopRow(100000);
    EXPECT_EQ(g.TextMatrix(100000, 0), QStringLiteral("100000"));
    // The view cannot scroll further than its last full page, so the top row stays somewhat below
    // the row asked for; the last row must then be on screen.
    EXPECT_GT(g.TopRow(), 99900);
    const QRect last = g.CellRectAt(100000, 4);
    EXPECT_TRUE(g.rect().intersects(last));
}

TEST_F(FlexGridTest, CellColoursAndFixedCellsArePainted)
{
    Build(6);
    grid->SetCellBackColorAt(3, 4, QColor(10, 200, 30));
    QImage image(grid->size(), QImage::Format_RGB32);
    // Painting into an image lets single pixels be compared without a visible screen.
    grid->render(&image);
    // A few pixels in from the corner, so that the sample falls on the background and not on the
    // cell's edge.
    const QPoint inside = grid->CellRectAt(3, 4).topLeft() + QPoint(4, 4);
    EXPECT_EQ(QColor(image.pixel(inside)), QColor(10, 200, 30));
    const QColor fixed = QApplication::palette().color(QPalette::Button);
    const QPoint inFixed = grid->CellRectAt(3, 1).topLeft() + QPoint(3, 3);
    EXPECT_EQ(QColor(image.pixel(inFixed)), fixed);
}

} // namespace
} // namespace trovell
