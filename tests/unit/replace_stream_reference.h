// Replace All streamed in pieces beside the plan for the whole text: the
// result, the count, the stop at a final break and the caret's place must be
// the same whatever the cuts (the host tests and the fuzz target share it).
#pragma once
#include "search/replace_stream.h"
#include "search/search_text.h"
#include <string>
#include <vector>

template <class Ch>
struct StreamOutcome {
    std::basic_string<Ch> text;   // the result from `from` on
    int count = 0;
    bool stopped = false;
    size_t caret = 0;             // in the result, behind the last replacement (0 when none)
};

// The text from `from` on, fed in pieces cut at `cuts` (offsets from `from`, ascending).
template <class Ch, class Table>
StreamOutcome<Ch> Streamed(const std::basic_string<Ch>& text, size_t from, const std::basic_string<Ch>& find,
                           const std::basic_string<Ch>& replace, bool wholeWord, const Table& table, bool carry,
                           const std::vector<size_t>& cuts) {
    const int before = from == 0 ? -1 : static_cast<int>(static_cast<std::make_unsigned_t<Ch>>(text[from - 1]));
    StreamReplace<Ch, Table> stream(find, replace, wholeWord, table, before);
    stream.CarryNext(carry);
    StreamOutcome<Ch> o;
    size_t at = from;
    auto took = [&](const std::basic_string<Ch>& out) {
        if (stream.Mark() != std::basic_string<Ch>::npos) o.caret = o.text.size() + stream.Mark();
        o.text += out;
    };
    for (size_t cut : cuts) {
        const size_t to = std::min(text.size(), from + cut);
        if (to < at) continue;
        std::basic_string<Ch> out;
        stream.Feed(std::basic_string_view<Ch>(text).substr(at, to - at), out);
        took(out);
        at = to;
    }
    std::basic_string<Ch> out;
    stream.Feed(std::basic_string_view<Ch>(text).substr(at), out);
    took(out);
    out.clear();
    stream.End(out);
    took(out);
    o.count = stream.Count();
    o.stopped = stream.StoppedAtFinalBreak();
    return o;
}

// What the plan for the whole text gives, in the same terms.
template <class Ch, class Table>
StreamOutcome<Ch> Planned(const std::basic_string<Ch>& text, size_t from, const std::basic_string<Ch>& find,
                          const std::basic_string<Ch>& replace, bool wholeWord, const Table& table, bool carry) {
    BasicReplaceAllRequest<Ch, Table> r;
    r.text = text;
    r.from = from;
    r.find = find;
    r.replace = replace;
    r.wholeWord = wholeWord;
    r.table = &table;
    const BasicReplaceAllPlan<Ch> plan = PlanReplaceAll(r);
    StreamOutcome<Ch> o;
    o.count = plan.count;
    o.stopped = plan.stoppedAtFinalBreak;
    o.text = text.substr(from);
    if (plan.count) {
        o.text.replace(plan.first - from, plan.last - plan.first, plan.text);
        o.caret = plan.first - from + plan.text.size();
        if (carry && plan.last < text.size()) {
            const bool pair = sizeof(Ch) == 2 && text[plan.last] >= 0xD800 && text[plan.last] < 0xDC00 &&
                              plan.last + 1 < text.size() && text[plan.last + 1] >= 0xDC00 && text[plan.last + 1] <= 0xDFFF;
            o.caret += pair ? 2 : 1;
        }
    }
    return o;
}
