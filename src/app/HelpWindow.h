// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's help: HTML pages in the folder "HELP" (a contents page, a page
// per mode and per subject), a keyword index and numbered context topics, shown
// in one modeless help window that every help request reuses.
//
// The folder is looked for first under the start folder (where the user keeps
// "DATA" and "TROVELL.INI") and then beside the program. Besides the pages it
// holds two UTF-8 text files:
//   keywords.txt  "keyword <TAB> page[#anchor] [<TAB> reading in kana]"
//   topics.txt    "context number <TAB> page[#anchor]" (decimal or 0x hex)
// Lines that are empty or start with "#" are ignored.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <map>
#include <vector>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTextBrowser;
class QAction;

namespace trovell {

constexpr const char *kHelpFolderName = "HELP";
constexpr const char *kHelpContentsPage = "index.html";
constexpr const char *kHelpKeywordFile = "keywords.txt";
constexpr const char *kHelpTopicFile = "topics.txt";
// The context topic of "画面の説明".
constexpr int kHelpScreensTopic = 4;

// True when the help pages are there; *path (when given) receives the contents
// page found, or when there is none, the path where it was looked for first.
bool HelpAvailable(const QString &startFolder, QString *path);
// The text shown when the help pages are missing.
QString MissingHelpMessage(const QString &path);

// The help requests. Each opens (or brings forward) the help window; false, and
// nothing shown, when the help pages are missing.
bool ShowHelpContents(const QString &startFolder);
bool ShowHelpIndex(const QString &startFolder);
// A context number without a page of its own shows the contents page.
bool ShowHelpContext(const QString &startFolder, int context, QWidget *owner = nullptr);

// Folds a text for the keyword filter: compatibility forms (half-width kana,
// full-width letters) to their plain forms, katakana to hiragana, lower case.
QString FoldHelpKeyword(const QString &text);

struct HelpKeyword
{
    QString keyword;
    QString target; // page[#anchor], relative to the help folder
    QString reading;
};

class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    // The one help window, or nullptr while none exists.
    static HelpWindow *Instance();
    // The help window over helpFolder, made on first use; reloads the keyword
    // index and the topics when the folder differs from the last one.
    static HelpWindow *Open(const QString &helpFolder);
    // Closes and deletes the help window (at exit).
    static void Destroy();

    void ShowContents();
    void ShowIndex();
    void ShowContext(int context);
    // Shows a page given relative to the help folder; false (and the contents
    // page instead) when it is not a page of the help folder.
    bool ShowPage(const QString &target);

    QString HelpFolder() const { return m_folder; }
    // The page shown, relative to the help folder, with its anchor if any.
    QString CurrentPage() const;
    QTextBrowser *Browser() const { return m_browser; }
    QLineEdit *KeywordFilter() const { return m_filter; }
    QListWidget *KeywordList() const { return m_list; }
    // The keywords the filter lets through, in list order.
    QStringList VisibleKeywords() const;
    const std::vector<HelpKeyword> &Keywords() const { return m_keywords; }

private:
    explicit HelpWindow(const QString &helpFolder);
    void Load(const QString &helpFolder);
    void FillKeywordList();
    void ApplyFilter(const QString &text);
    void OpenKeyword(QListWidgetItem *item);
    void FollowLink(const QUrl &url);
    // The local file of target when it lies inside the help folder, else empty.
    QUrl PageUrl(const QString &target) const;
    void Present();

    QString m_folder;
    std::vector<HelpKeyword> m_keywords;
    std::map<int, QString> m_topics;
    QTextBrowser *m_browser = nullptr;
    QLineEdit *m_filter = nullptr;
    QListWidget *m_list = nullptr;
    QAction *m_back = nullptr;
    QAction *m_forward = nullptr;

    static QPointer<HelpWindow> s_window;
};

} // namespace trovell
