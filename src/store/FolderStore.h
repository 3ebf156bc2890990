// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The folder of files as a store: a hall's .HAL file, or a performance's folder
// with its .PLY file, seat types, play guides and totals. Saving and picking up
// are SharedFile's: under the folder's lock, merging what others saved.

#include "store/TableStore.h"

namespace trovell {

class FolderStore : public TableStore
{
public:
    explicit FolderStore(TableFiles files) : m_files(std::move(files)) {}
    const TableFiles *Files() const override { return &m_files; }
    // The tables as they are now are what the files hold (just written by
    // something else than a save of this store: a new performance, a rename).
    void TakeBase(const OpenTables &tables) { m_shared.SetBase(tables, m_files); }
    // How long a pickup waits for the folder's lock (a window's looks wait
    // little: the next look comes soon).
    void SetPickupWait(std::chrono::milliseconds wait) { m_pickupWait = wait; }

    int Load(const OpenTables &tables) override;
    void Forget() override;
    bool HasBase() const override { return m_shared.HasBase(); }
    // The header and entries; the seats are the table's (BaseSeat).
    const TableState &Base() const override { return m_shared.Base(); }
    const SeatRecord *BaseSeat(const SeatTable &mine, int index) const override
    {
        return m_shared.BaseSeat(mine, index);
    }
    const TableState &Theirs() const override { return m_shared.Theirs(); }
    using TableStore::Save;
    SaveReport Save(const OpenTables &mine, bool keepMySelection, const SaveCheck &check) override;
    void Resolve(const OpenTables &mine, const MergeItem &item, bool takeTheirs) override;
    PickupReport PickUp(const OpenTables &mine, bool keepMySelection) override;
    bool OthersSaved() override { return m_shared.FilesChanged(); }
    bool LoadTotals(TotalSheet &sheet) override;
    bool SaveTotals(const TotalSheet &sheet) override;
    TotalSaveReport SaveTotalsMerged(const TotalSheet &base, const TotalSheet &mine) override;
    std::string WatchFolder() const override { return m_files.lockFolder; }

private:
    TableFiles m_files;
    SharedFile m_shared;
    std::chrono::milliseconds m_pickupWait{2000};
};

} // namespace trovell
