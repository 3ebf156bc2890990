#pragma once

// The print preview of the screenshot tool: the seat chart of the performance
// on the screen (three floors with sales) and the reservation list's first
// page, as the preview window shows them.

namespace trovell {

class ShotSession;

// Pictures and failed steps are counted in the session's failures.
void TakePrintShots(ShotSession &shots);

} // namespace trovell
