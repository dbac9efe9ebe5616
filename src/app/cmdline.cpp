/*
 * Cuts a command line into program path and argument string, both views that live only as long as
 * the caller's text, then parses the arguments into an owned name.
 */
#include "app/cmdline.h"

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view ProgramPathOf(std::string_view line) {
    if (!line.empty() && line[0] == '"') {
        std::string_view rest = line.substr(1);
        return rest.substr(0, rest.find('"'));   // npos: to the end
    }
    // An empty line leaves this at 1, past its size, so the return caps the length at 0.
    size_t end = 1;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    return line.substr(0, end < line.size() ? end : line.size());
}

std::string_view ArgumentStringOf(std::string_view line) {
    size_t pos = 0;
    if (!line.empty() && line[0] == '"') {
        size_t close = line.find('"', 1);
        // With no closing quote everything counts as the program's name, leaving no arguments.
        pos = close == std::string_view::npos ? line.size() : close + 1;
    } else {
        while (pos < line.size() && !IsBlank(line[pos])) ++pos;
    }
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    return line.substr(pos);
}

DocumentArgument ParseDocumentArgument(std::string_view args) {
    DocumentArgument result;
    if (args.size() >= 2 && args[0] == '/' && args[1] == 'p') {
        result.print = true;
        // The switch and exactly one separator; "/p" alone names nothing.
        args = args.size() >= 3 ? args.substr(3) : std::string_view{};
    }
    // Only the opening quote goes: /p "a b.txt" gives a b.txt", whose last quote DropClosingQuote
    // can remove.
    if (!args.empty() && args[0] == '"') args = args.substr(1);
    result.hasName = !args.empty();
    result.name = std::string(args);
    return result;
}

std::string DropClosingQuote(std::string path) {
    if (!path.empty() && path.back() == '"') path.pop_back();
    return path;
}
