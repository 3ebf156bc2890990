// SPDX-License-Identifier: GPL-3.0-or-later
#include "performance/CPerformanceDlg.h"

#include "controls/AccessKeys.h"
#include "controls/TypedDateTime.h"
#include "model/DataPaths.h"
#include "performance/CFileChoiceDlg.h"
#include "platform/ControlId.h"
#include "platform/DialogButtons.h"
#include "doc/Dialogs.h"
#include "platform/SjisEdit.h"
#include "render/UiText.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace trovell {

// Collects a performance's name, date, start time, hall and seating kind, and accepts only input
// whose name can serve as a folder on disk. The constructor starts with today's date, the current
// time and reserved seating; FillFromHeader loads an existing performance over that and locks the
// hall. Each hall item pairs its shown name with the raw bytes of its stored name, which
// GetHallStem returns. accept() runs CheckInput, and through it CheckName, and keeps the dialog
// open at the first problem.
CPerformanceDlg::CPerformanceDlg(const std::string &dataFolder, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CPerformanceDlg"));
    setWindowTitle(QStringLiteral("公演の新規作成"));

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("performanceName"));
    ui::SetControlId(m_name, 1051);
    m_name->setMinimumWidth(260);
    ui::KeepSjisBytes(m_name, 255);

    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(QStringLiteral("performanceDate"));
    ui::SetControlId(m_date, 1124);
    m_date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    m_date->setCalendarPopup(true);
    ui::TakeTyping(m_date);

    QTime now = QTime::currentTime();
    // Built from hour and minute alone, so the value holds no seconds that the HH:mm display would
    // hide.
    m_time = new QTimeEdit(QTime(now.hour(), now.minute()), this);
    m_time->setObjectName(QStringLiteral("startTime"));
    ui::SetControlId(m_time, 1122);
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    ui::TakeTyping(m_time);

    // With an empty dataFolder the list starts empty, and SetHalls() can fill it from names the
    // caller has.
    m_halls = new QComboBox(this);
    m_halls->setObjectName(QStringLiteral("hallList"));
    ui::SetControlId(m_halls, 1128);
    // Each hall with its name on disk, which need not be valid UTF-8.
    if (!dataFolder.empty())
        for (const auto &[shown, stem] :
             CFileChoiceDlg::SortedEntries(HallFolderPath(dataFolder), false))
            m_halls->addItem(shown, QByteArray(stem.data(), qsizetype(stem.size())));
    if (m_halls->count() > 0)
        m_halls->setCurrentIndex(0);

    auto *kindBox = new QGroupBox(QStringLiteral("座席の種類"), this);
    m_reserved = new QRadioButton(QStringLiteral("指定席(&R)"), kindBox);
    m_reserved->setObjectName(QStringLiteral("reservedSeating"));
    ui::SetControlId(m_reserved, 1183);
    m_free = new QRadioButton(QStringLiteral("自由席(&F)"), kindBox);
    m_free->setObjectName(QStringLiteral("freeSeating"));
    ui::SetControlId(m_free, 1184);
    m_kind = new QButtonGroup(this);
    // The kinds serve as the button ids, so checkedId() gives the seating kind without any
    // mapping.
    m_kind->addButton(m_reserved, ReservedSeating);
    m_kind->addButton(m_free, FreeSeating);
    m_reserved->setChecked(true);
    auto *kindLayout = new QHBoxLayout(kindBox);
    kindLayout->addWidget(m_reserved);
    kindLayout->addWidget(m_free);
    kindLayout->addStretch();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("公演名(&N)"), m_name);
    form->addRow(QStringLiteral("公演日(&D)"), m_date);
    form->addRow(QStringLiteral("開演時間(&T)"), m_time);
    form->addRow(QStringLiteral("使用会場名(&H)"), m_halls);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(kindBox);
    ui::AddOkCancel(this, layout);
    ui::NameByCaptions(this);
}

// Loads a stored performance into the fields. An empty date or time, or one that makes no valid
// QDate or QTime, leaves the field as it was.
void CPerformanceDlg::FillFromHeader(const HallHeader &header)
{
    m_name->setText(ui::FromField(header.performanceName));

    QString date = ui::FromField(header.performanceDate);
    if (!date.isEmpty()) {
        // The year is the first four characters, the month the next two and the day the last two.
        // Text that is not a number turns into 0, which is no valid month or day.
        QDate d(date.left(4).toInt(), date.mid(4, 2).toInt(), date.right(2).toInt());
        if (d.isValid())
            m_date->setDate(d);
    }
    QString time = ui::FromField(header.startTime);
    if (!time.isEmpty()) {
        // "1830" gives 18 and 30; "2500" gives hour 25, which isValid() refuses.
        QTime t(time.left(2).toInt(), time.right(2).toInt());
        if (t.isValid())
            m_time->setTime(t);
    }
    SetSeatingKind(header.seatingKind);

    // A performance keeps its hall, even when the hall's file has gone since.
    QString hall = ui::FromField(header.hallName);
    if (!hall.isEmpty() && !SelectHall(hall)) {
        // This item carries no stored name, so GetHallStem() returns an empty string for it while
        // GetHall() returns the shown name.
        m_halls->addItem(hall);
        SelectHall(hall);
    }
    SetHallListEnabled(false);
}

// Replaces the whole list. The item data are the Shift-JIS bytes here, so GetHallStem() returns
// those and not a file's name.
void CPerformanceDlg::SetHalls(const std::vector<std::string> &sjisNames)
{
    m_halls->clear();
    for (const std::string &name : sjisNames)
        m_halls->addItem(ui::FromSjis(name), QByteArray(name.data(), qsizetype(name.size())));
    if (m_halls->count() > 0)
        m_halls->setCurrentIndex(0);
}

void CPerformanceDlg::SetHallListEnabled(bool enabled)
{
    m_halls->setEnabled(enabled);
}

QString CPerformanceDlg::GetName() const
{
    return m_name->text();
}

QString CPerformanceDlg::GetHall() const
{
    // An empty combo box has index -1; the empty string returned then is what CheckInput() reports
    // as no hall chosen.
    return m_halls->currentIndex() >= 0 ? m_halls->currentText() : QString();
}

std::string CPerformanceDlg::GetHallStem() const
{
    return m_halls->currentIndex() >= 0 ? m_halls->currentData().toByteArray().toStdString()
                                        : std::string();
}

QString CPerformanceDlg::GetDate() const
{
    QDate d = m_date->date();
    // Eight digits, padded with zeros, in the layout that FillFromHeader() takes apart.
    return QString::asprintf("%04d%02d%02d", d.year(), d.month(), d.day());
}

QString CPerformanceDlg::GetTime() const
{
    QTime t = m_time->time();
    // The padding keeps the width at four digits: 9:05 becomes "0905".
    return QString::asprintf("%02d%02d", t.hour(), t.minute());
}

int CPerformanceDlg::GetSeatingKind() const
{
    // The result is -1 when neither radio is checked, as after SetSeatingKind() with a value that
    // is neither kind.
    return m_kind->checkedId();
}

void CPerformanceDlg::SetName(const QString &name)
{
    m_name->setText(name);
}

void CPerformanceDlg::SetDate(const QDate &date)
{
    m_date->setDate(date);
}

void CPerformanceDlg::SetTime(const QTime &time)
{
    m_time->setTime(time);
}

void CPerformanceDlg::SetSeatingKind(int kind)
{
    if (kind == ReservedSeating) {
        m_reserved->setChecked(true);
    } else if (kind == FreeSeating) {
        m_free->setChecked(true);
    } else {
        // Neither radio: the header holds no seating kind.
        m_kind->setExclusive(false);
        // An exclusive QButtonGroup does not let its checked button be unchecked, so both are
        // cleared while exclusivity is off, and it is turned on again for the user's next click.
        m_reserved->setChecked(false);
        m_free->setChecked(false);
        m_kind->setExclusive(true);
    }
}

bool CPerformanceDlg::SelectHall(const QString &hall)
{
    // MatchFixedString alone ignores case; with the second flag only the same text matches. When
    // nothing does, the selection stays as it was.
    int i = m_halls->findText(hall, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i < 0)
        return false;
    m_halls->setCurrentIndex(i);
    return true;
}

QStringList CPerformanceDlg::Halls() const
{
    QStringList list;
    for (int i = 0; i < m_halls->count(); ++i)
        list << m_halls->itemText(i);
    return list;
}

// Returns the message for the first rule the name breaks, or an empty string when it passes.
QString CPerformanceDlg::CheckName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("公演名を入力してください");
    // Checked before ToSjis() is used below, so that the byte length and the key are worked out
    // from characters that Shift-JIS can hold.
    QString bad = ui::FirstNonSjis(name);
    if (!bad.isEmpty())
        return QStringLiteral("公演名に使えない文字「%1」が含まれています。").arg(bad);
    if (name.contains(u'/') || name.contains(u'\\'))
        return QStringLiteral("公演名に「/」や「\\」は使えません。");
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QStringLiteral("公演名に「%1」だけの名前は使えません。").arg(name);
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("公演名に制御文字は使えません。");
    }
    std::string sjisName = ui::ToSjis(name);
    // "_" and twelve digits of date and time follow the name in the key, which
    // names the folder and, with ".PLY", the performance file in it.
    std::string key = sjisName + "_000000000000";
    // The suffix takes 13 bytes, so at most 242 of the 255 are left for the name, which is 121
    // double-byte characters. FitsOnDisk() must also agree to the key with the extension added.
    if (int(key.size()) > 255 || !FitsOnDisk(key, kPerformanceExtension))
        return QStringLiteral("公演名が長すぎます。短くしてください。");
    // The key is tested along with the name, because the folder bears the key and not the bare
    // name.
    if (!IsSafeName(sjisName) || !IsSafeName(key))
        return QStringLiteral("この公演名はフォルダ名に使えません。別の名前を入力してください。");
    return {};
}

// The name is checked before the hall, so with both wrong the user first hears about the name.
QString CPerformanceDlg::CheckInput(const QString &name, const QString &hall)
{
    QString problem = CheckName(name);
    if (!problem.isEmpty())
        return problem;
    if (hall.isEmpty())
        return QStringLiteral("会場名を選択してください");
    return {};
}

void CPerformanceDlg::accept()
{
    QString problem = CheckInput(GetName(), GetHall());
    if (!problem.isEmpty()) {
        ui::ShowMessage(this, problem, ui::Icon::Warning);
        // CheckInput() does not say which field failed. If the name passes on its own, the problem
        // was the hall, and the focus goes there.
        if (CheckName(GetName()).isEmpty())
            m_halls->setFocus();
        else
            m_name->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace trovell
