// SPDX-License-Identifier: GPL-3.0-or-later
#include "sales/CMergeConflictDlg.h"

#include "controls/AccessKeys.h"
#include "doc/Dialogs.h"
#include "platform/DialogButtons.h"
#include "platform/SjisEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace trovell {

namespace {

// A performance or hall name holds 255 bytes of Shift-JIS text.
constexpr int kNameBytes = 255;

// Leaves out ItemIsEditable, so the user can select the text but not change it. The tool tip shows
// the whole text where the column is too narrow. The table takes ownership once the item is set.
QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setToolTip(text);
    return item;
}

} // namespace

// Shows one table row per conflict, in the order of rows, and keeps one combo box per row in
// m_choices in that same order. The rows are needed only during construction; afterwards the combo
// boxes hold all the state that TakeTheirs() and SetAll() work on.
CMergeConflictDlg::CMergeConflictDlg(const std::vector<MergeConflictRow> &rows, QWidget *parent,
                                     const QString &explanation)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CMergeConflictDlg"));
    setWindowTitle(QStringLiteral("ほかのウィンドウでの変更"));
    auto *layout = new QVBoxLayout(this);

    // An empty explanation selects the text about seats; other kinds of conflict pass their own.
    m_text = new QLabel(
        !explanation.isEmpty()
            ? explanation
            : QStringLiteral("保存しようとした座席のうち、次の座席はほかのウィンドウでも変更され、"
                             "先に保存されました。\n"
                             "座席ごとに、どちらの内容を残すかを選んでください。キャンセルすると"
                             "何も保存しません（この画面の変更はそのまま残ります）。"));
    m_text->setWordWrap(true);
    layout->addWidget(m_text);

    // Gathers the seats sold in both windows for one joint warning, such as "1階 2列 3番、1階 2列 4番".
    // The three-argument arg() replaces all places in one pass, so a "%2" inside a floor's name is
    // not replaced in turn.
    QStringList twice;
    for (const MergeConflictRow &row : rows)
        if (row.soldTwice)
            twice << QStringLiteral("%1階 %2列 %3番").arg(row.floor, row.row, row.seat);
    m_soldTwice = new QLabel(this);
    m_soldTwice->setObjectName(QStringLiteral("soldTwice"));
    m_soldTwice->setWordWrap(true);
    m_soldTwice->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    if (!twice.isEmpty())
        m_soldTwice->setText(
            QStringLiteral("%1 はほかのウィンドウで販売されました。"
                           "同じ座席を二重に販売しないよう、お客様に確認してください。")
                .arg(twice.join(QStringLiteral("、"))));
    // The label exists in any case, because Explanation() asks for its visibility; with no seat
    // sold twice it stays hidden and takes no space.
    m_soldTwice->setVisible(!twice.isEmpty());
    layout->addWidget(m_soldTwice);

    m_list = new QTableWidget(int(rows.size()), ColumnCount, this);
    m_list->setAccessibleName(QStringLiteral("食い違った内容"));
    // The titles are assigned by position, so their order must match the column constants used for
    // the cells below.
    m_list->setHorizontalHeaderLabels(
        {QStringLiteral("項目"), QStringLiteral("階"), QStringLiteral("列"), QStringLiteral("番"),
         QStringLiteral("ほかのウィンドウ"), QStringLiteral("このウィンドウ"),
         QStringLiteral("残す内容")});
    m_list->verticalHeader()->hide();
    m_list->setWordWrap(true);
    for (int r = 0; r < int(rows.size()); ++r) {
        const MergeConflictRow &row = rows[std::size_t(r)];
        m_list->setItem(r, ItemColumn, cell(row.item));
        m_list->setItem(r, FloorColumn, cell(row.floor));
        m_list->setItem(r, RowColumn, cell(row.row));
        m_list->setItem(r, SeatColumn, cell(row.seat));
        m_list->setItem(r, TheirsColumn, cell(row.theirs));
        m_list->setItem(r, MineColumn, cell(row.mine));
        auto *choice = new QComboBox(m_list);
        choice->setAccessibleName(QStringLiteral("%1行目の残す内容").arg(r + 1));
        // The Keep values are used directly as combo box indexes, here, in SetAll() and in
        // TakeTheirs(), so the order of these two items must match them.
        choice->addItems({QStringLiteral("このウィンドウ"), QStringLiteral("ほかのウィンドウ")});
        // A seat sold twice keeps the sale that was saved first unless the user
        // chooses otherwise; anything else keeps this window's change.
        choice->setCurrentIndex(row.soldTwice ? KeepTheirs : KeepMine);
        m_list->setCellWidget(r, KeepColumn, choice);
        m_choices.push_back(choice);
    }
    // Sets every column, so it must come before the two calls that let the columns with both
    // versions share the remaining width.
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setSectionResizeMode(TheirsColumn, QHeaderView::Stretch);
    m_list->horizontalHeader()->setSectionResizeMode(MineColumn, QHeaderView::Stretch);
    m_list->resizeRowsToContents();
    layout->addWidget(m_list, 1);

    auto *all = new QHBoxLayout;
    auto *allMine = new QPushButton(QStringLiteral("すべてこのウィンドウの内容(&M)"), this);
    allMine->setObjectName(QStringLiteral("allMine"));
    auto *allTheirs = new QPushButton(QStringLiteral("すべてほかのウィンドウの内容(&T)"), this);
    allTheirs->setObjectName(QStringLiteral("allTheirs"));
    // Only presets the combo boxes: single rows can still be changed afterwards, and nothing is
    // decided until OK.
    connect(allMine, &QPushButton::clicked, this, [this] { SetAll(KeepMine); });
    connect(allTheirs, &QPushButton::clicked, this, [this] { SetAll(KeepTheirs); });
    all->addWidget(allMine);
    all->addWidget(allTheirs);
    all->addStretch(1);
    layout->addLayout(all);
    ui::AddOkCancel(this, layout);
    ui::NameByCaptions(this);
    resize(980, 420);
}

// Element r belongs to row r of the constructor's rows, true for the other window's version.
// Callers match the answers by position alone, so the order must not change.
std::vector<bool> CMergeConflictDlg::TakeTheirs() const
{
    std::vector<bool> out;
    for (const QComboBox *choice : m_choices)
        out.push_back(choice->currentIndex() == KeepTheirs);
    return out;
}

// Applies to all rows, including seats sold twice, whose cautious preset is replaced by "このウィンドウ"
// when keep is KeepMine.
void CMergeConflictDlg::SetAll(Keep keep)
{
    for (QComboBox *choice : m_choices)
        choice->setCurrentIndex(keep);
}

// Adds the warning only while the dialog is on the screen, since isVisible() is false for a child
// of a window that is not shown.
QString CMergeConflictDlg::Explanation() const
{
    return m_soldTwice->isVisible() ? m_text->text() + QLatin1Char('\n') + m_soldTwice->text()
                                    : m_text->text();
}

// ---------------------------------------------------------------------------

CNewNameDlg::CNewNameDlg(bool hall, const QString &current, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CNewNameDlg"));
    setWindowTitle(hall ? QStringLiteral("新しい会場名で保存")
                        : QStringLiteral("新しい公演名で保存"));
    auto *layout = new QVBoxLayout(this);
    auto *caption =
        new QLabel(hall ? QStringLiteral("会場名(&N)") : QStringLiteral("公演名(&N)"), this);
    layout->addWidget(caption);
    m_edit = new QLineEdit(current, this);
    // A label cannot take the focus, so its access letter N leads to the edit through the buddy.
    caption->setBuddy(m_edit);
    ui::KeepSjisBytes(m_edit, kNameBytes);
    layout->addWidget(m_edit);
    ui::AddOkCancel(this, layout);
    ui::NameByCaptions(this);
}

// Spaces at both ends are removed, so a name of nothing but spaces comes back empty.
QString CNewNameDlg::Name() const
{
    return m_edit->text().trimmed();
}

// ---------------------------------------------------------------------------

namespace {

// Runs the conflict dialog: for each row, true to keep the other window's
// version; nothing when cancelled.
std::optional<std::vector<bool>> chooseVersions(QWidget *parent,
                                                const std::vector<MergeConflictRow> &rows,
                                                const QString &explanation = {})
{
    CMergeConflictDlg dlg(rows, parent, explanation);
    // Cancelling gives no value at all. That differs from a list of only false, which is an
    // accepted answer that keeps this window's version everywhere.
    if (ui::RunModal(&dlg) != QDialog::Accepted)
        return std::nullopt;
    return dlg.TakeTheirs();
}

// Answers the questions of a merge with real dialogs. It has no data of its own: each call builds
// a dialog, runs it and returns the answer, so calls do not affect one another.
class ProgramMergeDialogSet final : public MergeDialogs
{
public:
    std::optional<std::vector<bool>>
    ResolveConflicts(QWidget *parent, const std::vector<MergeConflictRow> &rows) override
    {
        // Passes no explanation, so the dialog shows its own text about seats.
        return chooseVersions(parent, rows);
    }

    std::optional<std::vector<bool>>
    ResolveEntryConflicts(QWidget *parent, const std::vector<MergeConflictRow> &rows) override
    {
        return chooseVersions(
            parent, rows,
            QStringLiteral("保存しようとした収入・支出のうち、次の項目はほかのウィンドウでも"
                           "変更され、先に保存されました。\n"
                           "項目ごとに、どちらの内容を残すかを選んでください。キャンセルすると"
                           "何も保存しません（この画面の変更はそのまま残ります）。"));
    }

    // Concerns an entry still being typed: cancelling writes nothing and lets the user go on
    // typing, as the text promises, so the caller must keep the input when no value comes back.
    std::optional<std::vector<bool>>
    ResolveEditConflicts(QWidget *parent, const std::vector<MergeConflictRow> &rows) override
    {
        return chooseVersions(parent, rows,
                              QStringLiteral(
                                  "入力中の項目は、入力を始めてからほかのウィンドウでも変更され、"
                                  "先に保存されました。\n"
                                  "どちらの内容を残すかを選んでください。キャンセルすると"
                                  "何も書き込まず、入力を続けられます。"));
    }

    LayoutAnswer AskLayoutChanged(QWidget *parent, bool hall) override
    {
        const QString what = hall ? QStringLiteral("会場名") : QStringLiteral("公演名");
        const ui::Answer a =
            ui::Ask(parent, QStringLiteral(
                                "ほかのウィンドウで座席の追加・削除・移動が保存されたため、"
                                "この画面の変更を座席ごとに合わせて保存することができません。\n\n"
                                "「はい」: この画面の内容を新しい%1で保存します。\n"
                                "「いいえ」: ほかのウィンドウが保存した内容を読み込みます"
                                "（この画面の保存していない変更は失われます）。\n"
                                "「キャンセル」: 保存しません。")
                                .arg(what));
        // Only an explicit "はい" or "いいえ" leads to an action; whatever else comes back counts as
        // Cancel, so unsaved changes are not dropped by accident.
        if (a == ui::Answer::Yes)
            return LayoutAnswer::SaveAsNew;
        if (a == ui::Answer::No)
            return LayoutAnswer::Reload;
        return LayoutAnswer::Cancel;
    }

    // No value means cancelled, while an empty string means OK with a blank name; the caller has
    // to tell the two apart.
    std::optional<QString> AskNewName(QWidget *parent, bool hall, const QString &current) override
    {
        CNewNameDlg dlg(hall, current, parent);
        if (ui::RunModal(&dlg) != QDialog::Accepted)
            return std::nullopt;
        return dlg.Name();
    }
};

} // namespace

MergeDialogs &ProgramMergeDialogs()
{
    // Created at the first call and shared by all later ones. The caller gets a reference and must
    // not delete the object.
    static ProgramMergeDialogSet dialogs;
    return dialogs;
}

} // namespace trovell
