#include "model/PerformanceFiles.h"

#include "model/FileIo.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"

namespace trovell {

int SavePerformanceFiles(const std::string &folder, const std::string &seatFile,
                         const PlayGuideTable &playGuides, const SeatTypeTable &seatTypes,
                         SeatTable &seats)
{
    if (folder.empty() || seatFile.empty() || !IsRealFolder(folder))
        return -1;
    const std::string in = folder.back() == '/' ? folder : folder + "/";
    AtomicFile guides(in + kPlayGuideFileName);
    AtomicFile types(in + kSeatTypeFileName);
    AtomicFile table(seatFile);
    const bool written = guides.Open() && playGuides.WriteFileTo(guides) && types.Open() &&
                         seatTypes.WriteFileTo(types) && table.Open() && seats.WriteFileTo(table);
    AtomicFile *const order[] = {&guides, &types, &table};
    if (!written || !CommitTogether(order, 3))
        return -1; // the files not yet renamed are discarded with the AtomicFiles
    seats.ClearUndo();
    return 0;
}

} // namespace trovell
