// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dialog 169 "会場名変更": asks for a hall's new name. OK refuses a name that
// cannot be a file name in the hall folder; the caller renames the hall.

#include <QDialog>
#include <QString>

class QLineEdit;

namespace trovell {

class CHallRenameDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CHallRenameDlg(QWidget *parent = nullptr);

    void SetName(const QString &name);
    QString Name() const { return m_name; }

    // The check of OK: the message to show (with its caption) for a name that
    // cannot be a hall's file name, or an empty message.
    struct Check
    {
        QString message;
        QString caption;
    };
    static Check CheckName(const QString &name);

public slots:
    void accept() override;

private:
    QString m_name;
    QLineEdit *m_edit = nullptr;
};

} // namespace trovell
