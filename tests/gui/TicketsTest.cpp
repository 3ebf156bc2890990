// SPDX-License-Identifier: GPL-3.0-or-later
// Tickets from the print to the door: the token's signature, the record of
// serials and entries, the drawn sheet, and the PDF whose QR codes the door
// admits once.

#include "PrintoutTestSupport.h"
#include "../core/CliProcess.h"
#include "../core/SalesFixture.h"
#include "../core/TempFolder.h"

#include "model/CheckinLog.h"
#include "model/DataPaths.h"
#include "model/SeatTable.h"
#include "render/TicketDoor.h"
#include "render/TicketPages.h"
#include "render/TicketToken.h"

#include <QPicture>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>

using namespace trovell;
using namespace trovell::test;

namespace {

// A copy of the sold performance's folder in a temporary folder.
struct SoldCopy
{
    // The two paths below lie inside this folder, so a test keeps its SoldCopy alive for as long
    // as it reads or runs commands on them.
    TempFolder temp;
    std::string folder;
    std::string file;
    SeatTable seats;
    std::string key;

    // EXPECT is used because googletest's ASSERT macros return from the function, which a
    // constructor does not allow. A failed load is therefore reported, but the test body still
    // runs.
    SoldCopy()
    {
        folder = temp.File("冬の演奏会_202612241830");
        // With no options given, copy creates the target folder and takes the plain files directly
        // inside the source, without descending into subfolders. Tests can then change or delete
        // files without touching the shared fixture.
        std::filesystem::copy(SoldFolder(), folder);
        file = folder + "/冬の演奏会_202612241830.PLY";
        EXPECT_EQ(seats.LoadFile(file), 0);
        HallHeader header;
        seats.GetHeader(header);
        key = PerformanceKey(header);
    }
    // Reads the file afresh on each call, so comparing two results shows whether a check-in in
    // between wrote anything to the record.
    std::string Checkins() const { return ReadBytes(folder + "/" + kCheckinFileName); }
};

// The sold seats of the fixture, and one that is not sold.
const std::vector<int> kSold = {0, 1, 3, 4, 6, 7};
// This is the gap between 1 and 3 in kSold. The range 0-4 therefore covers four sold seats and one
// unsold, which the delivery test at the end relies on.
constexpr int kUnsold = 2;

// Runs one command to its end and returns its exit code and output. The folder holding the
// captured output has to outlive FinishCli, which is given both paths, so it is a local here and
// goes only on return.
CliRun Cli(const std::vector<std::string> &args)
{
    const TempFolder out;
    return FinishCli(StartCli(args, out.File("out"), out.File("err")), out.File("out"),
                     out.File("err"));
}

// Tokens in the order of a tickets command's output.
std::vector<std::string> TokensOf(const std::string &json)
{
    std::vector<std::string> tokens;
    // The pattern expects exactly one space after the colon, as the command prints it. With other
    // spacing nothing matches and the list comes back empty.
    const QRegularExpression re(QStringLiteral("\"token\": \"([^\"]+)\""));
    auto it = re.globalMatch(QString::fromStdString(json));
    while (it.hasNext())
        tokens.push_back(it.next().captured(1).toStdString());
    return tokens;
}

} // namespace

TEST(TicketToken, AdmitsOnlyTheUnchangedTokenOfThisPerformance)
{
    SoldCopy p;
    // One sold and one unsold seat in a single request: the unsold one is left out and counted,
    // and the issue as a whole still succeeds.
    const IssueResult issued = IssueTickets(p.folder, p.key, p.seats, {kSold[0], kUnsold});
    ASSERT_TRUE(issued.done) << issued.problem;
    ASSERT_EQ(issued.tickets.size(), 1u);
    EXPECT_EQ(issued.unsold, 1);
    const std::string token = issued.tickets[0].token;
    EXPECT_EQ(token.size(), std::size_t(kTicketTokenLength));

    // Any one character changed, to any other of the alphabet's at a few
    // places and to its neighbour everywhere, is refused, and the record
    // stays as it was.
    TicketDoor door(p.folder, p.key);
    const std::string before = p.Checkins();
    for (std::size_t i = 0; i < token.size(); ++i) {
        std::string forged = token;
        // An 'A' becomes 'B' and any other character becomes 'A', so each forged token differs
        // from the real one in exactly one position. The loop covers every position, in the
        // signature as well as the claim.
        forged[i] = forged[i] == 'A' ? 'B' : 'A';
        const DoorResult result = door.CheckIn(forged, p.seats);
        EXPECT_EQ(result.verdict, DoorVerdict::Invalid) << i;
    }
    EXPECT_EQ(p.Checkins(), before);

    // The seat moved inside a genuine token (its signature kept): forged.
    std::optional<ScannedToken> read = ReadTicketToken(token);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->claim.seatIndex, kSold[0]);
    QByteArray secret;
    std::string problem;
    // Fetches the secret that IssueTickets used, so that the later tokens can carry a right
    // signature and fail for one chosen reason only.
    ASSERT_TRUE(LoadTicketSecret(p.folder, false, secret, problem));
    TicketClaim moved = read->claim;
    moved.seatIndex = kSold[1];
    // The secret of 'x' bytes does not matter: the next line overwrites the last 43 characters,
    // the signature, with those of the genuine token. What remains is a changed claim under an old
    // signature, and the expected reason shows that the signature is judged before the seat is.
    std::string movedToken = MakeTicketToken(p.key, moved, QByteArray(32, 'x'));
    movedToken.replace(movedToken.size() - 43, 43, token.substr(token.size() - 43));
    const DoorResult movedResult = door.CheckIn(movedToken, p.seats);
    EXPECT_EQ(movedResult.verdict, DoorVerdict::Invalid);
    EXPECT_EQ(movedResult.reason, InvalidReason::BadSignature);

    // Signed right but for another performance, or under another secret.
    EXPECT_EQ(
        door.CheckIn(MakeTicketToken("other_202701011200", read->claim, secret), p.seats).reason,
        InvalidReason::OtherPerformance);
    EXPECT_EQ(
        door.CheckIn(MakeTicketToken(p.key, read->claim, QByteArray(32, 's')), p.seats).reason,
        InvalidReason::BadSignature);
    // A genuine token of a seat that is not sold, and one whose seat is no
    // longer where the ticket says.
    TicketClaim unsold = read->claim;
    // The seat's number, row and floor are copied from the table too, so that the claim agrees
    // with the seat and only its unsold state is wrong. The serial is still the one issued for the
    // first seat, so NotSold has to be found before the serial is looked at.
    unsold.seatIndex = kUnsold;
    unsold.seatNo = p.seats.Seats()[kUnsold].seatNo;
    unsold.rowNo = p.seats.Seats()[kUnsold].rowNo;
    unsold.floor = p.seats.Seats()[kUnsold].floor;
    EXPECT_EQ(door.CheckIn(MakeTicketToken(p.key, unsold, secret), p.seats).reason,
              InvalidReason::NotSold);
    // Index and serial stay those of the valid ticket and only the seat number is off by one, as
    // if the seats had been renumbered after printing.
    TicketClaim elsewhere = read->claim;
    elsewhere.seatNo += 1;
    EXPECT_EQ(door.CheckIn(MakeTicketToken(p.key, elsewhere, secret), p.seats).reason,
              InvalidReason::SeatChanged);
    EXPECT_EQ(p.Checkins(), before);

    // The real one once, then it is in.
    const DoorResult first = door.CheckIn(token, p.seats);
    EXPECT_EQ(first.verdict, DoorVerdict::Admitted);
    EXPECT_EQ(first.seat, kSold[0]);
    const DoorResult second = door.CheckIn(token, p.seats);
    EXPECT_EQ(second.verdict, DoorVerdict::AlreadyIn);
    EXPECT_EQ(second.firstPc, ThisPcName());
    // Five characters are hours and minutes with a colon: "2027/04/18 19:02:11" would give
    // "19:02".
    EXPECT_EQ(CheckinClockText(second.firstTime).size(), 5u);
}

TEST(TicketToken, ScannedJunkOfAnyShapeIsRefusedAndChangesNothing)
{
    SoldCopy p;
    const IssueResult issued = IssueTickets(p.folder, p.key, p.seats, {kSold[0]});
    ASSERT_TRUE(issued.done);
    const std::string token = issued.tickets[0].token;
    std::string binary;
    // Appends every byte value one by one. Built from a literal, the string would end at the zero
    // byte that comes first.
    for (int i = 0; i < 256; ++i)
        binary += char(i);
    std::string oneBit = token;
    // Flipping the lowest bit gives a neighbouring character, for example 'B' to 'C', while the
    // length stays right. Only the content can give this one away.
    oneBit[40] = char(oneBit[40] ^ 1);
    // A trailing newline or a leading space counts as junk as well, so a caller has to strip what
    // a scanner adds before calling CheckIn. The other samples vary length, prefix, alphabet and
    // encoding; the three-byte character replaces a single one and makes the token two bytes
    // longer.
    const std::vector<std::string> junk = {
        "",
        std::string(10000, 'A'),
        "TV1" + std::string(10000, 'A'),
        binary,
        "\xff\xfe\x80TV1",
        token + "\n",
        " " + token,
        token.substr(0, token.size() - 1),
        token + "A",
        std::string(token).replace(0, 3, "TV2"),
        std::string(token).replace(10, 1, "="),
        std::string(token).replace(10, 1, "\xe3\x81\x82"),
        oneBit,
        std::string(kTicketTokenLength, '\0'),
    };
    TicketDoor door(p.folder, p.key);
    const std::string before = p.Checkins();
    // The label on failure is the length, because the text itself may hold bytes that cannot be
    // printed.
    for (const std::string &text : junk)
        EXPECT_EQ(door.CheckIn(text, p.seats).verdict, DoorVerdict::Invalid) << text.size();
    EXPECT_EQ(p.Checkins(), before);
}

TEST(TicketToken, AReprintVoidsTheEarlierTicket)
{
    SoldCopy p;
    const IssueResult first = IssueTickets(p.folder, p.key, p.seats, {kSold[0]});
    // Nothing about the seat changed between the two calls. Printing again is enough to give it a
    // new serial, and the newest serial is the one that counts.
    const IssueResult again = IssueTickets(p.folder, p.key, p.seats, {kSold[0]});
    ASSERT_TRUE(first.done && again.done);
    EXPECT_NE(first.tickets[0].serial, again.tickets[0].serial);
    TicketDoor door(p.folder, p.key);
    const DoorResult old = door.CheckIn(first.tickets[0].token, p.seats);
    EXPECT_EQ(old.verdict, DoorVerdict::Invalid);
    EXPECT_EQ(old.reason, InvalidReason::Voided);
    EXPECT_EQ(door.CheckIn(again.tickets[0].token, p.seats).verdict, DoorVerdict::Admitted);

    // A plan that was never recorded (its printout failed) is refused too,
    // and leaves the seat's ticket valid.
    const IssueResult unrecorded = PlanTickets(p.folder, p.key, p.seats, {kSold[1]});
    ASSERT_TRUE(unrecorded.done);
    EXPECT_EQ(door.CheckIn(unrecorded.tickets[0].token, p.seats).reason, InvalidReason::Voided);
}

TEST(TicketToken, TheSecretIsTheOwnersAloneAndMadeOnce)
{
    SoldCopy p;
    // The door makes no secret: without one every ticket is refused.
    TicketDoor door(p.folder, p.key);
    // The token has the right length, so it is not turned away for its size alone. The check that
    // follows makes sure this attempt left no secret file behind.
    EXPECT_EQ(door.CheckIn(std::string(kTicketTokenLength, 'A'), p.seats).verdict,
              DoorVerdict::Invalid);
    const std::string path = p.folder + "/" + kTicketSecretFileName;
    EXPECT_FALSE(std::filesystem::exists(path));

    const IssueResult issued = IssueTickets(p.folder, p.key, p.seats, kSold);
    ASSERT_TRUE(issued.done);
    // The struct keyword is needed because the function stat shares the name and would hide the
    // type.
    struct stat st
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode. What is left must be read and write for the
    // owner and nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, kTicketSecretBytes);
    const std::string secret = ReadBytes(path);
    // A second print keeps it.
    ASSERT_TRUE(IssueTickets(p.folder, p.key, p.seats, kSold).done);
    EXPECT_EQ(ReadBytes(path), secret);

    // A link in its place is never followed.
    std::filesystem::remove(path);
    std::filesystem::create_symlink(p.folder + "/RESEVESYS.DAT", path);
    QByteArray read;
    std::string problem;
    EXPECT_FALSE(LoadTicketSecret(p.folder, true, read, problem));
    EXPECT_FALSE(problem.empty());

    // Nor is a performance folder that is a link: nothing is made or written
    // where it leads.
    const std::string elsewhere = p.temp.File("elsewhere");
    std::filesystem::create_directory(elsewhere);
    const std::string linked = p.temp.File("linked");
    std::filesystem::create_directory_symlink(elsewhere, linked);
    // Key and seats are the valid ones used before, so the linked folder is the only thing that
    // can cause the refusal.
    const IssueResult refused = IssueTickets(linked, p.key, p.seats, kSold);
    EXPECT_FALSE(refused.done);
    EXPECT_FALSE(refused.problem.empty());
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

TEST(TicketToken, TheSecretIsInNoListingOrExport)
{
    SoldCopy p;
    const CliRun printed = Cli({"tickets", p.file, "--pdf", p.temp.File("t.pdf")});
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    const QByteArray secret =
        QByteArray::fromStdString(ReadBytes(p.folder + "/" + kTicketSecretFileName));
    ASSERT_EQ(secret.size(), kTicketSecretBytes);
    // The secret is searched for as raw bytes, as hex in both cases, and in both Base64 alphabets,
    // the second without padding. Any encoding used by a new output has to be added here to be
    // noticed.
    const std::vector<QByteArray> forms = {
        secret, secret.toHex(), secret.toHex().toUpper(), secret.toBase64(),
        secret.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)};
    std::vector<std::string> outputs = {printed.out, printed.err, p.Checkins()};
    // These commands write the CSV files that are read after the loop, so they have to run first.
    // Each must also succeed, since an output missing through an error would pass the search
    // without proving anything.
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"dump", p.file},
             {"list", p.file, "--csv", p.temp.File("l.csv")},
             {"totals", p.folder, "--ticket-csv", p.temp.File("t.csv"), "--balance-csv",
              p.temp.File("b.csv")},
             {"checkins", p.file}}) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 0) << args[0] << run.err;
        outputs.push_back(run.out + run.err);
    }
    for (const char *name : {"l.csv", "t.csv", "b.csv", "t.pdf"})
        outputs.push_back(ReadBytes(p.temp.File(name)));
    for (const std::string &output : outputs)
        for (const QByteArray &form : forms)
            EXPECT_EQ(output.find(form.toStdString()), std::string::npos);
}

TEST(CheckinLog, TheFirstEntryOfTheValidSerialCountsAndStrangeLinesStay)
{
    const std::string title = CheckinTitleLine();
    // The fields are kind, seat, serial, time and PC. Seat 3 is issued and entered twice, seat 4
    // is entered without ever being issued, and seat 5 is entered with serial 8 and then reissued
    // as 11.
    const std::string text =
        title + CheckinLineText({CheckinKind::Issued, 3, 7, "2027/04/18 18:00:00", "box"}) +
        "garbage,line\r\n" +
        CheckinLineText({CheckinKind::Entered, 3, 7, "2027/04/18 19:02:11", "door-1"}) +
        CheckinLineText({CheckinKind::Entered, 3, 7, "2027/04/18 19:05:00", "door-2"}) +
        CheckinLineText({CheckinKind::Entered, 4, 9, "2027/04/18 19:06:00", "door-2"}) +
        CheckinLineText({CheckinKind::Issued, 5, 8, "2027/04/18 18:00:00", "box"}) +
        CheckinLineText({CheckinKind::Entered, 5, 8, "2027/04/18 19:07:00", "door-1"}) +
        CheckinLineText({CheckinKind::Issued, 5, 11, "2027/04/18 19:10:00", "box"});
    const CheckinLog log = CheckinLog::Parse(text);
    // Only the garbage line counts as unread. The entry of seat 4 has no issue line but is well
    // formed, so it is read.
    EXPECT_EQ(log.UnreadLines(), 1);
    EXPECT_EQ(log.CurrentSerial(3), 7u);
    ASSERT_NE(log.EntryOf(3, 7), nullptr);
    EXPECT_EQ(log.EntryOf(3, 7)->pc, "door-1");
    EXPECT_EQ(CheckinClockText(log.EntryOf(3, 7)->time), "19:02");
    // Seat 5 was reprinted after its entry: its new ticket is not in yet.
    EXPECT_EQ(log.CurrentSerial(5), 11u);
    EXPECT_EQ(log.CurrentEntry(5), nullptr);
    // Serial 8 stays known after 11 has replaced it.
    EXPECT_TRUE(log.WasIssued(5, 8));
    // Only seat 3 counts. The entry of seat 4 has no issued serial to match, and the one of seat 5
    // belongs to the replaced serial 8.
    EXPECT_EQ(log.EnteredCount(), 1);

    // Adding keeps every line that was there, the unreadable one too.
    SoldCopy p;
    WriteBytes(p.folder + "/" + kCheckinFileName, text);
    // The callback receives the log as it stands and puts new entries in the second argument;
    // UpdateCheckins then appends them. The comparison below is byte for byte, so rewriting the
    // old lines in another form would fail.
    const CheckinUpdate update =
        UpdateCheckins(p.folder, [](const CheckinLog &, std::vector<CheckinEntry> &add) {
            add.push_back({CheckinKind::Entered, 5, 11, "2027/04/18 19:11:00", "door-1"});
        });
    ASSERT_TRUE(update.done) << update.problem;
    EXPECT_EQ(p.Checkins(), text + CheckinLineText({CheckinKind::Entered, 5, 11,
                                                    "2027/04/18 19:11:00", "door-1"}));
}

TEST(CheckinLog, AddedLinesNeverJoinALineCutShortAndACacheSeesOthersLines)
{
    SoldCopy p;
    const std::string path = p.folder + "/" + kCheckinFileName;
    const CheckinEntry issued{CheckinKind::Issued, 3, 7, "2027/04/18 18:00:00", "box"};
    const CheckinEntry entered{CheckinKind::Entered, 3, 7, "2027/04/18 19:02:11", "door-1"};
    // A crash cut the last line short.
    WriteBytes(path, CheckinTitleLine() + CheckinLineText(issued) + "入場,3,7,2027/04");
    CheckinCache cache;
    // Makes a callback that adds one entry. The inner lambda captures the entry by value because
    // it is called after this one has returned and its parameter is gone.
    auto add = [](const CheckinEntry &entry) {
        return
            [entry](const CheckinLog &, std::vector<CheckinEntry> &out) { out.push_back(entry); };
    };
    ASSERT_TRUE(UpdateCheckins(p.folder, add(entered), &cache).done);
    // The missing line end is written before the new entry. Without it the entry would run on from
    // "2027/04" and both lines would be lost to the reader.
    EXPECT_EQ(p.Checkins(), CheckinTitleLine() + CheckinLineText(issued) + "入場,3,7,2027/04\r\n" +
                                CheckinLineText(entered));
    EXPECT_EQ(cache.log.EntryOf(3, 7)->pc, "door-1");
    // Another door adds a line; the cache reads it, and the first entry counts.
    const CheckinEntry other{CheckinKind::Issued, 4, 9, "2027/04/18 19:03:00", "box"};
    // No cache is passed, so the cache above knows nothing of this line until its own next update,
    // just as when another process writes it.
    ASSERT_TRUE(UpdateCheckins(p.folder, add(other)).done);
    std::size_t seen = 0;
    // This callback adds nothing, yet it still gets the log brought up to date from the file. It
    // sees three entries: the issue of seat 3, its entry, and the issue of seat 4. The cut line is
    // none of them.
    ASSERT_TRUE(UpdateCheckins(
                    p.folder,
                    [&seen](const CheckinLog &now, std::vector<CheckinEntry> &) {
                        seen = now.Entries().size();
                    },
                    &cache)
                    .done);
    EXPECT_EQ(seen, 3u);
    EXPECT_EQ(cache.log.CurrentSerial(4), 9u);
    // Reading the whole file from the start must give the same number as the cache, which took its
    // lines in over several updates.
    EXPECT_EQ(CheckinLog::Parse(p.Checkins()).Entries().size(), 3u);
    EXPECT_EQ(CheckinLog::Parse(p.Checkins()).UnreadLines(), 1);
}

TEST(TicketSheet, OneLayoutOfThePageSize)
{
    struct Case
    {
        double width, height;
        int columns, rows;
        bool cutMarks;
    } cases[] = {
        {210, 297, 2, 5, true}, // A4: ten tickets
        {297, 210, 2, 3, true}, // A4 across
        {180, 70, 1, 1, false}, // ticket stock
        {80, 40, 1, 1, false},  // small stock: still one, filling it
        {420, 297, 4, 5, true}, // A3 across
    };
    for (const Case &c : cases) {
        const TicketSheet sheet = LayOutTicketSheet(c.width, c.height);
        EXPECT_EQ(sheet.columns, c.columns) << c.width << "x" << c.height;
        EXPECT_EQ(sheet.rows, c.rows) << c.width << "x" << c.height;
        EXPECT_EQ(sheet.cutMarks, c.cutMarks);
        // All sizes are in millimetres from the page's top left corner. QRectF::contains accepts
        // shared edges, so a single ticket may fill its cell and the cell the whole page.
        const QRectF page(0, 0, c.width, c.height);
        for (int i = 0; i < sheet.PerPage(); ++i) {
            EXPECT_TRUE(page.contains(sheet.Cell(i)));
            EXPECT_TRUE(sheet.Cell(i).contains(sheet.Ticket(i)));
        }
    }
}

TEST(TicketSheet, TenTicketsOfA4SitInTheirCellsWithCutMarks)
{
    EnsureGuiApp();
    SoldCopy p;
    SeatTypeTable seatTypes;
    PlayGuideTable playGuides;
    seatTypes.LoadSeatTypes(p.folder);
    playGuides.LoadPlayGuides(p.folder);
    HallHeader header;
    p.seats.GetHeader(header);
    // Twelve faces are made from the six sold seats, each used twice. With ten tickets to an A4
    // page, this fills the first page and leaves two for the second.
    std::vector<TicketFace> faces;
    for (int i = 0; i < 12; ++i)
        faces.push_back(
            MakeTicketFace(header, p.seats.Seats()[kSold[std::size_t(i) % kSold.size()]], seatTypes,
                           playGuides, std::string(kTicketTokenLength, 'Q')));
    const TicketSheet sheet = LayOutTicketSheet(210, 297);
    EXPECT_EQ(CountTicketPages(int(faces.size()), sheet), 2);
    // A QPicture records the painting without needing a printer or a file. The checks below use
    // the positions that DrawTicketPage notes in the drawing.
    QPicture picture;
    QPainter painter(&picture);
    TicketDrawing drawing;
    // Pages count from 1, so this is the full page of ten; the second would hold only two tickets.
    DrawTicketPage(painter, sheet, faces, 1, &drawing);
    painter.end();

    const QRectF page(0, 0, 210, 297);
    ASSERT_EQ(drawing.tickets.size(), 10u);
    ASSERT_EQ(drawing.codes.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const QRectF cell = sheet.Cell(i);
        EXPECT_TRUE(cell.contains(drawing.tickets[std::size_t(i)])) << i;
        EXPECT_TRUE(drawing.tickets[std::size_t(i)].contains(drawing.codes[std::size_t(i)])) << i;
        EXPECT_GE(drawing.codes[std::size_t(i)].width(), 20.0); // readable at the door
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(
                drawing.tickets[std::size_t(i)].intersects(drawing.tickets[std::size_t(j)]));
    }
    // A mark on each cut line at both ends of the grid, each in the margin
    // off the tickets, and every mark on the page.
    for (int c = 0; c <= sheet.columns; ++c) {
        // Two columns have three cut lines, hence the loop up to and including columns. The marks
        // are compared with == below, so the drawing has to arrive at exactly this double; a
        // rounded or summed position would not be found.
        const double x = sheet.left + c * sheet.cellWidth;
        int ends = 0;
        // A mark counts when it stands upright on the line and ends above the grid or starts below
        // it. The 5 here, and the 2 in the loop for the rows, are the rows and columns of this A4
        // sheet.
        for (const QLineF &mark : drawing.cutMarks)
            ends += mark.x1() == x && mark.x2() == x &&
                    (mark.y2() < sheet.top || mark.y1() > sheet.top + 5 * sheet.cellHeight);
        EXPECT_EQ(ends, 2) << c;
    }
    for (int r = 0; r <= sheet.rows; ++r) {
        const double y = sheet.top + r * sheet.cellHeight;
        int ends = 0;
        for (const QLineF &mark : drawing.cutMarks)
            ends += mark.y1() == y && mark.y2() == y &&
                    (mark.x2() < sheet.left || mark.x1() > sheet.left + 2 * sheet.cellWidth);
        EXPECT_EQ(ends, 2) << r;
    }
    for (const QLineF &mark : drawing.cutMarks) {
        EXPECT_TRUE(page.contains(mark.p1()) && page.contains(mark.p2()));
        for (const QRectF &ticket : drawing.tickets)
            EXPECT_FALSE(ticket.contains(mark.p1()) && ticket.contains(mark.p2()));
    }
    // Every text is at least 7 pt and inside a ticket; each ticket names its
    // seat and has its stub.
    for (const DrawnText &text : drawing.texts) {
        EXPECT_GE(text.height, kTicketMinTextHeight) << text.text.toStdString();
        // Text boxes are recorded in hundredths of a millimetre and tickets in millimetres, so a
        // box at 1050 lies at 10.5 mm.
        const QRectF mm(text.box.x() / 100.0, text.box.y() / 100.0, text.box.width() / 100.0,
                        text.box.height() / 100.0);
        bool inside = false;
        // Half a millimetre of slack on each side lets a text box reach slightly past the ticket's
        // edge.
        for (const QRectF &ticket : drawing.tickets)
            inside = inside || ticket.adjusted(-0.5, -0.5, 0.5, 0.5).contains(mm);
        EXPECT_TRUE(inside) << text.text.toStdString();
    }
    const QStringList texts = Texts(drawing.texts);
    EXPECT_EQ(texts.count(QStringLiteral("半券")), 10);
    // Faces 0 and 6 are the same seat, since the faces repeat after six, and both are among the
    // ten on this page.
    EXPECT_EQ(texts.count(faces[0].place), 2);

    // Unreserved seating names no seat, on the ticket or its stub.
    header.seatingKind = FreeSeating;
    // The seat record still has its own floor, row and number. Only the seating kind in this local
    // header decides that they are not shown.
    const TicketFace free = MakeTicketFace(header, p.seats.Seats()[0], seatTypes, playGuides,
                                           std::string(kTicketTokenLength, 'Q'));
    EXPECT_EQ(free.place, QStringLiteral("自由席"));
    EXPECT_EQ(free.seatingKind, QStringLiteral("全席自由"));
    TicketDrawing one;
    QPicture freePicture;
    QPainter freePainter(&freePicture);
    DrawTicketPage(freePainter, LayOutTicketSheet(180, 70), {free}, 1, &one);
    freePainter.end();
    // The text appears once on the ticket and once on its stub.
    EXPECT_EQ(Texts(one.texts).count(QStringLiteral("自由席")), 2);
    EXPECT_FALSE(Texts(one.texts).contains(QStringLiteral("1階")));
    EXPECT_TRUE(one.cutMarks.empty());
}

TEST(TicketPdf, EveryCodeReadsBackAsTheTokenTheDoorAdmitsOnce)
{
    SoldCopy p;
    struct Case
    {
        std::vector<std::string> options;
        int pages;
    } cases[] = {
        {{"--all-sold"}, 3},                              // 23 sold seats, A4
        {{"--seats", "0-1,3", "--stock", "180x70mm"}, 3}, // one a page
    };
    // The second case prints seats that the first has already let in. They can enter again because
    // each print gives a new serial; if the old entry still counted, the first check-in of this
    // round would fail.
    for (const Case &c : cases) {
        const std::string pdf = p.temp.File("tickets.pdf");
        std::vector<std::string> args = {"tickets", p.file, "--pdf", pdf};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun printed = Cli(args);
        ASSERT_EQ(printed.exitCode, 0) << printed.err;
        const std::vector<std::string> tokens = TokensOf(printed.out);
        EXPECT_EQ(PdfPageCount(QString::fromStdString(pdf)), c.pages);
        const QString prefix = QString::fromStdString(p.temp.File("page"));
        // Turns each page into an image whose name starts with the prefix. This test needs the
        // programs pdftoppm, zbarimg and pdftotext to be installed.
        ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                    {QStringLiteral("-r"), QStringLiteral("200"),
                                     QStringLiteral("-gray"), QString::fromStdString(pdf), prefix}),
                  0);
        // Files are listed in no fixed order, so the tokens are compared without regard to order.
        // A multiset still notices a code that was drawn twice.
        std::multiset<std::string> decoded;
        for (const auto &entry : std::filesystem::directory_iterator(p.temp.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("page", 0) != 0)
                continue;
            // With --raw the tool prints only the content of each code, one to a line, without
            // naming the code's type in front.
            const QString out =
                RunTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"),
                                                    QString::fromStdString(entry.path().string())});
            for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                decoded.insert(line.toStdString());
            // Removing the page keeps the next case from decoding images of this one.
            std::filesystem::remove(entry.path());
        }
        EXPECT_EQ(decoded, std::multiset<std::string>(tokens.begin(), tokens.end()));
        // The token is also printed as text under its code.
        const QString text =
            RunTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-raw"), QString::fromStdString(pdf), QStringLiteral("-")})
                .remove(QRegularExpression(QStringLiteral("\\s")));
        for (const std::string &token : tokens)
            EXPECT_TRUE(text.contains(QString::fromStdString(token))) << token;
        for (const std::string &token : decoded) {
            EXPECT_EQ(Cli({"checkin", p.file, token}).exitCode, 0) << token;
            const CliRun again = Cli({"checkin", p.file, token});
            EXPECT_EQ(again.exitCode, 1);
            EXPECT_NE(again.err.find("既に入場済みです"), std::string::npos) << again.err;
        }
    }
    // A missing token is a usage error with exit code 2. A token that was read and refused gives
    // 1, so a script can tell the two apart.
    const CliRun usage = Cli({"checkin", p.file});
    EXPECT_EQ(usage.exitCode, 2);
    const CliRun forged = Cli({"checkin", p.file, std::string(kTicketTokenLength, 'A')});
    EXPECT_EQ(forged.exitCode, 1);
    EXPECT_NE(forged.err.find("このチケットは無効です"), std::string::npos);
}

TEST(TicketPdf, TwoDoorsAtOnceAdmitATicketOnce)
{
    SoldCopy p;
    const IssueResult issued = IssueTickets(p.folder, p.key, p.seats, {kSold[0], kSold[1]});
    ASSERT_TRUE(issued.done);
    for (const IssuedTicket &ticket : issued.tickets) {
        const TempFolder out;
        std::vector<pid_t> doors;
        // StartCli returns while the command is still running, so four processes compete for the
        // same ticket. Each gets its own output files, and FinishCli collects them only after all
        // have been started.
        for (int d = 0; d < 4; ++d)
            doors.push_back(StartCli({"checkin", p.file, ticket.token},
                                     out.File("out" + std::to_string(d)),
                                     out.File("err" + std::to_string(d))));
        int admitted = 0, refused = 0;
        for (int d = 0; d < 4; ++d) {
            const CliRun run = FinishCli(doors[std::size_t(d)], out.File("out" + std::to_string(d)),
                                         out.File("err" + std::to_string(d)));
            admitted += run.exitCode == 0;
            // Only exit code 1 counts as a refusal. A process that crashed or failed otherwise
            // would leave the two numbers short of four.
            refused += run.exitCode == 1;
        }
        EXPECT_EQ(admitted, 1);
        EXPECT_EQ(refused, 3);
    }
    CheckinLog log;
    ASSERT_TRUE(ReadCheckins(p.folder, log));
    // The record has to agree with the exit codes: two tickets, each entered once.
    EXPECT_EQ(log.EnteredCount(), 2);
}

TEST(TicketPdf, MarkDeliveredHandsTheSoldSeatsOverAndSkipsTheRest)
{
    SoldCopy p;
    const CliRun printed = Cli(
        {"tickets", p.file, "--pdf", p.temp.File("t.pdf"), "--seats", "0-4", "--mark-delivered"});
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_EQ(TokensOf(printed.out).size(), 4u);
    EXPECT_NE(printed.err.find("1 席は販売されていない"), std::string::npos) << printed.err;
    // The table in p was loaded before the command ran and so still shows the former state. The
    // file is loaded again to see what the command saved.
    SeatTable after;
    ASSERT_EQ(after.LoadFile(p.file), 0);
    for (int i = 0; i <= 4; ++i) {
        const SeatRecord &was = p.seats.Seats()[std::size_t(i)];
        const SeatRecord &now = after.Seats()[std::size_t(i)];
        // Only a sold seat with no delivery method becomes DeliveryDirect. One that already had a
        // method keeps it, and the unsold seat 2 stays without.
        if (!IsSold(was))
            EXPECT_EQ(now.deliveryMethod, DeliveryNone) << i;
        else
            EXPECT_EQ(now.deliveryMethod,
                      was.deliveryMethod == DeliveryNone ? DeliveryDirect : was.deliveryMethod)
                << i;
    }
    // In order: no output file, a range running backwards, a seat beyond the table, two selections
    // at once, stock too small for a ticket, and a selection with no sold seat. An unsold seat
    // among sold ones is skipped, but alone it leaves nothing to print and is an error.
    for (const std::vector<std::string> &bad : std::vector<std::vector<std::string>>{
             {"tickets", p.file},
             {"tickets", p.file, "--pdf", p.temp.File("x.pdf"), "--seats", "5-2"},
             {"tickets", p.file, "--pdf", p.temp.File("x.pdf"), "--seats", "9999"},
             {"tickets", p.file, "--pdf", p.temp.File("x.pdf"), "--seats", "1", "--all-sold"},
             {"tickets", p.file, "--pdf", p.temp.File("x.pdf"), "--stock", "10x10mm"},
             {"tickets", p.file, "--pdf", p.temp.File("x.pdf"), "--seats", "2"}}) {
        EXPECT_EQ(Cli(bad).exitCode, 2) << bad.back();
        EXPECT_FALSE(std::filesystem::exists(p.temp.File("x.pdf")));
    }
}
