// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/CHallRenameDlg.h"

#include "controls/AccessKeys.h"
#include "model/CFileUtil.h"
#include "model/DataPaths.h"
#include "platform/ControlId.h"
#include "platform/DialogButtons.h"
#include "doc/Dialogs.h"
#include "platform/SjisEdit.h"
#include "render/UiText.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace trovell {

namespace {
constexpr int kNameBytes = 255; // hallName holds 255 bytes of text
} // namespace

CHallRenameDlg::CHallRenameDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CHallRenameDlg"));
    setWindowTitle(QStringLiteral("会場名変更"));
    auto *layout = new QVBoxLayout(this);
    auto *caption = new QLabel(QStringLiteral("変更する会場名(&N)"), this);
    layout->addWidget(caption);
    m_edit = new QLineEdit(this);
    caption->setBuddy(m_edit);
    m_edit->setObjectName(QStringLiteral("name"));
    ui::SetControlId(m_edit, 1199);
    m_edit->setMinimumWidth(280);
    ui::KeepSjisBytes(m_edit, kNameBytes);
    layout->addWidget(m_edit);
    ui::AddOkCancel(this, layout);
    ui::NameByCaptions(this);
}

void CHallRenameDlg::SetName(const QString &name)
{
    m_name = name;
    m_edit->setText(name);
    m_name = m_edit->text();
}

CHallRenameDlg::Check CHallRenameDlg::CheckName(const QString &name)
{
    std::string sjis = ui::ToSjisLimited(name, kNameBytes);
    std::string sanitized = sjis;
    CFileUtil util;
    if (util.SanitizeFileName(sanitized) != 0)
        return {QStringLiteral("ファイル名として保存できない文字が含まれてます！"),
                QStringLiteral("エラー")};
    if (sjis.empty())
        return {QStringLiteral("会場名を入力してください。"), QStringLiteral("エラー")};
    // Names that would lead out of the hall folder or cannot be a file name at
    // all ("." or ".." alone, control characters) are refused like the forbidden
    // characters.
    if (!IsSafeName(sjis))
        return {QStringLiteral("ファイル名として保存できない文字が含まれてます！"),
                QStringLiteral("エラー")};
    // On disk the name is UTF-8 with ".HAL": it must fit a file name there too.
    if (!FitsOnDisk(sjis, kHallExtension))
        return {QStringLiteral("会場名が長すぎます。\n"
                               "ファイル名にできる長さを超えています。短くして下さい。"),
                QStringLiteral("エラー")};
    return {};
}

void CHallRenameDlg::accept()
{
    m_name = m_edit->text();
    const Check check = CheckName(m_name);
    if (!check.message.isEmpty()) {
        ui::ShowMessage(this, check.message, check.caption);
        return;
    }
    QDialog::accept();
}

} // namespace trovell
