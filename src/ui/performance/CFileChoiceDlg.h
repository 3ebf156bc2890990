// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dialog 142 "会場の選択" / "公演の選択": the user picks the hall (mode 0) or the performance
// (modes 1 to 3) to open, or deletes one. The list holds every entry of the hall
// or performance folder by its name without extension, or, where the halls and
// performances are kept in a database, every hall name or performance key
// there.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace trovell {

namespace pg {
class Connection;
}

class CFileChoiceDlg : public QDialog
{
    Q_OBJECT
public:
    // dataFolder is the UTF-8 folder that holds "DATA", ending with "/".
    // openEntry is the open document's own entry (its hall name in mode 0, its
    // performance key otherwise), preselected when it is listed.
    CFileChoiceDlg(int mode, const std::string &dataFolder, const QString &openEntry,
                   QWidget *parent = nullptr);
    // The same over a database on an open connection that outlives the
    // dialog; the names on disk are the Shift-JIS hall names and keys there.
    CFileChoiceDlg(int mode, pg::Connection &database, const QString &openEntry,
                   QWidget *parent = nullptr);

    int Mode() const { return m_mode; }
    // The entry chosen with OK, as shown and as its name is on disk (the bytes
    // of a name that is not valid UTF-8 are kept).
    QString Chosen() const { return m_chosen; }
    const std::string &ChosenStem() const { return m_chosenStem; }
    // The name on disk of the entry last deleted.
    const std::string &DeletedStem() const { return m_deletedStem; }

    // The list's entries in their order, and the selected one ("" none).
    QStringList Entries() const;
    QString SelectedEntry() const;
    std::string SelectedStem() const;

    // OK: with an entry selected it becomes the result and the dialog closes;
    // with none nothing happens.
    void accept() override;
    // "削除": asks, deletes the selected entry's hall file or performance folder,
    // reports, and fills the list again.
    void DeleteSelected();

    // The names the folder lists, sorted (also for the performance dialog's hall
    // list).
    static QStringList ListEntries(const std::string &folder, bool performances);
    // The same as (shown name, name on disk) pairs, in the same order.
    static std::vector<std::pair<QString, std::string>> SortedEntries(const std::string &folder,
                                                                      bool performances);
    // The halls or performances of a database as (shown name, Shift-JIS name)
    // pairs, in the same order as a folder's. Throws pg::Error.
    static std::vector<std::pair<QString, std::string>>
    SortedDatabaseEntries(pg::Connection &database, bool performances);

signals:
    // After a successful delete; the document empties itself when name is its
    // open performance.
    void deleted(const QString &name);

private:
    void build(const QString &openEntry);
    void FillList();
    bool DeleteEntry(const std::string &stem);
    bool deleteFromDatabase(const std::string &stem, QString &problem);

    int m_mode;
    std::string m_dataFolder;
    pg::Connection *m_database = nullptr;
    QString m_chosen;
    std::string m_chosenStem;
    std::string m_deletedStem;
    QLabel *m_prompt = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace trovell
