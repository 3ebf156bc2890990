// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dialog 197 "入力": one income or expense entry of the totals, with its
// description, amount and note. The caller sets the texts, runs the dialog and
// reads them back after OK.

#include <QDialog>
#include <QString>

class QLineEdit;

namespace trovell {

class CEntryInputDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CEntryInputDlg(QWidget *parent = nullptr);

    void SetTexts(const QString &description, const QString &amount, const QString &note);
    QString Description() const;
    QString Amount() const;
    QString Note() const;

    QLineEdit *DescriptionEdit() const { return m_description; }
    QLineEdit *AmountEdit() const { return m_amount; }
    QLineEdit *NoteEdit() const { return m_note; }

    // What is wrong with the texts, as the message that says so; empty when they
    // can be taken. offeredAmount is the amount the dialog was opened with: an
    // amount kept as it was is taken even when it is too large to type.
    static QString CheckInput(const QString &description, const QString &amount,
                              const QString &note, const QString &offeredAmount = QString());

    void accept() override;

private:
    QLineEdit *m_description;
    QLineEdit *m_amount;
    QLineEdit *m_note;
    QString m_offeredAmount;
};

} // namespace trovell
