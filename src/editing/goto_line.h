// Go To: reading the line number typed into its dialog, and what the user is
// told when it names no line of the document.
#pragma once
#include <string>
#include <string_view>

struct LineChoice {
    long line = 0;         // 1 .. lineCount when the text names a line
    std::string problem;   // otherwise what to tell the user, "" when fine
};

// `typed` is the number box's text; `lineCount` the lines the position item
// counts (at least 1). Blanks around the number are allowed, a sign too (so
// that "-3" is told as a number below 1, not as no number at all).
LineChoice ChooseLine(std::string_view typed, long lineCount);
