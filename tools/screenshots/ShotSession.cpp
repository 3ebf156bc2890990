// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShotSession.h"

#include "app/CMainFrame.h"
#include "app/CTavikApp.h"
#include "view/CNewFileDlg.h"
#include "platform/ScriptedDialogs.h"
#include "render/UiText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <cstdio>

namespace trovell {

// Takes pictures of the running program's widgets and writes them as PNG files. Window, menu and
// dialog grabs pass through Grab, which settles events and adds a caption where needed, then
// through Save, where a failed write raises the same failure count as Fail. Dialog pictures are
// queued beforehand, so GrabNextDialog must be called before the step that opens the dialog.
ShotSession::ShotSession(CTavikApp &app, ui::ScriptedDialogs &dialogs, const QDir &dir)
    : m_app(app), m_dialogs(dialogs), m_dir(dir)
{
}

CMainFrame *ShotSession::Frame() const
{
    return m_app.MainFrame();
}

CTavikDoc *ShotSession::Doc() const
{
    return m_app.Document();
}

CTavikView *ShotSession::View() const
{
    return m_app.View();
}

void ShotSession::Settle() const
{
    // Handling one event can post others, so several passes are made; the fixed count keeps a
    // self-renewing event from looping forever.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void ShotSession::Save(const QPixmap &picture, const QString &name)
{
    const QString path = m_dir.filePath(name + QStringLiteral(".png"));
    if (picture.isNull() || !picture.save(path)) {
        std::fprintf(stderr, "trovell: cannot write %s\n", qPrintable(path));
        ++m_failures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

void ShotSession::Grab(QWidget *widget, const QString &name)
{
    Settle();
    const QPixmap content = widget->grab();
    // The title as a window manager shows it: Qt's "[*]" becomes the mark of
    // unsaved changes, or nothing.
    QString title = widget->isWindow() ? widget->windowTitle() : QString();
    title.replace(QStringLiteral("[*]"),
                  widget->isWindowModified() ? QStringLiteral("*") : QString());
    if (title.isEmpty() || widget->inherits("QMenu")) {
        Save(content, name);
        return;
    }
    // The caption adds to the height: a 1024 x 768 grab becomes 1024 x 792, with the content
    // starting at y = 24.
    constexpr int kCaption = 24;
    QPixmap framed(content.width(), content.height() + kCaption);
    framed.fill(QColor(70, 90, 140));
    QPainter p(&framed);
    p.setPen(Qt::white);
    p.setFont(ui::GothicFont(13, QFont::Bold));
    p.drawText(QRect(8, 0, framed.width() - 16, kCaption), Qt::AlignVCenter | Qt::AlignLeft, title);
    p.drawPixmap(0, kCaption, content);
    // The painter must let go of the pixmap before it is saved.
    p.end();
    Save(framed, name);
}

void ShotSession::GrabMenu(QMenu *menu, const QPoint &at, const QString &name)
{
    emit menu->aboutToShow();
    // popup returns at once, unlike exec, so the menu is still open for the grab.
    menu->popup(Frame()->mapToGlobal(at));
    Grab(menu, name);
    menu->hide();
}

void ShotSession::GrabNextDialog(const QString &name, DialogHandler then)
{
    // The handler keeps this, so the session must outlive the queued entry.
    m_dialogs.QueueDialog([this, name, then](QDialog *dlg) {
        Grab(dlg, name);
        return then ? then(dlg) : int(QDialog::Rejected);
    });
}

void ShotSession::Fail(const QString &what)
{
    std::fprintf(stderr, "trovell: %s\n", qPrintable(what));
    ++m_failures;
}

ShotSession::DialogHandler ShotSession::ChooseStart(int button)
{
    return [button](QDialog *dlg) {
        auto *start = qobject_cast<ui::CNewFileDlg *>(dlg);
        if (!start || !start->Button(button))
            return int(QDialog::Rejected);
        // click runs directly connected slots before returning, so result is read after they have
        // acted.
        start->Button(button)->click();
        return start->result();
    };
}

} // namespace trovell
