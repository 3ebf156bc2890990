// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of every command: the menu text as shown, the status-bar prompt
// (before "\n") with the tooltip (after it), and the keyboard shortcuts.

#include "app/CMainFrame.h"

#include "doc/CommandIds.h"
#include "doc/CommandTable.h"

namespace trovell {

namespace {

// Holds the wording of the commands in one static table and hands it out in two ways.
// RegisterCommandTexts runs once through the rows and gives the command table the menu text, the
// status prompt and the keys from ShortcutsOf. The tooltip is not part of that: CommandToolTip
// looks it up in the same rows whenever it is asked. A command therefore needs a row here before
// any of its texts or keys take effect.
struct TextRow
{
    int id;
    // "&" comes before the access key, and a tab separates the label from the key shown beside it.
    // That key is display text only; the working one comes from ShortcutsOf, so a change of key
    // has to be made in both places.
    const char *text;   // UTF-8
    // Without a "\n" the whole string serves as both status prompt and tooltip, as for AisleBelow.
    const char *prompt; // UTF-8, "status prompt\ntooltip"
};

// The order of the rows does not matter as long as each id appears once. The rows with empty texts
// at the end, such as EditCopy and NextPane, are there for their keys: ShortcutsOf is asked only
// for ids found in this table. FilePrintDirect shows the same Ctrl+P as FilePrint, but only
// FilePrint is given the key.
const TextRow kTexts[] = {
    {cmd::FileNew, "新規作成(&N)\tCtrl+N", "新しい会場や公演を作成します\n新規作成"},
    {cmd::FileOpen, "開く(&O)...\tCtrl+O", "会場または公演を開きます\n開く"},
    {cmd::FileSave, "保存(&S)...\tCtrl+S", "編集中のファイルを上書き保存します\n保存"},
    {cmd::FileClose, "閉じる(&C)", "編集中のファイルを閉じます\n閉じる"},
    {cmd::FilePrint, "印刷(&P)...\tCtrl+P", "座席表を印刷します\n印刷"},
    {cmd::FilePrintDirect, "印刷(&P)...\tCtrl+P", "座席表を印刷します\n印刷"},
    {cmd::FilePrintPreview, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)", "印刷される様子を画面で確かめます\n印刷ﾌﾟﾚﾋﾞｭｰ"},
    {cmd::TicketPrint, "チケット印刷(&T)...",
     "選んだ販売済みの座席のチケットを印刷します\nチケット印刷"},
    {cmd::TicketPreview, "チケット印刷ﾌﾟﾚﾋﾞｭｰ(&W)",
     "印刷されるチケットを画面で確かめます\nチケット印刷ﾌﾟﾚﾋﾞｭｰ"},
    {cmd::CheckinWindow, "入場確認(&G)...", "入口でチケットを読み取り、入場を記録します\n入場確認"},
    {cmd::ShowEntered, "入場済みの座席を表示(&E)",
     "予約モードの座席表に入場済みの座席を示します\n入場済みを表示"},
    {cmd::FilePrintSetup, "ﾌﾟﾘﾝﾀの設定(&R)...", "プリンタと印刷の設定を変更します\nﾌﾟﾘﾝﾀの設定"},
    {cmd::FilePageSetup, "ページの設定(&U)", "用紙の余白を設定します\nページの設定"},
    {cmd::AppExit, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", "Trovell を終了します\n終了"},
    {cmd::EditUndo, "元に戻す(&U)\tCtrl+Z", "直前の変更を取り消します\n元に戻す"},
    {cmd::EditRedo, "やり直し(&R)\tCtrl+Y", "元に戻した変更をもう一度行います\nやり直し"},
    {cmd::SeatAdd, "追加(&I)", "座席を追加します\n座席追加"},
    {cmd::SeatEditDetail, "詳細編集(&E)", "選択した座席の名前と位置を編集します\n座席編集"},
    {cmd::SeatEdit, "座席編集(&E)", "選択した座席の名前と位置を編集します\n座席編集"},
    {cmd::SeatMove, "移動(&M)", "座席をドラッグして移動します\n座席移動"},
    {cmd::SeatDelete, "削除(&D)", "選択した座席を削除します\n座席削除"},
    {cmd::SalesInput, "販売入力(&N)", "選択した座席の販売状況を入力します\n販売入力"},
    {cmd::SalesTotals, "売上集計(&T)", "売上を集計します\n売上集計"},
    {cmd::ListSalesInput, "予約一覧編集(&S)",
     "一覧で選んだ座席の販売状況を入力します\n予約一覧編集"},
    {cmd::EditClear, "クリアー(&C)", "一覧で選んだ欄を消去します\nクリアー"},
    {cmd::SeatSearch, "座席検索(&F)\tCtrl+F", "階・列・番を入力して座席を探します\n座席検索"},
    {cmd::AisleRightAll, "全ての階(&A)", "全ての階で、選択した座席の右側に通路を挿入します"},
    {cmd::AisleRightFloor, "現在の階(&C)", "選択した座席の階で、その右側に通路を挿入します"},
    {cmd::AisleRightBlock, "上下通路内(&B)",
     "上下の通路の間だけ、選択した座席の右側に通路を挿入します"},
    {cmd::AisleBelow, "下に通路挿入(&B)", "選択した座席の下に通路を挿入します"},
    {cmd::ViewToolbar, "ﾂｰﾙ ﾊﾞｰ(&T)", "ツールバーの表示と非表示を切り替えます\nツールバー"},
    {cmd::ViewStatusBar, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)",
     "ステータスバーの表示と非表示を切り替えます\nステータスバー"},
    {cmd::ShowSeatNumbers, "座席番号名の表示(&N)", "座席番号名の表示と非表示を切り替えます"},
    {cmd::ShowSeatTypes, "席種色分けの表示(&C)", "席種ごとの色分けの表示と非表示を切り替えます"},
    {cmd::ShowPlayGuides, "ﾌﾟﾚｲｶﾞｲﾄﾞの表示(&P)", "プレイガイドの表示と非表示を切り替えます"},
    {cmd::SeatExtract, "座席抽出(&X)", "条件に合う座席を抽出します\n座席抽出"},
    {cmd::Options, "オプション設定(&O)", "座席表の表示色を設定します\nオプション設定"},
    {cmd::ModeSeatCreation, "座席作成ﾓｰﾄﾞ(&S)", "会場の座席を作成するモードにします"},
    {cmd::ModePerformanceCreation, "公演作成ﾓｰﾄﾞ(&P)", "公演を作成するモードにします"},
    {cmd::ModeReservation, "予約ﾓｰﾄﾞ(&R)", "座席の予約と販売を入力するモードにします"},
    {cmd::ModeReservationList, "予約状況一覧(&L)", "予約状況を一覧で表示します"},
    {cmd::ListToggleUnused, "", "一覧表示状態で、未使用席の表示非表示を切り替えます"},
    {cmd::Help, "ヘルプ(&H)", "ヘルプを表示します\nヘルプ"},
    {cmd::HelpScreens, "画面の説明(&D)", "画面の説明ヘルプを開きます"},
    {cmd::HelpKeyword, "キーワード検索(&K)", "キーワードでヘルプを表示します"},
    {cmd::HelpHomePage, "Orvantaのホームページへ(&G)", "Orvantaのホームページへジャンプします"},
    {cmd::AppAbout, "Trovell のﾊﾞｰｼﾞｮﾝ情報(&A)...", "バージョン情報を表示します\nバージョン情報"},
    {cmd::EditCopy, "", ""},
    {cmd::EditCut, "", ""},
    {cmd::EditPaste, "", ""},
    {cmd::DeleteKey, "", ""},
    {cmd::NextPane, "", ""},
    {cmd::PrevPane, "", ""},
};

// Makes one sequence of a single key press from each combination, so the entries are alternatives
// and not keys to press one after another. The order given is kept.
QList<QKeySequence> Keys(std::initializer_list<QKeyCombination> keys)
{
    QList<QKeySequence> list;
    for (QKeyCombination k : keys)
        list << QKeySequence(k);
    return list;
}

// An id without a case gets an empty list, which means no shortcut. A combination should stand
// under one id only, since Qt treats a key shared by two active shortcuts as ambiguous.
QList<QKeySequence> ShortcutsOf(int id)
{
    using Qt::Key;
    switch (id) {
    case cmd::FileNew: return Keys({Qt::CTRL | Qt::Key_N});
    case cmd::FileOpen: return Keys({Qt::CTRL | Qt::Key_O});
    case cmd::FileSave: return Keys({Qt::CTRL | Qt::Key_S});
    case cmd::FilePrint: return Keys({Qt::CTRL | Qt::Key_P});
    // Either combination undoes: Ctrl+Z or Alt+Backspace.
    case cmd::EditUndo: return Keys({Qt::CTRL | Qt::Key_Z, Qt::ALT | Qt::Key_Backspace});
    case cmd::EditRedo: return Keys({Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z});
    case cmd::SeatSearch: return Keys({Qt::CTRL | Qt::Key_F});
    case cmd::EditCopy: return Keys({Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_Insert});
    case cmd::EditCut: return Keys({Qt::CTRL | Qt::Key_X, Qt::SHIFT | Qt::Key_Delete});
    case cmd::EditPaste: return Keys({Qt::CTRL | Qt::Key_V, Qt::SHIFT | Qt::Key_Insert});
    case cmd::DeleteKey: return Keys({QKeyCombination(Qt::Key_Delete)});
    case cmd::NextPane: return Keys({QKeyCombination(Qt::Key_F6)});
    case cmd::PrevPane: return Keys({Qt::SHIFT | Qt::Key_F6});
    default: return {};
    }
}

} // namespace

void RegisterCommandTexts()
{
    CommandTable &t = CommandTable::Instance();
    for (const TextRow &row : kTexts) {
        // Made anew for each row, so that nothing is carried over from the row before.
        CommandInfo info;
        info.text = QString::fromUtf8(row.text);
        // Section 0 is the part before the first newline, or the whole string if there is none. An
        // empty prompt gives an empty status tip.
        info.statusTip = QString::fromUtf8(row.prompt).section(QLatin1Char('\n'), 0, 0);
        info.shortcuts = ShortcutsOf(row.id);
        t.SetInfo(row.id, info);
    }
}

// Searches the rows from the top and answers from the first one with this id. The result is empty
// for an id without a row and also for a row with an empty prompt, so an empty tooltip does not
// show that the command is unknown.
QString CommandToolTip(int id)
{
    for (const TextRow &row : kTexts) {
        if (row.id == id) {
            const QString prompt = QString::fromUtf8(row.prompt);
            const int nl = prompt.indexOf(QLatin1Char('\n'));
            // For FileOpen the newline is at index 12, so mid(13) leaves the two characters after
            // it. For AisleBelow nl is -1 and the full prompt is returned.
            return nl < 0 ? prompt : prompt.mid(nl + 1);
        }
    }
    return {};
}

} // namespace trovell
