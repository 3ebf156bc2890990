#include "performance/CFileChoiceDlg.h"

#include "model/CFileUtil.h"
#include "model/DataPaths.h"
#include "doc/Dialogs.h"
#include "platform/ControlId.h"
#include "render/UiText.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace trovell {

namespace {

// The name an entry is listed by: its name without the last extension, except
// for a performance folder, which is named by the performance key itself (a key
// may hold a "." of the performance name) and holds the key's ".PLY" file.
QString ListedName(const fs::directory_entry &entry, bool performances)
{
    const QString name = QString::fromStdString(entry.path().filename().string());
    std::error_code ec;
    if (performances && entry.is_directory(ec)) {
        const fs::path ply =
            entry.path() / (entry.path().filename().string() + kPerformanceExtension);
        if (fs::is_regular_file(ply, ec))
            return name;
    }
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

} // namespace

QStringList CFileChoiceDlg::ListEntries(const std::string &folder, bool performances)
{
    QStringList names;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const QString name = ListedName(*it, performances);
        // An entry named only by an extension (".HAL") has nothing to show.
        if (!name.isEmpty())
            names << name;
    }
    QCollator collator{QLocale(QLocale::Japanese, QLocale::Japan)};
    std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        const int c = collator.compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

CFileChoiceDlg::CFileChoiceDlg(int mode, const std::string &dataFolder, const QString &openEntry,
                               QWidget *parent)
    : QDialog(parent), m_mode(mode), m_dataFolder(dataFolder)
{
    setObjectName(QStringLiteral("CFileChoiceDlg"));
    setWindowTitle(QStringLiteral("公演の選択"));

    m_prompt = new QLabel(mode == 0 ? QStringLiteral("開く会場名を選択してください。")
                                    : QStringLiteral("開く公演名を選択してください。"),
                          this);
    m_prompt->setObjectName(QStringLiteral("static1134"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("list1112"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumSize(280, 220);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("buttonOk"));
    ui::SetControlId(ok, ui::kOkId);
    ok->setDefault(true);
    auto *remove = new QPushButton(QStringLiteral("削除"), this);
    remove->setObjectName(QStringLiteral("button1015"));
    remove->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("buttonCancel"));
    ui::SetControlId(cancel, ui::kCancelId);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CFileChoiceDlg::accept);
    connect(remove, &QPushButton::clicked, this, &CFileChoiceDlg::DeleteSelected);
    connect(cancel, &QPushButton::clicked, this, &CFileChoiceDlg::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CFileChoiceDlg::accept);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(remove);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(m_prompt);
    left->addWidget(m_list, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    FillList();
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    const auto own = m_list->findItems(openEntry, Qt::MatchExactly);
    if (!openEntry.isEmpty() && !own.isEmpty())
        m_list->setCurrentItem(own.front());
}

void CFileChoiceDlg::FillList()
{
    m_list->clear();
    const std::string folder =
        m_mode == 0 ? HallFolderPath(m_dataFolder) : PerformancesFolderPath(m_dataFolder);
    m_list->addItems(ListEntries(folder, m_mode != 0));
}

QStringList CFileChoiceDlg::Entries() const
{
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i)
        names << m_list->item(i)->text();
    return names;
}

QString CFileChoiceDlg::SelectedEntry() const
{
    const auto items = m_list->selectedItems();
    return items.isEmpty() ? QString() : items.front()->text();
}

void CFileChoiceDlg::accept()
{
    const auto items = m_list->selectedItems();
    if (items.isEmpty())
        return;
    m_chosen = items.front()->text();
    QDialog::accept();
}

bool CFileChoiceDlg::DeleteEntry(const QString &name)
{
    // Only a plain name inside the hall or performance folder is ever deleted.
    if (!IsSafeName(ui::ToSjis(name)) || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')))
        return false;
    CFileUtil util;
    const std::string utf8 = name.toStdString();
    if (m_mode == 0)
        return util.RemoveFile(HallFolderPath(m_dataFolder) + utf8 + kHallExtension) == 0;

    const std::string folder = PerformancesFolderPath(m_dataFolder) + utf8;
    std::error_code ec;
    // A link would lead the deletion to files elsewhere; a stray file is not a
    // performance.
    if (fs::symlink_status(folder, ec).type() != fs::file_type::directory)
        return false;
    util.RemoveFolder(folder);
    return !fs::exists(fs::symlink_status(folder, ec));
}

void CFileChoiceDlg::DeleteSelected()
{
    const QString name = SelectedEntry();
    if (name.isEmpty())
        return;
    if (ui::Ask(this,
                QStringLiteral("「") + name + QStringLiteral("」を削除します。よろしいですか？"),
                ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    if (!DeleteEntry(name)) {
        ui::ShowMessage(this, QStringLiteral("ファイルを削除できませんでした  "));
    } else {
        ui::ShowMessage(this, QStringLiteral("「 ") + name + QStringLiteral("」を削除しました  "),
                        ui::Icon::Information);
        emit deleted(name);
    }
    FillList();
}

} // namespace trovell
