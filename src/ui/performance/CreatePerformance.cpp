// SPDX-License-Identifier: GPL-3.0-or-later
#include "performance/CreatePerformance.h"

#include "model/CFileUtil.h"
#include "model/DataListing.h"
#include "model/DataPaths.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "performance/CFileChoiceDlg.h"
#include "performance/CPerformanceDlg.h"
#include "doc/Dialogs.h"
#include "render/UiText.h"
#include "store/PgTransfer.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

namespace trovell {

namespace {

// The hall's header with the performance the dialog describes.
HallHeader performanceHeader(const SeatTable &hall, const CPerformanceDlg &dlg, int kind)
{
    // Starting from the hall's own header carries over the fields not set below. The hall must
    // therefore be loaded before this is called. The texts go in as Shift-JIS, the date as
    // "20250401" and the time as "1830", for example.
    HallHeader header;
    hall.GetHeader(header);
    SetText(header.performanceName, ui::ToSjis(dlg.GetName()));
    SetText(header.performanceDate, ui::ToSjis(dlg.GetDate()));
    SetText(header.startTime, ui::ToSjis(dlg.GetTime()));
    header.seatingKind = kind;
    return header;
}

} // namespace

bool PerformanceEntryExists(const std::string &dataFolder, const QString &key)
{
    // The direct look-up finds an entry named exactly like the key; the listing also catches one
    // that matches only without its extension.
    const std::string folder = PerformancesFolderPath(dataFolder);
    if (QFileInfo::exists(QDir(ui::FromPath(folder)).filePath(key)))
        return true;
    return CFileChoiceDlg::ListEntries(folder, true).contains(key);
}

int CreatePerformance(QWidget *parent, const std::string &dataFolder,
                      const DocumentDialogs::AdoptPerformance &adopt)
{
    CPerformanceDlg dlg(dataFolder, parent);
    if (ui::RunModal(&dlg) != QDialog::Accepted)
        return -1;

    SeatTable seats;
    SeatTypeTable seatTypes;
    PlayGuideTable playGuides;

    // The name "Gala" on 1 April 2025 at 18:30 gives "Gala_202504011830". The Unicode stem serves
    // the look-up on disk, the Shift-JIS key the path functions.
    const QString stem = dlg.GetName() + u'_' + dlg.GetDate() + dlg.GetTime();
    const std::string key = ui::ToSjis(stem);
    const std::string folder = PerformanceFolderPath(dataFolder, key);
    CFileUtil files;

    if (PerformanceEntryExists(dataFolder, stem)) {
        ui::Answer a =
            ui::Ask(parent, QStringLiteral("同じ名前、時間の公演があります。上書きしますか？"),
                    ui::Buttons::YesNo);
        if (a != ui::Answer::Yes)
            return -1;
        // The old folder goes before the new one is made, so that files of the two performances do
        // not mix.
        files.RemoveFolder(folder);
    }

    // The dialog let only names through that can be a folder name; a disk that
    // refuses the folder all the same is reported, not passed over.
    if (folder.empty() || files.MakeFolders(folder) != 0) {
        ui::ShowMessage(parent, QStringLiteral("公演フォルダを作成できませんでした。"),
                        ui::Icon::Warning);
        return -1;
    }

    // Any value other than FreeSeating counts as reserved seating. The same kind picks the default
    // seat types and goes into the header.
    const int kind = dlg.GetSeatingKind() == FreeSeating ? FreeSeating : ReservedSeating;
    playGuides.ResetPlayGuides();
    bool written = playGuides.SavePlayGuides(folder) == 0;
    seatTypes.ResetSeatTypes(kind);
    // The save stands to the left of && so that it runs even when an earlier one failed; written
    // stays false once a save has failed.
    written = seatTypes.SaveSeatTypes(folder) == 0 && written;

    // The hall file the list showed, by its name on disk.
    const TableFiles hall = HallFilesOfStem(dataFolder, dlg.GetHallStem());
    // The stem is empty for a hall outside the list's folder. When no hall file is found by the
    // stem, the path is built from the hall name shown.
    seats.LoadFile(hall.Empty() ? HallFilePath(dataFolder, ui::ToSjis(dlg.GetHall()))
                                : hall.tableFile);

    // Has to follow LoadFile: performanceHeader() reads the hall's header from seats, and the save
    // below writes the changed one.
    seats.SetHeader(performanceHeader(seats, dlg, kind));
    written = seats.SaveFile(PerformanceFilePath(dataFolder, key)) == 0 && written;

    if (adopt)
        adopt(seats, seatTypes, playGuides);
    // A failed save is reported after adopt has run, and the result is still 0: the performance is
    // open by then.
    if (!written)
        ui::ShowMessage(parent, QStringLiteral("公演ファイルを保存できませんでした。"),
                        ui::Icon::Warning);
    return 0;
}

std::optional<std::string> CreateDatabasePerformance(QWidget *parent, pg::Connection &database)
{
    // The dialog is inside the try block as well, because listing the halls already asks the
    // database. A pg::Error from any step ends in the one message below.
    try {
        CPerformanceDlg dlg(std::string(), parent);
        dlg.SetHalls(pg::HallNames(database));
        if (ui::RunModal(&dlg) != QDialog::Accepted)
            return std::nullopt;
        const QString stem = dlg.GetName() + u'_' + dlg.GetDate() + dlg.GetTime();
        const std::string key = ui::ToSjis(stem);
        const std::vector<std::string> keys = pg::PerformanceKeys(database);
        // Unlike CreatePerformance() on disk, a key already taken is refused here, with no offer
        // to overwrite. Both sides of the comparison are Shift-JIS bytes.
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            ui::ShowMessage(parent,
                            QStringLiteral("同じ名前、時間の公演がデータベースにあります。\n"
                                           "別の名前か日時にしてください。"),
                            ui::Icon::Warning);
            return std::nullopt;
        }
        SeatTable seats;
        // The hall list was read before the dialog opened, so the chosen hall may be gone by now.
        if (!pg::LoadHall(database, dlg.GetHallStem(), seats)) {
            ui::ShowMessage(parent, QStringLiteral("選んだホールがデータベースにありません。"),
                            ui::Icon::Warning);
            return std::nullopt;
        }
        const int kind = dlg.GetSeatingKind() == FreeSeating ? FreeSeating : ReservedSeating;
        SeatTypeTable seatTypes;
        PlayGuideTable playGuides;
        playGuides.ResetPlayGuides();
        seatTypes.ResetSeatTypes(kind);
        seats.SetHeader(performanceHeader(seats, dlg, kind));
        // The three tables are complete in memory before this single call hands them to the
        // database.
        pg::CreatePerformance(database, key, seats, seatTypes, playGuides);
        return key;
    } catch (const pg::Error &error) {
        ui::ShowMessage(parent,
                        QStringLiteral("公演を作成できませんでした。\n") +
                            QString::fromUtf8(error.what()),
                        ui::Icon::Warning);
        return std::nullopt;
    }
}

} // namespace trovell
