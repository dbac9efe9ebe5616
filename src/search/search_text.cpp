#include "search/search_text.h"

std::string TranslateEscapes(std::string_view box, bool (*isLeadByte)(unsigned char)) {
    std::string out;
    out.reserve(box.size());
    for (size_t i = 0; i < box.size(); ++i) {
        char c = box[i];
        if (isLeadByte && isLeadByte(static_cast<unsigned char>(c)) && i + 1 < box.size()) {
            out += c;
            out += box[++i];
            continue;
        }
        if (c == '^' && i + 1 < box.size()) {
            char next = box[i + 1];
            if (next == 'p') { out += '\r'; ++i; continue; }
            if (next == 't') { out += '\t'; ++i; continue; }
            if (next == '^') { out += '^'; ++i; continue; }
        }
        out += c;
    }
    return out;
}

MatchTable ExactAsciiTable() {
    MatchTable t{};
    for (int b = 0; b < 256; ++b) {
        t.fold[b] = static_cast<unsigned char>(b);
        t.word[b] = (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
    }
    return t;
}

MatchTable IgnoreAsciiCaseTable() {
    MatchTable t = ExactAsciiTable();
    for (int b = 'a'; b <= 'z'; ++b) t.fold[b] = static_cast<unsigned char>(b - 'a' + 'A');
    return t;
}

WideMatchTable::WideMatchTable() : fold(65536, u'\0'), word(65536, false) {
    for (size_t u = 0; u < fold.size(); ++u) fold[u] = static_cast<char16_t>(u);
}

namespace {

// The two kinds of text and their tables: the byte or unit as a number, its
// folded form and whether it is a word character.
int Code(char c) { return static_cast<unsigned char>(c); }
int Code(char16_t c) { return c; }
char Folded(const MatchTable& t, char c) { return static_cast<char>(t.fold[Code(c)]); }
char16_t Folded(const WideMatchTable& t, char16_t c) { return t.fold[Code(c)]; }
bool IsWordCode(const MatchTable& t, int c) { return t.word[c]; }
bool IsWordCode(const WideMatchTable& t, int c) { return t.word[static_cast<size_t>(c)]; }

// Scans for the folded search text in the folded text. The previous character
// of a candidate is `before` when the candidate starts at `resume`, the text's
// own character otherwise (the text behind a replacement is unchanged).
template <class Ch, class Table>
struct Scanner {
    const BasicReplaceAllRequest<Ch, Table>& r;
    std::basic_string<Ch> folded;        // the text from r.from on, folded
    std::basic_string<Ch> pattern;

    explicit Scanner(const BasicReplaceAllRequest<Ch, Table>& request) : r(request) {
        folded.resize(r.text.size() - r.from);
        for (size_t i = 0; i < folded.size(); ++i) folded[i] = Folded(*r.table, r.text[r.from + i]);
        pattern.resize(r.find.size());
        for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = Folded(*r.table, r.find[i]);
    }

    bool IsWord(int c) const { return c >= 0 && IsWordCode(*r.table, c); }

    // -1 stands for "no character" (start or end of the text).
    size_t Next(size_t at, size_t resume, int before) const {
        std::basic_string_view<Ch> hay(folded);
        for (;;) {
            size_t hit = hay.find(pattern, at - r.from);
            if (hit == std::basic_string_view<Ch>::npos) return hit;
            size_t pos = hit + r.from;
            if (!r.wholeWord) return pos;
            int prev = pos == resume ? before : Code(r.text[pos - 1]);
            size_t end = pos + r.find.size();
            int next = end < r.text.size() ? Code(r.text[end]) : -1;
            if (!IsWord(prev) && !IsWord(next)) return pos;
            at = pos + 1;
        }
    }
};

template <class Ch>
int CharBefore(std::basic_string_view<Ch> text, size_t at) {
    return at == 0 ? -1 : Code(text[at - 1]);
}

template <class Ch, class Table>
BasicReplaceAllPlan<Ch> Plan(const BasicReplaceAllRequest<Ch, Table>& r) {
    BasicReplaceAllPlan<Ch> plan;
    if (r.find.empty() || r.from > r.text.size()) return plan;
    Scanner<Ch, Table> scan(r);
    size_t resume = r.from;
    int before = CharBefore(r.text, r.from);
    bool onlyBreak = r.find.size() == 1 && r.find[0] == Ch('\r');
    for (;;) {
        size_t pos = scan.Next(resume, resume, before);
        if (pos == std::basic_string_view<Ch>::npos) break;
        size_t end = pos + r.find.size();
        if (onlyBreak && end == r.text.size()) {
            plan.stoppedAtFinalBreak = true;
            break;
        }
        if (plan.count == 0) plan.first = pos;
        else plan.text.append(r.text.substr(resume, pos - resume));
        plan.text.append(r.replace);
        ++plan.count;
        resume = end;
        plan.last = end;
        // The next search looks back at the character before it in the changed
        // text: the replacement's last one, or what stood before an empty one.
        before = plan.text.empty() ? CharBefore(r.text, plan.first) : Code(plan.text.back());
    }
    return plan;
}

}  // namespace

ReplaceAllPlan PlanReplaceAll(const ReplaceAllRequest& r) { return Plan(r); }
WideReplaceAllPlan PlanReplaceAll(const WideReplaceAllRequest& r) { return Plan(r); }
