// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One table of every command, keyed by command ID. Each owner (view, document,
// frame, application) registers the handler and the enable / check rules of the
// commands it answers; a command runs the handler of the first owner in the
// order view -> document -> frame -> application that registered one. Menus,
// the toolbar, pop-up menus and panel buttons only send IDs.
//
// Enablement is never cached: it is asked of the owner whenever a menu opens,
// before a command runs, and while the program idles (UpdateActions).

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace trovell {

enum class CommandOwner { View = 0, Document = 1, Frame = 2, Application = 3 };

struct CommandInfo
{
    QString text;      // menu text with "&" mnemonics and "\t" shortcut text, as shown
    QString statusTip; // status-bar prompt
    QList<QKeySequence> shortcuts;
};

// An item of a menu built from IDs: id 0 is a separator; a non-empty submenu makes
// a submenu with the given text.
struct MenuItem
{
    int id = 0;
    QString text; // empty: the command's own text
    std::vector<MenuItem> submenu;
};

class CommandTable : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void()>;
    using Rule = std::function<bool()>;

    static CommandTable &Instance();

    // Texts, prompts and shortcuts of a command (shortcuts are set here only).
    void SetInfo(int id, const CommandInfo &info);
    CommandInfo Info(int id) const;
    // The commands that have keyboard shortcuts, in ID order.
    std::vector<int> ShortcutCommands() const;

    // Registers what an owner does for a command. An empty rule means always
    // enabled / never checked. Registering again replaces that owner's entry.
    void Register(int id, CommandOwner owner, Handler run, Rule enabled = {}, Rule checked = {});
    void Unregister(int id, CommandOwner owner);
    // Removes every registration of an owner (when the owner goes away).
    void UnregisterOwner(CommandOwner owner);

    bool HasHandler(int id) const;
    bool IsEnabled(int id) const; // false when nobody handles it
    bool IsChecked(int id) const;
    bool IsCheckable(int id) const; // some owner gave a check rule
    // Runs the command when it is enabled; true when it ran.
    bool Run(int id);

    // The main action of a command (main menu and toolbar), made on first use,
    // with the command's text, prompt and shortcuts. Triggering it runs the command.
    // Its shortcuts act in the window the action is added to.
    QAction *Action(int id);
    // A further action for the same command with its own text (pop-up menus);
    // owned by parent. It carries no shortcut.
    QAction *MakeAction(QObject *parent, int id, const QString &text);
    // A menu of commands; enablement is refreshed each time it is about to show.
    QMenu *BuildMenu(QWidget *parent, const QString &objectName, const QString &title,
                     const std::vector<MenuItem> &items);

    // Asks every known action whether it is enabled and checked.
    void UpdateActions();
    // Asks the actions of one menu (and its submenus).
    void UpdateMenu(QMenu *menu);

    // The command ID an action sends, or 0.
    static int IdOf(const QAction *action);

    // Forgets every registration, info and action (tests start afresh).
    void Reset();

signals:
    // A command is about to be run (before its enabling is asked): open edits
    // are taken in first.
    void aboutToRun(int id);
    // A command ran (after its handler returned).
    void commandRan(int id);

private:
    CommandTable() = default;
    struct Entry
    {
        Handler run;
        Rule enabled;
        Rule checked;
    };
    const Entry *find(int id) const;
    void updateAction(QAction *action) const;

    std::map<int, CommandInfo> m_info;
    std::map<int, std::map<int, Entry>> m_entries; // id -> owner -> entry
    std::map<int, QAction *> m_actions;
    QObject m_actionParent;
};

} // namespace trovell
