// The window of a large document: which range of the store the control holds,
// and the text going back and forth between the two. The window always starts
// at a line's start and ends after a line break (or at the end), so no CR LF
// pair and no character is cut at its edges. Plain logic over the store;
// window_win.cpp is the control's side.
#pragma once
#include "store/piece_table.h"
#include "control/line_breaks.h"
#include <cstdint>
#include <string>
#include <string_view>

// How far back a window's start looks for a line's start, and on for its end:
// a line longer than that is cut at a character's start.
inline constexpr uint64_t kLineSearch = 1024 * 1024;

struct WindowRange {
    uint64_t start = 0;
    uint64_t end = 0;
};

// The start of the line that holds `pos` (not before `floor`, where the text
// starts after a mark). False when the store could not be read.
bool LineStartAt(PieceTable& table, uint64_t floor, uint64_t pos, uint64_t& out);
// Just after the line break that ends the line holding `pos` (the table's size
// for the last line).
bool LineEndAt(PieceTable& table, uint64_t pos, uint64_t& out);
// A window of about `size` bytes around `around`, `before` of them before it
// (less at the text's start; at its end the window reaches back its size).
bool PlanWindow(PieceTable& table, uint64_t floor, uint64_t around, uint64_t size, uint64_t before, WindowRange& range);

// The control's text (every line break one CR) in the store's form, each
// break as `style`.
std::string StoreFormOf(std::string_view controlText, LineBreakStyle style);
// What the control now holds (`controlText`, every break one CR) goes back in
// place of `stored`, the store's bytes at `start` it was filled from: only
// what differs is replaced, so unchanged lines keep their bytes and their own
// line breaks; a changed part gets `style`. `stored` becomes the store's new
// bytes there. True when something changed; false too when the store could
// not be changed (`failed` then set).
bool PutWindowBack(PieceTable& table, uint64_t start, std::string& stored, std::string_view controlText,
                   LineBreakStyle style, bool& failed);

// Control positions in a window's store bytes and back (one unit per byte for
// ANSI, UTF-16 units for UTF-8; a line break is one).
size_t ByteOfPosition(std::string_view stored, Units kind, uint64_t position);
uint64_t PositionOfByte(std::string_view stored, Units kind, size_t byte);

// Where a search text (the commands' form, a line break as one CR) may occur
// in the store: the first place from `from` on (`down`), or the last that
// ends at or before `from`. A superset of what the control finds: without
// `matchCase`, ASCII letters match either case and every byte from 0x80 up
// matches any such byte; a CR matches any line break; whole words are not
// looked at. The control then says whether it is a match. `found` false when
// there is none; false when the store could not be read.
struct Candidate {
    bool found = false;
    uint64_t start = 0, end = 0;
};
bool FindCandidate(PieceTable& table, uint64_t from, bool down, std::string_view pattern, bool matchCase,
                   Candidate& candidate);
