// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one way the program shows message boxes, asks questions, runs modal
// dialogs, pops up menus, picks colours and files and hands addresses to the
// desktop. The seam is an interface only: the user interface layer makes Qt's
// implementation the standard one (ui/platform/QtDialogs.h); tests install a
// ScriptedDialogs that records every text and answers by script, so no test ever
// waits on a real modal window.

#include <QColor>
#include <QString>

#include <memory>
#include <optional>

class QAction;
class QDialog;
class QMenu;
class QPaintDevice;
class QPoint;
class QUrl;
class QWidget;

namespace trovell::ui {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Warning, Critical, Question };
enum class Answer { Ok, Cancel, Yes, No };

// The progress dialog of one piece of long work, open while the object lives:
// Step says how many of the steps given when it was made are done, and gives
// false once the user cancelled (the work then stops and leaves nothing
// half-done).
class ProgressSeam
{
public:
    virtual ~ProgressSeam() = default;
    virtual bool Step(int done) = 0;
};

class DialogSeam
{
public:
    virtual ~DialogSeam() = default;

    // A message box with the program's caption; returns the button chosen
    // (Cancel when the box is closed otherwise).
    virtual Answer Message(QWidget *parent, const QString &text, Buttons buttons, Icon icon) = 0;
    // The same with a caption of its own in place of the program's.
    virtual Answer CaptionedMessage(QWidget *parent, const QString &caption, const QString &text,
                                    Buttons buttons, Icon icon)
    {
        (void)caption;
        return Message(parent, text, buttons, icon);
    }
    // Runs a dialog modally; QDialog::Accepted or QDialog::Rejected.
    virtual int RunModal(QDialog *dialog) = 0;
    // Shows a pop-up menu at a global position; the action chosen or nullptr.
    virtual QAction *PopupMenu(QMenu *menu, const QPoint &globalPos) = 0;
    // The colour dialog; nothing when cancelled. preselect false opens it with no
    // colour marked as chosen.
    virtual std::optional<QColor> ChooseColor(QWidget *parent, const QColor &initial,
                                              bool preselect) = 0;
    // A file-save dialog; empty when cancelled. A name typed without an extension
    // gets defaultSuffix (without the dot; empty: none) before the dialog asks
    // whether to replace an existing file, so the answer is the final name:
    // the caller must not change it.
    virtual QString SaveFileName(QWidget *parent, const QString &caption, const QString &path,
                                 const QString &filter, const QString &defaultSuffix) = 0;
    // Opens a file or web address with the desktop; false when it could not.
    virtual bool OpenWithDesktop(const QUrl &url) = 0;
    // Whether a printer can print the program's pages: it must draw stretched
    // pictures. Asked before every printed page.
    virtual bool PrinterCanStretchImages(QPaintDevice *printer);
    // A progress dialog in the window with a cancel button, shown once the
    // work has lasted about half a second: text says what is being done,
    // maximum is the number of steps. The standard one without a window never
    // cancels.
    virtual std::unique_ptr<ProgressSeam> Progress(QWidget *parent, const QString &text,
                                                   int maximum);
};

// The installed seam, else the standard one; a program that has neither stops.
DialogSeam &Dialogs();
// Installs a seam; nullptr restores the standard one. The caller keeps ownership.
void InstallDialogs(DialogSeam *seam);
// Sets the standard seam (Qt's, set by the user interface). The caller keeps
// ownership.
void SetStandardDialogs(DialogSeam *seam);

// Short forms.
inline Answer ShowMessage(QWidget *parent, const QString &text, Icon icon = Icon::Warning)
{
    return Dialogs().Message(parent, text, Buttons::Ok, icon);
}
inline Answer ShowMessage(QWidget *parent, const QString &text, const QString &caption,
                          Icon icon = Icon::Warning)
{
    return Dialogs().CaptionedMessage(parent, caption, text, Buttons::Ok, icon);
}
inline Answer Ask(QWidget *parent, const QString &text, Buttons buttons = Buttons::YesNoCancel)
{
    return Dialogs().Message(parent, text, buttons, Icon::Question);
}
inline int RunModal(QDialog *dialog)
{
    return Dialogs().RunModal(dialog);
}

// The caption of every message box.
QString AppCaption();

} // namespace trovell::ui
