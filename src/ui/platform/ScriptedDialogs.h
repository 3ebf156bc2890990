// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A dialog seam for tests and for the screenshot tool: records every message
// and every dialog, answers from a script, and never blocks.

#include "doc/Dialogs.h"

#include <QStringList>

#include <deque>
#include <memory>
#include <functional>
#include <optional>

namespace trovell::ui {

class ScriptedDialogs : public DialogSeam
{
public:
    ScriptedDialogs();           // installs itself
    ~ScriptedDialogs() override; // restores Qt's seam

    struct Shown
    {
        QString text;
        Buttons buttons;
        Icon icon;
        QString caption;
    };

    // Answers for the next message boxes, in order; when none is queued a box is
    // answered with Ok / Yes.
    void QueueAnswer(Answer answer) { m_answers.push_back(answer); }
    // Handlers for the next modal dialogs, in order: each gets the dialog (shown,
    // not exec'd) and returns its result. With none queued, the dialog is
    // rejected.
    using DialogHandler = std::function<int(QDialog *)>;
    void QueueDialog(DialogHandler handler) { m_dialogs.push_back(std::move(handler)); }
    // Handlers for the next pop-up menus: each gets the menu and returns the action
    // to choose (it is triggered when enabled), or nullptr for none.
    using MenuHandler = std::function<QAction *(QMenu *)>;
    void QueueMenu(MenuHandler handler) { m_menus.push_back(std::move(handler)); }
    void QueueColor(std::optional<QColor> color) { m_colors.push_back(color); }
    void QueueSaveFileName(const QString &name) { m_fileNames.push_back(name); }
    // What printers are told to answer when asked whether they print stretched
    // pictures (unset: what the printer itself says).
    void SetPrinterCanStretchImages(std::optional<bool> can) { m_printerCanStretch = can; }

    // The next progress dialog is cancelled when told that step is done (none:
    // every dialog runs to its end). The texts of the dialogs made, and the
    // last step each was told.
    void CancelProgressAt(std::optional<int> step) { m_cancelAt = step; }
    const QStringList &ProgressShown() const { return m_progressTexts; }
    std::vector<int> ProgressReached() const;

    const std::vector<Shown> &Messages() const { return m_messages; }
    QStringList MessageTexts() const;
    const QStringList &DialogsRun() const { return m_dialogNames; } // objectName or class name
    const QStringList &MenusShown() const { return m_menuNames; }
    const std::vector<QUrl> &OpenedUrls() const { return m_urls; }
    // Whether the desktop opens what it is given (false: no browser).
    void SetDesktopOpens(bool opens) { m_desktopOpens = opens; }
    std::optional<QColor> LastColorInitial() const { return m_lastColorInitial; }
    // The default suffix the last file-save dialog was asked with.
    const QString &LastSaveSuffix() const { return m_lastSaveSuffix; }
    bool LastColorPreselected() const { return m_lastColorPreselect; }
    void ClearRecords();
    // Unused answers or handlers left at the end usually mean a test took a wrong
    // path.
    bool AllConsumed() const;

    Answer Message(QWidget *parent, const QString &text, Buttons buttons, Icon icon) override;
    Answer CaptionedMessage(QWidget *parent, const QString &caption, const QString &text,
                            Buttons buttons, Icon icon) override;
    int RunModal(QDialog *dialog) override;
    QAction *PopupMenu(QMenu *menu, const QPoint &globalPos) override;
    std::optional<QColor> ChooseColor(QWidget *parent, const QColor &initial,
                                      bool preselect) override;
    QString SaveFileName(QWidget *parent, const QString &caption, const QString &path,
                         const QString &filter, const QString &defaultSuffix) override;
    bool OpenWithDesktop(const QUrl &url) override;
    bool PrinterCanStretchImages(QPaintDevice *printer) override;
    std::unique_ptr<ProgressSeam> Progress(QWidget *parent, const QString &text,
                                           int maximum) override;

private:
    std::deque<Answer> m_answers;
    std::deque<DialogHandler> m_dialogs;
    std::deque<MenuHandler> m_menus;
    std::deque<std::optional<QColor>> m_colors;
    std::deque<QString> m_fileNames;
    std::vector<Shown> m_messages;
    QStringList m_dialogNames;
    QStringList m_menuNames;
    std::vector<QUrl> m_urls;
    bool m_desktopOpens = true;
    std::optional<QColor> m_lastColorInitial;
    bool m_lastColorPreselect = false;
    QString m_lastSaveSuffix;
    std::optional<bool> m_printerCanStretch;
    std::optional<int> m_cancelAt;
    QStringList m_progressTexts;
    std::vector<std::shared_ptr<int>> m_progressReached;
};

} // namespace trovell::ui
