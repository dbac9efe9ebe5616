// Escape translation and the Replace All plan, whatever the bytes.
#include "search/search_text.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
// One unit for each byte, so an offset means the same place in both forms. The step through
// unsigned char keeps 0xE9 at 0x00E9; a signed char would widen to 0xFFE9.
std::u16string Units(const std::string& bytes) {
    std::u16string units;
    for (char b : bytes) units += static_cast<char16_t>(static_cast<unsigned char>(b));
    return units;
}
// Filling 256 entries is enough here, because Units never yields a unit above 0xFF.
WideMatchTable WideTable(const MatchTable& bytes) {
    WideMatchTable t;
    for (int b = 0; b < 256; ++b) {
        t.fold[b] = bytes.fold[b];
        t.word[b] = bytes.word[b];
    }
    return t;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    // First byte: options and where the search starts; then find | replace | text.
    const uint8_t options = data[0];
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t a = rest.find('|');
    // A missing first bar is carried over as npos, so the one test below covers both bars.
    size_t b = a == std::string::npos ? a : rest.find('|', a + 1);
    if (b == std::string::npos) return 0;
    std::string find = TranslateEscapes(rest.substr(0, a));
    std::string replace = TranslateEscapes(rest.substr(a + 1, b - a - 1));
    // The text is taken as it stands: its escapes are not translated, and further bars belong to
    // it.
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
        // Both sides are sums, so no unsigned subtraction can wrap when the replacement is
        // shorter. Two occurrences of 3 bytes replaced by 1 byte in a text of 10 leave 6, and 6 +
        // 2 * 3 equals 10 + 2 * 1.
        if (result.size() + plan.count * find.size() != text.size() + plan.count * replace.size()) std::abort();
    }
    // The plan on UTF-16 units with the same rules finds the same occurrences.
    static const WideMatchTable wideExact = WideTable(exact), wideFolded = WideTable(folded);
    const std::u16string text16 = Units(text), find16 = Units(find), replace16 = Units(replace);
    WideReplaceAllRequest w;
    w.text = text16;
    w.from = r.from;
    w.find = find16;
    w.replace = replace16;
    w.wholeWord = r.wholeWord;
    w.table = (options & 2) ? &wideFolded : &wideExact;
    WideReplaceAllPlan wide = PlanReplaceAll(w);
    // This comparison also runs when nothing was found, so first, last and text have to agree for
    // an empty plan as well.
    if (wide.count != plan.count || wide.first != plan.first || wide.last != plan.last ||
        wide.text != Units(plan.text) || wide.stoppedAtFinalBreak != plan.stoppedAtFinalBreak)
        std::abort();
    return 0;
}
