// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/FolderStore.h"

namespace trovell {

// Loads the side tables first and the seat table last, whose result is returned. A result of -1
// reports the file name in the problem text and drops the shared base, though side tables read
// before it stay loaded. A damaged load still becomes the base, with the table's own explanation
// kept as the problem.
int FolderStore::Load(const OpenTables &tables)
{
    m_problem.clear();
    if (!m_files.entriesFolder.empty()) {
        if (tables.playGuides)
            tables.playGuides->LoadPlayGuides(m_files.entriesFolder);
        if (tables.seatTypes)
            tables.seatTypes->LoadSeatTypes(m_files.entriesFolder);
    }
    const int result = tables.seats.LoadFile(m_files.tableFile);
    if (result == -1) {
        m_problem = "ファイルを開けません: " + m_files.tableFile;
        m_shared.Forget();
        return -1;
    }
    if (result == kLoadDamaged)
        m_problem = tables.seats.GetLoadProblem();
    m_shared.SetBase(tables, m_files);
    return result;
}

void FolderStore::Forget()
{
    m_shared.Forget();
}

// The problem text is replaced by the report's after every save, so an earlier load's message does
// not outlive it.
SaveReport FolderStore::Save(const OpenTables &mine, bool keepMySelection, const SaveCheck &check)
{
    SaveReport report = m_shared.Save(mine, m_files, keepMySelection, check);
    m_problem = report.problem;
    return report;
}

void FolderStore::Resolve(const OpenTables &mine, const MergeItem &item, bool takeTheirs)
{
    m_shared.Resolve(mine, item, takeTheirs);
}

PickupReport FolderStore::PickUp(const OpenTables &mine, bool keepMySelection)
{
    return m_shared.PickUp(mine, keepMySelection, m_pickupWait);
}

// Without an entries folder the result is false whatever the read from an empty path gives.
bool FolderStore::LoadTotals(TotalSheet &sheet)
{
    if (m_files.entriesFolder.empty()) {
        ReadTotalFile(std::string(), sheet);
        return false;
    }
    return ReadTotalFile(TotalFilePath(m_files.entriesFolder), sheet);
}

bool FolderStore::SaveTotals(const TotalSheet &sheet)
{
    return !m_files.entriesFolder.empty() &&
           SaveTotalFile(TotalFilePath(m_files.entriesFolder), sheet);
}

TotalSaveReport FolderStore::SaveTotalsMerged(const TotalSheet &base, const TotalSheet &mine)
{
    // The refusal travels only in the report; m_problem stays as it was.
    if (m_files.entriesFolder.empty()) {
        TotalSaveReport report;
        report.problem = "公演が開かれていません";
        return report;
    }
    // Under the lock the seats' saves take.
    return trovell::SaveTotalsMerged(m_files.entriesFolder, base, mine);
}

} // namespace trovell
