// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramParts.h"

#include "doc/Dialogs.h"
#include "doc/DocumentDialogs.h"
#include "hall/CSeatEditDlg.h"
#include "hall/CSeatInsertDlg.h"
#include "hall/HallWizard.h"
#include "hall/SeatCreatePanel.h"
#include "model/DataPaths.h"
#include "model/SeatRecord.h"
#include "performance/CFileChoiceDlg.h"
#include "performance/CreatePerformance.h"
#include "performance/PerformancePanel.h"
#include "render/UiText.h"
#include "sales/CSalesTotalsDlg.h"
#include "sales/CSalesInputDlg.h"
#include "sales/ReservationListPanel.h"
#include "sales/ReservationPanel.h"
#include "view/PanelMakers.h"

#include <QDialog>

#include <utility>

namespace trovell {

namespace {

// Connects the program's concrete panels and dialogs to the interfaces that the view and document
// layers use. Each mode panel is wrapped in a maker that constructs it on the heap under the given
// parent when called, so no panel exists until one is asked for. The dialog set turns each request
// into a modal dialog or forwards it to a function that runs one, and hands back plain values
// instead of dialog objects. Both sets are reached through accessors that return one shared
// instance.
template <class Panel>
PanelMaker MakerOf()
{
    return [](CTavikDoc *doc, CTavikView *view, QWidget *parent) -> ModePanel * {
        return new Panel(doc, view, parent);
    };
}

// What a seat dialog holds when it is confirmed.
template <class Dialog>
SeatPlacement ResultOf(const Dialog &dlg)
{
    // Works for both seat dialogs because they share these accessor names. Row and seat numbers
    // are not filled in here; AskNewSeat adds them itself.
    SeatPlacement r;
    r.rowLabel = ui::ToSjisLimited(dlg.RowText(), kSeatLabelBytes);
    r.seatLabel = ui::ToSjisLimited(dlg.SeatText(), kSeatLabelBytes);
    r.x = dlg.X();
    r.y = dlg.Y();
    r.floor = dlg.Floor();
    return r;
}

// Holds no state of its own, so one instance can serve all callers. Where a method returns an
// optional, an empty one means that nothing was confirmed.
class ProgramDialogSet final : public DocumentDialogs
{
    // Shared by the folder and database choices, which differ only in how the dialog is
    // constructed. The caller owns the dialog and must keep it alive through the call.
    static std::optional<FileChoice> runChoice(CFileChoiceDlg &dlg,
                                               std::function<void(const std::string &)> onDeleted)
    {
        // Deletions are reported while the dialog is still running, so the callback may run even
        // when the choice ends in a cancel. It must hold a callable, since calling an empty
        // std::function throws.
        QObject::connect(&dlg, &CFileChoiceDlg::deleted, &dlg,
                         [&dlg, onDeleted = std::move(onDeleted)] {
                             onDeleted(dlg.DeletedStem());
                         });
        if (ui::RunModal(&dlg) != QDialog::Accepted)
            return std::nullopt;
        // The results are copied out here because the dialog is destroyed when the calling method
        // returns.
        return FileChoice{dlg.Chosen(), dlg.ChosenStem()};
    }

public:
    std::optional<FileChoice>
    ChooseFile(QWidget *parent, int mode, const std::string &dataFolder, const QString &openEntry,
               std::function<void(const std::string &)> onDeleted) override
    {
        CFileChoiceDlg dlg(mode, dataFolder, openEntry, parent);
        return runChoice(dlg, std::move(onDeleted));
    }

    std::optional<FileChoice>
    ChooseDatabaseEntry(QWidget *parent, int mode, pg::Connection &database,
                        const QString &openEntry,
                        std::function<void(const std::string &)> onDeleted) override
    {
        CFileChoiceDlg dlg(mode, database, openEntry, parent);
        return runChoice(dlg, std::move(onDeleted));
    }

    int RunHallWizard(QWidget *parent, std::function<int(const SeatTable &)> saveHall,
                      std::function<bool(const std::string &)> hallExists) override
    {
        return ui::RunHallWizardDialog(parent, std::move(saveHall), std::move(hallExists));
    }

    int CreatePerformance(QWidget *parent, const std::string &dataFolder,
                          AdoptPerformance adopt) override
    {
        // The namespace is needed: this method hides the free function of the same name, and an
        // unqualified call would call itself without end.
        return trovell::CreatePerformance(parent, dataFolder, std::move(adopt));
    }

    std::optional<std::string> CreateDatabasePerformance(QWidget *parent,
                                                         pg::Connection &database) override
    {
        return trovell::CreateDatabasePerformance(parent, database);
    }

    std::optional<SeatPlacement> AskNewSeat(QWidget *parent, const SeatTable &seats, int x, int y,
                                            int floor) override
    {
        CSeatInsertDlg dlg(seats, parent);
        // The clicked position and floor go in before the dialog runs; the values returned are
        // read back from the dialog, not taken from the arguments.
        dlg.SetPosition(x, y, floor);
        if (ui::RunModal(&dlg) != QDialog::Accepted)
            return std::nullopt;
        SeatPlacement r = ResultOf(dlg);
        // Only a new seat takes its row and seat numbers from the dialog; AskSeatEdit returns its
        // result without them.
        r.rowNo = dlg.RowNo();
        r.seatNo = dlg.SeatNo();
        return r;
    }

    std::optional<SeatPlacement> AskSeatEdit(QWidget *parent, const SeatTable &seats,
                                             const SeatRecord &seat) override
    {
        CSeatEditDlg dlg(seats, parent);
        dlg.SetSeat(seat);
        if (ui::RunModal(&dlg) != QDialog::Accepted)
            return std::nullopt;
        return ResultOf(dlg);
    }

    void RunSalesTotals(QWidget *parent, const SeatTable &seats, const SeatTypeTable &seatTypes,
                        TableStore &store) override
    {
        HallHeader header;
        seats.GetHeader(header);
        // The key for the sales store is derived from the hall header, so the header must be read
        // from the seats first.
        const std::string key = PerformanceKey(header);
        CSalesTotalsDlg dlg(seats, seatTypes, store, key, parent);
        ui::RunModal(&dlg);
    }

    std::optional<SalesInput> RunSalesInput(QWidget *parent, const SeatTable &seats,
                                            const SeatTypeTable &seatTypes,
                                            const PlayGuideTable &playGuides,
                                            int seatIndex) override
    {
        // The parent comes last in the free function but first in this interface.
        return trovell::RunSalesInput(seats, seatTypes, playGuides, seatIndex, parent);
    }
};

} // namespace

const PanelMakers &ProgramPanels()
{
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // callers. The makers are matched to the members of PanelMakers by position; changing the
    // order would give a mode the wrong panel.
    static const PanelMakers makers{MakerOf<SeatCreatePanel>(), MakerOf<PerformancePanel>(),
                                    MakerOf<ReservationPanel>(), MakerOf<ReservationListPanel>()};
    return makers;
}

DocumentDialogs &ProgramDialogs()
{
    // Callers share this object and must not delete it.
    static ProgramDialogSet dialogs;
    return dialogs;
}

} // namespace trovell
