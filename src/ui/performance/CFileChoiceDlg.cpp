// SPDX-License-Identifier: GPL-3.0-or-later
#include "performance/CFileChoiceDlg.h"

#include "controls/AccessKeys.h"
#include "model/CFileUtil.h"
#include "model/DataListing.h"
#include "model/DataPaths.h"
#include "model/PerformanceFiles.h"
#include "doc/Dialogs.h"
#include "platform/ControlId.h"
#include "render/UiText.h"
#include "store/PgCatalog.h"
#include "store/PgTransfer.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QLabel>
#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace trovell {

namespace {

// The item's data: the entry's name on disk, byte for byte.
constexpr int kStemRole = Qt::UserRole;

using EntryList = std::vector<std::pair<QString, std::string>>;

// Sorts as the Japanese read, and entries that read alike by their bytes.
void sortEntries(EntryList &entries)
{
    // The collator compares by Japanese rules whatever the system's locale is, so the order is not
    // tied to the machine's settings.
    QCollator collator{QLocale(QLocale::Japanese, QLocale::Japan)};
    std::sort(entries.begin(), entries.end(), [&](const auto &a, const auto &b) {
        const int c = collator.compare(a.first, b.first);
        if (c != 0)
            return c < 0;
        // Names that are not valid UTF-8 can decode to the same shown text, so the name on disk
        // decides last. std::sort is not stable and would otherwise leave the order of such
        // entries open.
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
}

} // namespace

std::vector<std::pair<QString, std::string>>
CFileChoiceDlg::SortedEntries(const std::string &folder, bool performances)
{
    EntryList entries;
    // std::move is only a cast here: the string is moved when the pair is built inside
    // emplace_back, after the shown name has been made from it.
    for (std::string &stem : ListedStems(folder, performances))
        entries.emplace_back(QString::fromStdString(stem), std::move(stem));
    sortEntries(entries);
    return entries;
}

std::vector<std::pair<QString, std::string>>
CFileChoiceDlg::SortedDatabaseEntries(pg::Connection &database, bool performances)
{
    EntryList entries;
    // The shown name is decoded from Shift-JIS, while the second half keeps the raw bytes, which
    // the delete calls later take as their key.
    for (std::string &name : performances ? pg::PerformanceKeys(database) : pg::HallNames(database))
        entries.emplace_back(ui::FromSjis(name), std::move(name));
    sortEntries(entries);
    return entries;
}

QStringList CFileChoiceDlg::ListEntries(const std::string &folder, bool performances)
{
    QStringList names;
    for (const auto &entry : SortedEntries(folder, performances))
        names << entry.first;
    return names;
}

// m_database stays null here, and that is what sends listing and deletion to the folders under
// dataFolder.
CFileChoiceDlg::CFileChoiceDlg(int mode, const std::string &dataFolder, const QString &openEntry,
                               QWidget *parent)
    : QDialog(parent), m_mode(mode), m_dataFolder(dataFolder)
{
    build(openEntry);
}

// m_database has to be set before build() runs, because build() already fills the list and asks
// the server for the database's name and the delete right.
CFileChoiceDlg::CFileChoiceDlg(int mode, pg::Connection &database, const QString &openEntry,
                               QWidget *parent)
    : QDialog(parent), m_mode(mode), m_database(&database)
{
    build(openEntry);
}

// Both constructors end here. The widgets are made first and the list is filled last, since
// FillList() needs m_list and picks its source by m_mode and m_database.
void CFileChoiceDlg::build(const QString &openEntry)
{
    const int mode = m_mode;
    setObjectName(QStringLiteral("CFileChoiceDlg"));
    setWindowTitle(mode == 0 ? QStringLiteral("会場の選択") : QStringLiteral("公演の選択"));

    m_prompt = new QLabel(mode == 0 ? QStringLiteral("開く会場名を選択してください。(&L)")
                                    : QStringLiteral("開く公演名を選択してください。(&L)"),
                          this);
    m_prompt->setObjectName(QStringLiteral("static1134"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("list1112"));
    // With the list as buddy, the label's &L access key moves the focus to the list.
    m_prompt->setBuddy(m_list);
    m_list->setAccessibleName(mode == 0 ? QStringLiteral("会場の一覧")
                                        : QStringLiteral("公演の一覧"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumSize(280, 220);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("buttonOk"));
    ui::SetControlId(ok, ui::kOkId);
    ok->setDefault(true);
    auto *remove = new QPushButton(QStringLiteral("削除(&D)"), this);
    remove->setObjectName(QStringLiteral("button1015"));
    // Push buttons in a QDialog are auto-default, so a focused one would take Enter. With that off
    // here and on the cancel button, Enter in the dialog goes to OK and cannot start a deletion.
    remove->setAutoDefault(false);
    m_delete = remove;
    auto *cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("buttonCancel"));
    ui::SetControlId(cancel, ui::kCancelId);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CFileChoiceDlg::accept);
    connect(remove, &QPushButton::clicked, this, &CFileChoiceDlg::DeleteSelected);
    connect(cancel, &QPushButton::clicked, this, &CFileChoiceDlg::reject);
    // A double click takes the same path as OK, so the entry is stored in the same way.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CFileChoiceDlg::accept);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(remove);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(m_prompt);
    left->addWidget(m_list, 1);
    if (m_database) {
        // Where the list comes from, and whether this login may delete there
        // (the server refuses it anyway).
        auto *source = new QLabel(this);
        source->setObjectName(QStringLiteral("staticDatabase"));
        // If either query fails, the dialog still opens with the plain caption and the delete
        // button stays enabled; deleteFromDatabase() then reports what the server answers.
        try {
            source->setText(QStringLiteral("データベース「%1」")
                                .arg(QString::fromStdString(pg::DatabaseName(*m_database))));
            if (!pg::MayDelete(*m_database, mode != 0)) {
                remove->setEnabled(false);
                remove->setToolTip(QStringLiteral("この利用者は販売の役割のため削除できません"));
            }
        } catch (const pg::Error &) {
            source->setText(QStringLiteral("データベース"));
        }
        // Index 1 puts the source line between the prompt and the list.
        left->insertWidget(1, source);
    }
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    ui::NameByCaptions(this);

    FillList();
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    // The first row, selected above, is the fallback, so OK works at once even when openEntry is
    // empty or not listed.
    const auto own = m_list->findItems(openEntry, Qt::MatchExactly);
    if (!openEntry.isEmpty() && !own.isEmpty())
        m_list->setCurrentItem(own.front());
}

// Rebuilds the list from its source. The selection goes with the old items, so after a refill
// nothing is selected, and OK and the delete button do nothing until a row is picked.
void CFileChoiceDlg::FillList()
{
    m_list->clear();
    EntryList entries;
    if (m_database) {
        try {
            // When the query throws, entries stays empty, so the user gets the message and then an
            // empty list.
            entries = SortedDatabaseEntries(*m_database, m_mode != 0);
        } catch (const pg::Error &error) {
            ui::ShowMessage(this, QStringLiteral("データベースから一覧を読めません: ") +
                                      QString::fromStdString(error.what()));
        }
    } else {
        const std::string folder =
            m_mode == 0 ? HallFolderPath(m_dataFolder) : PerformancesFolderPath(m_dataFolder);
        entries = SortedEntries(folder, m_mode != 0);
    }
    for (const auto &[shown, stem] : entries) {
        // Passing the list as parent appends the item and gives the list ownership of it; clear()
        // deletes it.
        auto *item = new QListWidgetItem(shown, m_list);
        // The shown text cannot always be turned back into the exact bytes, so these travel with
        // the item and serve as its key for opening and deleting.
        item->setData(kStemRole, QByteArray(stem.data(), qsizetype(stem.size())));
        // Rows a little taller than the font, so that the "_" of a key, on the
        // font's lowest pixel, is not cut off the highlighted row.
        const QFontMetrics metrics = m_list->fontMetrics();
        // A size hint set on the item replaces the computed one in both directions, so the width
        // has to be given too: a text 100 pixels wide in a font 16 high gets 108 by 20.
        item->setSizeHint(QSize(metrics.horizontalAdvance(shown) + 8, metrics.height() + 4));
    }
}

QStringList CFileChoiceDlg::Entries() const
{
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i)
        names << m_list->item(i)->text();
    return names;
}

QString CFileChoiceDlg::SelectedEntry() const
{
    const auto items = m_list->selectedItems();
    return items.isEmpty() ? QString() : items.front()->text();
}

void CFileChoiceDlg::accept()
{
    const auto items = m_list->selectedItems();
    if (items.isEmpty())
        return;
    // Both forms are stored before QDialog::accept() closes the dialog, so the caller reads the
    // result from the members and not from the list.
    m_chosen = items.front()->text();
    m_chosenStem = items.front()->data(kStemRole).toByteArray().toStdString();
    QDialog::accept();
}

std::string CFileChoiceDlg::SelectedStem() const
{
    const auto items = m_list->selectedItems();
    return items.isEmpty() ? std::string()
                           : items.front()->data(kStemRole).toByteArray().toStdString();
}

// Returns true when the entry was deleted. Otherwise problem holds the text for the user, whether
// the call returned false or threw; a pg::Error does not leave this method.
bool CFileChoiceDlg::deleteFromDatabase(const std::string &stem, QString &problem)
{
    try {
        if (m_mode == 0 ? pg::DeleteHall(*m_database, stem)
                        : pg::DeletePerformance(*m_database, stem))
            return true;
        problem = QStringLiteral("データベースにありません（ほかの窓口で削除されました）");
    } catch (const pg::Error &error) {
        // 42501 is PostgreSQL's SQLSTATE for insufficient privilege, which gets its own wording;
        // other errors show the server's text.
        problem =
            error.SqlState() == "42501"
                ? QStringLiteral("この利用者には削除の権限がありません（管理の役割が要ります）")
                : QString::fromStdString(error.what());
    }
    return false;
}

bool CFileChoiceDlg::DeleteEntry(const std::string &stem)
{
    // Only a plain name inside the hall or performance folder is ever deleted,
    // by its bytes on disk.
    if (m_mode == 0) {
        // An empty result means the stem gave no usable hall file. The && then skips RemoveFile,
        // whose 0 counts as success, and the method returns false.
        const TableFiles files = HallFilesOfStem(m_dataFolder, stem);
        CFileUtil util;
        return !files.Empty() && util.RemoveFile(files.tableFile) == 0;
    }
    const TableFiles files = PerformanceFilesOfStem(m_dataFolder, stem);
    // A link would lead the deletion to files elsewhere; a stray file is not a
    // performance (both refused there).
    return !files.Empty() && DeletePerformanceFolder(files.entriesFolder);
}

void CFileChoiceDlg::DeleteSelected()
{
    // Both names are copied out now, because FillList() at the end destroys the item they come
    // from.
    const QString name = SelectedEntry();
    const std::string stem = SelectedStem();
    if (name.isEmpty())
        return;
    if (ui::Ask(this,
                QStringLiteral("「") + name + QStringLiteral("」を削除します。よろしいですか？"),
                ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    QString problem;
    // problem is filled only on the database path, so the folder path has a fixed message of its
    // own below.
    const bool removed = m_database ? deleteFromDatabase(stem, problem) : DeleteEntry(stem);
    if (!removed && m_database) {
        ui::ShowMessage(this,
                        QStringLiteral("「%1」を削除できませんでした: %2").arg(name, problem));
    } else if (!removed) {
        ui::ShowMessage(this, QStringLiteral("ファイルを削除できませんでした  "));
    } else {
        ui::ShowMessage(this, QStringLiteral("「 ") + name + QStringLiteral("」を削除しました  "),
                        ui::Icon::Information);
        // Set before the signal, so that a directly connected slot can already read DeletedStem().
        m_deletedStem = stem;
        emit deleted(name);
    }
    // The refill also follows a failure, so an entry that another window has deleted meanwhile
    // drops out of the list.
    FillList();
}

} // namespace trovell
