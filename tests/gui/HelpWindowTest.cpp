// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuiTestSupport.h"

#include "app/HelpWindow.h"
#include "platform/ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QPixmap>
#include <QVariant>

using namespace trovell;

namespace {

// Drives the help window through its public calls and checks the help pages themselves. The
// fixture copies the folder named by TROVELL_HELP_SOURCE into a fresh temporary start folder as
// HELP, and the ShowHelp calls get that start folder. Those calls share one window, reached
// through HelpWindow::Instance(), so a test must open help before it uses the pointer, and the
// fixture destroys the window afterwards. Tests of behaviour work on the copy, while tests of
// content read the source folder directly and compare it with what the window offers.
const QString kSource = QString::fromUtf8(TROVELL_HELP_SOURCE);

// Copies the help folder with its subfolders (the pictures), as the build and
// the installation copy it.
void CopyFolder(const QString &from, const QString &to)
{
    // The folder has to exist first, since QFile::copy creates no directories. It also refuses to
    // overwrite, so the target must not hold these files yet.
    QDir().mkpath(to);
    for (const QFileInfo &f : QDir(from).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(f.filePath(), QDir(to).filePath(f.fileName())));
    // Without NoDotAndDotDot the recursion would enter "." and ".." and never end.
    for (const QFileInfo &d : QDir(from).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        CopyFolder(d.filePath(), QDir(to).filePath(d.fileName()));
}

QString ReadUtf8(const QString &path)
{
    // A file that can't be opened gives an empty string, which the link test relies on to detect a
    // missing page.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// GoogleTest builds a new fixture for each test, so pages, history and recorded dialogs start
// afresh. TearDown runs before the members are destroyed, so the window goes while its help folder
// still exists.
class HelpTest : public test::GuiTest
{
protected:
    void SetUp() override
    {
        test::GuiTest::SetUp();
        // A fatal failure here keeps the test body from running without a start folder.
        ASSERT_TRUE(start.isValid());
        CopyFolder(kSource, start.filePath(QStringLiteral("HELP")));
    }
    // The window outlives a close, so it has to be destroyed explicitly. Otherwise the next test
    // would inherit its page and history, and the check that no window exists after refused
    // requests would depend on test order.
    void TearDown() override { HelpWindow::Destroy(); }

    QString Start() const { return start.path() + QLatin1Char('/'); }

    QTemporaryDir start;
    ui::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(HelpTest, EachRequestOpensItsPageInOneReusedModelessWindow)
{
    ASSERT_TRUE(ShowHelpContents(Start()));
    HelpWindow *w = HelpWindow::Instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isWindow());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->CurrentPage(), QStringLiteral("index.html"));
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("目次")));

    struct Case
    {
        int context;
        // May include an anchor: context 0x10000 + 1009 must give "screens.html#map", while the
        // unknown 123456 and 0 both fall back to "index.html".
        const char *page;
    } cases[] = {
        {kHelpScreensTopic, "screens.html"},
        {5, "seatmode.html"},
        {0x10000 + 1009, "screens.html#map"}, // F1 on the zoom-out button
        {0x10000 + 32789, "options.html#options"},
        {123456, "index.html"}, // no page of its own
        {0, "index.html"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(ShowHelpContext(Start(), c.context, nullptr));
        // Comparing pointers shows that the window was reused, not replaced by a similar one.
        EXPECT_EQ(HelpWindow::Instance(), w);
        EXPECT_EQ(w->CurrentPage(), QString::fromLatin1(c.page)) << c.context;
    }

    ASSERT_TRUE(ShowHelpIndex(Start()));
    EXPECT_EQ(HelpWindow::Instance(), w);
    // An index request puts the focus in the filter, so the user can type a keyword at once. The
    // page showing is the one the loop's last case, context 0, left behind.
    EXPECT_EQ(w->focusWidget(), w->KeywordFilter());
    EXPECT_EQ(w->CurrentPage(), QStringLiteral("index.html")); // the last page stays
    EXPECT_FALSE(w->Browser()->toPlainText().isEmpty());

    // Closing only hides it; the next request brings the same window back.
    w->close();
    // The pointer is still used after the close, so the window must not delete itself on closing.
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(ShowHelpContext(Start(), kHelpScreensTopic, nullptr));
    EXPECT_EQ(HelpWindow::Instance(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->Browser()->toPlainText().contains(QStringLiteral("ステータスバー")));
}

TEST_F(HelpTest, MissingPagesAreReportedWithThePathLookedFor)
{
    QTemporaryDir empty;
    const QString startFolder = empty.path() + QLatin1Char('/');
    QString path;
    // The path is filled in on failure too, because the message shown to the user needs it.
    EXPECT_FALSE(HelpAvailable(startFolder, &path));
    EXPECT_EQ(path, QDir(empty.path()).filePath(QStringLiteral("HELP/index.html")));
    EXPECT_EQ(MissingHelpMessage(path),
              QStringLiteral("Not Exist Html Help File\n\n   File Path [ ") + path +
                  QStringLiteral(" ]"));
    EXPECT_FALSE(ShowHelpContents(startFolder));
    EXPECT_FALSE(ShowHelpIndex(startFolder));
    EXPECT_FALSE(ShowHelpContext(startFolder, kHelpScreensTopic, nullptr));
    // A refused request must not leave an empty window behind.
    EXPECT_EQ(HelpWindow::Instance(), nullptr);

    // A HELP folder without its contents page counts as missing too.
    QDir(empty.path()).mkpath(QStringLiteral("HELP"));
    // A real page is copied in, so the folder is neither absent nor empty and only the lack of
    // index.html can decide the result.
    QFile::copy(QDir(kSource).filePath(QStringLiteral("screens.html")),
                QDir(empty.path()).filePath(QStringLiteral("HELP/screens.html")));
    EXPECT_FALSE(HelpAvailable(startFolder, nullptr));

    EXPECT_TRUE(HelpAvailable(Start(), &path));
    EXPECT_EQ(path, QDir(start.path()).filePath(QStringLiteral("HELP/index.html")));
}

TEST_F(HelpTest, KeywordFilterFindsByWordOrReadingAndOpensThePage)
{
    ASSERT_TRUE(ShowHelpIndex(Start()));
    HelpWindow *w = HelpWindow::Instance();
    // Counted before anything is typed, as the full size that the filtered lists are compared
    // with.
    const int all = w->KeywordList()->count();
    EXPECT_GT(all, 40);
    EXPECT_EQ(w->VisibleKeywords().size(), all);

    struct Case
    {
        const char16_t *typed;
        // An entry that must be among the matches; others may show as well.
        const char16_t *expected;
    } cases[] = {
        {u"席種", u"席種の設定"},        {u"せきしゅ", u"席種"}, // by reading
        {u"セキシュ", u"席種"},          // katakana folds to the reading's hiragana
        {u"ﾌﾟﾚｲｶﾞｲﾄﾞ", u"プレイガイド"}, // half-width katakana
        {u"ｃｓｖ", u"TICKET.CSV"},      // full-width letters, any case
    };
    for (const Case &c : cases) {
        // Typed through the input method: the line edit gets the composed text.
        w->KeywordFilter()->setText(QString::fromUtf16(c.typed));
        const QStringList shown = w->VisibleKeywords();
        // A filter that let everything through would also contain the expected entry, so the list
        // has to shrink.
        EXPECT_LT(shown.size(), all);
        EXPECT_TRUE(shown.contains(QString::fromUtf16(c.expected)))
            << QString::fromUtf16(c.typed).toStdString() << " -> "
            << shown.join(QLatin1Char('|')).toStdString();
    }

    w->KeywordFilter()->setText(QStringLiteral("通路挿入"));
    // With exactly one match left, there is no doubt which entry Return opens.
    ASSERT_EQ(w->VisibleKeywords(), QStringList{QStringLiteral("通路挿入")});
    QTest::keyClick(w->KeywordFilter(), Qt::Key_Return);
    EXPECT_EQ(w->CurrentPage(), QStringLiteral("seatedit.html#aisle"));

    w->KeywordFilter()->clear();
    QTest::keyClicks(w->KeywordFilter(), QStringLiteral("xyzzy"));
    EXPECT_TRUE(w->VisibleKeywords().isEmpty());
    QTest::keyClick(w->KeywordFilter(), Qt::Key_Return); // nothing to open
    EXPECT_EQ(w->CurrentPage(), QStringLiteral("seatedit.html#aisle"));

    // A click on a keyword opens its page.
    w->KeywordFilter()->clear();
    // value(0) gives a null pointer when nothing matches, where indexing would be out of range.
    QListWidgetItem *item =
        w->KeywordList()->findItems(QStringLiteral("売上集計"), Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr);
    // The click goes to a position in the viewport, so an item scrolled out of sight would be
    // missed.
    w->KeywordList()->scrollToItem(item);
    QTest::mouseClick(w->KeywordList()->viewport(), Qt::LeftButton, {},
                      w->KeywordList()->visualItemRect(item).center());
    EXPECT_EQ(w->CurrentPage(), QStringLiteral("totals.html"));
}

TEST_F(HelpTest, LinksBackAndForwardAndOutsideAddresses)
{
    ASSERT_TRUE(ShowHelpContents(Start()));
    HelpWindow *w = HelpWindow::Instance();
    auto *back = w->findChild<QAction *>(QStringLiteral("helpBack"));
    auto *forward = w->findChild<QAction *>(QStringLiteral("helpForward"));
    ASSERT_TRUE(back && forward);
    EXPECT_FALSE(back->isEnabled());

    // Emitting the signal stands in for a click on a link, without having to find where the link
    // is drawn.
    emit w->Browser()->anchorClicked(QUrl(QStringLiteral("seatmode.html")));
    EXPECT_EQ(w->CurrentPage(), QStringLiteral("seatmode.html"));
    emit w->Browser()->anchorClicked(QUrl(QStringLiteral("seatedit.html#move")));
    EXPECT_EQ(w->CurrentPage(), QStringLiteral("seatedit.html#move"));
    EXPECT_TRUE(back->isEnabled());

    // The history is now index, seatmode, seatedit#move. One step back gives seatmode, and forward
    // must restore the anchor as well as the page.
    back->trigger();
    EXPECT_EQ(w->CurrentPage(), QStringLiteral("seatmode.html"));
    EXPECT_TRUE(forward->isEnabled());
    forward->trigger();
    EXPECT_EQ(w->CurrentPage(), QStringLiteral("seatedit.html#move"));

    // A link that would leave the help folder shows the contents page instead.
    QFile outside(start.filePath(QStringLiteral("secret.html")));
    // The file really exists beside HELP, so the contents page appears because the link leaves the
    // folder, not because its target is missing.
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("<p>outside</p>");
    outside.close();
    emit w->Browser()->anchorClicked(QUrl(QStringLiteral("../secret.html")));
    EXPECT_EQ(w->CurrentPage(), QStringLiteral("index.html"));
    EXPECT_FALSE(w->ShowPage(QStringLiteral("no-such-page.html")));
    EXPECT_EQ(w->CurrentPage(), QStringLiteral("index.html"));

    // Web addresses go to the desktop, not into the help window.
    emit w->Browser()->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
    // Fatal on a wrong count, since the next line indexes the first entry.
    ASSERT_EQ(dialogs.OpenedUrls().size(), 1u);
    EXPECT_EQ(dialogs.OpenedUrls()[0], QUrl(QStringLiteral("https://example.org/")));
    EXPECT_EQ(w->CurrentPage(), QStringLiteral("index.html"));
}

// Every page the index, the topics and the pages' own links lead to exists, with
// the anchor named, so that no help request ends on an empty page.
TEST_F(HelpTest, EveryKeywordTopicAndLinkLeadsToAnExistingPlace)
{
    // Splits "screens.html#map" into the file "screens.html" and the anchor "map", then looks for
    // id="map" in the text. The anchor is empty when there is no "#". EXPECT lets one run report
    // every broken target.
    auto check = [&](const QString &target, const QString &from) {
        const QString file = target.section(QLatin1Char('#'), 0, 0);
        const QString anchor = target.section(QLatin1Char('#'), 1);
        const QString html = ReadUtf8(QDir(kSource).filePath(file));
        EXPECT_FALSE(html.isEmpty()) << target.toStdString() << " from " << from.toStdString();
        if (!anchor.isEmpty()) {
            EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(anchor)))
                << target.toStdString() << " from " << from.toStdString();
        }
    };

    ASSERT_TRUE(ShowHelpContents(Start()));
    HelpWindow *w = HelpWindow::Instance();
    for (const HelpKeyword &k : w->Keywords())
        check(k.target, QStringLiteral("keywords.txt"));

    const QStringList topicLines = ReadUtf8(QDir(kSource).filePath(QStringLiteral("topics.txt")))
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int topics = 0;
    for (const QString &line : topicLines) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        // The page is the second tab-separated field.
        check(line.section(QLatin1Char('\t'), 1, 1), QStringLiteral("topics.txt"));
        ++topics;
    }
    // Keeps the test from passing with nothing checked if topics.txt is unreadable or almost
    // empty.
    EXPECT_GT(topics, 20);

    const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    const QRegularExpression src(QStringLiteral("src=\"([^\"]+)\""));
    const QStringList pages = QDir(kSource).entryList({QStringLiteral("*.html")});
    EXPECT_GE(pages.size(), 12);
    int pictures = 0;
    for (const QString &page : pages) {
        const QString html = ReadUtf8(QDir(kSource).filePath(page));
        EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")))
            << page.toStdString();
        for (auto it = href.globalMatch(html); it.hasNext();) {
            // A link within the page gets the page's name in front: "#map" in screens.html becomes
            // "screens.html#map". A web address would be looked up as a file and fail, so pages
            // may only link within the help.
            QString target = it.next().captured(1);
            if (target.startsWith(QLatin1Char('#')))
                target = page + target;
            check(target, page);
        }
        // Every picture a page names is a picture inside the help folder.
        for (auto it = src.globalMatch(html); it.hasNext();) {
            const QString picture = it.next().captured(1);
            // cleanPath resolves ".." before the prefix is compared. The slash after the prefix
            // matters: with the source /a/help, "../help2/x.png" becomes /a/help2/x.png, which
            // starts with /a/help but not with /a/help/.
            const QString path = QDir::cleanPath(QDir(kSource).filePath(picture));
            EXPECT_TRUE(path.startsWith(QDir::cleanPath(kSource) + QLatin1Char('/')))
                << picture.toStdString() << " in " << page.toStdString();
            // Loading the image also catches a file that exists but can't be decoded.
            EXPECT_FALSE(QImage(path).isNull())
                << picture.toStdString() << " in " << page.toStdString();
            ++pictures;
        }
    }
    EXPECT_GT(pictures, 0);

    // The contents page leads to the walk-through and to every page.
    const QString contents = ReadUtf8(QDir(kSource).filePath(QStringLiteral("index.html")));
    // The link must name the bare page; one that carries an anchor doesn't count. The contents
    // page itself is exempt.
    for (const QString &page : pages)
        EXPECT_TRUE(page == QStringLiteral("index.html") ||
                    contents.contains(QStringLiteral("href=\"%1\"").arg(page)))
            << page.toStdString() << " is not on the contents page";
}

// The pages show their pictures from the help folder's copy, as the help window
// opens them beside the start folder.
TEST_F(HelpTest, PagesShowTheirPictures)
{
    ASSERT_TRUE(ShowHelpContents(Start()));
    HelpWindow *w = HelpWindow::Instance();
    ASSERT_TRUE(w->ShowPage(QStringLiteral("intro.html")));
    const QString html = ReadUtf8(QDir(kSource).filePath(QStringLiteral("intro.html")));
    const QRegularExpression src(QStringLiteral("src=\"([^\"]+)\""));
    int shown = 0;
    for (auto it = src.globalMatch(html); it.hasNext();) {
        const QString picture = it.next().captured(1);
        // Asks the browser's document for the picture by the name the page uses, so the window's
        // own lookup is tested and not just the file on disk.
        const QVariant image =
            w->Browser()->document()->resource(QTextDocument::ImageResource, QUrl(picture));
        // The resource may arrive as a QImage or a QPixmap, so only both being null means the
        // picture is missing.
        EXPECT_FALSE(image.value<QImage>().isNull() && image.value<QPixmap>().isNull())
            << picture.toStdString();
        ++shown;
    }
    EXPECT_GT(shown, 3);
}
