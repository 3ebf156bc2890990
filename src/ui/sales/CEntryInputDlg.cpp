// SPDX-License-Identifier: GPL-3.0-or-later
#include "sales/CEntryInputDlg.h"

#include "controls/AccessKeys.h"
#include "doc/Dialogs.h"
#include "model/CsvCell.h"
#include "model/SalesTotals.h"
#include "model/ShiftJis.h"
#include "platform/ControlId.h"
#include "platform/DialogButtons.h"
#include "platform/SjisEdit.h"
#include "render/UiText.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace trovell {

namespace {

QLineEdit *makeEdit(QWidget *parent, const char *name, int controlId, int width)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(width);
    // Names such as "description" carry no number, so the control ID has to be set as a property
    // for context help to find it.
    ui::SetControlId(edit, controlId);
    return edit;
}

} // namespace

CEntryInputDlg::CEntryInputDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CEntryInputDlg"));
    setWindowTitle(QStringLiteral("入力"));
    m_description = makeEdit(this, "description", 1153, 260);
    m_amount = makeEdit(this, "amount", 1245, 120);
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_note = makeEdit(this, "note", 1007, 260);
    // "TOTAL.CSV" holds an entry on one line: a pasted line break would split it.
    ui::KeepOneLine(m_description);
    ui::KeepOneLine(m_note);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("摘　要(&D)"), m_description);
    form->addRow(QStringLiteral("金　額(&A)"), m_amount);
    form->addRow(QStringLiteral("備　考(&N)"), m_note);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    ui::AddOkCancel(this, layout);
    ui::NameByCaptions(this);
}

void CEntryInputDlg::SetTexts(const QString &description, const QString &amount,
                              const QString &note)
{
    m_description->setText(description);
    m_amount->setText(amount);
    m_note->setText(note);
    m_offeredAmount = amount;
}

QString CEntryInputDlg::Description() const
{
    return m_description->text();
}
QString CEntryInputDlg::Amount() const
{
    return m_amount->text();
}
QString CEntryInputDlg::Note() const
{
    return m_note->text();
}

QString CEntryInputDlg::CheckInput(const QString &description, const QString &amount,
                                   const QString &note, const QString &offeredAmount)
{
    for (const QChar c : amount)
        if (!(c == u'-' || c == u'.' || c == u',' || (c >= u'0' && c <= u'9')))
            return QStringLiteral("「金額」に数字、小数点以外の文字が入力されています。");
    // Amounts are shown as "12,345" and may be typed so; a "," elsewhere would
    // hide a mistyped amount.
    if (amount.contains(u',') && !IsWholeNumberCell(amount.section(u'.', 0, 0).toStdString()))
        return QStringLiteral("「金額」の「,」は3桁ごとに入れてください（例: 12,345）。");
    // The totals are 64-bit, but a typed amount is held to what the file has
    // always stored; a larger one would silently become another amount.
    if (amount != offeredAmount && !EntryAmountFits(amount.toStdString()))
        return QStringLiteral("「金額」には -2,147,483,648 から 2,147,483,647 までの"
                              "金額を入力してください。");
    // "TOTAL.CSV" has no quoting: a "," would split the entry when it is read
    // back.
    if (!EntryTextFits(ui::ToSjis(description)) || !EntryTextFits(ui::ToSjis(note)))
        return QStringLiteral("「摘要」と「備考」には「,」（半角のカンマ）を入力できません。\n"
                              "「、」や全角の「，」をお使いください。");
    // The file's total rows are skipped when it is read, and so would be an
    // entry of that name.
    if (description == QStringLiteral("合計"))
        return QStringLiteral("「摘要」に「合計」とだけ入力することはできません。");
    for (const QString &text : {description, note})
        if (!sjis::FromUtf8(text.toStdString()))
            return QStringLiteral("Shift-JIS で表せない文字が入力されています。");
    return QString();
}

void CEntryInputDlg::accept()
{
    const QString problem = CheckInput(Description(), Amount(), Note(), m_offeredAmount);
    if (!problem.isEmpty()) {
        ui::ShowMessage(this, problem, ui::Icon::Warning);
        return;
    }
    QDialog::accept();
}

} // namespace trovell
