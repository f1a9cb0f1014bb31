// The warning box: a small window of el's own that never keeps the program
// from ending.
#pragma once

namespace el {

// Shows the text in a box titled title, wrapped to fit the screen, until OK,
// Enter, Space, Escape or the box's close button. A quit request (SIGTERM,
// SIGINT) or a close request of another window closes the box at once and
// is handed on to the program's own queue, as are all other events that came
// meanwhile; after such a request, no box opens again. False when no box
// could be shown (no display, no font): the caller has the text elsewhere.
bool ShowWarningBox(const char* title, const char* text);

}  // namespace el
