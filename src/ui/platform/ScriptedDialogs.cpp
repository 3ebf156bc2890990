// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ScriptedDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QUrl>

namespace trovell::ui {

// Answers the dialog seam from queues, so that code which asks the user runs on without waiting. A
// message, modal dialog, menu, colour or file-name request is first noted, then takes the front
// entry of its queue, or a default when that queue is empty. Entries are used once and in order,
// so they must be queued before the code that opens the dialogs runs. Progress and the printer
// question go by single settings instead.
ScriptedDialogs::ScriptedDialogs()
{
    InstallDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    // A seam installed after this one stays in place when this object goes.
    if (&Dialogs() == this)
        InstallDialogs(nullptr);
}

QStringList ScriptedDialogs::MessageTexts() const
{
    QStringList texts;
    for (const auto &m : m_messages)
        texts << m.text;
    return texts;
}

// Forgets what was recorded but not what is queued; the last colour and save suffix stay too.
void ScriptedDialogs::ClearRecords()
{
    m_messages.clear();
    m_dialogNames.clear();
    m_menuNames.clear();
    m_urls.clear();
    m_progressTexts.clear();
    m_progressReached.clear();
}

bool ScriptedDialogs::AllConsumed() const
{
    return m_answers.empty() && m_dialogs.empty() && m_menus.empty() && m_colors.empty() &&
           m_fileNames.empty();
}

Answer ScriptedDialogs::Message(QWidget *parent, const QString &text, Buttons buttons, Icon icon)
{
    return CaptionedMessage(parent, AppCaption(), text, buttons, icon);
}

Answer ScriptedDialogs::CaptionedMessage(QWidget *, const QString &caption, const QString &text,
                                         Buttons buttons, Icon icon)
{
    m_messages.push_back({text, buttons, icon, caption});
    if (!m_answers.empty()) {
        // The answer is not checked against the buttons: a queued No is returned even to a box
        // with OK alone.
        Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
}

int ScriptedDialogs::RunModal(QDialog *dialog)
{
    QString name = dialog->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(dialog->metaObject()->className());
    m_dialogNames << name;
    if (m_dialogs.empty()) {
        dialog->reject();
        return QDialog::Rejected;
    }
    // Taken off the queue before it runs, so that a dialog opened from inside the handler gets the
    // next entry.
    DialogHandler handler = std::move(m_dialogs.front());
    m_dialogs.pop_front();
    dialog->show();
    QCoreApplication::processEvents();
    int result = handler(dialog);
    dialog->hide();
    // The dialog itself ends as Accepted or Rejected, while the caller gets the handler's number:
    // a handler returning 5 leaves Rejected in the dialog and 5 as the result.
    if (result == QDialog::Accepted)
        dialog->setResult(QDialog::Accepted);
    else
        dialog->setResult(QDialog::Rejected);
    return result;
}

QAction *ScriptedDialogs::PopupMenu(QMenu *menu, const QPoint &)
{
    m_menuNames << menu->objectName();
    if (m_menus.empty())
        return nullptr;
    MenuHandler handler = std::move(m_menus.front());
    m_menus.pop_front();
    QAction *chosen = handler(menu);
    // QMenu's exec triggers the chosen action itself; here that is done by hand. A disabled action
    // is returned without being triggered.
    if (chosen && chosen->isEnabled())
        chosen->trigger();
    return chosen;
}

std::optional<QColor> ScriptedDialogs::ChooseColor(QWidget *, const QColor &initial, bool preselect)
{
    m_lastColorInitial = initial;
    m_lastColorPreselect = preselect;
    if (m_colors.empty())
        return std::nullopt;
    // A queued entry may itself be empty, which acts as a cancelled choice.
    auto c = m_colors.front();
    m_colors.pop_front();
    return c;
}

QString ScriptedDialogs::SaveFileName(QWidget *, const QString &, const QString &, const QString &,
                                      const QString &defaultSuffix)
{
    m_lastSaveSuffix = defaultSuffix;
    if (m_fileNames.empty())
        return {};
    QString n = m_fileNames.front();
    m_fileNames.pop_front();
    return n;
}

bool ScriptedDialogs::OpenWithDesktop(const QUrl &url)
{
    m_urls.push_back(url);
    return m_desktopOpens;
}

std::unique_ptr<ProgressSeam> ScriptedDialogs::Progress(QWidget *, const QString &text, int)
{
    class Scripted final : public ProgressSeam
    {
    public:
        Scripted(std::optional<int> cancelAt, std::shared_ptr<int> reached)
            : m_cancelAt(cancelAt), m_reached(std::move(reached))
        {
        }
        bool Step(int done) override
        {
            *m_reached = done;
            // With a cancel step of 3, Step(2) goes on and Step(3) stops; the stopping step is
            // recorded as reached too.
            return !m_cancelAt || done < *m_cancelAt;
        }

    private:
        std::optional<int> m_cancelAt;
        std::shared_ptr<int> m_reached;
    };
    m_progressTexts << text;
    // Shared with the progress object, so the last step can still be read after the caller has
    // destroyed that object.
    m_progressReached.push_back(std::make_shared<int>(0));
    const std::optional<int> cancelAt = m_cancelAt;
    // Used up by this dialog; the next one runs to its end unless a new step is set.
    m_cancelAt.reset();
    return std::make_unique<Scripted>(cancelAt, m_progressReached.back());
}

std::vector<int> ScriptedDialogs::ProgressReached() const
{
    std::vector<int> out;
    for (const std::shared_ptr<int> &reached : m_progressReached)
        out.push_back(*reached);
    return out;
}

bool ScriptedDialogs::PrinterCanStretchImages(QPaintDevice *printer)
{
    if (m_printerCanStretch)
        return *m_printerCanStretch;
    return DialogSeam::PrinterCanStretchImages(printer);
}

} // namespace trovell::ui
