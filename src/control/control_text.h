// Plain logic behind the way the editor changes the control's text.
#pragma once
#include <cstddef>

// Whether putting a whole new text into a fresh control costs less than
// changing the control in place. Wine's control walks every paragraph after
// the change for each line break it removes or inserts (8,575 lines indented
// in place took 190 s), while streaming a text into a fresh control costs
// time in proportion to the text (measured: about 4 paragraph walks a byte).
// A few line breaks are always changed in place, where the view and the
// control stay as they are.
bool FreshControlIsCheaper(size_t breaksChanged, size_t linesAfter, size_t textBytes);

// The most text the edit history keeps for Undo and Redo: the oldest steps go
// beyond it. Always room for a few whole copies of a large document.
size_t HistoryBudget(size_t documentBytes);
