// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/PgTransfer.h"

#include "model/CFileUtil.h"
#include "model/DataListing.h"
#include "model/DataPaths.h"
#include "model/FileIo.h"
#include "model/PerformanceFiles.h"
#include "model/SalesTotals.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/ShiftJis.h"
#include "store/PgRecords.h"
#include "store/PgSchema.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace trovell::pg {

namespace {

// Moves halls and performances between start-folder files, database rows and in-memory seat
// tables. On the way in, a file is checked byte for byte in layout, its parent row is inserted to
// obtain an id, and the seats follow by COPY under that id. On the way out, header, seats and
// entries are rebuilt from rows and handed to the same table classes that write the files. Each
// public function that writes holds one Transaction across its inserts, so the helpers must run
// inside a caller's transaction and leave by throwing. Failures worded for the user go through one
// throwing helper, and known SQLSTATEs are turned into such messages.
constexpr std::size_t kPrefixSize = 4 + 4 + kHeaderSize + 4 + 4;
constexpr const char *kTicketFileName = "TICKET.CSV";

// Being noreturn, it can end a catch block or a branch of a function that returns a value without
// a dummy return after it.
[[noreturn]] void refuse(const std::string &message)
{
    throw Error(message, "", false);
}

// Only a regular file counts: a folder that happens to have the name gives false, and so does a
// path that stat cannot reach.
bool fileExists(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Gives -1 when stat fails. No expected size is negative, so a file that has vanished fails the
// callers' size comparisons without a check of its own.
long long fileSize(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// The seats a file's size holds, for the progress only.
long long seatsOfSize(const std::string &path)
{
    // The prefix size is unsigned, so it is cast before comparing; otherwise the -1 of a missing
    // file would turn into a huge number. A file of the prefix plus two and a half records counts
    // as 2 seats, and one no longer than the prefix as 0.
    const long long size = fileSize(path);
    return size > static_cast<long long>(kPrefixSize)
               ? (size - static_cast<long long>(kPrefixSize)) / kRecordSize
               : 0;
}

// A hall or performance file read whole, whose bytes the store gives back:
// the layout a save writes (format number, header and record sizes, the
// count and exactly that many records).
void loadExactly(const std::string &path, SeatTable &table)
{
    // -1 means the file could not be opened; other non-zero results carry their reason in
    // GetLoadProblem, which goes into the message.
    const int result = table.LoadFile(path);
    if (result == -1)
        refuse("ファイルを開けません: " + path);
    if (result != 0)
        refuse(path + ": " + table.GetLoadProblem() + " 壊れたファイルは取り込みません。");
    // The file is opened a second time to see its raw sizes, because a successful load alone is
    // not taken as proof that saving would give the same bytes.
    FileReader in(path);
    unsigned char prefix[kPrefixSize];
    if (!in.Open() || in.Read(prefix, kPrefixSize) != kPrefixSize)
        refuse("ファイルを読めません: " + path);
    // The prefix holds the format number at byte 0, the header size at 4, the header itself from
    // 8, then the record size and the seat count. memcpy is used since the fields sit in a plain
    // byte buffer with no promise of int32_t alignment.
    int32_t format = 0, headerSize = 0, recordSize = 0;
    std::memcpy(&format, prefix, 4);
    std::memcpy(&headerSize, prefix + 4, 4);
    std::memcpy(&recordSize, prefix + 8 + kHeaderSize, 4);
    // The count comes from the loaded table, so the length must match to the byte: with 3 seats
    // the file is the prefix plus exactly 3 records, and one trailing byte more is refused.
    const long long expected = static_cast<long long>(kPrefixSize) +
                               static_cast<long long>(table.GetCount()) * kRecordSize;
    if (format != kFormatNumber || headerSize != kHeaderSize || recordSize != kRecordSize ||
        fileSize(path) != expected)
        refuse(path + ": このプログラムが保存する形と違うため、そのままの形で書き戻せません。"
                      "トロベルで開いて保存し直してから取り込んでください。");
}

// The Shift-JIS name of a listed stem (its UTF-8 bytes on disk).
std::string sjisOfStem(const std::string &stem, const std::string &path)
{
    // Names are stored in the database as Shift-JIS bytes, so a stem with a character outside that
    // encoding has no key. The path is passed in for the message only.
    const std::optional<std::string> sjis = sjis::FromUtf8(stem);
    if (!sjis || !IsSafeName(*sjis))
        refuse("Shift-JIS で表せない名前のため取り込めません: " + path);
    return *sjis;
}

// Returns the new hall_id, which the seat rows need, so this runs before copySeats. $1 is the name
// and $2 to $7 are the six header values, in the order of kHeaderColumns.
int64_t insertHall(Connection &c, const std::string &name, const HallHeader &header)
{
    Params p;
    p.Bytes(name);
    AddHeaderParams(p, header);
    try {
        return c
            .Exec("INSERT INTO hall (name, " + std::string(kHeaderColumns) +
                      ") VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING hall_id",
                  p)
            .Int64(0, 0);
    } catch (const Error &error) {
        // 23505 is PostgreSQL's unique_violation. The failed insert has already aborted the
        // transaction, so the caller can only let it roll back, not go on with the next hall.
        if (error.SqlState() == "23505")
            refuse("ホール 「" + sjis::ToUtf8(name) + "」 はデータベースに既にあります。");
        throw;
    }
}

// Serves both seat tables. The table and column names become part of the SQL text, so they must
// stay fixed strings from the code and never come from user input.
void copySeats(Connection &c, const char *table, const char *idColumn, int64_t id,
               const SeatTable &seats)
{
    // Without seats there is nothing to send; the parent row alone stands for an empty hall.
    if (seats.GetCount() == 0)
        return;
    CopyRows rows;
    const std::vector<SeatRecord> &all = seats.Seats();
    // The position in the table becomes seat_index, running from 0 without gaps. readSeats sorts
    // by it, which is what brings the seats back in their file order.
    for (std::size_t i = 0; i < all.size(); ++i)
        AddSeatCopyRow(rows, id, int32_t(i), all[i]);
    c.CopyIn(std::string("COPY ") + table + " (" + idColumn + ", seat_index, " + kSeatColumns +
                 ") FROM STDIN (FORMAT binary)",
             rows.Finish());
}

// The program's files in a performance folder; anything else stays behind.
bool isProgramFile(const std::string &name, const std::string &stem)
{
    // The seat file must bear the folder's own stem; one named after another performance is
    // reported as left behind. The lock file, temporary files and the two dot entries count as
    // known so that they are not reported, though nothing imports them.
    return name == stem + kPerformanceExtension || name == kSeatTypeFileName ||
           name == kPlayGuideFileName || name == kTotalFileName || name == kTicketFileName ||
           name == "." || name == ".." || name == ".trovell-lock" || IsTemporaryFileName(name);
}

// A performance's row, seats, and (when given) seat types and play guides;
// its id. A key that is there already is refused with a message.
int64_t insertPerformance(Connection &c, const std::string &key, const SeatTable &seats,
                          const SeatTypeTable *types, const PlayGuideTable *guides,
                          const std::string *ticket)
{
    HallHeader header;
    seats.GetHeader(header);
    Params p;
    p.Bytes(key);
    AddHeaderParams(p, header);
    // has_entries records whether seat types and play guides exist at all. Export reads it to
    // decide between writing the full set of files and the seat file alone.
    p.Bool(types != nullptr);
    // NULL means there was no ticket file, and export then writes none; the bytes of a present
    // file are kept as they are.
    if (ticket)
        p.Bytes(*ticket);
    else
        p.Null();
    int64_t id = 0;
    try {
        id = c.Exec("INSERT INTO performance (key, " + std::string(kHeaderColumns) +
                        ", has_entries, ticket_csv) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) "
                        "RETURNING perf_id",
                    p)
                 .Int64(0, 0);
    } catch (const Error &error) {
        if (error.SqlState() == "23505")
            refuse("公演 「" + sjis::ToUtf8(key) + "」 はデータベースに既にあります。");
        throw;
    }
    // The performance row had to come first: its generated perf_id keys the seats, the seat types
    // and the play guides.
    copySeats(c, "performance_seat", "perf_id", id, seats);
    if (types && guides) {
        // Every slot is written with its own index, used or not, so a later read can put each
        // entry back in its place whatever order the rows arrive in.
        for (int i = 0; i < kSeatTypeCount; ++i) {
            SeatTypeEntry entry;
            types->GetSeatType(i, entry);
            Params q;
            q.Int64(id).Int(i);
            AddSeatTypeParams(q, entry);
            c.Exec("INSERT INTO seat_type (perf_id, type_index, " + std::string(kSeatTypeColumns) +
                       ") VALUES ($1, $2, $3, $4, $5, $6, $7)",
                   q);
        }
        for (int i = 0; i < kPlayGuideCount; ++i) {
            PlayGuideEntry entry;
            guides->GetPlayGuide(i, entry);
            Params q;
            q.Int64(id).Int(i);
            AddPlayGuideParams(q, entry);
            c.Exec("INSERT INTO play_guide (perf_id, guide_index, " +
                       std::string(kPlayGuideColumns) + ") VALUES ($1, $2, $3, $4, $5, $6)",
                   q);
        }
    }
    return id;
}

// Reads and checks the seats, entries and ticket file before the first insert; the totals come
// after it because their rows need the id. A refusal at any point leaves through the caller's
// transaction, which also drops the performances inserted before this one.
void importPerformance(Connection &c, const std::string &dataFolder, const std::string &stem,
                       TransferReport &report)
{
    const TableFiles files = PerformanceFilesOfStem(dataFolder, stem);
    const std::string key = sjisOfStem(stem, files.entriesFolder);
    SeatTable seats;
    loadExactly(files.tableFile, seats);

    const std::string typesPath = files.entriesFolder + "/" + kSeatTypeFileName;
    const std::string guidesPath = files.entriesFolder + "/" + kPlayGuideFileName;
    const bool haveTypes = fileExists(typesPath);
    const bool haveGuides = fileExists(guidesPath);
    // One has_entries flag covers both files, so a folder with just one of them could not be
    // written back as it was.
    if (haveTypes != haveGuides)
        refuse(files.entriesFolder + ": 席種とプレイガイドのファイルの一方しかありません。");
    SeatTypeTable types;
    PlayGuideTable guides;
    if (haveTypes) {
        // The size is compared first, so a file that is shorter or longer than the full set of
        // entries is refused even if the loader would accept it.
        if (fileSize(typesPath) != static_cast<long long>(sizeof(SeatTypeEntry) * kSeatTypeCount) ||
            types.LoadSeatTypes(files.entriesFolder) != 0)
            refuse(typesPath + ": 大きさが正しくないため取り込めません。");
        if (fileSize(guidesPath) !=
                static_cast<long long>(sizeof(PlayGuideEntry) * kPlayGuideCount) ||
            guides.LoadPlayGuides(files.entriesFolder) != 0)
            refuse(guidesPath + ": 大きさが正しくないため取り込めません。");
    }
    std::string ticket;
    const std::string ticketPath = files.entriesFolder + "/" + kTicketFileName;
    const bool haveTicket = fileExists(ticketPath);
    if (haveTicket && !ReadWholeFile(ticketPath, ticket))
        refuse("ファイルを読めません: " + ticketPath);

    // Types and guides are passed both or neither, in step with the check above; haveTypes
    // therefore decides for the two.
    const int64_t id =
        insertPerformance(c, key, seats, haveTypes ? &types : nullptr,
                          haveTypes ? &guides : nullptr, haveTicket ? &ticket : nullptr);
    const std::string totalPath = TotalFilePath(files.entriesFolder);
    if (fileExists(totalPath)) {
        std::string raw;
        if (!ReadWholeFile(totalPath, raw))
            refuse("ファイルを読めません: " + totalPath);
        // The totals are stored twice: raw keeps the file's exact bytes for export, and the parsed
        // entries go into rows of their own. Export uses raw when it is there and builds the text
        // from the entries when it is NULL.
        c.Exec("INSERT INTO total_sheet (perf_id, raw) VALUES ($1, $2)",
               Params().Int64(id).Bytes(raw));
        WriteTotalEntries(c, id, ParseTotalText(raw));
    }
    // This pass only fills the report. A folder that cannot be listed adds nothing to it and does
    // not stop the import. Subfolders are reported too, since only names are compared.
    if (DIR *dir = ::opendir(files.entriesFolder.c_str())) {
        while (const dirent *entry = ::readdir(dir))
            if (!isProgramFile(entry->d_name, stem))
                report.skipped.push_back(files.entriesFolder + "/" + entry->d_name);
        ::closedir(dir);
    }
    ++report.performances;
    report.seats += seats.GetCount();
}

std::vector<std::string> sortedStems(const std::string &folder, bool performances)
{
    std::vector<std::string> stems = ListedStems(folder, performances);
    // Listing order is up to the file system; sorting by bytes makes the order of import and of
    // the progress calls the same on each run.
    std::sort(stems.begin(), stems.end());
    return stems;
}

void writeFile(const std::string &path, std::string_view bytes)
{
    if (!WriteFileAtomically(path, bytes))
        refuse("ファイルを書き込めません: " + path);
}

// Sorting happens here and not in SQL, so the order is that of the Shift-JIS bytes and does not
// depend on the database's collation. The sql must select the name as its first column.
std::vector<std::string> keys(Connection &c, const char *sql)
{
    RequireSchema(c);
    const Result r = c.Exec(sql);
    std::vector<std::string> out;
    for (int i = 0; i < r.Rows(); ++i)
        out.push_back(r.String(i, 0));
    std::sort(out.begin(), out.end());
    return out;
}

// The seats of one hall or performance, in index order.
void readSeats(Connection &c, const char *table, const char *idColumn, int64_t id, SeatTable &seats)
{
    // SQL promises no row order without ORDER BY, and the seats are appended one by one, so the
    // sort is what preserves their positions. The header is not touched; callers set it
    // themselves.
    const Result s = c.Exec("SELECT " + std::string(kSeatColumns) + " FROM " + table + " WHERE " +
                                idColumn + " = $1 ORDER BY seat_index",
                            Params().Int64(id));
    seats.Reserve(std::size_t(s.Rows()));
    for (int r = 0; r < s.Rows(); ++r) {
        SeatRecord seat;
        SeatFromRow(s, r, 0, seat);
        seats.AddSeat(&seat);
    }
}

} // namespace

TransferReport ImportFolder(Connection &connection, const std::string &startFolder,
                            const std::function<void(const ImportProgress &)> &progress)
{
    TransferReport report;
    // "/srv/hall" becomes "/srv/hall/", and a path that ends in a slash stays as it is. An empty
    // path stays empty, since a lone slash would turn a relative path into the root.
    const std::string dataFolder =
        startFolder.empty() || startFolder.back() == '/' ? startFolder : startFolder + "/";
    struct stat st;
    if (::stat(DataFolderPath(dataFolder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        refuse("DATA フォルダーがありません: " + DataFolderPath(dataFolder));
    RequireSchema(connection);
    // The halls and the performances that hold a file, in the order taken.
    std::vector<std::string> hallStems;
    std::vector<std::string> performanceStems;
    ImportProgress done;
    // This first pass only collects stems and estimates seats from file sizes, so the totals are
    // known before the first progress call. A stem without a regular table file is not taken.
    for (const std::string &stem : sortedStems(HallFolderPath(dataFolder), false)) {
        const TableFiles files = HallFilesOfStem(dataFolder, stem);
        if (!files.Empty() && fileExists(files.tableFile)) {
            hallStems.push_back(stem);
            done.totalSeats += seatsOfSize(files.tableFile);
        }
    }
    for (const std::string &stem : sortedStems(PerformancesFolderPath(dataFolder), true)) {
        const TableFiles files = PerformanceFilesOfStem(dataFolder, stem);
        if (!files.Empty() && fileExists(files.tableFile)) {
            performanceStems.push_back(stem);
            done.totalSeats += seatsOfSize(files.tableFile);
        }
    }
    done.totalFiles = static_cast<int>(hallStems.size() + performanceStems.size());
    // Captures done by reference, so each call passes the counts as they stand then. Two halls and
    // three performances give six calls: one before each file, starting at 0 of 5, and the last at
    // 5 of 5.
    auto tell = [&] {
        if (progress)
            progress(done);
    };
    // One transaction spans every file, and progress is called while it is open. Anything thrown
    // before Commit, also by the callback, leaves the database without any of the import.
    Transaction transaction(connection);
    for (const std::string &stem : hallStems) {
        tell();
        const TableFiles files = HallFilesOfStem(dataFolder, stem);
        const std::string name = sjisOfStem(stem, files.tableFile);
        SeatTable seats;
        loadExactly(files.tableFile, seats);
        HallHeader header;
        seats.GetHeader(header);
        const int64_t id = insertHall(connection, name, header);
        copySeats(connection, "hall_seat", "hall_id", id, seats);
        ++report.halls;
        report.seats += seats.GetCount();
        ++done.files;
        // These are seats actually read, while totalSeats is still the estimate from the sizes;
        // the two are made equal after the commit.
        done.seats = report.seats;
    }
    for (const std::string &stem : performanceStems) {
        tell();
        importPerformance(connection, dataFolder, stem, report);
        ++done.files;
        done.seats = report.seats;
    }
    transaction.Commit();
    // The seats read may differ from what the sizes said (a file that changed).
    done.totalSeats = done.seats;
    tell();
    // Fresh statistics let the server find a pickup's few changed rows by
    // their stamps at once instead of reading every seat.
    try {
        // Runs after the commit on purpose: an SQL error inside the transaction would abort it and
        // lose the import. Here a failure costs only the statistics, so it is swallowed.
        connection.Run("ANALYZE hall_seat, performance_seat");
    } catch (const Error &) {
        // Only the tables' owner may; the server analyses them itself later.
    }
    return report;
}

TransferReport ExportFolder(Connection &connection, const std::string &startFolder)
{
    TransferReport report;
    const std::string dataFolder =
        startFolder.empty() || startFolder.back() == '/' ? startFolder : startFolder + "/";
    RequireSchema(connection);
    Transaction transaction(connection);
    // PostgreSQL accepts an isolation level only before the transaction's first query, so this
    // line must stay ahead of the SELECTs. REPEATABLE READ gives them all one snapshot, so seats
    // sold during the export cannot leave a performance's seats and totals from different moments.
    connection.Run("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY");
    CFileUtil util;
    const Result halls =
        connection.Exec("SELECT hall_id, name, " + std::string(kHeaderColumns) + " FROM hall");
    // A start folder has both folders, empty or not.
    for (const std::string &folder :
         {HallFolderPath(dataFolder), PerformancesFolderPath(dataFolder)})
        if (util.MakeFolders(folder) != 0)
            refuse("フォルダーを作れません: " + folder);
    // Columns 0 and 1 are the id and the name; the header starts at 2, the offset given to
    // HeaderFromRow. A change to the SELECT list must move these numbers too.
    for (int h = 0; h < halls.Rows(); ++h) {
        const std::string name = halls.String(h, 1);
        // An empty path means the name cannot be a file name; the export stops there instead of
        // leaving the hall out unnoticed.
        const std::string path = HallFilePath(dataFolder, name);
        if (path.empty())
            refuse("ファイル名にできないホール名です: " + sjis::ToUtf8(name));
        SeatTable seats;
        HallHeader header;
        HeaderFromRow(halls, h, 2, header);
        seats.SetHeader(header);
        readSeats(connection, "hall_seat", "hall_id", halls.Int64(h, 0), seats);
        if (seats.SaveFile(path) != 0)
            refuse("ファイルを書き込めません: " + path);
        ++report.halls;
        report.seats += seats.GetCount();
    }
    // The LEFT JOIN keeps performances without a totals row. Column 4 tells whether that row
    // exists, since a NULL raw in column 5 alone could mean either no sheet or a sheet without
    // stored bytes. The header starts at column 6.
    const Result perfs = connection.Exec(
        "SELECT p.perf_id, p.key, p.has_entries, p.ticket_csv, t.perf_id IS NOT NULL, t.raw, " +
        std::string(kHeaderColumns) +
        " FROM performance p LEFT JOIN total_sheet t ON t.perf_id = p.perf_id");
    for (int r = 0; r < perfs.Rows(); ++r) {
        const int64_t id = perfs.Int64(r, 0);
        const std::string key = perfs.String(r, 1);
        const std::string folder = PerformanceFolderPath(dataFolder, key);
        const std::string file = PerformanceFilePath(dataFolder, key);
        if (folder.empty() || file.empty())
            refuse("フォルダー名にできない公演です: " + sjis::ToUtf8(key));
        if (util.MakeFolders(folder) != 0)
            refuse("フォルダーを作れません: " + folder);
        SeatTable seats;
        HallHeader header;
        HeaderFromRow(perfs, r, 6, header);
        seats.SetHeader(header);
        readSeats(connection, "performance_seat", "perf_id", id, seats);
        if (perfs.Bool(r, 2)) {
            SeatTypeTable types;
            PlayGuideTable guides;
            const Result t = connection.Exec("SELECT type_index, " + std::string(kSeatTypeColumns) +
                                                 " FROM seat_type WHERE perf_id = $1",
                                             Params().Int64(id));
            // No ORDER BY is needed here: column 0 carries the slot each entry is set into, and
            // the entry's own fields start at column 1.
            for (int k = 0; k < t.Rows(); ++k) {
                SeatTypeEntry entry;
                SeatTypeFromRow(t, k, 1, entry);
                types.SetSeatType(entry, t.Int(k, 0));
            }
            const Result g =
                connection.Exec("SELECT guide_index, " + std::string(kPlayGuideColumns) +
                                    " FROM play_guide WHERE perf_id = $1",
                                Params().Int64(id));
            for (int k = 0; k < g.Rows(); ++k) {
                PlayGuideEntry entry;
                PlayGuideFromRow(g, k, 1, entry);
                guides.SetPlayGuide(entry, g.Int(k, 0));
            }
            // With entries, the seats, seat types and play guides are handed over in one call; the
            // branch below writes the seat file alone, so no entry files appear that the import
            // did not find.
            if (SavePerformanceFiles(folder, file, guides, types, seats) != 0)
                refuse("ファイルを書き込めません: " + file);
        } else if (seats.SaveFile(file) != 0) {
            refuse("ファイルを書き込めません: " + file);
        }
        // Three cases: no totals row writes no file, stored raw bytes are written unchanged, and a
        // row with NULL raw gets a text made from its entries.
        if (perfs.Bool(r, 4)) {
            if (!perfs.IsNull(r, 5)) {
                writeFile(TotalFilePath(folder), perfs.Bytes(r, 5));
            } else {
                const TotalSheet sheet = ReadTotalEntries(connection, id);
                writeFile(TotalFilePath(folder), TotalFileText(sheet));
            }
        }
        if (!perfs.IsNull(r, 3))
            writeFile(folder + "/" + kTicketFileName, perfs.Bytes(r, 3));
        ++report.performances;
        report.seats += seats.GetCount();
    }
    transaction.Commit();
    return report;
}

// Returning false leaves the transaction uncommitted, which loses nothing as it only reads.
bool LoadHall(Connection &connection, const std::string &name, SeatTable &seats)
{
    RequireSchema(connection);
    Transaction transaction(connection);
    connection.Run("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY");
    const Result hall = connection.Exec("SELECT hall_id, " + std::string(kHeaderColumns) +
                                            " FROM hall WHERE name = $1",
                                        Params().Bytes(name));
    if (hall.Rows() != 1)
        return false;
    // Filled apart from the caller's table and moved over at the end, so an error halfway through
    // the rows leaves the caller's seats as they were.
    SeatTable loaded;
    HallHeader header;
    HeaderFromRow(hall, 0, 1, header);
    loaded.SetHeader(header);
    readSeats(connection, "hall_seat", "hall_id", hall.Int64(0, 0), loaded);
    transaction.Commit();
    seats = std::move(loaded);
    return true;
}

// Passing both tables sets has_entries, so an export of this performance writes its entry files;
// the null ticket means no ticket file. No totals row is made either.
void CreatePerformance(Connection &connection, const std::string &key, const SeatTable &seats,
                       const SeatTypeTable &types, const PlayGuideTable &guides)
{
    RequireSchema(connection);
    if (!IsSafeName(key))
        refuse("公演の名前にできない文字があります。");
    try {
        // Declared inside the try, so a throw destroys it, and ends the transaction, before the
        // handler below words the message.
        Transaction transaction(connection);
        insertPerformance(connection, key, seats, &types, &guides, nullptr);
        transaction.Commit();
    } catch (const Error &error) {
        // 42501 is PostgreSQL's insufficient_privilege. Other errors, the duplicate message of
        // insertPerformance among them, are passed on unchanged.
        if (error.SqlState() == "42501")
            refuse("公演を作る権限がありません（管理の役割が要ります）。");
        throw;
    }
}

void CreateHall(Connection &connection, const std::string &name, const SeatTable &seats,
                bool replaceExisting)
{
    RequireSchema(connection);
    if (!IsSafeName(name))
        refuse("ホールの名前にできない文字があります。");
    try {
        Transaction transaction(connection);
        // The delete shares the transaction with the insert, so a failure later brings the old
        // hall back. Where no hall has the name it removes no rows, which is not an error.
        if (replaceExisting)
            connection.Exec("DELETE FROM hall WHERE name = $1", Params().Bytes(name));
        HallHeader header;
        seats.GetHeader(header);
        // insertHall is evaluated as an argument, so the hall row exists before the first seat
        // refers to its id.
        copySeats(connection, "hall_seat", "hall_id", insertHall(connection, name, header), seats);
        transaction.Commit();
    } catch (const Error &error) {
        if (error.SqlState() == "42501")
            refuse("ホールを作る権限がありません（管理の役割が要ります）。");
        throw;
    }
}

void RenameHall(Connection &connection, const std::string &oldName, const std::string &newName,
                const SeatTable &seats, bool replaceExisting)
{
    RequireSchema(connection);
    if (!IsSafeName(newName))
        refuse("ホールの名前にできない文字があります。");
    try {
        Transaction transaction(connection);
        // RETURNING gives one row per hall removed, so the delete itself tells whether the old
        // hall was still there, with no separate query beforehand.
        const Result removed = connection.Exec("DELETE FROM hall WHERE name = $1 RETURNING hall_id",
                                               Params().Bytes(oldName));
        if (removed.Rows() != 1)
            refuse("ホール 「" + sjis::ToUtf8(oldName) + "」 はデータベースにありません。");
        // The old hall is already gone here, so saving under an unchanged name works: the first
        // delete removes it, this one finds nothing, and the insert succeeds. The hall gets a new
        // hall_id; the removed one is not carried over.
        if (replaceExisting)
            connection.Exec("DELETE FROM hall WHERE name = $1", Params().Bytes(newName));
        HallHeader header;
        seats.GetHeader(header);
        copySeats(connection, "hall_seat", "hall_id", insertHall(connection, newName, header),
                  seats);
        transaction.Commit();
    } catch (const Error &error) {
        // insertHall words its own duplicate already; this covers a unique violation raised by
        // another statement of the block or by the commit.
        if (error.SqlState() == "23505")
            refuse("ホール 「" + sjis::ToUtf8(newName) + "」 はデータベースに既にあります。");
        if (error.SqlState() == "42501")
            refuse("ホールを変える権限がありません（管理の役割が要ります）。");
        throw;
    }
}

std::vector<std::string> HallNames(Connection &connection)
{
    return keys(connection, "SELECT name FROM hall");
}

std::vector<std::string> PerformanceKeys(Connection &connection)
{
    return keys(connection, "SELECT key FROM performance");
}

bool HasUntypedSeats(Connection &connection, const std::string &sjisKey)
{
    // A negative seat_type marks a seat without a type: types 0, 2 and -1 give true, 0 and 2 give
    // false. EXISTS returns exactly one row even when the key matches nothing, so reading row 0 is
    // valid.
    const Result r = connection.Exec("SELECT EXISTS (SELECT 1 FROM performance_seat s JOIN "
                                     "performance p USING (perf_id) "
                                     "WHERE p.key = $1 AND s.seat_type < 0)",
                                     Params().Bytes(sjisKey));
    return r.Bool(0, 0);
}

} // namespace trovell::pg
