// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The hall-creation wizard: the hall's name, up to five floors described by
// rows, seats per row and naming rules, then a summary. On Finish the open hall
// is emptied, the seats are generated and the hall file is saved.

#include "model/SeatGenerator.h"

#include <QWidget>
#include <QWizard>
#include <QWizardPage>

#include <functional>
#include <string>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;

namespace trovell {
class SeatTable;
}

namespace trovell::ui {

class CHallWizard;

// Why a hall name cannot be used, in Japanese; empty when it can: it must be
// Shift-JIS, at most 255 bytes and a file name in the hall folder.
QString HallNameProblem(const QString &name);

// The most seats a new hall may have; a larger one would exhaust memory and
// could not be worked with.
constexpr int kMaxGeneratedSeats = 100000;
// The seats GenerateSeats makes for the floors (up to the first incomplete one).
long long GeneratedSeatCount(const FloorLayouts &floors);

// The wizard buttons a page asks for; an empty set disables Back, Next and
// Finish.
enum WizardButton : int { WizardBack = 1, WizardNext = 2, WizardFinish = 4 };

// A page that says which wizard buttons it allows.
class CWizardPageBase : public QWizardPage
{
    Q_OBJECT

public:
    explicit CWizardPageBase(CHallWizard *sheet);
    // Called each time the page becomes the current one.
    virtual void OnSetActive() = 0;
    int WizardButtons() const { return m_buttons; }
    bool isComplete() const override;

protected:
    void SetWizardButtons(int buttons);
    CHallWizard *Sheet() const { return m_sheet; }

private:
    CHallWizard *m_sheet;
    int m_buttons = 0;
};

// Dialog 140 "会場名の設定".
class CPageHall : public CWizardPageBase
{
    Q_OBJECT

public:
    enum ControlId : int { kNameEdit = 1099 };

    explicit CPageHall(CHallWizard *sheet);

    // The name as typed: neither trimmed nor cleaned.
    const QString &Name() const { return m_name; }
    QLineEdit *NameEdit() const { return m_nameEdit; }

    void OnSetActive() override;
    // Next: reads the name once more and refuses, with a message, a name that
    // cannot become the hall's file name.
    bool validatePage() override;

private:
    void onNameChanged();
    void updateButtons();

    QString m_name;
    QLineEdit *m_nameEdit;
};

// Dialog 141 "座席の作成".
class CPageSeat : public CWizardPageBase
{
    Q_OBJECT

public:
    enum ControlId : int {
        kFloorLabel = 1100,
        kRowsEdit = 1101,
        kSeatsEdit = 1102,
        kRowNamingBox = 1103,
        kSeatNamingBox = 1104,
        kRowNamingFirst = 1105,  // 1105 + row naming kind
        kSeatNamingFirst = 1108, // 1108 + seat naming kind
        kContinueRows = 1111,
        kRestartRows = 1112,
        kFloorDown = 1119,
        kFloorUp = 1120,
        kRowsSpin = 1130,
        kSeatsSpin = 1131,
    };
    static constexpr int kSpinMax = 100;

    explicit CPageSeat(CHallWizard *sheet);

    int CurrentFloor() const { return m_floor; }
    const FloorLayouts &Floors() const { return m_floors; }
    // The summary page clears the counts of incomplete floors.
    FloorLayouts &Floors() { return m_floors; }

    QLineEdit *RowsEdit() const { return m_rowsEdit; }
    QLineEdit *SeatsEdit() const { return m_seatsEdit; }
    QLabel *FloorLabel() const { return m_floorLabel; }
    QAbstractButton *UpButton() const { return m_upButton; }
    QAbstractButton *DownButton() const { return m_downButton; }
    // The note beside the naming choice that names run out and repeat; hidden
    // while every row and seat of the floor gets a name of its own.
    QLabel *NamingWarning() const { return m_namingWarning; }
    // A radio button or button of the page by its control ID; nullptr otherwise.
    QAbstractButton *Control(int id) const;

    void OnSetActive() override;
    // Next: refuses, with a message, a hall of more than kMaxGeneratedSeats seats.
    bool validatePage() override;

    // The page's reactions, as the controls trigger them.
    void OnRowNamingClicked();
    void OnSeatNamingClicked();
    void OnRestartClicked();
    void OnCountEdited();
    void OnCountEditLeft();
    void OnFloorUp();
    void OnFloorDown();
    void ShowFloor(int floor);
    // The spin buttons beside the edits: one step up or down within 0 to 100.
    void StepCount(QLineEdit *edit, int step);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readControls();
    void fillControls();
    void updateFloorButtons();
    void updateNamingWarning();
    bool floorOneComplete() const;

    int m_floor = 1;
    FloorLayouts m_floors{};
    QString m_floorText;
    QString m_rowsText;
    QString m_seatsText;
    int m_rowNaming = 0;
    int m_seatNaming = 0;
    int m_restart = 0;
    bool m_initialised = false;

    QLabel *m_floorLabel;
    QLineEdit *m_rowsEdit;
    QLineEdit *m_seatsEdit;
    QButtonGroup *m_rowGroup;
    QButtonGroup *m_seatGroup;
    QButtonGroup *m_restartGroup;
    QAbstractButton *m_upButton;
    QAbstractButton *m_downButton;
    QLabel *m_namingWarning;
};

// Dialog 145 "完了".
class CMPageFinish : public CWizardPageBase
{
    Q_OBJECT

public:
    enum ControlId : int { kSummary = 1126 };

    explicit CMPageFinish(CHallWizard *sheet);

    const QString &Summary() const { return m_summary; }
    void OnSetActive() override;
    // Finish: when a hall of the name exists, asks before it is overwritten; No
    // goes back to the name page with the name selected.
    bool validatePage() override;

    // The summary of a hall; clears both counts of every incomplete floor.
    static QString BuildSummary(const QString &hallName, FloorLayouts &floors);

private:
    QString m_summary;
    class SummaryView *m_view;
};

// The sheet: the three pages in order, the caption of the current page as the
// window title.
class CHallWizard : public QWizard
{
    Q_OBJECT

public:
    enum PageId : int { kPageHall = 0, kPageSeat = 1, kPageFinish = 2 };

    explicit CHallWizard(QWidget *parent = nullptr);

    CPageHall *PageHall() const { return m_pageHall; }
    CPageSeat *PageSeat() const { return m_pageSeat; }
    CMPageFinish *PageFinish() const { return m_pageFinish; }

    QString HallName() const;
    // The hall name in Shift-JIS, at most 255 bytes.
    std::string HallNameSjis() const;
    FloorLayouts Floors() const;

    // Tells whether a hall of a Shift-JIS name exists already; without it no
    // hall counts as existing.
    using HallExists = std::function<bool(const std::string &sjisName)>;
    void SetHallExists(HallExists exists) { m_hallExists = std::move(exists); }
    bool HallNameExists() const { return m_hallExists && m_hallExists(HallNameSjis()); }
    // Back to the name page with the whole name selected.
    void ReturnToName();

private:
    void onPageChanged(int id);

    CPageHall *m_pageHall;
    CPageSeat *m_pageSeat;
    CMPageFinish *m_pageFinish;
    HallExists m_hallExists;
};

// Runs the wizard through the dialog seam. On Finish: makes a new table with
// the header's hall name (performance fields zero) and the generated seats and
// hands it to saveHall, which makes it the open hall and saves it; when that
// fails, says so and returns -1, else 0. -1 when the wizard was cancelled;
// saveHall is then not called. hallExists (may be empty) tells the wizard which
// names would overwrite a hall.
int RunHallWizardDialog(QWidget *parent, std::function<int(const trovell::SeatTable &)> saveHall,
                        CHallWizard::HallExists hallExists = {});

} // namespace trovell::ui
