/*
 * Decides what the editing keys do from the text and positions handed in, without calling the
 * control. The caller reads the selection and line text, asks here, and applies the answer. For a
 * selection, CaretPoint settles which character counts as the caret and CaretRule turns it into
 * active end and anchor, while SmartShiftEnd applies the same rule itself. The block and word
 * functions work on plain text with CR as the line break.
 */
#include "editing/keyfilter_text.h"

long LeadingBlanks(std::string_view text, long limit) {
    long n = 0;
    while (n < limit && static_cast<size_t>(n) < text.size() && IsBlank(text[static_cast<size_t>(n)])) ++n;
    return n;
}

std::string AutoIndentBreak(std::string_view lineHead) {
    long n = LeadingBlanks(lineHead, AUTOINDENT_READ);
    std::string result(1, '\r');
    result.append(lineHead.substr(0, static_cast<size_t>(n)));
    return result;
}

long SmartHomeTarget(long lineStart, std::string_view lineHead, long active) {
    long firstNonBlank = lineStart + LeadingBlanks(lineHead, SMARTHOME_READ);
    // With a line at 100 starting with two blanks, Home goes from 105 to 102, and from 102 to 100.
    return active != firstNonBlank ? firstNonBlank : lineStart;
}

SelectionEnds CaretRule(long s, long e, long caret, bool editStyles) {
    // For 5..9 with the caret at 9, the active end is 9 here, but 5 without edit styles.
    if (editStyles) return {caret, caret == s ? e : s};
    return {caret == e ? s : e, caret};
}

long CaretPoint(long s, long e, long caret, bool editStyles, long sLine, long eLine, long caretLine,
                long lastCaret) {
    if (s == e) return s;   // no selection: the caret is both ends
    if (editStyles) return caret;
    if (sLine != eLine) {
        if (caretLine == eLine) return s;
        if (caretLine == sLine) return e;
    }
    if (caret == s || caret == e) return caret;
    if (lastCaret == s || lastCaret == e) return lastCaret;
    // CaretRule then takes `e` as the active end, since this is not `e`.
    return caret;
}

ShiftEndPlan SmartShiftEnd(long s, long e, long caret, bool editStyles) {
    if (editStyles) {
        // The active end is at the front, so the selection is remade from `e` to the end of the
        // line of `s`.
        if (caret == s) return {true, e, s};
        return {false, 0, 0};
    }
    if (caret == e) return {true, e, s};
    if (caret == s) return {true, s, e};
    return {false, 0, 0};
}

// "ab\rcd" at 10 becomes seven characters, 10 to 17, and the selection ends at 18.
BlockEdit IndentBlock(std::string_view block, long blockStart) {
    BlockEdit edit{true, {}, blockStart, 0};
    edit.text.reserve(block.size() + block.size() / 8 + 2);
    long breaks = 0;
    edit.text.push_back('\t');
    for (char c : block) {
        edit.text.push_back(c);
        if (c == '\r') {
            edit.text.push_back('\t');
            ++breaks;
        }
    }
    // One beyond the rewritten lines: the line break after the last one.
    edit.selEnd = blockStart + static_cast<long>(block.size()) + breaks + 2;
    return edit;
}

BlockEdit UnindentBlock(std::string_view block, long blockStart) {
    BlockEdit edit{false, {}, blockStart, blockStart + static_cast<long>(block.size())};
    edit.text.reserve(block.size());
    long removed = 0;
    bool lineStart = true;
    for (char c : block) {
        if (lineStart && IsBlank(c)) {
            ++removed;
            // Cleared after one blank, so a line with two tabs keeps the second.
            lineStart = false;
            continue;
        }
        edit.text.push_back(c);
        lineStart = c == '\r';
    }
    if (removed == 0) {
        edit.text.clear();
        return edit;
    }
    edit.changed = true;
    // "\ta\r b" at 10 loses two blanks, so the end moves from 15 to 13.
    edit.selEnd -= removed;
    return edit;
}

long WordDeleteLength(std::string_view text, bool back) {
    long n = static_cast<long>(text.size());
    if (n == 0) return 0;
    auto inWord = [](char c) { return !IsBlank(c) && c != '\r'; };
    if (back) {
        if (text[n - 1] == '\r') return 1;
        // Blanks go first, then the word: "foo bar" with two blanks behind it gives 5. Both loops
        // stop at a CR, so the line before is not touched.
        long i = n;
        while (i > 0 && IsBlank(text[i - 1])) --i;
        while (i > 0 && inWord(text[i - 1])) --i;
        return n - i;
    }
    if (text[0] == '\r') return 1;
    // On a blank the first loop takes nothing and only the blanks go.
    long i = 0;
    while (i < n && inWord(text[i])) ++i;
    while (i < n && IsBlank(text[i])) ++i;
    return i;
}
