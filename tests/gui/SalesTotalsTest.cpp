// SPDX-License-Identifier: GPL-3.0-or-later
// The totals dialog and its entry dialog: the grids of a sold performance, the
// entry buttons, "TOTAL.CSV", the balance and the three CSV exports.

#include "AppTestSupport.h"

#include "../core/TempFolder.h"
#include "../core/WriteFaults.h"
#include "doc/CommandIds.h"
#include "model/GridCsv.h"
#include "model/SalesTotals.h"
#include "model/SeatTypeTable.h"
#include "render/UiText.h"
#include "sales/CEntryInputDlg.h"
#include "sales/CMergeConflictDlg.h"
#include "sales/CSalesTotalsDlg.h"
#include "sales/TotalsGridModel.h"
#include "platform/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace trovell::test {
namespace {

namespace fs = std::filesystem;

// Names both the performance's folder and the .PLY file inside it. It is UTF-8 here and is
// converted to Shift-JIS where the dialog takes it.
const std::string kKey = "冬の演奏会_202612241830";

// Reads in binary mode so that line ends are compared as they are on disk. A file that cannot be
// opened gives an empty string, not an error.
std::string Bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string FixturePath(const std::string &name)
{
    return std::string(TROVELL_FIXTURES) + "/sales/" + name;
}

// The grid's cells, titles included, decoded: what the user sees.
QJsonArray Shown(const TotalsGridModel *model)
{
    QJsonArray rows;
    QJsonArray titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles.append(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    rows.append(titles);
    for (int r = 0; r < model->rowCount(); ++r) {
        QJsonArray cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells.append(model->data(model->index(r, c), Qt::DisplayRole).toString());
        rows.append(cells);
    }
    // What the exports write is what is shown.
    QJsonArray written;
    for (const TextRow &row : model->Grid()) {
        QJsonArray cells;
        for (const std::string &cell : row)
            cells.append(ui::FromSjis(cell));
        written.append(cells);
    }
    EXPECT_EQ(written, rows);
    return rows;
}

// Fills the entry dialog with texts and presses OK (it may refuse them).
ui::ScriptedDialogs::DialogHandler Enter(const QString &description, const QString &amount,
                                         const QString &note, QStringList *offered = nullptr)
{
    return [=](QDialog *dlg) {
        auto *entry = qobject_cast<CEntryInputDlg *>(dlg);
        if (!entry)
            return int(QDialog::Rejected);
        if (offered)
            *offered = {entry->Description(), entry->Amount(), entry->Note()};
        // As typed over what the dialog offered.
        entry->DescriptionEdit()->setText(description);
        entry->AmountEdit()->setText(amount);
        entry->NoteEdit()->setText(note);
        entry->accept();
        return entry->result();
    };
}

ui::ScriptedDialogs::DialogHandler Cancel()
{
    return [](QDialog *) { return int(QDialog::Rejected); };
}

class SalesTotalsTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path().toStdString() + "/" + kKey;
        // Copies the files directly inside the folder; without the recursive option, subfolders
        // are not followed.
        fs::copy(FixturePath(kKey), m_folder);
        // Copies take over the permissions of their source. If the fixtures are read-only, saving
        // over the copy would fail without this.
        for (const auto &e : fs::directory_iterator(m_folder))
            fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
        // Both loaders return 0 on success. A failed ASSERT in SetUp keeps the test body from
        // running on half-loaded data.
        ASSERT_EQ(m_seats.LoadFile(m_folder + "/" + kKey + ".PLY"), 0);
        ASSERT_EQ(m_types.LoadSeatTypes(m_folder), 0);
    }

    std::unique_ptr<CSalesTotalsDlg> Open()
    {
        auto dlg =
            std::make_unique<CSalesTotalsDlg>(m_seats, m_types, m_folder, sjis::Text(kKey.c_str()));
        ShowActive(*dlg);
        return dlg;
    }

    // Clicks a cell of an entry grid (row 1 is the first entry), as the user
    // picks an entry.
    static void Pick(QTableView *view, int row, int col = 0)
    {
        const QModelIndex at = view->model()->index(row - 1, col);
        view->scrollTo(at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(at).center());
        ASSERT_EQ(view->currentIndex().row(), row - 1);
    }

    static void Click(CSalesTotalsDlg &dlg, int id)
    {
        QAbstractButton *b = dlg.Button(id);
        ASSERT_TRUE(b) << id;
        // click() does nothing on a disabled button, so without this check a test would go on as
        // if the command had run.
        ASSERT_TRUE(b->isEnabled()) << id;
        b->click();
    }

    // A cell by grid row: row 0 the titles, row 1 the first below them.
    static QString Cell(const TotalsGridModel *model, int row, int col)
    {
        return row == 0 ? model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString()
                        : model->Text(row - 1, col);
    }
    static int Rows(const TotalsGridModel *model) { return model->rowCount() + 1; }
    static QVariant Role(const TotalsGridModel *model, int row, int col, int role)
    {
        return model->data(model->index(row - 1, col), role);
    }

    QTemporaryDir m_dir;
    std::string m_folder;
    SeatTable m_seats;
    SeatTypeTable m_types;
    ui::ScriptedDialogs m_dialogs;
};

TEST_F(SalesTotalsTest, TheSoldPerformanceShowsTheExpectedGrids)
{
    auto dlg = Open();
    QFile file(QString::fromStdString(FixturePath("totals.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject expected = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(Shown(dlg->TicketModel()), expected[u"ticket"_qs].toArray());
    EXPECT_EQ(Shown(dlg->IncomeModel()), expected[u"income"_qs].toArray());
    EXPECT_EQ(Shown(dlg->ExpenseModel()), expected[u"expense"_qs].toArray());
    EXPECT_EQ(Shown(dlg->BalanceModel()), expected[u"balance"_qs].toArray());
    EXPECT_FALSE(dlg->ExpenseTotalIsRed());
    // The total rows carry their colour; amounts are set to the right, texts to
    // the left.
    const QColor total(180, 180, 250);
    EXPECT_EQ(Role(dlg->TicketModel(), 11, 3, Qt::BackgroundRole).value<QColor>(), total);
    EXPECT_EQ(Role(dlg->BalanceModel(), 4, 0, Qt::BackgroundRole).value<QColor>(), total);
    EXPECT_EQ(Role(dlg->IncomeModel(), 3, 2, Qt::BackgroundRole).value<QColor>(), total);
    EXPECT_FALSE(Role(dlg->IncomeModel(), 2, 2, Qt::BackgroundRole).isValid());
    auto horizontal = [](const TotalsGridModel *model, int col) {
        return Role(model, 1, col, Qt::TextAlignmentRole).value<Qt::Alignment>() &
               Qt::AlignHorizontal_Mask;
    };
    for (const TotalsGridModel *model : {dlg->IncomeModel(), dlg->ExpenseModel()}) {
        EXPECT_EQ(horizontal(model, 0), Qt::AlignLeft);
        EXPECT_EQ(horizontal(model, 1), Qt::AlignRight);
        EXPECT_EQ(horizontal(model, 2), Qt::AlignLeft);
    }
    EXPECT_EQ(horizontal(dlg->TicketModel(), 0), Qt::AlignLeft);
    for (int col = 1; col <= 4; ++col)
        EXPECT_EQ(horizontal(dlg->TicketModel(), col), Qt::AlignRight) << col;
    EXPECT_EQ(horizontal(dlg->BalanceModel(), 1), Qt::AlignRight);
}

TEST_F(SalesTotalsTest, TheCommandLineToolShowsWhatTheDialogShows)
{
    auto dlg = Open();
    QProcess cli;
    cli.start(QString::fromUtf8(TROVELL_CLI), {u"totals"_qs, QString::fromStdString(m_folder)});
    ASSERT_TRUE(cli.waitForFinished(30000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QJsonObject printed = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    EXPECT_EQ(printed[u"ticket"_qs].toArray(), Shown(dlg->TicketModel()));
    EXPECT_EQ(printed[u"income"_qs].toArray(), Shown(dlg->IncomeModel()));
    EXPECT_EQ(printed[u"expense"_qs].toArray(), Shown(dlg->ExpenseModel()));
    EXPECT_EQ(printed[u"balance"_qs].toArray(), Shown(dlg->BalanceModel()));
}

TEST_F(SalesTotalsTest, EntryButtonsFollowTheCurrentRow)
{
    auto dlg = Open();
    QTableView *income = dlg->IncomeView(); // 寄付, 物販, total
    struct Case
    {
        int row;
        bool edit, remove, up, down;
    };
    const Case cases[] = {
        {1, true, true, false, true},    // first entry
        {2, true, true, true, false},    // last entry
        {3, false, false, false, false}, // total row
    };
    for (const Case &c : cases) {
        Pick(income, c.row, 1);
        EXPECT_EQ(dlg->Button(1180)->isEnabled(), c.edit) << c.row;
        EXPECT_EQ(dlg->Button(1016)->isEnabled(), c.remove) << c.row;
        EXPECT_EQ(dlg->Button(1121)->isEnabled(), c.up) << c.row;
        EXPECT_EQ(dlg->Button(1122)->isEnabled(), c.down) << c.row;
        EXPECT_TRUE(dlg->Button(1019)->isEnabled()) << c.row;
    }
    // The expense buttons answer to their own grid only.
    EXPECT_FALSE(dlg->Button(1248)->isEnabled()); // up on row 1
    EXPECT_TRUE(dlg->Button(1249)->isEnabled());
}

TEST_F(SalesTotalsTest, AddEditMoveAndDeleteEntriesKeepTheSums)
{
    auto dlg = Open();
    TotalsGridModel *expense = dlg->ExpenseModel(); // 会場費 50,000; 印刷費 -500; total
    QTableView *expenseView = dlg->ExpenseView();
    // Add in front of the current row: amounts as typed, "1.5" taken as 1.
    Pick(expenseView, 1);
    m_dialogs.QueueDialog(Enter(u"収入印紙"_qs, u"1.5"_qs, u"契約書"_qs));
    Click(*dlg, 1018);
    EXPECT_EQ(Cell(expense, 1, 0), u"収入印紙"_qs);
    EXPECT_EQ(Cell(expense, 1, 1), u"1"_qs);
    EXPECT_EQ(Cell(expense, 4, 1), u"49,501"_qs);
    EXPECT_EQ(Cell(dlg->BalanceModel(), 3, 1), u"49,501"_qs);

    // Edit offers the amount as a plain number; editing the last entry adds an
    // empty one at the end.
    Pick(expenseView, 3);
    QStringList offered;
    m_dialogs.QueueDialog(Enter(u"印刷費"_qs, u"-12345"_qs, u"返金"_qs, &offered));
    Click(*dlg, 1179);
    EXPECT_EQ(offered, (QStringList{u"印刷費"_qs, u"-500"_qs, u"返金"_qs}));
    EXPECT_EQ(Cell(expense, 3, 1), u"-12,345"_qs);
    EXPECT_EQ(Rows(expense), 6); // titles, three entries, the new empty one, total
    EXPECT_EQ(Cell(expense, 4, 0), QString());
    EXPECT_EQ(Cell(expense, 5, 0), u"合計"_qs);
    EXPECT_EQ(Cell(expense, 5, 1), u"37,656"_qs);

    // Cancel changes nothing.
    m_dialogs.QueueDialog(Cancel());
    Click(*dlg, 1179);
    EXPECT_EQ(Cell(expense, 3, 1), u"-12,345"_qs);

    // Up and down swap with the neighbour and follow it.
    Pick(expenseView, 3);
    Click(*dlg, 1248);
    EXPECT_EQ(Cell(expense, 2, 0), u"印刷費"_qs);
    EXPECT_EQ(dlg->CurrentExpenseRow(), 2);
    Click(*dlg, 1249);
    EXPECT_EQ(Cell(expense, 3, 0), u"印刷費"_qs);

    // Delete asks first; No keeps the entry.
    m_dialogs.QueueAnswer(ui::Answer::No);
    Click(*dlg, 1247);
    EXPECT_EQ(Rows(expense), 6);
    m_dialogs.QueueAnswer(ui::Answer::Yes);
    Click(*dlg, 1247);
    EXPECT_EQ(Rows(expense), 5);
    EXPECT_EQ(Cell(expense, 4, 1), u"50,001"_qs);
    EXPECT_EQ(m_dialogs.MessageTexts().count(u"現在選択中の項目を削除します。よろしいですか？"_qs),
              2);
    EXPECT_TRUE(m_dialogs.AllConsumed());
}

// Red pixels over the expense total as the dialog is drawn.
int RedPixelsOfTheExpenseTotal(CSalesTotalsDlg &dlg)
{
    dlg.resize(dlg.sizeHint());
    QImage shot(dlg.size(), QImage::Format_ARGB32);
    dlg.render(&shot);
    QTableView *view = dlg.BalanceView();
    const QRect cell = view->visualRect(dlg.BalanceModel()->index(2, 1));
    const QPoint origin = view->viewport()->mapTo(&dlg, cell.topLeft());
    int red = 0;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) {
            const QColor p = shot.pixelColor(origin + QPoint(x, y));
            red += p.red() > 180 && p.green() < 90 && p.blue() < 90;
        }
    return red;
}

TEST_F(SalesTotalsTest, TheExpenseTotalIsRedOnlyWhileTheBalanceIsBelowZero)
{
    auto dlg = Open();
    auto fore = [&dlg](int row) {
        return Role(dlg->BalanceModel(), row, 1, Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_FALSE(dlg->ExpenseTotalIsRed());
    EXPECT_EQ(RedPixelsOfTheExpenseTotal(*dlg), 0);
    Pick(dlg->ExpenseView(), 1);
    m_dialogs.QueueDialog(Enter(u"出演料"_qs, u"200000"_qs, QString()));
    Click(*dlg, 1018);
    EXPECT_EQ(Cell(dlg->BalanceModel(), 4, 1), u"-49,500"_qs);
    EXPECT_TRUE(dlg->ExpenseTotalIsRed());
    EXPECT_EQ(fore(3), QColor(255, 0, 0));
    EXPECT_NE(fore(4), QColor(255, 0, 0));
    EXPECT_GT(RedPixelsOfTheExpenseTotal(*dlg), 5);
    // The balance is positive again: the expense total is black again.
    m_dialogs.QueueAnswer(ui::Answer::Yes);
    Click(*dlg, 1247);
    EXPECT_EQ(Cell(dlg->BalanceModel(), 4, 1), u"150,500"_qs);
    EXPECT_FALSE(dlg->ExpenseTotalIsRed());
    EXPECT_NE(fore(3), QColor(255, 0, 0));
    EXPECT_EQ(RedPixelsOfTheExpenseTotal(*dlg), 0);
}

// Every text of a grid shows whole: its column is wide enough for it and lies
// inside the view. (Qt cuts a text that does not fit with "…".)
void ExpectNothingCut(QTableView *view)
{
    const QAbstractItemModel *model = view->model();
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QFontMetrics metrics(view->font());
    for (int c = 0; c < model->columnCount(); ++c) {
        EXPECT_LE(view->columnViewportPosition(c) + view->columnWidth(c), view->viewport()->width())
            << view->objectName().toStdString() << " column " << c;
        const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_LE(metrics.horizontalAdvance(title), view->columnWidth(c)) << title.toStdString();
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex at = model->index(r, c);
            const QString text = at.data().toString();
            EXPECT_LE(metrics.horizontalAdvance(text) + 2 * margin, view->visualRect(at).width())
                << view->objectName().toStdString() << " " << text.toStdString();
        }
    }
}

TEST_F(SalesTotalsTest, LargeAmountsShowWholeInEveryGrid)
{
    // Eleven seats of 2,000,000,000 yen: a total of 22,000,000,000, as a hall
    // of a million seats reaches; and an income of 10,000,000.
    SeatTypeEntry e;
    m_types.GetSeatType(0, e);
    e.price = 2000000000;
    m_types.SetSeatType(e, 0);
    auto dlg = Open();
    Pick(dlg->IncomeView(), 1);
    m_dialogs.QueueDialog(Enter(u"助成金"_qs, u"10000000"_qs, QString()));
    Click(*dlg, 1019);
    EXPECT_EQ(Cell(dlg->IncomeModel(), 1, 1), u"10,000,000"_qs);
    EXPECT_EQ(Cell(dlg->TicketModel(), 1, 3), u"22,000,000,000"_qs);
    EXPECT_EQ(Cell(dlg->BalanceModel(), 1, 1), u"22,000,060,000"_qs);
    EXPECT_EQ(Cell(dlg->BalanceModel(), 4, 1), u"22,010,040,500"_qs);
    dlg->adjustSize();
    for (QTableView *view :
         {dlg->TicketView(), dlg->IncomeView(), dlg->ExpenseView(), dlg->BalanceView()})
        ExpectNothingCut(view);
}

TEST_F(SalesTotalsTest, OkSavesTheEntriesAndTheyComeBackUnchanged)
{
    const std::string total = m_folder + "/TOTAL.CSV";
    {
        auto dlg = Open();
        Pick(dlg->ExpenseView(), 1);
        m_dialogs.QueueDialog(Enter(u"収入印紙"_qs, u"200"_qs, u"支出:"_qs));
        Click(*dlg, 1018);
        Pick(dlg->IncomeView(), 3); // the total row: add at the end
        m_dialogs.QueueDialog(Enter(u"支出の戻り"_qs, QString(), u"収入"_qs));
        Click(*dlg, 1019);
        // Cancel at the question keeps the dialog open; No closes without saving.
        m_dialogs.QueueAnswer(ui::Answer::Cancel);
        dlg->accept();
        EXPECT_NE(dlg->result(), QDialog::Accepted);
        m_dialogs.QueueAnswer(ui::Answer::Yes);
        dlg->accept();
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
    }
    EXPECT_EQ(Bytes(total),
              sjis::Text("収入:\r\n寄付,30000,協賛会\r\n物販,0,\r\n支出の戻り,,収入\r\n"
                         "支出:\r\n収入印紙,200,支出:\r\n会場費,50000,\r\n"
                         "印刷費,-500,返金\r\n"));
    auto again = Open();
    EXPECT_EQ(Rows(again->IncomeModel()), 5);
    EXPECT_EQ(Cell(again->IncomeModel(), 3, 0), u"支出の戻り"_qs);
    EXPECT_EQ(Cell(again->IncomeModel(), 3, 1), u"0"_qs); // an empty amount reads back as 0
    EXPECT_EQ(Cell(again->ExpenseModel(), 1, 0), u"収入印紙"_qs);
    EXPECT_EQ(Cell(again->ExpenseModel(), 4, 1), u"49,700"_qs);
}

TEST_F(SalesTotalsTest, AmountsAreTypedAndReloadedAsTheyAreShown)
{
    {
        auto dlg = Open();
        Pick(dlg->ExpenseView(), 1);
        m_dialogs.QueueDialog(Enter(u"返金"_qs, u"-5,000"_qs, QString()));
        Click(*dlg, 1018);
        Pick(dlg->IncomeView(), 1);
        m_dialogs.QueueDialog(Enter(u"協賛金"_qs, u"12,345"_qs, QString()));
        Click(*dlg, 1019);
        EXPECT_TRUE(m_dialogs.MessageTexts().isEmpty());
        EXPECT_EQ(Cell(dlg->ExpenseModel(), 1, 1), u"-5,000"_qs);
        EXPECT_EQ(Cell(dlg->IncomeModel(), 1, 1), u"12,345"_qs);
        m_dialogs.QueueAnswer(ui::Answer::Yes);
        dlg->accept();
    }
    auto again = Open();
    EXPECT_EQ(Cell(again->ExpenseModel(), 1, 1), u"-5,000"_qs);
    EXPECT_EQ(Cell(again->IncomeModel(), 1, 1), u"12,345"_qs);
    EXPECT_EQ(Cell(again->ExpenseModel(), 4, 1), u"44,500"_qs);
}

TEST_F(SalesTotalsTest, TheExportButtonsSayWhatTheyDo)
{
    auto dlg = Open();
    QStringList tips;
    for (int id : {1251, 1252, 1253}) {
        QAbstractButton *b = dlg->Button(id);
        ASSERT_TRUE(b) << id;
        EXPECT_FALSE(b->text().isEmpty()) << id;
        EXPECT_FALSE(b->toolTip().isEmpty()) << id;
        tips << b->toolTip();
    }
    // The two save buttons say which figures each saves.
    EXPECT_NE(tips[0], tips[2]);
    EXPECT_TRUE(tips[2].contains(u"収入"_qs) && tips[2].contains(u"支出"_qs));
}

// Two windows keep the entries of one performance: both sides' new entries
// stay, and one entry changed in both is asked about.
TEST_F(SalesTotalsTest, TwoWindowsSavingEntriesMergeThemAndAskAboutAnEntryChangedInBoth)
{
    const std::string total = m_folder + "/TOTAL.CSV";
    auto addAndSave = [this](CSalesTotalsDlg &dlg, const QString &what, const QString &amount) {
        Pick(dlg.IncomeView(), 1);
        m_dialogs.QueueDialog(Enter(what, amount, QString()));
        Click(dlg, 1019);
        m_dialogs.QueueAnswer(ui::Answer::Yes);
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    };
    {
        auto a = Open();
        auto b = Open();
        addAndSave(*a, u"A窓口収入"_qs, u"1000"_qs);
        addAndSave(*b, u"B窓口収入"_qs, u"2000"_qs);
    }
    EXPECT_EQ(Bytes(total),
              sjis::Text("収入:\r\nA窓口収入,1000,\r\nB窓口収入,2000,\r\n寄付,30000,協賛会\r\n"
                         "物販,0,\r\n支出:\r\n会場費,50000,\r\n印刷費,-500,返金\r\n"));

    // Both change 寄付 (entry 3); B also deletes 物販, which A left alone.
    auto a = Open();
    auto b = Open();
    auto edit = [this](CSalesTotalsDlg &dlg, const QString &amount) {
        Pick(dlg.IncomeView(), 3);
        m_dialogs.QueueDialog(Enter(u"寄付"_qs, amount, u"協賛会"_qs));
        Click(dlg, 1180);
    };
    edit(*a, u"31000"_qs);
    m_dialogs.QueueAnswer(ui::Answer::Yes);
    a->accept();
    ASSERT_EQ(a->result(), QDialog::Accepted);
    edit(*b, u"32000"_qs);
    Pick(b->IncomeView(), 4);
    m_dialogs.QueueAnswer(ui::Answer::Yes); // delete 物販
    Click(*b, 1016);

    QStringList shown;
    QString explanation;
    auto answer = [&](const char *choice) {
        return [&shown, &explanation, choice](QDialog *dlg) {
            auto *conflicts = qobject_cast<CMergeConflictDlg *>(dlg);
            if (!conflicts)
                return int(QDialog::Rejected);
            shown.clear();
            for (int c = 0; c < conflicts->List()->columnCount(); ++c)
                if (conflicts->List()->item(0, c))
                    shown << conflicts->List()->item(0, c)->text();
            explanation = conflicts->Explanation();
            if (std::string(choice) == "cancel")
                return int(QDialog::Rejected);
            conflicts->Choice(0)->setCurrentIndex(CMergeConflictDlg::KeepTheirs);
            return int(QDialog::Accepted);
        };
    };
    // Cancelled: nothing is written and B stays open with its entries.
    const std::string afterA = Bytes(total);
    m_dialogs.QueueAnswer(ui::Answer::Yes);
    m_dialogs.QueueDialog(answer("cancel"));
    b->accept();
    EXPECT_NE(b->result(), QDialog::Accepted);
    EXPECT_EQ(Bytes(total), afterA);
    EXPECT_EQ(m_dialogs.DialogsRun().count(u"CMergeConflictDlg"_qs), 1);
    ASSERT_EQ(shown.size(), 6); // item, floor, row, seat (empty), theirs, mine
    EXPECT_EQ(shown[0], u"収入"_qs);
    EXPECT_EQ(shown[4], u"寄付 / 31,000 / 協賛会"_qs);
    EXPECT_EQ(shown[5], u"寄付 / 32,000 / 協賛会"_qs);
    EXPECT_TRUE(explanation.contains(u"収入・支出"_qs));

    // Keeping A's version: B's deletion of 物販 is kept too.
    m_dialogs.QueueAnswer(ui::Answer::Yes);
    m_dialogs.QueueDialog(answer("theirs"));
    b->accept();
    EXPECT_EQ(b->result(), QDialog::Accepted);
    EXPECT_EQ(Bytes(total),
              sjis::Text("収入:\r\nA窓口収入,1000,\r\nB窓口収入,2000,\r\n寄付,31000,協賛会\r\n"
                         "支出:\r\n会場費,50000,\r\n印刷費,-500,返金\r\n"));
}

TEST_F(SalesTotalsTest, AFailedSaveKeepsTheDialogOpenWithItsEntriesAndTheOldFile)
{
    const std::string total = m_folder + "/TOTAL.CSV";
    const std::string before = Bytes(total);
    auto dlg = Open();
    Pick(dlg->ExpenseView(), 1);
    m_dialogs.QueueDialog(Enter(u"会場費追加"_qs, u"1000"_qs, QString()));
    Click(*dlg, 1018);
    {
        StepFault fault(1);
        m_dialogs.QueueAnswer(ui::Answer::Yes);
        dlg->accept();
    }
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(m_dialogs.MessageTexts().last(), u"ファイルを保存できませんでした。"_qs);
    EXPECT_EQ(Bytes(total), before);
    EXPECT_EQ(Cell(dlg->ExpenseModel(), 1, 0), u"会場費追加"_qs);
    // Saving again once the disk takes it.
    m_dialogs.QueueAnswer(ui::Answer::Yes);
    dlg->accept();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_NE(Bytes(total).find(sjis::Text("会場費追加,1000,")), std::string::npos);
}

TEST_F(SalesTotalsTest, TheThreeExportsWriteTheGridsAndReportFailures)
{
    auto dlg = Open();
    const QString out = m_dir.filePath(u"集計.csv"_qs);
    // 1251: the ticket grid, into the file the dialog answered; the dialog adds
    // ".csv" to a name typed without it.
    m_dialogs.QueueSaveFileName(out);
    Click(*dlg, 1251);
    EXPECT_EQ(m_dialogs.LastSaveSuffix(), u"csv"_qs);
    EXPECT_EQ(Bytes(ui::ToPath(out)), Bytes(FixturePath("TICKET.CSV")));

    // 1252: "TICKET.CSV" in the performance's folder, handed to the desktop.
    Click(*dlg, 1252);
    EXPECT_EQ(Bytes(m_folder + "/TICKET.CSV"), Bytes(FixturePath("TICKET.CSV")));
    ASSERT_EQ(m_dialogs.OpenedUrls().size(), 1u);
    EXPECT_EQ(m_dialogs.OpenedUrls()[0],
              QUrl::fromLocalFile(QString::fromStdString(m_folder + "/TICKET.CSV")));

    // 1253: income, expense and balance, with an empty line between.
    m_dialogs.QueueSaveFileName(m_dir.filePath(u"balance.csv"_qs));
    Click(*dlg, 1253);
    EXPECT_EQ(m_dialogs.LastSaveSuffix(), u"csv"_qs);
    // Each block says which it is: the two entry grids have the same titles.
    EXPECT_EQ(Bytes(ui::ToPath(m_dir.filePath(u"balance.csv"_qs))),
              Bytes(FixturePath("BALANCE.CSV")));

    EXPECT_TRUE(m_dialogs.MessageTexts().isEmpty());

    // Cancelling the file dialog writes nothing and says nothing.
    Click(*dlg, 1251);
    EXPECT_TRUE(m_dialogs.MessageTexts().isEmpty());

    // Each failure is reported; a TICKET.CSV not written is not opened.
    const QString nowhere = m_dir.filePath(u"missing/out.csv"_qs);
    m_dialogs.QueueSaveFileName(nowhere);
    Click(*dlg, 1251);
    m_dialogs.QueueSaveFileName(nowhere);
    Click(*dlg, 1253);
    {
        StepFault fault(1);
        Click(*dlg, 1252);
    }
    EXPECT_EQ(m_dialogs.MessageTexts(), (QStringList{u"ファイルを保存できませんでした"_qs,
                                                     u"ファイルを保存できませんでした"_qs,
                                                     u"ファイルを保存できませんでした"_qs}));
    EXPECT_EQ(m_dialogs.OpenedUrls().size(), 1u);
}

// The save dialogs' exports never replace what is not a regular file at the
// chosen name: a FIFO stays a FIFO, a link to a device stays a link.
TEST_F(SalesTotalsTest, ExportsRefuseATargetThatIsNotARegularFile)
{
    auto dlg = Open();
    const std::string fifo = ui::ToPath(m_dir.filePath(u"fifo.csv"_qs));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string device = ui::ToPath(m_dir.filePath(u"null.csv"_qs));
    ASSERT_EQ(::symlink("/dev/null", device.c_str()), 0);
    for (const std::string &target : {fifo, device}) {
        for (const int button : {1251, 1253}) {
            m_dialogs.QueueSaveFileName(QString::fromStdString(target));
            Click(*dlg, button);
        }
    }
    EXPECT_EQ(m_dialogs.MessageTexts().count(u"ファイルを保存できませんでした"_qs), 4);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(device));
    EXPECT_TRUE(fs::is_character_file(device));
}

// The name the file dialog answers is the name written: a ".csv" added after
// the dialog would write over "ticket.csv", which the dialog's question about
// replacing a file never saw.
TEST_F(SalesTotalsTest, AnExportWritesTheFileTheDialogAnsweredAndNoOther)
{
    auto dlg = Open();
    const std::string existing = ui::ToPath(m_dir.filePath(u"ticket.csv"_qs));
    test::WriteBytes(existing, "keep");
    m_dialogs.QueueSaveFileName(m_dir.filePath(u"ticket"_qs));
    Click(*dlg, 1251);
    EXPECT_EQ(Bytes(existing), "keep");
    EXPECT_EQ(Bytes(ui::ToPath(m_dir.filePath(u"ticket"_qs))), Bytes(FixturePath("TICKET.CSV")));
}

// The seam's own dialog gives the final name, suffix added, to the question
// that it asks before replacing a file.
TEST(SaveFileDialogTest, ATypedNameGetsTheDefaultSuffixBeforeTheDialogAnswers)
{
    EnsureGuiApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto dialog =
        ui::MakeSaveFileDialog(nullptr, u"名前を付けて保存"_qs, dir.filePath(u"公演.csv"_qs),
                               u"csv(*.csv)"_qs, u"csv"_qs);
    EXPECT_EQ(dialog->defaultSuffix(), u"csv"_qs);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    dialog->show();
    auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs);
    ASSERT_TRUE(name);
    struct Case
    {
        const char16_t *typed, *answered;
    };
    const Case cases[] = {{u"ticket", u"ticket.csv"},
                          {u"ticket.csv", u"ticket.csv"},
                          {u"ticket.txt", u"ticket.txt"}};
    for (const Case &c : cases) {
        name->setText(QString::fromUtf16(c.typed));
        EXPECT_EQ(dialog->selectedFiles(),
                  QStringList{QDir(dir.path()).filePath(QString::fromUtf16(c.answered))})
            << QString::fromUtf16(c.typed).toStdString();
    }
    dialog->hide();
}

TEST_F(SalesTotalsTest, WithoutATotalFileEachListOffersOneEmptyEntry)
{
    fs::remove(m_folder + "/TOTAL.CSV");
    auto dlg = Open();
    EXPECT_EQ(Rows(dlg->IncomeModel()), 3);
    EXPECT_EQ(Cell(dlg->IncomeModel(), 2, 0), u"合計"_qs);
    EXPECT_EQ(Cell(dlg->IncomeModel(), 2, 1), u"0"_qs);
    EXPECT_EQ(dlg->CurrentIncomeRow(), 1);
    EXPECT_TRUE(dlg->Button(1180)->isEnabled());
    EXPECT_FALSE(dlg->Button(1121)->isEnabled());
    EXPECT_FALSE(dlg->Button(1122)->isEnabled());
}

TEST_F(SalesTotalsTest, AnAmountBeyondThirtyTwoBitsIsKeptReadEditedAndSaved)
{
    const std::string total = m_folder + "/TOTAL.CSV";
    test::WriteBytes(total, sjis::Text("収入:\r\n助成金,3000000000,\r\n支出:\r\n"));
    auto dlg = Open();
    EXPECT_EQ(Cell(dlg->IncomeModel(), 1, 1), u"3,000,000,000"_qs);
    EXPECT_EQ(Cell(dlg->BalanceModel(), 2, 1), u"3,000,000,000"_qs);
    // Typed larger: refused with a message, the entry stays.
    Pick(dlg->IncomeView(), 1);
    QStringList offered;
    m_dialogs.QueueDialog(Enter(u"助成金"_qs, u"3000000001"_qs, QString(), &offered));
    Click(*dlg, 1180);
    EXPECT_EQ(offered[1], u"3000000000"_qs);
    EXPECT_EQ(m_dialogs.MessageTexts().value(0),
              u"「金額」には -2,147,483,648 から 2,147,483,647 までの金額を入力してください。"_qs);
    EXPECT_EQ(Cell(dlg->IncomeModel(), 1, 1), u"3,000,000,000"_qs);
    // Left as it was while the note changes: kept whole, and so in the file.
    m_dialogs.QueueDialog(Enter(u"助成金"_qs, u"3000000000"_qs, u"県"_qs));
    Click(*dlg, 1180);
    EXPECT_EQ(Cell(dlg->IncomeModel(), 1, 2), u"県"_qs);
    EXPECT_EQ(Cell(dlg->IncomeModel(), 1, 1), u"3,000,000,000"_qs);
    m_dialogs.QueueAnswer(ui::Answer::Yes);
    dlg->accept();
    EXPECT_EQ(Bytes(total), sjis::Text("収入:\r\n助成金,3000000000,県\r\n,,\r\n支出:\r\n"));
}

TEST(EntryInputCheck, APastedLineBreakNeverSplitsAnEntry)
{
    EnsureGuiApp();
    ui::ScriptedDialogs dialogs;
    CEntryInputDlg dlg;
    dlg.show();
    for (QLineEdit *edit : {dlg.DescriptionEdit(), dlg.NoteEdit()}) {
        edit->setFocus();
        QApplication::clipboard()->setText(Utf("協賛金\r\n（商店会）\t"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), Utf("協賛金（商店会）"));
        QTest::keyClick(edit, Qt::Key_A);
        EXPECT_EQ(edit->text(), Utf("協賛金（商店会）a")); // the cursor stays at the end
    }
}

TEST(EntryInputCheck, AmountsCommasAndTheTotalName)
{
    EnsureGuiApp();
    struct Case
    {
        const char *description, *amount, *note;
        const char *message; // "" = taken
    };
    const char *amountMessage = "「金額」に数字、小数点以外の文字が入力されています。";
    const char *groupMessage = "「金額」の「,」は3桁ごとに入れてください（例: 12,345）。";
    const char *rangeMessage =
        "「金額」には -2,147,483,648 から 2,147,483,647 までの金額を入力してください。";
    const char *commaMessage = "「摘要」と「備考」には「,」（半角のカンマ）を入力できません。\n"
                               "「、」や全角の「，」をお使いください。";
    const Case cases[] = {
        {"会場費", "50000", "", ""},
        {"", "", "", ""},
        {"返金", "-500", "", ""},
        {"端数", "1.5", "", ""},
        {"会場費", "50,000", "", ""},
        {"会場費", "-12,345.5", "", ""},
        {"会場費", "1,23", "", groupMessage},
        {"会場費", ",500", "", groupMessage},
        {"会場費", "1234,567", "", groupMessage},
        {"会場費", "50，000", "", amountMessage},
        {"会場費", "５００", "", amountMessage},
        {"会場費", "1e3", "", amountMessage},
        {"会場費, 控室", "1", "", commaMessage},
        {"会場費", "1", "a,b", commaMessage},
        {"会場費、控室", "1", "全角，カンマ", ""},
        {"合計", "1", "", "「摘要」に「合計」とだけ入力することはできません。"},
        {"合計額", "1", "", ""},
        {"🎵", "1", "", "Shift-JIS で表せない文字が入力されています。"},
        // Amounts are held to 32 bits as typed, never changed silently.
        {"会場費", "2147483647", "", ""},
        {"返金", "-2147483648", "", ""},
        {"会場費", "2147483648", "", rangeMessage},
        {"返金", "-2147483649", "", rangeMessage},
        {"会場費", "99999999999999999999999", "", rangeMessage},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CEntryInputDlg::CheckInput(Utf(c.description), Utf(c.amount), Utf(c.note)),
                  Utf(c.message))
            << c.description << " / " << c.amount << " / " << c.note;

    // An amount read from the file that is larger is taken as long as it stays.
    EXPECT_EQ(CEntryInputDlg::CheckInput(Utf("助成金"), Utf("3000000000"), QString(),
                                         Utf("3000000000")),
              QString());
    EXPECT_EQ(CEntryInputDlg::CheckInput(Utf("助成金"), Utf("3000000001"), QString(),
                                         Utf("3000000000")),
              Utf(rangeMessage));

    ui::ScriptedDialogs dialogs;
    CEntryInputDlg dlg;
    dlg.show();
    TypeInto(dlg.AmountEdit(), Utf("12円"));
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{Utf(amountMessage)});
    TypeInto(dlg.AmountEdit(), Utf("12"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// Runs inside the whole application, because it tests the command and its enabled state rather
// than the dialog's content.
class SalesTotalsCommandTest : public AppTest
{
};

TEST_F(SalesTotalsCommandTest, TotalsAreOfferedInReservationModeOnly)
{
    WritePerformance("春の会", 6);
    Start();
    Dialogs().QueueDialog([](QDialog *dlg) {
        auto *list = dlg->findChild<QListWidget *>();
        const auto items = list ? list->findItems(u"春の会_200405181830"_qs, Qt::MatchExactly)
                                : QList<QListWidgetItem *>();
        if (items.isEmpty())
            return int(QDialog::Rejected);
        list->setCurrentItem(items.first());
        dlg->accept();
        return dlg->result();
    });
    CommandTable::Instance().Run(cmd::ModeReservation);
    ASSERT_EQ(Doc()->Seats().GetCount(), 6);
    EXPECT_TRUE(CommandTable::Instance().IsEnabled(cmd::SalesTotals));

    QJsonArray ticket;
    Dialogs().ClearRecords();
    Dialogs().QueueDialog([&ticket](QDialog *dlg) {
        if (auto *totals = qobject_cast<CSalesTotalsDlg *>(dlg))
            ticket = Shown(totals->TicketModel());
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(CommandTable::Instance().Run(cmd::SalesTotals));
    EXPECT_EQ(Dialogs().DialogsRun(), QStringList{u"CSalesTotalsDlg"_qs});
    ASSERT_EQ(ticket.size(), 12);
    EXPECT_EQ(ticket[1].toArray()[4].toString(), u"6"_qs); // six unsold seats of type 0
    EXPECT_EQ(ticket[11].toArray()[2].toString(), u"0"_qs);
    EXPECT_FALSE(Doc()->IsModified());

    CommandTable::Instance().Run(cmd::ModeReservationList);
    EXPECT_FALSE(CommandTable::Instance().IsEnabled(cmd::SalesTotals));
    View()->SetMode(PerformanceCreation);
    EXPECT_FALSE(CommandTable::Instance().IsEnabled(cmd::SalesTotals));
    View()->SetMode(SeatCreation);
    EXPECT_FALSE(CommandTable::Instance().IsEnabled(cmd::SalesTotals));
}

// "TICKET.CSV" is opened through the desktop's opener; when the desktop has no
// program for CSV files the opener fails at once, and that must reach the
// totals dialog's message instead of passing for success.
TEST(DesktopOpenerTest, AFailingOpenerIsReportedAndARunningOneIsLeftToItsProgram)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    QFile csv(bin.filePath(QStringLiteral("TICKET.CSV")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.close();
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + oldPath);
    struct Case
    {
        const char *script;
        bool opened;
    };
    const Case cases[] = {
        {"exit 3", false}, // no program for the type
        {"exit 0", true},
        {"sleep 5", true}, // the program is open: the opener has not ended yet
    };
    for (const Case &c : cases) {
        // The same file is rewritten for each case; truncating keeps nothing of the previous
        // script.
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
        opener.write(QByteArray("#!/bin/sh\n") + c.script + "\n");
        // Closed before it is run: the text has to be on disk, and Linux refuses to execute a file
        // that is still open for writing.
        opener.close();
        // Without the execute permission the script could not be started at all, and the cases
        // would no longer differ by their exit code.
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(ui::OpenFileWithDesktop(QUrl::fromLocalFile(csv.fileName()), 1000), c.opened)
            << c.script;
    }
    // The environment belongs to the whole process, so the old path is put back for the tests that
    // follow.
    qputenv("PATH", oldPath);
}

} // namespace
} // namespace trovell::test
