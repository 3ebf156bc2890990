// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "入場確認": the door's window. A USB barcode scanner types a ticket's token
// into its field and ends it with Enter; the window lets the ticket in once
// (green "入場できます") and refuses a copy ("既に入場済みです（19:02 に
//入場）") or anything that is not a valid ticket of the open performance
// ("このチケットは無効です"), in large letters with the seat, and counts
// "入場済 N / 販売済 M". It follows the document: opening another performance
// makes it that performance's door. Entries are recorded in the performance's
// "CHECKIN.CSV" under its folder's lock, so several doors can work at once.

#include <QWidget>

#include <memory>
#include <string_view>

class QLabel;
class QLineEdit;

namespace trovell {

class CTavikDoc;
class TicketDoor;

class CheckinWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CheckinWindow(CTavikDoc *doc, QWidget *parent = nullptr);
    ~CheckinWindow() override;

    // Takes the open performance's folder and key afresh (after another file
    // was opened) and shows its counts.
    void Reset();
    // Judges a scanned text as Enter in the field does.
    void Scan(std::string_view text);

    QString ResultText() const;
    QString SeatText() const;
    QString CountText() const;
    bool ResultIsGreen() const { return m_green; }

signals:
    // A ticket was let in.
    void admitted(int seat);

private:
    void showResult(bool green, const QString &result, const QString &seat, const QString &detail);
    void showCounts();

    CTavikDoc *m_doc;
    std::unique_ptr<TicketDoor> m_door;
    QLineEdit *m_scan = nullptr;
    QLabel *m_result = nullptr;
    QLabel *m_seat = nullptr;
    QLabel *m_detail = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_title = nullptr;
    bool m_green = false;
};

} // namespace trovell
