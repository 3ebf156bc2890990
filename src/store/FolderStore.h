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
    const TableFiles &Files() const { return m_files; }

    int Load(const OpenTables &tables) override;
    void Forget() override;
    bool HasBase() const override { return m_shared.HasBase(); }
    const TableState &Base() const override { return m_shared.Base(); }
    const TableState &Theirs() const override { return m_shared.Theirs(); }
    using TableStore::Save;
    SaveReport Save(const OpenTables &mine, bool keepMySelection, const SaveCheck &check) override;
    void Resolve(const OpenTables &mine, const MergeItem &item, bool takeTheirs) override;
    PickupReport PickUp(const OpenTables &mine, bool keepMySelection) override;
    bool OthersSaved() override { return m_shared.FilesChanged(); }
    bool LoadTotals(TotalSheet &sheet) override;
    bool SaveTotals(const TotalSheet &sheet) override;

private:
    TableFiles m_files;
    SharedFile m_shared;
};

} // namespace trovell
