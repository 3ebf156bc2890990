// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HelpWindow.h"

#include "app/CAboutDlg.h"
#include "controls/AccessKeys.h"
#include "doc/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QTextStream>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace trovell {

namespace {

// Finds the help folder, reads its keyword and topic tables, and shows its pages in one shared
// window. A help request first looks for the contents page; only if that exists does it get the
// window through Open, which creates it or reloads it for another folder, and then asks it for a
// page. Keywords, context numbers and clicked links all end in ShowPage, which has PageUrl check
// that the target is a file inside the help folder. Keyword text and filter text pass through the
// same folding, so they can be compared directly.
constexpr int kTargetRole = Qt::UserRole;
constexpr int kFoldedRole = Qt::UserRole + 1;

QString HelpName(const char *name)
{
    return QString::fromLatin1(name);
}

// The candidate help folders, in the order they are looked at.
QStringList HelpFolderCandidates(const QString &startFolder)
{
    // The start folder's entry is added unconditionally, so the list is never empty and
    // HelpAvailable may take its front. The program's own folder can only be asked for once an
    // application object exists.
    QStringList folders;
    folders << QDir(startFolder).filePath(HelpName(kHelpFolderName));
    if (QCoreApplication::instance())
        folders << QDir(QCoreApplication::applicationDirPath()).filePath(HelpName(kHelpFolderName));
#ifdef TROVELL_INSTALLED_HELP
    // The pages of an installed program, in its data folder.
    folders << QString::fromUtf8(TROVELL_INSTALLED_HELP);
#endif
    return folders;
}

// The lines of a UTF-8 text file of the help folder, split at tabs; comments and
// empty lines left out.
std::vector<QStringList> ReadTable(const QString &path)
{
    // A file that can't be opened gives no rows, the same as an empty one, so a help folder
    // without the tables still works.
    std::vector<QStringList> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        // The untrimmed line is split, because trimming it first would drop a leading tab and
        // shift the columns. A line of tab and "a.html" gives an empty first field and "a.html",
        // which Load then skips.
        QStringList fields = line.split(QLatin1Char('\t'));
        for (QString &f : fields)
            f = f.trimmed();
        rows.push_back(fields);
    }
    return rows;
}

// Where the help window opens the first time: a comfortable reading size, on
// the owner's screen when there is one.
void PlaceNear(QWidget *window, QWidget *owner)
{
    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Nine tenths of the screen caps the size: an 800 by 600 area gives 720 by 540, while 1920 by
    // 1080 gives the full 920 by 680.
    QSize size(std::min(920, area.width() * 9 / 10), std::min(680, area.height() * 9 / 10));
    window->resize(size);
    QRect centre = owner ? owner->window()->frameGeometry() : area;
    QPoint topLeft = centre.center() - QPoint(size.width() / 2, size.height() / 2);
    // std::clamp needs its upper bound to be no less than its lower one. The inner max guarantees
    // that, and a window too large for the area then starts at its left or top edge.
    topLeft.setX(
        std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    topLeft.setY(
        std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    window->move(topLeft);
}

HelpWindow *OpenFor(const QString &startFolder, QWidget *owner)
{
    QString page;
    if (!HelpAvailable(startFolder, &page))
        return nullptr;
    // This has to be read before Open, which creates the instance. Only a new window is placed, so
    // a window the user has moved stays where it is.
    const bool fresh = HelpWindow::Instance() == nullptr;
    HelpWindow *w = HelpWindow::Open(QFileInfo(page).absolutePath());
    if (fresh)
        PlaceNear(w, owner);
    return w;
}

} // namespace

// The QPointer resets itself to null when the window is deleted by whatever route, so Instance and
// Open never see a stale pointer.
QPointer<HelpWindow> HelpWindow::s_window;

// A folder counts as help if it holds the contents page; the keyword and topic files are not
// looked at. The first candidate that has the page wins.
bool HelpAvailable(const QString &startFolder, QString *path)
{
    const QStringList folders = HelpFolderCandidates(startFolder);
    for (const QString &folder : folders) {
        const QString page = QDir(folder).filePath(HelpName(kHelpContentsPage));
        if (QFileInfo(page).isFile()) {
            if (path)
                *path = QDir::cleanPath(page);
            return true;
        }
    }
    if (path)
        *path = QDir::cleanPath(QDir(folders.front()).filePath(HelpName(kHelpContentsPage)));
    return false;
}

QString MissingHelpMessage(const QString &path)
{
    return QStringLiteral("Not Exist Html Help File\n\n   File Path [ %1 ]").arg(path);
}

bool ShowHelpContents(const QString &startFolder)
{
    HelpWindow *w = OpenFor(startFolder, nullptr);
    if (!w)
        return false;
    w->ShowContents();
    return true;
}

bool ShowHelpIndex(const QString &startFolder)
{
    HelpWindow *w = OpenFor(startFolder, nullptr);
    if (!w)
        return false;
    w->ShowIndex();
    return true;
}

bool ShowHelpContext(const QString &startFolder, int context, QWidget *owner)
{
    HelpWindow *w = OpenFor(startFolder, owner);
    if (!w)
        return false;
    w->ShowContext(context);
    return true;
}

QString FoldHelpKeyword(const QString &text)
{
    // Normalising must come first: it turns half-width katakana into the full-width letters that
    // the loop's range covers. For example ｱ becomes ア (0x30A2), and subtracting 0x60 gives あ
    // (0x3042). The long vowel mark ー lies outside the range and stays as it is.
    QString folded = text.normalized(QString::NormalizationForm_KC);
    for (QChar &c : folded) {
        const char16_t u = c.unicode();
        if (u >= 0x30A1 && u <= 0x30F6) // katakana ァ..ヶ to hiragana ぁ..ゖ
            c = QChar(char16_t(u - 0x60));
    }
    return folded.toCaseFolded();
}

HelpWindow *HelpWindow::Instance()
{
    return s_window.data();
}

HelpWindow *HelpWindow::Open(const QString &helpFolder)
{
    // Load stores the folder cleaned, so the argument is cleaned before comparing; otherwise a
    // trailing slash alone would cause a reload and lose the page history. The window has no
    // parent, and Destroy is what deletes it.
    if (!s_window) {
        s_window = new HelpWindow(helpFolder);
    } else if (QDir::cleanPath(helpFolder) != s_window->m_folder) {
        s_window->Load(helpFolder);
    }
    return s_window.data();
}

void HelpWindow::Destroy()
{
    // Deleting null does nothing, so this may be called when no window exists. Afterwards s_window
    // is null and a later Open builds a new window.
    delete s_window.data();
}

HelpWindow::HelpWindow(const QString &helpFolder) : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Trovell ヘルプ"));
    setWindowIcon(QIcon(TrovellIcon(32)));
    // The help window never keeps the program running once the main window is
    // closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Having no parent, the window must be deleted while the application object still exists.
    // Using the window as context drops the connection if it is destroyed earlier.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [] { HelpWindow::Destroy(); });

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back =
        toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("戻る"));
    m_back->setObjectName(QStringLiteral("helpBack"));
    m_back->setShortcut(QKeySequence::Back);
    m_forward =
        toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("進む"));
    m_forward->setObjectName(QStringLiteral("helpForward"));
    m_forward->setShortcut(QKeySequence::Forward);
    QAction *contents =
        toolBar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("目次"));
    contents->setObjectName(QStringLiteral("helpContents"));
    QAction *index = toolBar->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                        QStringLiteral("キーワード"));
    index->setObjectName(QStringLiteral("helpIndex"));
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QStringLiteral("キーワード(&K):"), side);
    m_filter = new QLineEdit(side);
    m_filter->setObjectName(QStringLiteral("helpKeywordFilter"));
    m_filter->setPlaceholderText(QStringLiteral("探す言葉を入力"));
    m_filter->setClearButtonEnabled(true);
    label->setBuddy(m_filter);
    m_list = new QListWidget(side);
    m_list->setObjectName(QStringLiteral("helpKeywordList"));
    m_list->setAccessibleName(QStringLiteral("キーワードの一覧"));
    sideLayout->addWidget(label);
    sideLayout->addWidget(m_filter);
    sideLayout->addWidget(m_list, 1);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setAccessibleName(QStringLiteral("ヘルプの本文"));
    // With its own link handling off, the browser only reports clicks through anchorClicked, and
    // FollowLink decides where they lead.
    m_browser->setOpenLinks(false);
    QFont font = m_browser->font();
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                      QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(15);
    m_browser->setFont(font);
    m_browser->document()->setDefaultFont(font);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(side);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 680});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);
    ui::NameByCaptions(this);

    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    // The browser's history signals switch the two buttons, which start disabled because there is
    // no history yet.
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(contents, &QAction::triggered, this, &HelpWindow::ShowContents);
    connect(index, &QAction::triggered, this, &HelpWindow::ShowIndex);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::FollowLink);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Trovell ヘルプ")
                                       : QStringLiteral("Trovell ヘルプ - ") + title);
    });
    connect(m_filter, &QLineEdit::textChanged, this, &HelpWindow::ApplyFilter);
    // Enter opens the current item, which ApplyFilter sets to the first match. When nothing
    // matches there is no current item and Enter does nothing.
    connect(m_filter, &QLineEdit::returnPressed, this, [this] {
        QListWidgetItem *item = m_list->currentItem();
        if (item && !item->isHidden())
            OpenKeyword(item);
    });
    connect(m_list, &QListWidget::itemActivated, this, &HelpWindow::OpenKeyword);
    connect(m_list, &QListWidget::itemClicked, this, &HelpWindow::OpenKeyword);

    // Loading comes last because it fills the list, reads the filter text and resets the browser,
    // so those widgets must already exist.
    Load(helpFolder);
}

void HelpWindow::Load(const QString &helpFolder)
{
    m_folder = QDir::cleanPath(helpFolder);
    // Both tables are emptied first, so nothing from the previous folder remains if the new one
    // lacks a file.
    m_keywords.clear();
    m_topics.clear();
    for (const QStringList &row : ReadTable(QDir(m_folder).filePath(HelpName(kHelpKeywordFile)))) {
        if (row.size() < 2 || row[0].isEmpty() || row[1].isEmpty())
            continue;
        m_keywords.push_back({row[0], row[1], row.size() > 2 ? row[2] : QString()});
    }
    for (const QStringList &row : ReadTable(QDir(m_folder).filePath(HelpName(kHelpTopicFile)))) {
        if (row.size() < 2 || row[1].isEmpty())
            continue;
        bool ok = false;
        // Base 0 picks the base from the prefix: "12" is 12, "0x10" is 16, and a leading zero
        // means octal, so "010" is 8. Rows whose number doesn't parse are dropped, and a repeated
        // number keeps its last row.
        const int number = row[0].toInt(&ok, 0);
        if (ok)
            m_topics[number] = row[1];
    }
    // Index order is by reading, so that kanji words stand among the kana words
    // they sound like.
    std::stable_sort(
        m_keywords.begin(), m_keywords.end(), [](const HelpKeyword &a, const HelpKeyword &b) {
            const QString ka = FoldHelpKeyword(a.reading.isEmpty() ? a.keyword : a.reading);
            const QString kb = FoldHelpKeyword(b.reading.isEmpty() ? b.keyword : b.reading);
            return ka < kb;
        });
    FillKeywordList();
    // Back and Forward must not lead to pages of the folder shown before.
    m_browser->clearHistory();
    m_browser->setSource(QUrl());
}

void HelpWindow::FillKeywordList()
{
    m_list->clear();
    for (const HelpKeyword &k : m_keywords) {
        auto *item = new QListWidgetItem(k.keyword, m_list);
        item->setData(kTargetRole, k.target);
        // The search text holds keyword and reading, so 座席 with the reading ざせき is found by
        // either; typing ザセ folds to ざせ and matches. The newline keeps a match from running from
        // the end of one into the start of the other.
        item->setData(kFoldedRole,
                      FoldHelpKeyword(k.keyword) + QLatin1Char('\n') + FoldHelpKeyword(k.reading));
    }
    // New items start out visible, so the text already in the filter is applied again after a
    // reload.
    ApplyFilter(m_filter->text());
}

void HelpWindow::ApplyFilter(const QString &text)
{
    const QString folded = FoldHelpKeyword(text.trimmed());
    QListWidgetItem *first = nullptr;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        const bool match = folded.isEmpty() || item->data(kFoldedRole).toString().contains(folded);
        item->setHidden(!match);
        if (match && !first)
            first = item;
    }
    // Making the first match current is what lets Enter open it. With no match this passes null,
    // which clears the current item.
    m_list->setCurrentItem(first);
}

QStringList HelpWindow::VisibleKeywords() const
{
    QStringList shown;
    for (int i = 0; i < m_list->count(); ++i)
        if (!m_list->item(i)->isHidden())
            shown << m_list->item(i)->text();
    return shown;
}

void HelpWindow::OpenKeyword(QListWidgetItem *item)
{
    if (!item)
        return;
    ShowPage(item->data(kTargetRole).toString());
    Present();
}

// Resolves a target to a file URL and accepts it only if the file exists below the help folder.
// The anchor survives in the returned URL but plays no part in the file check.
QUrl HelpWindow::PageUrl(const QString &target) const
{
    // The trailing slash makes the last part count as a folder. Without it, "a.html" against
    // /x/HELP would resolve to /x/a.html.
    const QUrl base = QUrl::fromLocalFile(m_folder + QLatin1Char('/'));
    const QUrl url = base.resolved(QUrl(target));
    if (!url.isLocalFile())
        return {};
    const QFileInfo file(url.toLocalFile());
    // Canonical paths have symbolic links and ".." resolved, so the prefix test sees the real
    // location. They are empty for something that doesn't exist. The slash after root keeps a
    // sibling such as /x/HELP2 from passing as /x/HELP.
    const QString root = QFileInfo(m_folder).canonicalFilePath();
    const QString path = file.canonicalFilePath();
    if (!file.isFile() || root.isEmpty() || !path.startsWith(root + QLatin1Char('/')))
        return {};
    return url;
}

bool HelpWindow::ShowPage(const QString &target)
{
    const QUrl url = PageUrl(target);
    // The result stays false even though the contents page is shown instead, so callers can tell
    // that the target was not found. If the contents page fails the check too, the browser is left
    // as it was.
    if (url.isEmpty()) {
        const QUrl contents = PageUrl(HelpName(kHelpContentsPage));
        if (!contents.isEmpty())
            m_browser->setSource(contents);
        return false;
    }
    m_browser->setSource(url);
    return true;
}

void HelpWindow::FollowLink(const QUrl &url)
{
    if (url.isRelative() || url.isLocalFile()) {
        // A link is relative to the page it stands on, while ShowPage expects a path relative to
        // the help folder. On sub/a.html, "b.html#x" becomes "sub/b.html#x" and then goes through
        // the same check as any other target.
        const QUrl resolved = m_browser->source().resolved(url);
        const QString rel = QDir(m_folder).relativeFilePath(resolved.toLocalFile());
        QString target = rel;
        if (resolved.hasFragment())
            target += QLatin1Char('#') + resolved.fragment();
        ShowPage(target);
        return;
    }
    const QString scheme = url.scheme().toLower();
    // Web and mail links go to the desktop; links with other schemes are ignored.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto"))
        ui::Dialogs().OpenWithDesktop(url);
}

QString HelpWindow::CurrentPage() const
{
    const QUrl url = m_browser->source();
    if (url.isEmpty())
        return {};
    // The result has the form ShowPage accepts, so a page can be noted and shown again later.
    QString page = QDir(m_folder).relativeFilePath(url.toLocalFile());
    if (url.hasFragment())
        page += QLatin1Char('#') + url.fragment();
    return page;
}

void HelpWindow::ShowContents()
{
    ShowPage(HelpName(kHelpContentsPage));
    Present();
}

void HelpWindow::ShowIndex()
{
    // A page already open is kept; the contents page fills in only when the browser has no source
    // yet.
    if (m_browser->source().isEmpty())
        ShowPage(HelpName(kHelpContentsPage));
    Present();
    // Focus is set after Present, once the window is visible. Selecting the old filter text lets
    // the next typing replace it.
    m_filter->setFocus(Qt::OtherFocusReason);
    m_filter->selectAll();
}

void HelpWindow::ShowContext(int context)
{
    auto it = m_topics.find(context);
    // The end test must come first, as the iterator can't be read there.
    if (it == m_topics.end() || !ShowPage(it->second))
        ShowPage(HelpName(kHelpContentsPage));
    Present();
}

void HelpWindow::Present()
{
    // show() alone would leave a minimised window minimised, so that state is ended explicitly.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

} // namespace trovell
