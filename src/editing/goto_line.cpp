#include "editing/goto_line.h"
#include <cstddef>

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string LinesThere(long lineCount) {
    if (lineCount == 1) return "The document has 1 line: type 1.";
    std::string n = std::to_string(lineCount);
    return "The document has " + n + " lines: type a number from 1 to " + n + ".";
}

// What the user typed, as the message repeats it: a long paste is cut short.
std::string Shortened(std::string_view text) {
    constexpr size_t Most = 40;
    if (text.size() <= Most) return std::string(text);
    return std::string(text.substr(0, Most)) + "...";
}

}  // namespace

LineChoice ChooseLine(std::string_view typed, long lineCount) {
    // Without this floor, a count of 0 would make the message offer numbers from 1 to 0.
    if (lineCount < 1) lineCount = 1;
    size_t from = 0, to = typed.size();
    while (from < to && Blank(typed[from])) ++from;
    while (to > from && Blank(typed[to - 1])) --to;
    std::string_view number = typed.substr(from, to - from);

    size_t digitsFrom = 0;
    bool negative = false;
    if (!number.empty() && (number[0] == '-' || number[0] == '+')) {
        negative = number[0] == '-';
        digitsFrom = 1;
    }
    // A sign alone leaves no digits, so "-" is refused as not a number.
    bool digits = digitsFrom < number.size();
    for (size_t i = digitsFrom; i < number.size(); ++i)
        if (number[i] < '0' || number[i] > '9') digits = false;
    if (!digits) {
        std::string first = number.empty() ? "Type the number of a line."
                                           : "\"" + Shortened(number) + "\" is not a line number.";
        return {0, first + "\n" + LinesThere(lineCount)};
    }

    // Past the last line is all that matters of a long number: no overflow.
    long value = 0;
    bool past = false;
    for (size_t i = digitsFrom; i < number.size(); ++i) {
        long digit = number[i] - '0';
        // Tested before value grows, so value never exceeds lineCount. With 25 lines, "26" stops
        // at its 6: 2 > 2 is false, but 20 > 19 is true.
        if (value > lineCount / 10 || value * 10 > lineCount - digit) {
            past = true;
            break;
        }
        value = value * 10 + digit;
    }
    if (!negative && !past && value >= 1) return {value, ""};
    std::string first;
    if (negative && (past || value != 0)) first = "Line numbers start at 1.";
    else if (!past) first = "There is no line 0: line numbers start at 1.";
    else first = "There is no line " + Shortened(number.substr(digitsFrom)) + ".";
    return {0, first + "\n" + LinesThere(lineCount)};
}
