// SPDX-License-Identifier: GPL-3.0-or-later
#include "sales/CheckinWindow.h"

#include "controls/AccessKeys.h"
#include "doc/CTavikDoc.h"
#include "model/CheckinLog.h"
#include "model/DataPaths.h"
#include "model/MergeText.h"
#include "render/TicketDoor.h"
#include "render/UiText.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace trovell {

namespace {

// Runs a scan-to-verdict loop around one door object. Enter in the scan field hands the text to
// Scan, which trims it, has the door judge it against the document's seats and shows the verdict
// through showResult. Reset replaces the door and has to run before any Scan or showCounts, since
// both dereference m_door; the constructor therefore ends with it, and a Reload of the document
// repeats it. The entered count is reread from the check-in log after each scan instead of being
// tallied here.
QString Utf8(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

CheckinWindow::CheckinWindow(CTavikDoc *doc, QWidget *parent)
    : QWidget(parent, Qt::Window), m_doc(doc)
{
    setObjectName(QStringLiteral("CheckinWindow"));
    setWindowTitle(QStringLiteral("入場確認"));
    auto *layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_title->setFont(ui::GothicFont(16, QFont::Bold));
    layout->addWidget(m_title);
    auto *prompt = new QLabel(QStringLiteral("チケットの QR コードを読み取ってください(&Q)"), this);
    prompt->setFont(ui::GothicFont(14));
    layout->addWidget(prompt);
    m_scan = new QLineEdit(this);
    m_scan->setObjectName(QStringLiteral("scanField"));
    // The &Q access key works only through a buddy: Alt+Q then moves the focus to the scan field.
    prompt->setBuddy(m_scan);
    m_scan->setFont(ui::GothicFont(14));
    layout->addWidget(m_scan);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("result"));
    m_result->setAlignment(Qt::AlignCenter);
    m_result->setMinimumHeight(120);
    m_result->setWordWrap(true);
    m_result->setFont(ui::GothicFont(40, QFont::Bold));
    m_result->setAutoFillBackground(true);
    layout->addWidget(m_result, 1);
    m_seat = new QLabel(this);
    m_seat->setObjectName(QStringLiteral("seat"));
    m_seat->setAlignment(Qt::AlignCenter);
    m_seat->setFont(ui::GothicFont(32, QFont::Bold));
    layout->addWidget(m_seat);
    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("detail"));
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setFont(ui::GothicFont(14));
    layout->addWidget(m_detail);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setAlignment(Qt::AlignRight);
    m_count->setFont(ui::GothicFont(20, QFont::Bold));
    layout->addWidget(m_count);
    resize(560, 420);
    ui::NameByCaptions(this);

    connect(m_scan, &QLineEdit::returnPressed, this, [this] {
        // The byte array owns the UTF-8 bytes that Scan views, so it must outlive the call. Taking
        // the text before clearing keeps this scan and leaves the field empty for the next one.
        const QByteArray text = m_scan->text().toUtf8();
        m_scan->clear();
        Scan(std::string_view(text.constData(), std::size_t(text.size())));
    });
    // Another performance opened (or the file closed): the door is that one's.
    connect(doc, &CTavikDoc::updated, this, [this](UpdateHint hint) {
        // Other hints keep the door, the last verdict and the counts as they are.
        if (hint == UpdateHint::Reload)
            Reset();
    });
    Reset();
}

// Defined here because the header only forward-declares TicketDoor, and unique_ptr needs the full
// type to delete it.
CheckinWindow::~CheckinWindow() = default;

void CheckinWindow::Reset()
{
    HallHeader header;
    m_doc->Seats().GetHeader(header);
    m_door = std::make_unique<TicketDoor>(m_doc->PerformanceFolder(), PerformanceKey(header));
    m_title->setText(ui::FromField(header.performanceName));
    showResult(false, QString(), QString(), QString());
    // Must follow showResult, which switches the fill on: otherwise the idle window would show an
    // empty red panel.
    m_result->setAutoFillBackground(false);
    showCounts();
    m_scan->setFocus();
}

void CheckinWindow::Scan(std::string_view text)
{
    // A scanner may send a space or a line end around the token.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    const DoorResult result = m_door->CheckIn(text, m_doc->Seats());
    const SeatTable &seats = m_doc->Seats();
    HallHeader header;
    seats.GetHeader(header);
    QString place;
    // A seat outside 0 to GetCount() - 1 leaves the place empty; with 200 seats, 199 is looked up
    // while -1 and 200 are not.
    if (result.seat >= 0 && result.seat < seats.GetCount())
        place = header.seatingKind == FreeSeating ? QStringLiteral("自由席")
                                                  : Utf8(SeatPlaceText(seats.SeatAt(result.seat)));
    switch (result.verdict) {
    case DoorVerdict::Admitted:
        showResult(true, QStringLiteral("入場できます"), place, QString());
        // Directly connected receivers run here, before the counts below are refreshed.
        emit admitted(result.seat);
        break;
    case DoorVerdict::AlreadyIn:
        showResult(false,
                   QStringLiteral("既に入場済みです（%1 に入場）")
                       .arg(Utf8(CheckinClockText(result.firstTime))),
                   place, QStringLiteral("入場した端末: ") + Utf8(result.firstPc));
        break;
    case DoorVerdict::Invalid:
        showResult(false, QStringLiteral("このチケットは無効です"), QString(),
                   Utf8(InvalidReasonText(result.reason)));
        break;
    case DoorVerdict::Failed:
        showResult(false, QStringLiteral("入場を記録できません"), place, Utf8(result.problem));
        break;
    }
    showCounts();
    // Returns the focus to the field so that the scanner's next keystrokes land there.
    m_scan->setFocus();
}

// Sets flag, texts and colours together, so ResultIsGreen matches the panel. False also serves the
// idle state after Reset, not just refusals.
void CheckinWindow::showResult(bool green, const QString &result, const QString &seat,
                               const QString &detail)
{
    m_green = green;
    m_result->setText(result);
    m_seat->setText(seat);
    m_detail->setText(detail);
    m_result->setAutoFillBackground(true);
    QPalette palette = m_result->palette();
    palette.setColor(QPalette::Window, green ? QColor(30, 150, 60) : QColor(200, 30, 30));
    palette.setColor(QPalette::WindowText, Qt::white);
    m_result->setPalette(palette);
}

// Sold seats come from the document in memory, entries from the log in the door's folder. With 3
// sold seats and 2 entries it shows "入場済 2 / 販売済 3"; a failed read shows a message instead of a
// misleading zero.
void CheckinWindow::showCounts()
{
    int sold = 0;
    for (const SeatRecord &seat : m_doc->Seats().Seats())
        sold += IsSold(seat) ? 1 : 0;
    CheckinLog log;
    const bool read = ReadCheckins(m_door->Folder(), log);
    m_count->setText(read
                         ? QStringLiteral("入場済 %1 / 販売済 %2").arg(log.EnteredCount()).arg(sold)
                         : QStringLiteral("入場記録を読めません"));
}

QString CheckinWindow::ResultText() const
{
    return m_result->text();
}

QString CheckinWindow::SeatText() const
{
    return m_seat->text();
}

// Holds the read-failure message instead of numbers when the log could not be read.
QString CheckinWindow::CountText() const
{
    return m_count->text();
}

} // namespace trovell
