// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/CTavikDoc.h"

#include "doc/AppState.h"
#include "doc/CommandIds.h"
#include "doc/CommandTable.h"
#include "doc/Dialogs.h"
#include "doc/DocumentDialogs.h"
#include "doc/DocumentView.h"
#include "model/DataListing.h"
#include "model/DataPaths.h"
#include "model/CFileUtil.h"
#include "model/EditMode.h"
#include "model/FileSnapshot.h"
#include "model/HallRename.h"
#include "model/MergeText.h"
#include "model/SeatFileReader.h"
#include "model/SalesInput.h"
#include "render/UiText.h"
#include "store/FolderStore.h"
#include "store/PgSchema.h"
#include "store/PgStore.h"
#include "store/PgTransfer.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace trovell {

namespace {

// These modes work on the files of a performance; SeatCreation works on those of a hall.
bool IsPerformanceMode(int mode)
{
    return mode == Reservation || mode == PerformanceCreation || mode == ReservationList;
}

// Whether the performance file holds a seat without a seat type (a file that
// cannot be read, or only in part, holds none: its own open reports it). The
// file is looked through, not loaded.
bool HasUntypedSeats(const std::string &tableFile)
{
    if (tableFile.empty())
        return false;
    SeatFileReader file(tableFile);
    if (!file.Open())
        return false;
    HallHeader header{};
    bool untyped = false;
    const int read = file.Read(header, {nullptr,
                                        [&untyped](const SeatRecord *seats, std::size_t n) {
                                            for (std::size_t i = 0; i < n; ++i)
                                                untyped = untyped || seats[i].seatType < 0;
                                        },
                                        {}});
    return read == 0 && untyped;
}

// While it lives, loading the seats of a large file shows its progress in the
// window with a cancel button; a cancelled load leaves the table as it was. A
// file of fewer seats than kProgressFrom is read in a moment and shows none.
class LoadProgressShown
{
public:
    static constexpr std::size_t kProgressFrom = 20000;

    LoadProgressShown(SeatTable &seats, QWidget *parent, const QString &shownName) : m_seats(seats)
    {
        m_seats.SetLoadProgress([this, parent, shownName](std::size_t done, std::size_t total) {
            if (!m_progress) {
                if (total < kProgressFrom)
                    return true;
                const int steps = static_cast<int>(std::min<std::size_t>(total, INT_MAX));
                m_progress = ui::Dialogs().Progress(
                    parent, QStringLiteral("「%1」を開いています…").arg(shownName), steps);
            }
            return m_progress->Step(static_cast<int>(std::min<std::size_t>(done, INT_MAX)));
        });
    }
    ~LoadProgressShown() { m_seats.SetLoadProgress(nullptr); }
    LoadProgressShown(const LoadProgressShown &) = delete;
    LoadProgressShown &operator=(const LoadProgressShown &) = delete;

private:
    SeatTable &m_seats;
    std::unique_ptr<ui::ProgressSeam> m_progress;
};

// Opening and saving by command are refused in a mode that is not listed here.
bool IsKnownMode(int mode)
{
    return mode == SeatCreation || IsPerformanceMode(mode);
}

// A hall or performance opened from one place is not renamed while the
// document is on the other (the folder and a database).
const QString kNotInDatabase =
    QStringLiteral("データベースの会場・公演はここでは名前の変更ができません。\n"
                   "ファイルで名前を変えてから trovell-cli db import で取り込んでください。");

// A database login in the selling role only.
const QString kNeedsAdministrator =
    QStringLiteral("このログインでは会場・公演を作成できません（管理の役割が要ります）。");

} // namespace

CTavikDoc::CTavikDoc(QObject *parent) : QObject(parent)
{
    registerCommands();
}

// The registered handlers capture this, so they have to leave the shared table before the document
// is gone.
CTavikDoc::~CTavikDoc()
{
    CommandTable::Instance().UnregisterOwner(CommandOwner::Document);
}

// Without a view the document counts as being in SeatCreation, so SaveForMode then saves a hall.
int CTavikDoc::GetMode() const
{
    return m_view ? m_view->GetMode() : SeatCreation;
}

QWidget *CTavikDoc::DialogParent() const
{
    return m_view ? m_view->DialogWindow() : nullptr;
}

// Looked up on each call, so a state registered later takes effect at once.
std::string CTavikDoc::DataFolder() const
{
    return CurrentAppState().m_dataFolder;
}

void CTavikDoc::SetTitle(const QString &title)
{
    // An unchanged title sends no signal, so callers may rebuild it as often as they like.
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged(m_title);
}

void CTavikDoc::UpdateAllViews(UpdateHint hint)
{
    // The views read everything again: what changed before is told with it.
    m_toldRevision = m_seats.GetRevision();
    m_toldIdentity = m_seats.GetIdentity();
    if (m_view)
        m_view->OnUpdate(hint);
    emit updated(hint);
}

// Speaks up only for kLoadDamaged. The seats that could be read stay open, so the text warns that
// saving now loses the rest.
void CTavikDoc::reportLoad(int result, const QString &name)
{
    if (result != kLoadDamaged)
        return;
    QString text =
        QStringLiteral("「%1」は壊れているため、全部は読み込めませんでした。\n").arg(name);
    const QString problem = QString::fromStdString(m_seats.GetLoadProblem());
    if (!problem.isEmpty())
        text += problem + QLatin1Char('\n');
    text += QStringLiteral("読み込めたところまでの座席を開きます。\n"
                           "このまま保存すると、読み込めなかった部分は失われます。");
    ui::ShowMessage(DialogParent(), text);
}

int CTavikDoc::OpenFile()
{
    const int mode = GetMode();
    m_seats.SetCurrent(-1);
    if (!IsKnownMode(mode))
        return -1;

    HallHeader header;
    m_seats.GetHeader(header);
    const QString openEntry = mode == SeatCreation ? ui::FromField(header.hallName)
                                                   : ui::FromSjis(PerformanceKey(header));
    if (!m_dialogs)
        return -1;
    if (UsesDatabase())
        return openFromDatabase(mode, openEntry);
    const std::optional<DocumentDialogs::FileChoice> choice = m_dialogs->ChooseFile(
        DialogParent(), mode, DataFolder(), openEntry, [this, mode](const std::string &stem) {
            // The document that showed a deleted performance is closed.
            if (mode == SeatCreation)
                return;
            const TableFiles open = OpenFiles(true);
            if (!open.Empty() &&
                open.entriesFolder == PerformanceFilesOfStem(DataFolder(), stem).entriesFolder)
                closeDocument();
        });
    if (!choice)
        return -1;
    const QString chosen = choice->name;

    // Reservations need a seat type on every seat: such a performance is not
    // opened, and the document open until now stays.
    if (mode == Reservation &&
        HasUntypedSeats(PerformanceFilesOfStem(DataFolder(), choice->stem).tableFile))
        return refuseUntyped(chosen);
    if (!mayLeave())
        return -1;

    if (m_seats.GetCount() > 0) {
        m_seats.RemoveAllSeats();
        m_seats.ResetHeader();
    }

    // Opened by its name on disk, which need not be valid UTF-8.
    if (mode == SeatCreation) {
        OpenHallFiles(HallFilesOfStem(DataFolder(), choice->stem), chosen);
    } else {
        m_seats.ResetHeader();
        OpenPerformanceFiles(PerformanceFilesOfStem(DataFolder(), choice->stem), chosen);
    }
    return 0;
}

int CTavikDoc::refuseUntyped(const QString &name)
{
    ui::ShowMessage(DialogParent(),
                    QStringLiteral("このファイルは席種指定していない座席が含まれています\n"
                                   "「%1」は開きませんでした。公演作成ﾓｰﾄﾞで全ての座席に"
                                   "席種を指定してから開いてください。")
                        .arg(name));
    return kOpenRefused;
}

bool CTavikDoc::mayLeave()
{
    if (!IsModified() || m_leaveAnswered)
        return true;
    const ui::Answer a =
        ui::Ask(DialogParent(), QStringLiteral("ファイルが変更されています。保存しますか？"));
    if (a == ui::Answer::Cancel)
        return false;
    return a != ui::Answer::Yes || SaveBeforeLeaving();
}

int CTavikDoc::openFromDatabase(int mode, const QString &openEntry)
{
    const bool performance = mode != SeatCreation;
    const std::optional<DocumentDialogs::FileChoice> choice =
        m_dialogs->ChooseDatabaseEntry(DialogParent(), mode, *m_database, openEntry,
                                       [this, performance](const std::string &stem) {
                                           // The document that showed a deleted hall or performance
                                           // is closed.
                                           const TableStore *open = baseStore(performance);
                                           if (open && !open->Files() && stem == m_databaseKey)
                                               closeDocument();
                                       });
    if (!choice)
        return -1;
    // The same refusal as for files, before the open document is left.
    if (mode == Reservation) {
        bool untyped = false;
        try {
            untyped = pg::HasUntypedSeats(*m_database, choice->stem);
        } catch (const pg::Error &) {
            // The open that follows meets the same failure and says why.
        }
        if (untyped)
            return refuseUntyped(choice->name);
    }
    if (!mayLeave())
        return -1;
    m_seats.RemoveAllSeats();
    m_seats.ResetHeader();
    m_databaseKey = choice->stem;
    openStore(databaseStore(performance, choice->stem, *m_database), performance, choice->name,
              m_database);
    return 0;
}

bool CTavikDoc::UseDatabase(const std::string &connectionText, std::string *problem)
{
    auto connection = std::make_shared<pg::Connection>();
    std::string why;
    bool may = true;
    if (!connection->Connect(connectionText)) {
        why = connection->Problem();
    } else {
        try {
            pg::RequireSchema(*connection);
            may = pg::MayChangeLayouts(*connection);
        } catch (const pg::Error &error) {
            why = error.what();
        }
    }
    if (!why.empty()) {
        if (problem)
            *problem = why;
        return false;
    }
    m_database = std::move(connection);
    m_databaseMayChange = may;
    return true;
}

void CTavikDoc::UseFolder()
{
    // A hall or performance open from the database keeps its connection.
    m_database.reset();
    m_databaseMayChange = true;
}

bool CTavikDoc::MayChangeLayouts() const
{
    if (m_store && m_store->HasBase() && !m_store->MayChangeLayouts())
        return false;
    return !m_database || m_databaseMayChange;
}

std::unique_ptr<TableStore> CTavikDoc::databaseStore(bool performance, const std::string &sjisKey,
                                                     pg::Connection &connection)
{
    return std::make_unique<PgStore>(connection, performance ? PgKind::Performance : PgKind::Hall,
                                     sjisKey);
}

int CTavikDoc::openStore(std::unique_ptr<TableStore> store, bool performance,
                         const QString &shownName, std::shared_ptr<pg::Connection> connection)
{
    // The seats read now are not those the open base was taken from.
    m_seats.DropOriginals();
    if (!performance && m_seats.GetCount() > 0) {
        m_seats.RemoveAllSeats();
        m_seats.ResetHeader();
    }
    int result = -1;
    {
        const PickupPause pause(m_pickupPaused);
        const LoadProgressShown shown(m_seats, DialogParent(), shownName);
        result = store->Load(openTables(performance));
    }
    const bool inFiles = store->Files() != nullptr;
    const std::string problem = store->Problem();
    if (result == -1)
        forgetBase();
    else
        keepStore(std::move(store), performance, std::move(connection));
    // The selection saved with the file is last session's: it is not shown
    // again (the file keeps its bytes until the next save).
    m_seats.ClearSelection();
    if (performance) {
        UpdateTitle();
        m_seats.BuildRowLabels();
    } else {
        m_seats.BuildRowLabels();
        UpdateTitle();
        UpdateAllViews(UpdateHint::Reload);
    }
    // A missing file opens as nothing, as it always did; a database says why.
    if (result == -1 && !inFiles)
        ui::ShowMessage(DialogParent(), QStringLiteral("「%1」を開けませんでした。\n%2")
                                            .arg(shownName, QString::fromStdString(problem)));
    reportLoad(result, shownName);
    return result;
}

int CTavikDoc::OpenHall(const std::string &sjisName)
{
    if (UsesDatabase()) {
        m_databaseKey = sjisName;
        openStore(databaseStore(false, sjisName, *m_database), false, ui::FromSjis(sjisName),
                  m_database);
        return 0;
    }
    OpenHallFiles(HallFiles(DataFolder(), sjisName), ui::FromSjis(sjisName));
    return 0;
}

int CTavikDoc::OpenHallFiles(const TableFiles &files, const QString &shownName)
{
    return openStore(folderStoreOf(files), false, shownName);
}

int CTavikDoc::OpenHallStore(std::unique_ptr<TableStore> store, const QString &shownName)
{
    return openStore(std::move(store), false, shownName);
}

int CTavikDoc::OpenPerformance(const std::string &sjisKey)
{
    if (UsesDatabase()) {
        m_databaseKey = sjisKey;
        return openStore(databaseStore(true, sjisKey, *m_database), true, ui::FromSjis(sjisKey),
                         m_database);
    }
    return OpenPerformanceFiles(PerformanceFiles(DataFolder(), sjisKey), ui::FromSjis(sjisKey));
}

int CTavikDoc::OpenPerformanceFiles(const TableFiles &files, const QString &shownName)
{
    return openStore(folderStoreOf(files), true, shownName);
}

int CTavikDoc::OpenPerformanceStore(std::unique_ptr<TableStore> store, const QString &shownName)
{
    return openStore(std::move(store), true, shownName);
}

TableFiles CTavikDoc::OpenFiles(bool performance) const
{
    // A file copied in a file manager keeps the name inside its header: the
    // files it was opened from are its own, not those the header names.
    if (const TableStore *store = baseStore(performance))
        return store->Files() ? *store->Files() : TableFiles();
    HallHeader header;
    m_seats.GetHeader(header);
    return performance ? PerformanceFiles(DataFolder(), PerformanceKey(header))
                       : HallFiles(DataFolder(), GetText(header.hallName));
}

std::string CTavikDoc::PerformanceFolder() const
{
    const TableFiles files = OpenFiles(true);
    if (!files.Empty())
        return files.lockFolder;
    HallHeader header;
    m_seats.GetHeader(header);
    const std::string folder = PerformanceFolderPath(DataFolder(), PerformanceKey(header));
    CFileUtil util;
    if (folder.empty() || util.MakeFolders(folder) != 0)
        return std::string();
    return folder;
}

int CTavikDoc::SaveHall()
{
    return saveOpen(false);
}

int CTavikDoc::SavePerformance()
{
    return saveOpen(true);
}

HallRenameResult CTavikDoc::RenameHall(const std::string &sjisNewName,
                                       const std::function<bool()> &confirmOverwrite)
{
    const TableStore *open = baseStore(false);
    if (UsesDatabase() && open && !open->Files())
        return renameDatabaseHall(sjisNewName, confirmOverwrite);
    if (UsesDatabase() || (open && !open->Files())) {
        ui::ShowMessage(DialogParent(), kNotInDatabase);
        return HallRenameResult::Declined;
    }
    HallHeader header;
    m_seats.GetHeader(header);
    const HallRenameResult result =
        RenameHallFile(m_seats, DataFolder(), GetText(header.hallName), OpenFiles(false).tableFile,
                       sjisNewName, confirmOverwrite);
    if (result == HallRenameResult::Renamed)
        takeBase(HallFiles(DataFolder(), sjisNewName), false);
    return result;
}

HallRenameResult CTavikDoc::renameDatabaseHall(const std::string &sjisNewName,
                                               const std::function<bool()> &confirmOverwrite)
{
    if (!MayChangeLayouts()) {
        ui::ShowMessage(DialogParent(), kNeedsAdministrator);
        return HallRenameResult::Declined;
    }
    HallHeader header;
    m_seats.GetHeader(header);
    const std::string oldName = GetText(header.hallName);
    if (oldName.empty())
        return HallRenameResult::NoHall;
    bool replace = false;
    try {
        if (sjisNewName != oldName) {
            const std::vector<std::string> names = pg::HallNames(*m_database);
            if (std::find(names.begin(), names.end(), sjisNewName) != names.end()) {
                if (!confirmOverwrite || !confirmOverwrite())
                    return HallRenameResult::Declined;
                replace = true;
            }
        }
        // The open layout, unsaved changes and all, goes under the new name.
        SeatTable renamed = m_seats;
        SetText(header.hallName, sjisNewName);
        renamed.SetHeader(header);
        pg::RenameHall(*m_database, oldName, sjisNewName, renamed, replace);
    } catch (const pg::Error &error) {
        // The caller then says that nothing was saved.
        ui::ShowMessage(DialogParent(), QString::fromUtf8(error.what()));
        return HallRenameResult::SaveFailed;
    }
    OpenHall(sjisNewName);
    return HallRenameResult::Renamed;
}

// Every mode but SeatCreation saves as a performance.
int CTavikDoc::SaveForMode()
{
    return GetMode() == SeatCreation ? SaveHall() : SavePerformance();
}

// True only when the save returned 0. Callers go on to drop the seats, so other results must hold
// them back.
bool CTavikDoc::SaveBeforeLeaving()
{
    const int result = SaveForMode();
    if (result == 0)
        return true;
    // A stopped save also keeps the document open, but without the failure message.
    if (result == kSaveStopped)
        return false;
    ui::ShowMessage(DialogParent(), QStringLiteral("保存できませんでした。"));
    return false;
}

void CTavikDoc::UpdateTitle()
{
    const int mode = GetMode();
    HallHeader header;
    m_seats.GetHeader(header);
    QString prefix;
    QString text;
    // An empty header holds no performance, so its key "_" names nothing.
    const bool hasPerformance = header.performanceName[0] != '\0' ||
                                header.performanceDate[0] != '\0' || header.startTime[0] != '\0';
    switch (mode) {
    case SeatCreation:
        prefix = QStringLiteral("座席作成ﾓｰﾄﾞ");
        text = ui::FromField(header.hallName);
        break;
    case PerformanceCreation:
        prefix = QStringLiteral("公演作成ﾓｰﾄﾞ");
        if (hasPerformance)
            text = ui::FromSjis(PerformanceKey(header));
        break;
    case Reservation:
    case ReservationList:
        // The title names the screen shown: the map, or the list.
        prefix =
            mode == Reservation ? QStringLiteral("予約ﾓｰﾄﾞ　　 ") : QStringLiteral("予約状況一覧");
        if (hasPerformance)
            text = ui::FromSjis(PerformanceKey(header));
        break;
    default: break;
    }
    SetTitle(text.isEmpty() ? prefix : QStringLiteral("%1   -  %2").arg(prefix, text));
}

int CTavikDoc::RunHallWizard()
{
    if (!m_dialogs)
        return -1;
    if (UsesDatabase())
        return runDatabaseHallWizard();
    const PickupPause pause(m_pickupPaused);
    // The new hall takes the document's place and is saved as a new file,
    // whatever was open before. A hall that could not be saved is not kept.
    return m_dialogs->RunHallWizard(
        DialogParent(),
        [this](const SeatTable &hall) {
            forgetBase();
            ReplaceHall(hall);
            const int result = SaveHall();
            if (result != 0) {
                SeatTable empty;
                ReplaceHall(empty);
                return result;
            }
            m_seats.SortSeats();
            tell(SeatChange::Layout);
            return 0;
        },
        [this](const std::string &sjisName) {
            const std::string path = HallFilePath(DataFolder(), sjisName);
            std::error_code ec;
            return !path.empty() && std::filesystem::exists(path, ec);
        });
}

int CTavikDoc::runDatabaseHallWizard()
{
    if (!MayChangeLayouts()) {
        ui::ShowMessage(DialogParent(), kNeedsAdministrator);
        return -1;
    }
    // The names the wizard was told are taken: saving one of them means the
    // user agreed to overwrite it.
    auto overwrite = std::make_shared<std::vector<std::string>>();
    std::optional<std::string> made;
    int result = 0;
    {
        const PickupPause pause(m_pickupPaused);
        result = m_dialogs->RunHallWizard(
            DialogParent(),
            [this, overwrite, &made](const SeatTable &hall) {
                HallHeader header;
                hall.GetHeader(header);
                const std::string name = GetText(header.hallName);
                const bool replace =
                    std::find(overwrite->begin(), overwrite->end(), name) != overwrite->end();
                try {
                    pg::CreateHall(*m_database, name, hall, replace);
                } catch (const pg::Error &error) {
                    // The wizard itself then says that the hall was not saved.
                    ui::ShowMessage(DialogParent(), QString::fromUtf8(error.what()));
                    return -1;
                }
                made = name;
                return 0;
            },
            [this, overwrite](const std::string &sjisName) {
                std::vector<std::string> names;
                try {
                    names = pg::HallNames(*m_database);
                } catch (const pg::Error &) {
                    return false; // the save then says what is wrong
                }
                const bool exists = std::find(names.begin(), names.end(), sjisName) != names.end();
                if (exists)
                    overwrite->push_back(sjisName);
                return exists;
            });
    }
    if (result != 0 || !made)
        return result != 0 ? result : -1;
    // Opened from the database, as if chosen in the file choice.
    return OpenHall(*made);
}

int CTavikDoc::CreatePerformance()
{
    if (!m_dialogs)
        return -1;
    if (UsesDatabase()) {
        if (!MayChangeLayouts()) {
            ui::ShowMessage(DialogParent(), kNeedsAdministrator);
            return -1;
        }
        std::optional<std::string> key;
        {
            const PickupPause pause(m_pickupPaused);
            key = m_dialogs->CreateDatabasePerformance(DialogParent(), *m_database);
        }
        if (!key)
            return -1;
        // Opened from the database as if chosen in the file choice.
        return OpenPerformance(*key);
    }
    const PickupPause pause(m_pickupPaused);
    const int result =
        m_dialogs->CreatePerformance(DialogParent(), DataFolder(),
                                     [this](const SeatTable &seats, const SeatTypeTable &seatTypes,
                                            const PlayGuideTable &playGuides) {
                                         forgetBase();
                                         ReplaceHall(seats, &seatTypes, &playGuides);
                                     });
    if (result == 0) {
        HallHeader header;
        m_seats.GetHeader(header);
        takeBase(PerformanceFiles(DataFolder(), PerformanceKey(header)), true);
    }
    return result;
}

int CTavikDoc::RenamePerformance(const HallHeader &changed)
{
    const TableStore *open = baseStore(true);
    const bool onDatabase = UsesDatabase() && open && !open->Files();
    if (!onDatabase && (UsesDatabase() || (open && !open->Files()))) {
        ui::ShowMessage(DialogParent(), kNotInDatabase);
        return -1;
    }
    if (onDatabase && !MayChangeLayouts()) {
        ui::ShowMessage(DialogParent(), kNeedsAdministrator);
        return -1;
    }
    const PickupPause pause(m_pickupPaused);
    HallHeader old;
    m_seats.GetHeader(old);
    HallHeader renamed = old;
    std::memcpy(renamed.performanceName, changed.performanceName, sizeof renamed.performanceName);
    std::memcpy(renamed.performanceDate, changed.performanceDate, sizeof renamed.performanceDate);
    std::memcpy(renamed.startTime, changed.startTime, sizeof renamed.startTime);
    renamed.seatingKind = changed.seatingKind;
    if (onDatabase) {
        // As with files, the performance is saved and then saved again under
        // the new key, where it then lives; in the database a key that is
        // taken is refused rather than overwritten (its sales are another's).
        if (SavePerformance() != 0)
            return -1;
        const std::string newKey = PerformanceKey(renamed);
        SeatTable copy = m_seats;
        copy.SetHeader(renamed);
        try {
            pg::CreatePerformance(*m_database, newKey, copy, m_seatTypes, m_playGuides);
        } catch (const pg::Error &error) {
            // The caller then says that nothing was changed.
            ui::ShowMessage(DialogParent(), QString::fromUtf8(error.what()));
            return -1;
        }
        return OpenPerformance(newKey);
    }

    const std::string newKey = PerformanceKey(renamed);
    const std::string folder = PerformanceFolderPath(DataFolder(), newKey);
    const std::string file = PerformanceFilePath(DataFolder(), newKey);
    if (folder.empty() || file.empty())
        return -1;
    if (SavePerformance() != 0)
        return -1;

    std::error_code ec;
    const bool folderExisted = std::filesystem::is_directory(folder, ec);
    const FileSnapshot before(
        {folder + "/" + kPlayGuideFileName, folder + "/" + kSeatTypeFileName, file});
    CFileUtil files;
    if (files.MakeFolders(folder) != 0)
        return -1;
    m_seats.SetHeader(renamed);
    // Saved under the new key; the performance then lives there.
    if (saveShared(PerformanceFiles(DataFolder(), newKey), true) == 0) {
        tell(SeatChange::Header);
        return 0;
    }

    // Back to the old performance; the other one gets its files back.
    m_seats.SetHeader(old);
    before.Restore();
    if (!folderExisted)
        std::filesystem::remove(folder, ec); // only when the save left it empty
    return -1;
}

void CTavikDoc::OnFileOpen()
{
    // The start dialog is the one way to open a file.
    CommandTable::Instance().Run(cmd::FileNew);
}

void CTavikDoc::OnFileSave()
{
    const int mode = GetMode();
    if (!IsKnownMode(mode))
        return;
    if (ui::Ask(DialogParent(), QStringLiteral("上書き保存します。よろしいですか？")) !=
        ui::Answer::Yes)
        return;
    if (m_seats.GetCount() == 0) {
        ui::ShowMessage(DialogParent(), QStringLiteral("保存するデータがありません。"));
        return;
    }
    int result = mode == SeatCreation ? SaveHall() : SavePerformance();
    // Only -1 brings up this message; other results end without one here.
    if (result == -1)
        ui::ShowMessage(DialogParent(), QStringLiteral("保存できませんでした。"));
}

void CTavikDoc::OnFileClose()
{
    if (IsModified()) {
        ui::Answer a = ui::Ask(DialogParent(), QStringLiteral("編集中のファイルを保存しますか？"));
        if (a == ui::Answer::Cancel)
            return;
        // Answering No goes straight on to closing and drops the edits.
        if (a == ui::Answer::Yes && !SaveBeforeLeaving())
            return;
    }
    closeDocument();
}

// Empties the document without asking, so callers settle unsaved edits first. OpenFile also uses
// it when the performance on show has been deleted.
void CTavikDoc::closeDocument()
{
    forgetBase();
    m_seats.RemoveAllSeats();
    m_seats.ResetHeader();
    // Otherwise undo could bring seats of the closed file back into an empty document.
    m_seats.ClearUndo();
    m_playGuides.ResetPlayGuides();
    m_seatTypes.ResetSeatTypes(ReservedSeating);
    m_seats.SetCurrent(-1);
    UpdateAllViews(UpdateHint::Reload);
}

// The totals dialog only reads the seats: nothing follows it.
void CTavikDoc::OnSalesTotals()
{
    if (!m_dialogs)
        return;
    // The entries are read and saved through the performance's store.
    std::unique_ptr<TableStore> own;
    TableStore *store = baseStore(true);
    if (!store) {
        own = folderStoreOf(OpenFiles(true));
        store = own.get();
    }
    m_dialogs->RunSalesTotals(DialogParent(), m_seats, m_seatTypes, *store);
}

void CTavikDoc::runSalesInput(int seat)
{
    if (!m_dialogs)
        return;
    // Without a seat the dialog says so and ends as cancelled.
    const std::optional<SalesInput> sale =
        m_dialogs->RunSalesInput(DialogParent(), m_seats, m_seatTypes, m_playGuides, seat);
    if (!sale)
        return;
    std::vector<int> seats = SaleSeats(seat);
    if (!confirmOverSold(seat, seats))
        return;
    ApplySale(seats, *sale);
}

bool CTavikDoc::confirmOverSold(int dialogSeat, std::vector<int> &seats)
{
    // The dialog showed its own seat; the selected seats it did not show are
    // the ones a sale could write over unseen.
    std::vector<int> sold;
    for (const int index : seats)
        if (index != dialogSeat && IsSold(m_seats.SeatAt(index)))
            sold.push_back(index);
    if (sold.empty())
        return true;
    constexpr std::size_t kNamed = 10;
    QStringList names;
    for (std::size_t i = 0; i < sold.size() && i < kNamed; ++i)
        names << QString::fromStdString(SeatPlaceText(m_seats.SeatAt(sold[i])));
    QString text = QStringLiteral("%1席は販売済みです。上書きしますか？\n%2")
                       .arg(sold.size())
                       .arg(names.join(QStringLiteral("、")));
    if (sold.size() > kNamed)
        text += QStringLiteral(" ほか%1席").arg(sold.size() - kNamed);
    text += QStringLiteral("\n「いいえ」: 販売済みでない座席だけに入力します");
    const ui::Answer answer = ui::Ask(DialogParent(), text);
    if (answer == ui::Answer::Cancel)
        return false;
    if (answer == ui::Answer::No)
        seats.erase(std::remove_if(seats.begin(), seats.end(),
                                   [&](int index) {
                                       return index != dialogSeat &&
                                              std::binary_search(sold.begin(), sold.end(), index);
                                   }),
                    seats.end());
    return true;
}

void CTavikDoc::OnSalesInput()
{
    runSalesInput(m_seats.GetCurrent());
}

// The sales input dialog for the seat of the list's current row.
void CTavikDoc::OnListSalesInput()
{
    const int index = m_view ? m_view->ListCurrentSeat() : -1;
    if (index < 0) {
        ui::ShowMessage(DialogParent(), QStringLiteral("座席を選択してください。"));
        return;
    }
    runSalesInput(index);
}

void CTavikDoc::OnEditClear()
{
    if (m_view)
        m_view->ClearListCell();
}
// The list shows the seats that pass; the seats themselves are not touched.
void CTavikDoc::OnSeatExtract()
{
    if (m_view)
        m_view->ExtractListSeats();
}

void CTavikDoc::registerCommands()
{
    CommandTable &t = CommandTable::Instance();
    const auto owner = CommandOwner::Document;
    auto modeIs = [this](std::initializer_list<int> modes) {
        std::vector<int> list(modes);
        return [this, list] {
            const int m = GetMode();
            for (int x : list)
                if (x == m)
                    return true;
            return false;
        };
    };
    // The layout's commands, for a login that may change layouts.
    auto layoutIn = [this, modeIs](std::initializer_list<int> modes) {
        return [this, in = modeIs(modes)] { return in() && MayChangeLayouts(); };
    };
    t.Register(cmd::FileOpen, owner, [this] { OnFileOpen(); });
    t.Register(cmd::FileSave, owner, [this] { OnFileSave(); });
    t.Register(cmd::FileClose, owner, [this] { OnFileClose(); });

    t.Register(
        cmd::SeatDelete, owner, [this] { OnDeleteSeats(); },
        layoutIn({SeatCreation, PerformanceCreation}));
    t.Register(
        cmd::SeatAdd, owner, [this] { OnAddSeat(); },
        layoutIn({SeatCreation, PerformanceCreation}));
    t.Register(
        cmd::SeatEditDetail, owner, [this] { OnEditSeat(); },
        layoutIn({SeatCreation, PerformanceCreation}));
    t.Register(cmd::SeatEdit, owner, [this] { OnEditSeat(); });
    t.Register(
        cmd::AisleRightAll, owner, [this] { OnAisleRight(AisleAllFloors); },
        layoutIn({SeatCreation}));
    t.Register(
        cmd::AisleRightFloor, owner, [this] { OnAisleRight(AisleCurrentFloor); },
        layoutIn({SeatCreation}));
    t.Register(
        cmd::AisleRightBlock, owner, [this] { OnAisleRight(AisleWithinBlock); },
        layoutIn({SeatCreation}));
    t.Register(
        cmd::AisleBelow, owner, [this] { OnAisleBelow(); }, layoutIn({SeatCreation}));
    t.Register(
        cmd::EditUndo, owner, [this] { OnUndo(); }, [this] { return m_seats.GetUndoCount() > 0; });
    t.Register(
        cmd::EditRedo, owner, [this] { OnRedo(); }, [this] { return m_seats.GetRedoCount() > 0; });

    t.Register(
        cmd::SalesInput, owner, [this] { OnSalesInput(); }, modeIs({Reservation}));
    t.Register(
        cmd::SalesTotals, owner, [this] { OnSalesTotals(); }, modeIs({Reservation}));

    t.Register(
        cmd::ListSalesInput, owner, [this] { OnListSalesInput(); }, modeIs({ReservationList}));
    t.Register(
        cmd::EditClear, owner, [this] { OnEditClear(); }, modeIs({ReservationList}));
    t.Register(
        cmd::SeatExtract, owner, [this] { OnSeatExtract(); }, modeIs({ReservationList}));
}

} // namespace trovell
