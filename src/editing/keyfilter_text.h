// The text decisions of the keyboard filter: auto-indent blanks, the smart Home
// target, which end of a selection holds the caret, smart Shift+End, and the
// block indent and unindent of whole lines. Positions are the control's
// character positions; a line break inside the control is a single CR.
#pragma once
#include <string>
#include <string_view>

// Auto-indent copies at most this many blanks; smart Home looks this far.
constexpr long AUTOINDENT_READ = 258;
constexpr long SMARTHOME_READ = 259;

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Number of tabs and spaces at the start of text, never more than limit.
long LeadingBlanks(std::string_view text, long limit);

// What Enter inserts with auto-indent: a CR followed by the blanks that begin
// lineHead (the text from the start of the caret's line), tabs kept as tabs.
std::string AutoIndentBreak(std::string_view lineHead);

// Where Home goes from the active end: the first non-blank character of the
// line that starts at lineStart, or the line start when already there.
long SmartHomeTarget(long lineStart, std::string_view lineHead, long active);

// The two ends of the selection s..e (s <= e). caret is the character under the
// caret's client position; the control places its caret at the active end when
// it knows edit styles, and leaves it at the anchor when it does not.
struct SelectionEnds {
    long active;
    long anchor;
};
SelectionEnds CaretRule(long s, long e, long caret, bool editStyles);

// The character under the caret's point, as the caret rule is to see it. A
// control that leaves its caret at the anchor keeps that point in window
// coordinates while the selection grows: once the view has jumped by more
// than a window it lies over quite another part of the text, and then names
// neither end. When the selection spans lines, the start of the control's
// current line (the line of the active end) tells the ends apart, and the
// anchor is the other end. Otherwise a point that names neither end gives way
// to the caret as it stood at the last key press without a selection
// (lastCaret, -1 when unknown), when that is one of the ends. caretLine is
// the start of the current line; sLine and eLine are the starts of the lines
// that hold s and e. Without a selection the point is not looked at: the view
// may have been scrolled away from the caret with the scroll bar, which leaves
// the point behind as well.
long CaretPoint(long s, long e, long caret, bool editStyles, long sLine, long eLine, long caretLine,
                long lastCaret);

// Smart Shift+End: handled == false leaves the key to the control; otherwise
// the new selection runs from anchor to the end of the line that holds lineOf.
struct ShiftEndPlan {
    bool handled;
    long anchor;
    long lineOf;
};
ShiftEndPlan SmartShiftEnd(long s, long e, long caret, bool editStyles);

// Block indent and unindent of the whole lines in block (text from the start of
// the first line to the end of the last, without its final line break), which
// starts at position blockStart. The new selection follows the rewrite.
struct BlockEdit {
    bool changed;        // false: leave the text as it is
    std::string text;    // the replacement when changed
    long selStart;
    long selEnd;
};
// One tab in front of every line, empty ones included; the selection takes in
// the line break after the last line too.
BlockEdit IndentBlock(std::string_view block, long blockStart);
// One leading tab or space removed from every line that has one.
BlockEdit UnindentBlock(std::string_view block, long blockStart);

// Ctrl+Backspace and Ctrl+Delete: how many characters to take; forward, also
// how many Ctrl+Right passes. text is what ends at the caret (backward) or
// starts there (forward), and may be cut short. Backward: the blanks
// before the caret, then the word before them, up to the start of the line; at
// the very start of a line its line break. Forward: the rest of the word at the
// caret and the blanks after it, up to the end of the line; at the very end of
// a line its line break. A word is a run of characters that are neither blanks
// nor line breaks.
long WordDeleteLength(std::string_view text, bool back);
// How far the word keys look from the caret: a longer word goes in parts.
constexpr long WORDDELETE_READ = 1024;
