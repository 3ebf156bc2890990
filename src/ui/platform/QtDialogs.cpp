// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtDialogs.h"

#include "doc/Dialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPoint>
#include <QScreen>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace trovell::ui {

// Shows Qt's own dialogs for the dialog seam. The free functions do the groundwork (modality,
// message width, save dialog, desktop opener), and QtDialogs turns the outcome into the seam's
// terms: Message goes through CaptionedMessage, and a cancelled colour or file choice comes back
// as an empty value. The message, modal, colour and file dialogs pass through MakeWindowModal
// before exec, because the modality has to be set before a dialog is shown. UseQtDialogs registers
// the one shared instance.
void MakeWindowModal(QDialog *dialog)
{
    if (dialog->parentWidget())
        dialog->setWindowModality(Qt::WindowModal);
}

void FitMessageText(QMessageBox &box)
{
    // The label is found by the object name Qt gives it inside QMessageBox; without it the box
    // keeps its default width. The box's text must be set before this call, since it is measured
    // here.
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString &line : box.text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    int cap = 900;
    // Three quarters of the usable screen width: 1920 pixels give a cap of 1440, so a widest line
    // of 600 gets 604 and one of 2000 gets 1440. The 900 stands only when the box has no screen.
    if (const QScreen *screen = box.screen())
        cap = screen->availableGeometry().width() * 3 / 4;
    label->setMinimumWidth(std::min(widest + 4, cap));
}

bool OpenFileWithDesktop(const QUrl &url, int waitMs)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // Addresses that are no local file, and systems without xdg-open, take Qt's route, where
    // waitMs plays no part.
    if (!url.isLocalFile() || opener.isEmpty())
        return QDesktopServices::openUrl(url);
    // Has no parent because the process may outlive this call; each way out below either deletes
    // it or arranges for that.
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url.toLocalFile()});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    // An opener that ends within waitMs tells its outcome by how it ended: a crash or a non-zero
    // exit code counts as not opened.
    if (process->waitForFinished(waitMs)) {
        const bool opened =
            process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return opened;
    }
    // An opener still running counts as success. The object has to live on until then, since
    // destroying a QProcess kills its running program.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
}

std::unique_ptr<QFileDialog> MakeSaveFileDialog(QWidget *parent, const QString &caption,
                                                const QString &path, const QString &filter,
                                                const QString &defaultSuffix)
{
    auto dialog = std::make_unique<QFileDialog>(parent, caption, path, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(defaultSuffix);
    // Qt's dialog adds the suffix to the typed name before it asks whether to
    // replace an existing file; a desktop dialog asks about the name as typed.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    return dialog;
}

namespace {

// Window-modal: the window stays painted but takes no input while the work
// goes on; setValue lets the dialog's cancel button through.
class QtProgress final : public ProgressSeam
{
public:
    // A maximum of 0 is raised to 1, because QProgressDialog shows a busy indicator instead of a
    // bar when both limits are 0.
    QtProgress(QWidget *parent, const QString &text, int maximum)
        : m_dialog(text, QStringLiteral("キャンセル"), 0, std::max(maximum, 1), parent)
    {
        m_dialog.setObjectName(QStringLiteral("ProgressDialog"));
        m_dialog.setWindowTitle(AppCaption());
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(500);
        // With both switched off, reaching the maximum neither hides nor resets the dialog; it
        // goes when this object is destroyed.
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setValue(0);
    }
    bool Step(int done) override
    {
        // The value is set before the cancel state is read, because a click on the button is
        // handled during setValue. Larger counts stop at the maximum: with a maximum of 10,
        // Step(12) sets 10.
        m_dialog.setValue(std::min(done, m_dialog.maximum()));
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};

class QtDialogs final : public DialogSeam
{
public:
    std::unique_ptr<ProgressSeam> Progress(QWidget *parent, const QString &text,
                                           int maximum) override
    {
        return std::make_unique<QtProgress>(parent, text, maximum);
    }
    Answer Message(QWidget *parent, const QString &text, Buttons buttons, Icon icon) override
    {
        return CaptionedMessage(parent, AppCaption(), text, buttons, icon);
    }

    Answer CaptionedMessage(QWidget *parent, const QString &caption, const QString &text,
                            Buttons buttons, Icon icon) override
    {
        QMessageBox box(parent);
        MakeWindowModal(&box);
        box.setWindowTitle(caption);
        box.setText(text);
        FitMessageText(box);
        switch (icon) {
        case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        }
        QMessageBox::StandardButtons set;
        switch (buttons) {
        case Buttons::Ok: set = QMessageBox::Ok; break;
        case Buttons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
        case Buttons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
        case Buttons::YesNoCancel:
            set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
        }
        box.setStandardButtons(set);
        // button returns null for a button that is not in the set, so each label changes only
        // where the box has that button.
        if (auto *b = box.button(QMessageBox::Yes))
            b->setText(QStringLiteral("はい(&Y)"));
        if (auto *b = box.button(QMessageBox::No))
            b->setText(QStringLiteral("いいえ(&N)"));
        if (auto *b = box.button(QMessageBox::Cancel))
            b->setText(QStringLiteral("ｷｬﾝｾﾙ"));
        switch (box.exec()) {
        case QMessageBox::Ok: return Answer::Ok;
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        // Cancel lands here, as does a box that ends without one of the buttons above. A box with
        // OK alone offers no Cancel, so its caller gets Ok.
        default: return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
        }
    }

    int RunModal(QDialog *dialog) override
    {
        MakeWindowModal(dialog);
        return dialog->exec();
    }

    QAction *PopupMenu(QMenu *menu, const QPoint &globalPos) override
    {
        return menu->exec(globalPos);
    }

    std::optional<QColor> ChooseColor(QWidget *parent, const QColor &initial,
                                      bool preselect) override
    {
        // Without preselect the dialog starts at white and the initial colour is ignored.
        QColorDialog dialog(preselect ? initial : QColor(Qt::white), parent);
        MakeWindowModal(&dialog);
        if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
            return std::nullopt;
        return dialog.selectedColor();
    }

    QString SaveFileName(QWidget *parent, const QString &caption, const QString &path,
                         const QString &filter, const QString &defaultSuffix) override
    {
        const std::unique_ptr<QFileDialog> dialog =
            MakeSaveFileDialog(parent, caption, path, filter, defaultSuffix);
        MakeWindowModal(dialog.get());
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return QString();
        return dialog->selectedFiles().constFirst();
    }

    bool OpenWithDesktop(const QUrl &url) override { return OpenFileWithDesktop(url); }
};

} // namespace

void UseQtDialogs()
{
    // Static, because the seam is handed a pointer: the object outlives this call, and a repeated
    // call registers the same one.
    static QtDialogs instance;
    SetStandardDialogs(&instance);
}

} // namespace trovell::ui
