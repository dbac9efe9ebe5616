// Escape translation and the Replace All plan, whatever the bytes.
#include "search/search_text.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    // First byte: options and where the search starts; then find | replace | text.
    const uint8_t options = data[0];
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t a = rest.find('|');
    size_t b = a == std::string::npos ? a : rest.find('|', a + 1);
    if (b == std::string::npos) return 0;
    std::string find = TranslateEscapes(rest.substr(0, a));
    std::string replace = TranslateEscapes(rest.substr(a + 1, b - a - 1));
    std::string text = rest.substr(b + 1);
    static const MatchTable exact = ExactAsciiTable();
    static const MatchTable folded = IgnoreAsciiCaseTable();
    ReplaceAllRequest r;
    r.text = text;
    r.from = text.empty() ? 0 : (options >> 2) % (text.size() + 1);
    r.find = find;
    r.replace = replace;
    r.wholeWord = options & 1;
    r.table = (options & 2) ? &folded : &exact;
    ReplaceAllPlan plan = PlanReplaceAll(r);
    if (plan.count) {
        if (plan.first < r.from || plan.first > plan.last || plan.last > text.size()) std::abort();
        // The plan keeps every byte outside the occurrences.
        std::string result = text.substr(0, plan.first) + plan.text + text.substr(plan.last);
        if (result.size() + plan.count * find.size() != text.size() + plan.count * replace.size()) std::abort();
    }
    return 0;
}
