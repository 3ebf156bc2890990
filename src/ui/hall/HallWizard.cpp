// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/HallWizard.h"

#include "controls/AccessKeys.h"
#include "model/CFileUtil.h"
#include "model/DataPaths.h"
#include "model/SeatTable.h"
#include "doc/Dialogs.h"
#include "render/UiText.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextOption>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstring>

namespace trovell::ui {

namespace {

// Runs the three-page wizard that names a hall, lays out its floors and hands the generated seats
// to a save callback. The seat page owns the floor layouts and writes them at each edit, while the
// finish page reads them through the sheet for its summary. QWizard drives the pages:
// onPageChanged() calls OnSetActive() on the page that appears, SetWizardButtons() decides whether
// Next or Finish is enabled, and validatePage() can hold the user back. Only after the wizard is
// accepted does RunHallWizardDialog() build a seat table from the name and the layouts.
constexpr int kHallNameBytes = static_cast<int>(sizeof(HallHeader::hallName)) - 1;
// Room for any int and more: the count stops at the largest int when read.
constexpr int kCountEditLength = 20;

QString controlName(const char *kind, int id)
{
    // Joins the kind and the number into an object name, for example "edit" and 12 into "edit12".
    // CPageSeat::Control() finds its buttons by these names, so the scheme must stay the same on
    // both sides.
    return QStringLiteral("%1%2").arg(QLatin1String(kind)).arg(id);
}

// The integer at the start of a text, like the C library's atoi: leading blanks,
// an optional sign, digits; 0 when there is no number.
int leadingInt(const QString &text)
{
    int i = 0;
    const int n = static_cast<int>(text.size());
    // Only blanks and tabs are skipped. A text such as "abc" has no digits at its start and gives
    // 0, while "12abc" gives 12.
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        value = value * 10 + (text[i].unicode() - u'0');
        // Stopping at INT_MAX after each digit keeps the next multiplication by ten far inside
        // long long, however many digits follow. The lowest result is therefore -INT_MAX:
        // "99999999999" gives 2147483647.
        if (value > INT_MAX)
            value = INT_MAX;
        ++i;
    }
    return static_cast<int>(negative ? -value : value);
}

QString kindName(int kind)
{
    switch (kind) {
    case NamingHiragana: return QStringLiteral("五十音　");
    case NamingAlphabet: return QStringLiteral("ｱﾙﾌｧﾍﾞｯﾄ");
    // Any kind other than the two above is shown as numbers.
    default: return QStringLiteral("数　字　");
    }
}

QString restartName(bool restartRows)
{
    return restartRows ? QStringLiteral("前階の連番にしない") : QStringLiteral("前階の連番にする");
}

// A pair of small arrow buttons beside a count edit.
QWidget *spinFor(CPageSeat *page, QLineEdit *edit, int id)
{
    auto *box = new QWidget(page);
    box->setObjectName(controlName("spin", id));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The order of the list puts the up arrow above the down arrow.
    for (int step : {1, -1}) {
        auto *arrow = new QToolButton(box);
        arrow->setObjectName(step > 0 ? QStringLiteral("up") : QStringLiteral("down"));
        arrow->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setAutoRepeat(true);
        // Without focus of its own, an arrow leaves the cursor in the edit, so a click does not
        // trigger the edit's FocusOut handling. Auto-repeat above makes a held arrow send clicked
        // again and again, one step each.
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setFixedSize(16, 11);
        QObject::connect(arrow, &QToolButton::clicked, page,
                         [page, edit, step] { page->StepCount(edit, step); });
        layout->addWidget(arrow);
    }
    return box;
}

} // namespace

// The summary text, drawn with its tabs expanded to stops eight average
// characters apart.
class SummaryView : public QWidget
{
public:
    explicit SummaryView(QWidget *parent) : QWidget(parent)
    {
        setObjectName(controlName("static", CMPageFinish::kSummary));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Wide enough for a floor's line with all its tab stops.
        setMinimumSize(600, 200);
    }

    void SetText(const QString &text)
    {
        m_text = text;
        updateGeometry();
        update();
    }
    const QString &Text() const { return m_text; }

    QSize sizeHint() const override { return QSize(600, 220); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        QTextOption option(Qt::AlignLeft | Qt::AlignTop);
        option.setWrapMode(QTextOption::WordWrap);
        // The stop distance follows the font of the widget, so the columns of the summary keep
        // their proportions when the font changes. The tabs in BuildSummary() rely on it.
        option.setTabStopDistance(8 * fontMetrics().averageCharWidth());
        painter.drawText(QRectF(rect()), m_text, option);
    }

private:
    QString m_text;
};

// ---------------------------------------------------------------------------

QString HallNameProblem(const QString &name)
{
    // The checks run from the simplest to the most specific, and the first failure decides the
    // message. The test for characters outside Shift-JIS has to precede the conversion, because
    // the later checks work on the converted bytes.
    if (name.isEmpty())
        return QStringLiteral("会場名を入力して下さい。");
    const QString bad = FirstNonSjis(name);
    if (!bad.isEmpty())
        return QStringLiteral("会場名に使用できない文字「%1」が含まれています。\n"
                              "（Shift-JISで表せない文字は使えません。）")
            .arg(bad);
    const std::string sjis = ToSjis(name);
    // The limit counts bytes, not characters: a full-width character takes two bytes, so 127 of
    // them make 254 and fit, while 128 make 256 and are refused.
    if (static_cast<int>(sjis.size()) > kHallNameBytes)
        return QStringLiteral("会場名が長すぎます。\n"
                              "半角255文字（全角127文字）以内にして下さい。");
    // On disk the name is UTF-8 with ".HAL": it must fit a file name there too.
    if (!FitsOnDisk(sjis, kHallExtension))
        return QStringLiteral("会場名が長すぎます。\n"
                              "ファイル名にできる長さを超えています。短くして下さい。");
    // The sanitizer gets a copy, and only its return value is used. The name is refused rather
    // than silently altered, and IsSafeName() still looks at the bytes as typed.
    std::string cleaned = sjis;
    if (CFileUtil().SanitizeFileName(cleaned) != 0 || !IsSafeName(sjis))
        return QStringLiteral("ファイル名として保存できない文字が含まれてます！\n"
                              "（\\ / : * ? \" < > | , ; と制御文字、「.」や「..」だけの名前は"
                              "使えません。）");
    return {};
}

long long GeneratedSeatCount(const FloorLayouts &floors)
{
    long long total = 0;
    for (const FloorLayout &f : floors) {
        // The first floor with a zero count ends the sum, so floors above a gap add nothing: 10 x
        // 20, then 0 x 20, then 5 x 20 gives 200. A negative count adds nothing either, but does
        // not end the loop.
        if (f.rows == 0 || f.seats == 0)
            break;
        if (f.rows > 0 && f.seats > 0)
            total += static_cast<long long>(f.rows) * f.seats;
    }
    return total;
}

// ---------------------------------------------------------------------------

CWizardPageBase::CWizardPageBase(CHallWizard *sheet) : QWizardPage(sheet), m_sheet(sheet) {}

bool CWizardPageBase::isComplete() const
{
    // QWizard asks this one question for both Next and Finish and shows the button that suits the
    // page, so either bit enables it. The Back bit plays no part here.
    return (m_buttons & (WizardNext | WizardFinish)) != 0;
}

void CWizardPageBase::SetWizardButtons(int buttons)
{
    // An unchanged state sends no signal, so typing further characters does not make the wizard
    // refresh its buttons each time.
    if (m_buttons == buttons)
        return;
    m_buttons = buttons;
    // QWizard asks isComplete() again only when it gets this signal; without it the button would
    // keep its old state.
    Q_EMIT completeChanged();
}

// ---------------------------------------------------------------------------

CPageHall::CPageHall(CHallWizard *sheet) : CWizardPageBase(sheet)
{
    setObjectName(QStringLiteral("CPageHall"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("作成する会場の名前を入力して下さい。"), this));
    auto *row = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("会場名(&H)"), this);
    row->addWidget(caption);
    m_nameEdit = new QLineEdit(this);
    caption->setBuddy(m_nameEdit);
    m_nameEdit->setObjectName(controlName("edit", kNameEdit));
    m_nameEdit->setMinimumWidth(280);
    row->addWidget(m_nameEdit, 1);
    layout->addLayout(row);
    layout->addStretch(1);
    // textChanged also reports text set by code, so m_name and the Next button follow the edit in
    // both cases.
    connect(m_nameEdit, &QLineEdit::textChanged, this, &CPageHall::onNameChanged);
}

void CPageHall::updateButtons()
{
    // Only an empty name disables Next. The other rules are checked in validatePage(), where a
    // message can explain the problem.
    SetWizardButtons(m_name.isEmpty() ? 0 : WizardNext);
}

void CPageHall::OnSetActive()
{
    updateButtons();
}

void CPageHall::onNameChanged()
{
    m_name = m_nameEdit->text();
    updateButtons();
}

bool CPageHall::validatePage()
{
    // Returning false keeps QWizard on this page, and the focus goes back to the edit so the name
    // can be corrected at once.
    m_name = m_nameEdit->text();
    const QString problem = HallNameProblem(m_name);
    if (!problem.isEmpty()) {
        ShowMessage(this, problem, QStringLiteral("エラー"), Icon::Warning);
        m_nameEdit->setFocus();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------

CPageSeat::CPageSeat(CHallWizard *sheet) : CWizardPageBase(sheet)
{
    // Builds the controls first and then sets their starting state. The connections use signals
    // that only the user's actions send, so the filling at the end does not write back into
    // m_floors.
    setObjectName(QStringLiteral("CPageSeat"));
    auto *layout = new QVBoxLayout(this);

    auto *prompt = new QHBoxLayout;
    m_floorLabel = new QLabel(this);
    m_floorLabel->setObjectName(controlName("static", kFloorLabel));
    prompt->addWidget(m_floorLabel);
    prompt->addWidget(new QLabel(QStringLiteral("階の最大列・座席数を入力して下さい。"), this));
    prompt->addStretch(1);
    layout->addLayout(prompt);

    auto *counts = new QHBoxLayout;
    auto makeEdit = [this](int id) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(controlName("edit", id));
        // The edit takes any number; one that makes too many seats is refused
        // with a message on Next (only the spin buttons stop at 100).
        edit->setMaxLength(kCountEditLength);
        edit->setFixedWidth(64);
        edit->setAlignment(Qt::AlignRight);
        // The page watches both edits for lost focus and for the up and down keys; see
        // eventFilter().
        edit->installEventFilter(this);
        // textEdited is sent for typing but not for setText(), so ShowFloor() can fill the edits
        // without storing anything.
        connect(edit, &QLineEdit::textEdited, this, &CPageSeat::OnCountEdited);
        return edit;
    };
    m_rowsEdit = makeEdit(kRowsEdit);
    m_seatsEdit = makeEdit(kSeatsEdit);
    counts->addWidget(m_rowsEdit);
    counts->addWidget(spinFor(this, m_rowsEdit, kRowsSpin));
    // Each count is named by the caption after it.
    const auto unit = [this](const QString &text, QLineEdit *edit) {
        auto *label = new QLabel(text, this);
        label->setBuddy(edit);
        return label;
    };
    counts->addWidget(unit(QStringLiteral("列(&R)"), m_rowsEdit));
    counts->addSpacing(24);
    counts->addWidget(m_seatsEdit);
    counts->addWidget(spinFor(this, m_seatsEdit, kSeatsSpin));
    counts->addWidget(unit(QStringLiteral("席(&S)"), m_seatsEdit));
    counts->addStretch(1);
    layout->addLayout(counts);

    const QString choices[] = {QStringLiteral("数字（1,2,3･･･）"),
                               QStringLiteral("五十音順（あ,い,う･･･）"),
                               QStringLiteral("アルファベット（A,B,C･･･）")};
    auto makeGroup = [&](const QString &title, int boxId, int firstId, QButtonGroup *&group) {
        auto *box = new QGroupBox(title, this);
        box->setObjectName(controlName("box", boxId));
        auto *inner = new QVBoxLayout(box);
        group = new QButtonGroup(this);
        for (int kind = 0; kind < 3; ++kind) {
            auto *radio = new QRadioButton(choices[kind], box);
            radio->setObjectName(controlName("radio", firstId + kind));
            // Both groups offer the same choices: each is named with its group.
            radio->setAccessibleName(WithoutAccessKey(title) + u' ' + choices[kind]);
            // The id within the group is the naming kind stored in the layout, 0 for numbers,
            // while the object name uses the control number firstId + kind.
            group->addButton(radio, kind);
            inner->addWidget(radio);
        }
        return box;
    };
    auto *groups = new QHBoxLayout;
    groups->addWidget(
        makeGroup(QStringLiteral("列(&L)"), kRowNamingBox, kRowNamingFirst, m_rowGroup));
    groups->addWidget(
        makeGroup(QStringLiteral("席番(&E)"), kSeatNamingBox, kSeatNamingFirst, m_seatGroup));
    layout->addLayout(groups);
    m_namingWarning = new QLabel(this);
    m_namingWarning->setWordWrap(true);
    m_namingWarning->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_namingWarning->hide();
    layout->addWidget(m_namingWarning);
    connect(m_rowGroup, &QButtonGroup::idClicked, this, &CPageSeat::OnRowNamingClicked);
    connect(m_seatGroup, &QButtonGroup::idClicked, this, &CPageSeat::OnSeatNamingClicked);

    auto *restart = new QHBoxLayout;
    restart->addWidget(new QLabel(QStringLiteral("最前列を"), this));
    m_restartGroup = new QButtonGroup(this);
    const QString restartTexts[] = {QStringLiteral("前階の連番にする(&C)"),
                                    QStringLiteral("前階の連番にしない(&D)")};
    for (int value = 0; value < 2; ++value) {
        auto *radio = new QRadioButton(restartTexts[value], this);
        // The names are built from kContinueRows + value, and other code looks up kRestartRows by
        // name, so kRestartRows has to be kContinueRows + 1.
        radio->setObjectName(controlName("radio", kContinueRows + value));
        m_restartGroup->addButton(radio, value);
        restart->addWidget(radio);
    }
    restart->addStretch(1);
    layout->addLayout(restart);
    connect(m_restartGroup, &QButtonGroup::idClicked, this, &CPageSeat::OnRestartClicked);

    auto *floorButtons = new QHBoxLayout;
    floorButtons->addStretch(1);
    auto *down = new QPushButton(QStringLiteral("下の階作成(&O)"), this);
    down->setObjectName(controlName("button", kFloorDown));
    down->setAutoDefault(false);
    auto *up = new QPushButton(QStringLiteral("上の階作成(&U)"), this);
    up->setObjectName(controlName("button", kFloorUp));
    up->setAutoDefault(false);
    m_downButton = down;
    m_upButton = up;
    floorButtons->addWidget(down);
    floorButtons->addWidget(up);
    layout->addLayout(floorButtons);
    connect(down, &QPushButton::clicked, this, &CPageSeat::OnFloorDown);
    connect(up, &QPushButton::clicked, this, &CPageSeat::OnFloorUp);

    // Dialog initialisation.
    m_upButton->setEnabled(false);
    m_downButton->setEnabled(false);
    m_floorText = QString::number(m_floor);
    m_rowsText = QStringLiteral("0");
    m_seatsText = QStringLiteral("0");
    Control(kContinueRows)->setEnabled(false);
    Control(kRestartRows)->setEnabled(false);
    // OnCountEdited() does nothing before this flag is set, since it needs the groups and buttons
    // made above.
    m_initialised = true;
    fillControls();
}

QAbstractButton *CPageSeat::Control(int id) const
{
    // Radio buttons are searched first, then push buttons, by the names that controlName() gave
    // them. The callers use the result directly, so an id must belong to a control made in the
    // constructor.
    if (auto *radio = findChild<QAbstractButton *>(controlName("radio", id)))
        return radio;
    return findChild<QAbstractButton *>(controlName("button", id));
}

void CPageSeat::readControls()
{
    m_floorText = m_floorLabel->text();
    m_rowsText = m_rowsEdit->text();
    m_seatsText = m_seatsEdit->text();
    // checkedId() is -1 for a group with nothing checked, and max() turns that into the first
    // choice, 0.
    m_rowNaming = std::max(0, m_rowGroup->checkedId());
    m_seatNaming = std::max(0, m_seatGroup->checkedId());
    m_restart = std::max(0, m_restartGroup->checkedId());
}

void CPageSeat::fillControls()
{
    m_floorLabel->setText(m_floorText);
    // Filling the controls is not an edit: setText does not emit textEdited.
    m_rowsEdit->setText(m_rowsText);
    m_seatsEdit->setText(m_seatsText);
    // The clamp keeps button() from returning null for a value outside the group. setChecked()
    // sends no idClicked, so the click handlers do not run here.
    m_rowGroup->button(std::clamp(m_rowNaming, 0, 2))->setChecked(true);
    m_seatGroup->button(std::clamp(m_seatNaming, 0, 2))->setChecked(true);
    m_restartGroup->button(std::clamp(m_restart, 0, 1))->setChecked(true);
}

void CPageSeat::updateNamingWarning()
{
    // The answer is worked out from m_floors, so a handler must store its change there before it
    // calls this. A repeat of 0 means there is nothing to warn about for rows or seats
    // respectively.
    const NamingRepeat repeat = FindNamingRepeat(m_floors, m_floor);
    QStringList lines;
    if (repeat.row > 0)
        lines << QStringLiteral("五十音の列名は%1列目までです。%2列目からの列は「あ」になります。")
                     .arg(kHiraganaNameCount)
                     .arg(repeat.row);
    if (repeat.seat > 0)
        lines << QStringLiteral("アルファベットの席番は%1席目（Ｚ）までです。%2席目からの席は「Ａ」"
                                "になります。")
                     .arg(kAlphabetNameCount)
                     .arg(repeat.seat);
    // The advice is added only when one of the two warnings above is present, so an empty list
    // means the label is hidden.
    if (!lines.isEmpty())
        lines << QStringLiteral("同じ名前を避けるには、数字を選んでください。");
    m_namingWarning->setText(lines.join(QLatin1Char('\n')));
    m_namingWarning->setVisible(!lines.isEmpty());
}

bool CPageSeat::floorOneComplete() const
{
    return m_floors[0].rows != 0 && m_floors[0].seats != 0;
}

void CPageSeat::updateFloorButtons()
{
    // Floors count from 1 and the array from 0, hence the - 1. The way up is closed while the
    // shown floor lacks rows or seats, which keeps the user from leaving a gap below a new floor,
    // and also on the top floor.
    const FloorLayout &f = m_floors[m_floor - 1];
    m_upButton->setEnabled(f.rows != 0 && f.seats != 0 && m_floor < kMaxFloor);
}

void CPageSeat::OnSetActive()
{
    // Next depends on floor 1 and not on the floor shown, because the floors above it are
    // optional.
    SetWizardButtons(floorOneComplete() ? (WizardBack | WizardNext) : WizardBack);
}

void CPageSeat::OnRowNamingClicked()
{
    readControls();
    // The choice is stored for the shown floor only; other floors keep their own. It is stored
    // before the warning is worked out, since that reads m_floors.
    m_floors[m_floor - 1].rowNaming = m_rowNaming;
    updateNamingWarning();
}

void CPageSeat::OnSeatNamingClicked()
{
    readControls();
    m_floors[m_floor - 1].seatNaming = m_seatNaming;
    updateNamingWarning();
}

void CPageSeat::OnRestartClicked()
{
    readControls();
    // The button with id 1 is the one that does not continue the numbering of the floor below, so
    // 1 is stored as true.
    m_floors[m_floor - 1].restartRows = m_restart != 0;
    updateNamingWarning();
}

void CPageSeat::OnCountEdited()
{
    if (!m_initialised)
        return;
    readControls();
    FloorLayout &f = m_floors[m_floor - 1];
    // The texts are turned into numbers at every change, so m_floors is current without waiting
    // for the focus to leave. An emptied edit counts as 0 and closes Next again if the floor is
    // floor 1.
    f.rows = leadingInt(m_rowsText);
    f.seats = leadingInt(m_seatsText);
    updateFloorButtons();
    SetWizardButtons(floorOneComplete() ? (WizardBack | WizardNext) : WizardBack);
    // Floor 1 has no floor below to continue from, so both restart choices are available from
    // floor 2 upwards.
    Control(kContinueRows)->setEnabled(m_floor != 1);
    Control(kRestartRows)->setEnabled(m_floor != 1);
    updateNamingWarning();
}

void CPageSeat::OnCountEditLeft()
{
    // This stores the texts held in the members, not the edits. That is how the seat count
    // suggested by ShowFloor() gets into the layout: it is only shown at first, and is stored when
    // the focus leaves an edit.
    FloorLayout &f = m_floors[m_floor - 1];
    f.rows = leadingInt(m_rowsText);
    f.seats = leadingInt(m_seatsText);
}

void CPageSeat::OnFloorUp()
{
    readControls();
    // The focus moves before the floor changes. If it leaves the seats edit, FocusOut runs
    // OnCountEditLeft() while m_floor still names the old floor, so the counts just read are
    // stored there. After ShowFloor() they would belong to the new floor.
    m_rowsEdit->setFocus();
    if (m_floor < kMaxFloor)
        ShowFloor(m_floor + 1);
}

void CPageSeat::OnFloorDown()
{
    readControls();
    // As in OnFloorUp(), the focus has to move while m_floor is still the floor being left.
    m_rowsEdit->setFocus();
    if (m_floor > 1)
        ShowFloor(m_floor - 1);
}

void CPageSeat::ShowFloor(int floor)
{
    // m_floor is set first, because everything below indexes m_floors with it.
    m_floor = std::clamp(floor, 1, kMaxFloor);
    const FloorLayout &f = m_floors[m_floor - 1];
    m_floorText = QString::number(m_floor);
    m_rowsText = QString::number(f.rows);
    int seats = f.seats;
    // If floor 1 has 20 seats per row and floor 2 has none yet, the edit shows 20 while the layout
    // of floor 2 still holds 0. Index m_floor - 2 is the floor below, which is why floor 1 is
    // excluded.
    if (m_floor >= 2 && seats == 0)
        seats = m_floors[m_floor - 2].seats; // suggested from the floor below
    m_seatsText = QString::number(seats);
    m_rowNaming = f.rowNaming;
    m_seatNaming = f.seatNaming;
    m_restart = f.restartRows ? 1 : 0;
    const bool above = m_floor != 1;
    m_downButton->setEnabled(above);
    Control(kContinueRows)->setEnabled(above);
    Control(kRestartRows)->setEnabled(above);
    // This looks at the stored layout and not at the suggested count, so a floor that is still
    // empty keeps its up button disabled.
    updateFloorButtons();
    fillControls();
    updateNamingWarning();
}

void CPageSeat::StepCount(QLineEdit *edit, int step)
{
    // The value is limited before the step as well as after it. If kSpinMax is 100, a typed 250
    // steps down to 99, and a step up from it gives 100. Text without a number counts as 0, so a
    // step up gives 1.
    const int value = std::clamp(leadingInt(edit->text()), 0, kSpinMax);
    edit->setText(QString::number(std::clamp(value + step, 0, kSpinMax)));
    // A step of the spin is the user's change of the edit.
    OnCountEdited();
}

bool CPageSeat::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rowsEdit || watched == m_seatsEdit) {
        if (event->type() == QEvent::FocusOut) {
            // The event is not consumed; the edit still receives it from the base class call and
            // can hide its cursor.
            OnCountEditLeft();
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                // The arrow keys act like the spin buttons. Returning true keeps the key from the
                // edit, and the cast is valid because the watched object was matched to one of the
                // two edits above.
                StepCount(static_cast<QLineEdit *>(watched), key->key() == Qt::Key_Up ? 1 : -1);
                return true;
            }
        }
    }
    return CWizardPageBase::eventFilter(watched, event);
}

bool CPageSeat::validatePage()
{
    // The limit applies to the whole hall and not to one floor, so it is tested on leaving the
    // page: 200 rows x 300 seats on each of two floors makes 120,000 and is refused.
    if (GeneratedSeatCount(m_floors) > kMaxGeneratedSeats) {
        ShowMessage(this,
                    QStringLiteral("座席数が多すぎます。\n"
                                   "会場全体の座席数を100,000席以内にして下さい。"),
                    Icon::Warning);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------

CMPageFinish::CMPageFinish(CHallWizard *sheet) : CWizardPageBase(sheet)
{
    setObjectName(QStringLiteral("CMPageFinish"));
    auto *layout = new QVBoxLayout(this);
    m_view = new SummaryView(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(
        new QLabel(QStringLiteral("この内容でよろしければ［完了］を押して下さい。"), this));
}

// Returns the summary text and also tidies the layouts it is given. The parameter is a non-const
// reference, so a caller that passes the page's own layouts has them changed.
QString CMPageFinish::BuildSummary(const QString &hallName, FloorLayouts &floors)
{
    // The name is appended and not passed through arg(), so a hall name containing "%1" is shown
    // as it is.
    const QString head = QStringLiteral("●ホールの名前：") + hallName;
    QString body = QStringLiteral("●\t 階\t 列\t 席\t 列名\t\t 席名\t\t 連番\n");
    for (int i = 0; i < kMaxFloor; ++i) {
        FloorLayout &f = floors[i];
        if (f.rows == 0 || f.seats == 0) {
            // A floor with only one of its counts is treated as unused and both are cleared: 5
            // rows x 0 seats becomes 0 x 0. It gets no line in the summary.
            f.rows = 0;
            f.seats = 0;
            continue;
        }
        QString line = QStringLiteral("●\t%1階\t%2列\t%3席\t%4順\t%5順")
                           .arg(i + 1)
                           .arg(f.rows, 2)
                           .arg(f.seats, 2)
                           .arg(kindName(f.rowNaming), kindName(f.seatNaming));
        // Floor 1 has no floor below it, so the restart choice is printed from the second floor
        // on.
        if (i > 0)
            line += u'\t' + restartName(f.restartRows);
        body += line + QStringLiteral("\n\n");
    }
    return head + QStringLiteral("\n\n") + body + QStringLiteral("\n\n");
}

void CMPageFinish::OnSetActive()
{
    // Finish is enabled without a condition, since the earlier pages have already checked the name
    // and the counts.
    SetWizardButtons(WizardBack | WizardFinish);
    // The name as it will be stored (a wave dash reads back as a full-width tilde).
    m_summary = BuildSummary(FromSjis(Sheet()->HallNameSjis()), Sheet()->PageSeat()->Floors());
    m_view->SetText(m_summary);
}

bool CMPageFinish::validatePage()
{
    // A new name finishes without a question. For an existing one, only a clear Yes lets the
    // wizard close.
    if (!Sheet()->HallNameExists())
        return true;
    // One typo must not replace a hall that took hours to edit.
    if (Ask(this, QStringLiteral("同じ名前の会場があります。上書きしますか？"), Buttons::YesNo) ==
        Answer::Yes)
        return true;
    // The wizard goes back to the name page itself, and false tells QWizard not to finish.
    Sheet()->ReturnToName();
    return false;
}

// ---------------------------------------------------------------------------

CHallWizard::CHallWizard(QWidget *parent) : QWizard(parent)
{
    setObjectName(QStringLiteral("CHallWizard"));
    setWizardStyle(QWizard::ClassicStyle);
    setFont(GothicFont(12));
    setButtonText(QWizard::BackButton, QStringLiteral("< 戻る(&B)"));
    setButtonText(QWizard::NextButton, QStringLiteral("次へ(&N) >"));
    setButtonText(QWizard::FinishButton, QStringLiteral("完了(&F)"));
    setButtonText(QWizard::CancelButton, QStringLiteral("キャンセル"));

    m_pageHall = new CPageHall(this);
    m_pageSeat = new CPageSeat(this);
    m_pageFinish = new CMPageFinish(this);
    setPage(kPageHall, m_pageHall);
    setPage(kPageSeat, m_pageSeat);
    setPage(kPageFinish, m_pageFinish);
    setStartId(kPageHall);
    // One size for every page: the summary's lines need the most room.
    setMinimumSize(640, 380);
    // The first page also arrives through this signal when the wizard starts, so its OnSetActive()
    // needs no separate call.
    connect(this, &QWizard::currentIdChanged, this, &CHallWizard::onPageChanged);
    NameByCaptions(this);
}

void CHallWizard::onPageChanged(int id)
{
    // The captions are indexed by page id, so the page constants have to run from 0 to 2 in this
    // order. The range check below also covers -1, which QWizard reports when there is no current
    // page.
    static const char16_t *const captions[] = {u"会場名の設定", u"座席の作成", u"完了"};
    if (id >= kPageHall && id <= kPageFinish)
        setWindowTitle(QString::fromUtf16(captions[id]));
    if (auto *p = qobject_cast<CWizardPageBase *>(page(id)))
        p->OnSetActive();
}

QString CHallWizard::HallName() const
{
    return m_pageHall->Name();
}

std::string CHallWizard::HallNameSjis() const
{
    // The length limit is the one HallNameProblem() applies, so a name that passed the first page
    // is not shortened here.
    return ToSjisLimited(m_pageHall->Name(), kHallNameBytes);
}

FloorLayouts CHallWizard::Floors() const
{
    // This hands out a copy, so the caller can change the layouts without touching the page.
    return m_pageSeat->Floors();
}

void CHallWizard::ReturnToName()
{
    // Each back() goes one page, so two steps lead from the finish page to the name. The test for
    // -1 ends the loop when the wizard has no current page.
    while (currentId() != kPageHall && currentId() != -1)
        back();
    QLineEdit *edit = m_pageHall->NameEdit();
    edit->setFocus();
    // With the old name selected, typing replaces it at once.
    edit->selectAll();
}

// ---------------------------------------------------------------------------

int RunHallWizardDialog(QWidget *parent, std::function<int(const SeatTable &)> saveHall,
                        CHallWizard::HallExists hallExists)
{
    CHallWizard wizard(parent);
    wizard.SetHallExists(std::move(hallExists));
    if (RunModal(&wizard) != QDialog::Accepted)
        return -1;

    const std::string name = wizard.HallNameSjis();
    FloorLayouts floors = wizard.Floors();

    // A table of its own, with no history: the new hall replaces the open one,
    // and the old one's undo and redo entries would point at seats that are gone.
    SeatTable seats;
    HallHeader header;
    // The header is read first and written back whole, so the fields not changed below keep the
    // values of a fresh table.
    seats.GetHeader(header);
    std::memset(header.hallName, 0, sizeof header.hallName);
    // The field is cleared and at most its size minus one is copied, so a zero byte always ends
    // the name.
    std::memcpy(header.hallName, name.data(), std::min(name.size(), sizeof header.hallName - 1));
    std::memset(header.performanceName, 0, sizeof header.performanceName);
    std::memset(header.performanceDate, 0, sizeof header.performanceDate);
    std::memset(header.startTime, 0, sizeof header.startTime);
    seats.SetHeader(header);

    // This works on the local copy of the layouts and has to run before the seats are generated
    // from them.
    NormalizeFloorLayouts(floors);
    GenerateSeats(seats, floors);

    // The user must learn that nothing was created.
    if (!saveHall || saveHall(seats) != 0) {
        ShowMessage(parent,
                    QStringLiteral("会場「%1」のファイルを保存できませんでした。\n"
                                   "データフォルダーの空き容量と書き込みの権限を確かめて下さい。")
                        .arg(FromSjis(name)),
                    Icon::Critical);
        return -1;
    }
    return 0;
}

} // namespace trovell::ui
