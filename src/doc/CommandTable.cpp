// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/CommandTable.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace trovell {

namespace {
// Action and MakeAction store the command ID on each QAction under this property, and IdOf reads
// it back, so updateAction needs nothing but the action itself.
const char *const kIdProperty = "trovellCommandId";
}

CommandTable &CommandTable::Instance()
{
    static CommandTable *table = new CommandTable; // lives as long as the process
    return *table;
}

void CommandTable::SetInfo(int id, const CommandInfo &info)
{
    m_info[id] = info;
    // Only the shared action from Action is brought up to date; those MakeAction built are not in
    // m_actions and keep the text and prompt they were made with.
    auto it = m_actions.find(id);
    if (it != m_actions.end()) {
        it->second->setText(info.text);
        it->second->setStatusTip(info.statusTip);
        it->second->setShortcuts(info.shortcuts);
    }
}

CommandInfo CommandTable::Info(int id) const
{
    auto it = m_info.find(id);
    return it == m_info.end() ? CommandInfo{} : it->second;
}

std::vector<int> CommandTable::ShortcutCommands() const
{
    std::vector<int> ids;
    for (const auto &[id, info] : m_info)
        if (!info.shortcuts.isEmpty())
            ids.push_back(id);
    return ids;
}

void CommandTable::Register(int id, CommandOwner owner, Handler run, Rule enabled, Rule checked)
{
    m_entries[id][static_cast<int>(owner)] =
        Entry{std::move(run), std::move(enabled), std::move(checked)};
}

void CommandTable::Unregister(int id, CommandOwner owner)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    it->second.erase(static_cast<int>(owner));
    // An ID without owners is dropped whole. If other owners remain, the next in routing order
    // answers from now on.
    if (it->second.empty())
        m_entries.erase(it);
}

void CommandTable::UnregisterOwner(CommandOwner owner)
{
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns and steps
    // forward only when the entry stays.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        it->second.erase(static_cast<int>(owner));
        if (it->second.empty())
            it = m_entries.erase(it);
        else
            ++it;
    }
}

// The first owner alone decides: with entries from Document (1) and Frame (2), Document's is
// returned, and if its rule says disabled, Frame is not asked instead.
const CommandTable::Entry *CommandTable::find(int id) const
{
    auto it = m_entries.find(id);
    if (it == m_entries.end() || it->second.empty())
        return nullptr;
    // Owners are keyed in routing order: the first one answers.
    return &it->second.begin()->second;
}

bool CommandTable::HasHandler(int id) const
{
    const Entry *e = find(id);
    return e && e->run;
}

bool CommandTable::IsEnabled(int id) const
{
    const Entry *e = find(id);
    if (!e || !e->run)
        return false;
    // Calling an empty std::function throws, so a missing rule is tested for first and counts as
    // enabled.
    return !e->enabled || e->enabled();
}

bool CommandTable::IsChecked(int id) const
{
    const Entry *e = find(id);
    return e && e->checked && e->checked();
}

bool CommandTable::IsCheckable(int id) const
{
    const Entry *e = find(id);
    return e && static_cast<bool>(e->checked);
}

bool CommandTable::Run(int id)
{
    // A disabled command with a handler still sends this signal, without a commandRan to follow.
    // Slots may change the rules or registrations, so IsEnabled looks the entry up afresh, which
    // also ensures that find below is not null.
    if (HasHandler(id))
        emit aboutToRun(id);
    if (!IsEnabled(id))
        return false;
    // Copy: the handler may re-register commands while it runs.
    Handler run = find(id)->run;
    run();
    emit commandRan(id);
    return true;
}

int CommandTable::IdOf(const QAction *action)
{
    if (!action)
        return 0;
    bool ok = false;
    // An action without the property gives an invalid variant; the conversion fails and the result
    // is 0.
    int id = action->property(kIdProperty).toInt(&ok);
    return ok ? id : 0;
}

QAction *CommandTable::Action(int id)
{
    auto it = m_actions.find(id);
    if (it != m_actions.end())
        return it->second;
    CommandInfo info = Info(id);
    auto *action = new QAction(info.text, &m_actionParent);
    action->setProperty(kIdProperty, id);
    action->setStatusTip(info.statusTip);
    action->setShortcuts(info.shortcuts);
    action->setShortcutContext(Qt::WindowShortcut);
    // Triggering goes through Run, which asks the rule again, so an action whose shown state is
    // out of date cannot start a disabled command.
    connect(action, &QAction::triggered, this, [this, id] { Run(id); });
    m_actions[id] = action;
    updateAction(action);
    return action;
}

QAction *CommandTable::MakeAction(QObject *parent, int id, const QString &text)
{
    auto *action = new QAction(text.isEmpty() ? Info(id).text : text, parent);
    action->setProperty(kIdProperty, id);
    action->setStatusTip(Info(id).statusTip);
    connect(action, &QAction::triggered, this, [this, id] { Run(id); });
    updateAction(action);
    return action;
}

QMenu *CommandTable::BuildMenu(QWidget *parent, const QString &objectName, const QString &title,
                               const std::vector<MenuItem> &items)
{
    auto *menu = new QMenu(title, parent);
    menu->setObjectName(objectName);
    for (const MenuItem &item : items) {
        // The submenu is tested before the ID, since a submenu item may keep the default ID 0 and
        // would otherwise become a separator. Object names nest: "edit" with a submenu "Aisle"
        // gives "edit/Aisle".
        if (!item.submenu.empty()) {
            QMenu *sub =
                BuildMenu(menu, objectName + QLatin1Char('/') + item.text, item.text, item.submenu);
            menu->addMenu(sub);
        } else if (item.id == 0) {
            menu->addSeparator();
        } else {
            menu->addAction(MakeAction(menu, item.id, item.text));
        }
    }
    QPointer<QMenu> guard(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, guard] {
        if (guard)
            UpdateMenu(guard);
    });
    return menu;
}

void CommandTable::updateAction(QAction *action) const
{
    int id = IdOf(action);
    if (id == 0)
        return;
    action->setEnabled(IsEnabled(id));
    bool checkable = IsCheckable(id);
    // Qt ignores setChecked on an action that is not checkable, so this comes first. setChecked
    // emits toggled but not triggered, so refreshing the mark does not run the command.
    action->setCheckable(checkable);
    if (checkable)
        action->setChecked(IsChecked(id));
}

void CommandTable::UpdateActions()
{
    for (auto &[id, action] : m_actions)
        updateAction(action);
}

void CommandTable::UpdateMenu(QMenu *menu)
{
    for (QAction *a : menu->actions()) {
        // An action that opens a submenu carries no command ID, so its items are refreshed
        // instead.
        if (a->menu())
            UpdateMenu(a->menu());
        else
            updateAction(a);
    }
}

void CommandTable::Reset()
{
    m_entries.clear();
    m_info.clear();
    // Deleting an action also detaches it from m_actionParent and from the widgets showing it.
    // Pointers obtained earlier from Action dangle after this.
    for (auto &[id, action] : m_actions)
        delete action;
    m_actions.clear();
}

} // namespace trovell
