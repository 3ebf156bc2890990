// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The ten seat types and twenty play guides of a performance, each kept in a
// small fixed-size file in the performance's folder. Changing them records no
// undo and so does not by itself make the document changed.

#include <cstdint>
#include <string>

namespace trovell {

class AtomicFile;

// A Windows COLORREF: red in the low byte, then green, then blue.
using ColorRef = int32_t;
constexpr ColorRef MakeColorRef(int r, int g, int b)
{
    return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int ColorRed(ColorRef c)
{
    return c & 0xFF;
}
constexpr int ColorGreen(ColorRef c)
{
    return (c >> 8) & 0xFF;
}
constexpr int ColorBlue(ColorRef c)
{
    return (c >> 16) & 0xFF;
}

struct SeatTypeEntry
{
    int32_t used;
    char name[256];
    int32_t price;
    ColorRef colour;
    char reserved[40];
};
static_assert(sizeof(SeatTypeEntry) == 308);

struct PlayGuideEntry
{
    int32_t used;
    char name[256];
    ColorRef colour;
};
static_assert(sizeof(PlayGuideEntry) == 264);

constexpr int kSeatTypeCount = 10;
constexpr int kPlayGuideCount = 20;
constexpr int kUnusedSeatType = 9; // the type of seats not in use
constexpr const char *kSeatTypeFileName = "RESEVESYS.DAT";
constexpr const char *kPlayGuideFileName = "PLAYGUIDE.DAT";
constexpr int kSeatTypeFileSize = kSeatTypeCount * 308;   // 3080
constexpr int kPlayGuideFileSize = kPlayGuideCount * 264; // 5280

class SeatTypeTable
{
public:
    SeatTypeTable(); // kind-0 defaults
    virtual ~SeatTypeTable();

    void GetSeatType(int index, SeatTypeEntry &out) const;
    void SetSeatType(const SeatTypeEntry &entry, int index);
    void ResetSeatTypes(int kind);

    // folder is the performance's folder (UTF-8 path). 0 / -1. Loading a short
    // file keeps the entries it holds whole and zeroes the rest; -1 leaves the
    // table as it was. Entries keep their bytes as stored: a name that fills its
    // field has no NUL and is read up to the field's end. Saving is atomic and
    // refuses a folder that is a link.
    int LoadSeatTypes(const std::string &folder);
    int SaveSeatTypes(const std::string &folder) const;
    // The file's bytes into a file being saved (for the performance save).
    bool WriteFileTo(AtomicFile &file) const;

private:
    SeatTypeEntry m_entries[kSeatTypeCount];
};

class PlayGuideTable
{
public:
    PlayGuideTable(); // defaults
    virtual ~PlayGuideTable();

    void GetPlayGuide(int index, PlayGuideEntry &out) const;
    void SetPlayGuide(const PlayGuideEntry &entry, int index);
    void ResetPlayGuides();

    int LoadPlayGuides(const std::string &folder);
    int SavePlayGuides(const std::string &folder) const;
    bool WriteFileTo(AtomicFile &file) const;

private:
    PlayGuideEntry m_entries[kPlayGuideCount];
};

} // namespace trovell
