#pragma once

// The hall-design session of the screenshot tool: a new user creates a hall with
// the wizard, deletes a band of seats, undoes and redoes it, inserts an aisle of
// each kind, adds a seat of each insert kind, drags a seat, renames the hall,
// saves, closes and opens it again. Each step is pictured.

#include <QDir>

namespace trovell {

class CTavikApp;
namespace ui {
class ScriptedDialogs;
}

// The number of pictures that could not be taken or written.
int TakeHallDesignShots(CTavikApp &app, ui::ScriptedDialogs &dialogs, const QDir &dir);

} // namespace trovell
