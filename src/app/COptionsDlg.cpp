// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/COptionsDlg.h"

#include "controls/AccessKeys.h"
#include "doc/AppState.h"
#include "doc/Dialogs.h"
#include "model/DataPaths.h"
#include "platform/ControlId.h"
#include "render/UiText.h"
#include "store/ConnectionCheck.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>

namespace trovell {

namespace {

// Runs the options dialog, which edits five display colours and the place where the data is kept.
// The constructor copies the colours into working members; the samples paint from those copies and
// the change buttons alter them, so cancelling leaves the settings untouched. Accepting checks the
// connection text, lets the place handler try the new place, and only then writes everything to
// the settings. The connection test runs on a thread of its own, and each started thread is joined
// before the next test or in the destructor.
QColor ToQColor(ColorRef c)
{
    return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c));
}

ColorRef ToColorRef(const QColor &c)
{
    return MakeColorRef(c.red(), c.green(), c.blue());
}

// One line of the colour table: the sample's kind, its caption with the access key, and the two
// numbers that go into object names such as "static1137" and "button1135".
struct SampleRow
{
    OptionSample kind;
    const char16_t *label;
    int staticId;
    int buttonId;
};

// The frame's static is not shown; like the others it only gives the sample its
// place.
constexpr SampleRow kRows[kOptionSampleCount] = {
    {OptionSample::SeatName, u"座席名(&N)", 1137, 1135},
    {OptionSample::SeatFrame, u"座席枠(&W)", 1138, 1136},
    {OptionSample::Select, u"選択色(&S)", 1141, 1139},
    {OptionSample::MultiSelect, u"複数選択(&M)", 1142, 1140},
    {OptionSample::Sold, u"販売済色(&D)", 1231, 1143},
};

// The place of a sample's static plus the two pixels the sample reaches beyond
// it; paints the working colour of its dialog.
class SampleView : public QWidget
{
public:
    // Keeps its own pointer to the dialog, because the grid layout later makes the group box its
    // parent.
    SampleView(COptionsDlg *dialog, OptionSample kind)
        : QWidget(dialog), m_dialog(dialog), m_kind(kind)
    {
        // 44 x 18 plus two pixels each way gives 46 x 20, just enough for the area
        // OptionSampleArea returns.
        setFixedSize(COptionsDlg::SampleStaticSize() + QSize(2, 2));
    }

protected:
    // The colour is asked for at each paint, so after a change a plain update() is enough to show
    // it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        PaintOptionSample(p, m_kind, QRect(QPoint(0, 0), COptionsDlg::SampleStaticSize()),
                          m_dialog->WorkingColor(m_kind));
    }

private:
    COptionsDlg *m_dialog;
    OptionSample m_kind;
};

} // namespace

QRect OptionSampleArea(OptionSample kind, const QRect &staticRect)
{
    // The letter gets an offset of its own and a height of 20. For a 44 x 18 static at the origin
    // the box runs past the widget, but only the one letter in its top left corner is drawn.
    if (kind == OptionSample::SeatName)
        return QRect(staticRect.topLeft() + QPoint(7, 5), QSize(staticRect.width(), 20));
    // QRect's right() and bottom() are the last pixels inside, 43 and 17 for a 44 x 18 static at
    // the origin. The area then runs from (4, 4) to (45, 19), the last pixel of a 46 x 20 widget.
    return QRect(QPoint(staticRect.left() + 4, staticRect.top() + 4),
                 QPoint(staticRect.right() + 2, staticRect.bottom() + 2));
}

// Draws one sample in its own manner: a letter, a frame, a filled box or a diagonal stroke. The
// painter's font, pen and hints are saved and restored, so the caller's settings survive.
void PaintOptionSample(QPainter &painter, OptionSample kind, const QRect &staticRect,
                       ColorRef colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor c = ToQColor(colour);
    const QRect area = OptionSampleArea(kind, staticRect);
    switch (kind) {
    case OptionSample::SeatName: {
        // The letter as the seat map shows a seat name: plain pixels, no
        // background behind it.
        QFont f = painter.font();
        f.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(f);
        painter.setPen(c);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("A"));
        break;
    }
    case OptionSample::SeatFrame:
        painter.setPen(QPen(c, 1));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline covers one pixel more than its rectangle each way. Taking one off
        // makes a 42 x 16 area come out exactly 42 x 16.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        break;
    case OptionSample::Select:
    case OptionSample::MultiSelect: painter.fillRect(area, c); break;
    case OptionSample::Sold:
        // The round caps reach a little beyond the ends of the line, as the pen is three pixels
        // wide.
        painter.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(area.topLeft(), area.bottomRight());
        break;
    }
    painter.restore();
}

QSize COptionsDlg::SampleStaticSize()
{
    return QSize(44, 18);
}

COptionsDlg::COptionsDlg(AppSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("COptionsDlg"));
    setWindowTitle(QStringLiteral("オプション設定"));

    // Working copies: the dialog paints and changes only these until accept writes them back.
    m_seatNameColor = settings.seatNameColor;
    m_seatFrameColor = settings.seatFrameColor;
    m_selectColor = settings.selectColor;
    m_multiSelectColor = settings.multiSelectColor;
    m_soldColor = settings.soldColor;

    auto *group = new QGroupBox(QStringLiteral("表示色設定"), this);
    auto *grid = new QGridLayout(group);
    grid->setHorizontalSpacing(12);
    for (int row = 0; row < kOptionSampleCount; ++row) {
        const SampleRow &r = kRows[row];
        auto *label = new QLabel(QString::fromUtf16(r.label), group);
        auto *sample = new SampleView(this, r.kind);
        sample->setObjectName(QStringLiteral("static%1").arg(r.staticId));
        auto *change = new QPushButton(QStringLiteral("変更"), group);
        change->setObjectName(QStringLiteral("button%1").arg(r.buttonId));
        // In a dialog an auto-default button takes over Enter while it has the focus; switching
        // that off keeps Enter with OK.
        change->setAutoDefault(false);
        // The row's caption leads to its button: Alt and its letter changes the colour.
        label->setBuddy(change);
        // The buttons all read 変更, so the row's caption goes into the accessible name to tell them
        // apart.
        change->setAccessibleName(ui::WithoutAccessKey(QString::fromUtf16(r.label)) +
                                  QStringLiteral("を変更"));
        const OptionSample kind = r.kind;
        connect(change, &QPushButton::clicked, this, [this, kind] { ChangeColor(kind); });
        grid->addWidget(label, row, 0);
        grid->addWidget(sample, row, 1);
        grid->addWidget(change, row, 2);
    }

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("buttonOk"));
    ui::SetControlId(ok, ui::kOkId);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("buttonCancel"));
    ui::SetControlId(cancel, ui::kCancelId);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &COptionsDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &COptionsDlg::reject);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto *left = new QVBoxLayout;
    left->addWidget(group);
    left->addWidget(makePlaceGroup());
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::NameByCaptions(this);
}

// Builds the group for the place of the data, fills it from the settings and returns it for the
// constructor's layout. The signals are connected last, so filling in the controls does not
// trigger them.
QWidget *COptionsDlg::makePlaceGroup()
{
    auto *group = new QGroupBox(QStringLiteral("データの置き場所"), this);
    group->setObjectName(QStringLiteral("groupPlace"));
    m_folder = new QRadioButton(QStringLiteral("フォルダー(&F)"), group);
    m_folder->setObjectName(QStringLiteral("radioFolder"));
    auto *folderPath =
        new QLabel(ui::FromPath(CurrentAppState().m_dataFolder + kDataFolderName + "/"), group);
    folderPath->setObjectName(QStringLiteral("staticFolderPath"));
    folderPath->setEnabled(false);
    m_database = new QRadioButton(QStringLiteral("データベース(&B)"), group);
    m_database->setObjectName(QStringLiteral("radioDatabase"));
    // The four radio buttons share one parent and would otherwise exclude each other as a single
    // set. Two button groups make folder or database one choice, and service or text another.
    auto *place = new QButtonGroup(group);
    place->addButton(m_folder);
    place->addButton(m_database);

    m_byService = new QRadioButton(QStringLiteral("サービス名(&V)"), group);
    m_byService->setObjectName(QStringLiteral("radioService"));
    m_service = new QLineEdit(group);
    m_service->setObjectName(QStringLiteral("editService"));
    m_service->setPlaceholderText(QStringLiteral("pg_service.conf のサービス"));
    m_service->setAccessibleName(QStringLiteral("データベースのサービス名"));
    m_byString = new QRadioButton(QStringLiteral("接続文字列(&C)"), group);
    m_byString->setObjectName(QStringLiteral("radioConnection"));
    m_string = new QLineEdit(group);
    m_string->setObjectName(QStringLiteral("editConnection"));
    m_string->setPlaceholderText(QStringLiteral("host=… dbname=…  /  postgresql://…"));
    m_string->setAccessibleName(QStringLiteral("データベースの接続文字列"));
    m_string->setMinimumWidth(260);
    auto *how = new QButtonGroup(group);
    how->addButton(m_byService);
    how->addButton(m_byString);

    m_test = new QPushButton(QStringLiteral("接続テスト(&T)"), group);
    m_test->setObjectName(QStringLiteral("buttonTestConnection"));
    m_test->setAutoDefault(false);
    auto *hint =
        new QLabel(QStringLiteral("パスワードはここに書かず、~/.pgpass か PGPASSWORD に置きます。"),
                   group);
    hint->setObjectName(QStringLiteral("staticPasswordHint"));
    hint->setWordWrap(true);

    // The settings' choice: a text that names only a service is shown as
    // that service; no text yet offers a service, the simplest to set up.
    const std::string service = pg::ServiceOfText(m_settings.connection);
    (m_settings.useDatabase ? m_database : m_folder)->setChecked(true);
    // An empty text selects the service with an empty field, a text naming only a service shows
    // that name, and one such as "host=a dbname=b" goes unchanged into the text field.
    if (!service.empty() || m_settings.connection.empty()) {
        m_byService->setChecked(true);
        m_service->setText(QString::fromStdString(service));
    } else {
        m_byString->setChecked(true);
        m_string->setText(QString::fromStdString(m_settings.connection));
    }

    auto *grid = new QGridLayout(group);
    grid->setColumnMinimumWidth(0, 16);
    grid->addWidget(m_folder, 0, 0, 1, 2);
    grid->addWidget(folderPath, 0, 2);
    grid->addWidget(m_database, 1, 0, 1, 3);
    grid->addWidget(m_byService, 2, 1);
    grid->addWidget(m_service, 2, 2);
    grid->addWidget(m_byString, 3, 1);
    grid->addWidget(m_string, 3, 2);
    auto *testRow = new QHBoxLayout;
    testRow->addWidget(m_test);
    testRow->addStretch();
    grid->addLayout(testRow, 4, 1, 1, 2);
    grid->addWidget(hint, 5, 1, 1, 2);

    for (QRadioButton *b : {m_folder, m_database, m_byService, m_byString})
        connect(b, &QRadioButton::toggled, this, &COptionsDlg::updatePlaceControls);
    connect(m_test, &QPushButton::clicked, this, &COptionsDlg::TestConnection);
    // The connections came after the first choice was made, so the enabled states are set once by
    // hand.
    updatePlaceControls();
    return group;
}

// Works out every state afresh from the buttons, so it does no harm that one click calls it twice,
// once for the button going off and once for the one going on.
void COptionsDlg::updatePlaceControls()
{
    const bool database = m_database->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{m_byService, m_byString, m_test})
        w->setEnabled(database);
    // A field needs both choices: with the folder selected it is disabled even if its own button
    // is checked, but its text stays.
    m_service->setEnabled(database && m_byService->isChecked());
    m_string->setEnabled(database && m_byString->isChecked());
}

bool COptionsDlg::UsesDatabase() const
{
    return m_database->isChecked();
}

// Answers from the fields even while the folder is chosen; accept relies on this to keep a usable
// text for later.
std::string COptionsDlg::ConnectionText() const
{
    if (m_byService->isChecked()) {
        const QString name = m_service->text().trimmed();
        // An empty name gives an empty text, which the check can report as such, and not a service
        // without a name.
        return name.isEmpty() ? std::string() : pg::ServiceText(name.toStdString());
    }
    return m_string->text().trimmed().toStdString();
}

// Tests what the fields say now, not what is stored. The probe runs on its own thread while this
// method polls for the result ten times a second, so the user can stop waiting.
void COptionsDlg::TestConnection()
{
    const std::string text = ConnectionText();
    const pg::TextCheck check = pg::CheckConnectionText(text);
    if (check.verdict != pg::TextVerdict::Usable) {
        ui::ShowMessage(this, QString::fromStdString(check.message), QStringLiteral("接続テスト"));
        return;
    }
    // Assigning to a std::thread that is still joinable ends the program, so an earlier test has
    // to be joined first.
    if (m_probe.joinable())
        m_probe.join(); // a test the user stopped waiting for ends at its limit
    // Shared by the thread and this method. After the user stops waiting this method returns, but
    // the thread still needs somewhere to put its result.
    struct Pending
    {
        std::mutex lock;
        std::optional<pg::ConnectionProbe> probe;
    };
    auto pending = std::make_shared<Pending>();
    // Captures copies and not this, so the thread touches nothing of the dialog.
    m_probe = std::thread([pending, text] {
        // The probe runs before the lock is taken; holding it meanwhile would block the polling
        // loop, and with it the progress display.
        pg::ConnectionProbe probe = pg::ProbeConnection(text, kTestSeconds);
        const std::lock_guard<std::mutex> hold(pending->lock);
        pending->probe = std::move(probe);
    });
    // Ticks of a tenth of a second up to the limit; a connection that answers
    // at once shows no progress at all.
    constexpr int kTicks = kTestSeconds * 10;
    auto progress =
        ui::Dialogs().Progress(this, QStringLiteral("データベースに接続しています…"), kTicks);
    for (int tick = 0;; ++tick) {
        {
            // The block ends the lock before the progress step and the sleep, so the thread can
            // store its result in between.
            const std::lock_guard<std::mutex> hold(pending->lock);
            if (pending->probe)
                break;
        }
        // The loop has no limit of its own and ends with a result or when the user stops it.
        // Should the probe overrun, the display stays at kTicks.
        if (!progress->Step(std::min(tick, kTicks))) {
            ui::ShowMessage(this, QStringLiteral("接続テストをやめました。"),
                            QStringLiteral("接続テスト"), ui::Icon::Information);
            // Leaves the thread running in m_probe; the next test or the destructor joins it.
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    progress.reset();
    // The result is already stored, so this wait is short, and after it the result can be read
    // without the lock.
    m_probe.join();
    const pg::ConnectionProbe &probe = *pending->probe;
    ui::ShowMessage(this, QString::fromStdString(probe.Message()), QStringLiteral("接続テスト"),
                    probe.Ok() ? ui::Icon::Information : ui::Icon::Warning);
}

// Destroying a joinable std::thread ends the program. After an abandoned test this waits until the
// probe gives up.
COptionsDlg::~COptionsDlg()
{
    if (m_probe.joinable())
        m_probe.join();
}

// Returns a reference so that ChangeColor can write through it. Sold leaves the switch and uses
// the final return, so every path yields a colour.
ColorRef &COptionsDlg::Working(OptionSample kind)
{
    switch (kind) {
    case OptionSample::SeatName: return m_seatNameColor;
    case OptionSample::SeatFrame: return m_seatFrameColor;
    case OptionSample::Select: return m_selectColor;
    case OptionSample::MultiSelect: return m_multiSelectColor;
    case OptionSample::Sold: break;
    }
    return m_soldColor;
}

ColorRef COptionsDlg::WorkingColor(OptionSample kind) const
{
    // The cast only reuses the mapping in Working; the caller gets a copy and nothing is changed.
    return const_cast<COptionsDlg *>(this)->Working(kind);
}

// Changes the working copy alone; if the user leaves the chooser without a colour, it keeps its
// value.
void COptionsDlg::ChangeColor(OptionSample kind)
{
    ColorRef &colour = Working(kind);
    // Black is also what an unset colour reads as, so it is not offered as the
    // current choice.
    if (auto chosen = ui::Dialogs().ChooseColor(this, ToQColor(colour), colour != 0))
        colour = ToColorRef(*chosen);
    update();
    // The search goes through all levels, so it reaches the samples inside the group box.
    for (QWidget *w : findChildren<QWidget *>())
        w->update();
}

// The steps run from what may fail to what may not: check the text, try the new place, then store.
// Leaving early keeps the dialog open and every setting as it was.
void COptionsDlg::accept()
{
    const bool database = UsesDatabase();
    const std::string text = ConnectionText();
    // Checked on the folder as well, because the verdict also decides which text is kept.
    const pg::TextCheck check = pg::CheckConnectionText(text);
    if (database && check.verdict != pg::TextVerdict::Usable) {
        ui::ShowMessage(this, QString::fromStdString(check.message));
        return;
    }
    // On the folder a usable text is kept for the next time the database is
    // chosen; any other (one with a password above all) is not.
    const std::string keptText = check.verdict == pg::TextVerdict::Usable  ? text
                                 : check.verdict == pg::TextVerdict::Empty ? std::string()
                                                                           : m_settings.connection;
    // Without a handler the new place is simply stored.
    if (m_placeChange) {
        std::string problem;
        if (!m_placeChange(database, text, &problem)) {
            ui::ShowMessage(this, QString::fromStdString(problem) +
                                      QStringLiteral("\n\nデータの置き場所は変えていません。"));
            return;
        }
    }
    // The handler in CMainFrame compares the new choice with the stored one, so these values may
    // change only after it has run.
    m_settings.useDatabase = database;
    // On the folder an emptied field clears the stored text, while an unusable one leaves the
    // former text in place. With the database chosen only a usable text gets this far.
    m_settings.connection = keptText;
    m_settings.seatNameColor = m_seatNameColor;
    m_settings.seatFrameColor = m_seatFrameColor;
    m_settings.selectColor = m_selectColor;
    m_settings.multiSelectColor = m_multiSelectColor;
    m_settings.soldColor = m_soldColor;
    QDialog::accept();
}

} // namespace trovell
