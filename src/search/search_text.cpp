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

namespace {

// Scans for the folded search text in the folded text. The previous character
// of a candidate is `before` when the candidate starts at `resume`, the text's
// own character otherwise (the text behind a replacement is unchanged).
struct Scanner {
    const ReplaceAllRequest& r;
    std::string folded;        // the text from r.from on, folded
    std::string pattern;

    explicit Scanner(const ReplaceAllRequest& request) : r(request) {
        const unsigned char* fold = r.table->fold;
        folded.resize(r.text.size() - r.from);
        for (size_t i = 0; i < folded.size(); ++i)
            folded[i] = static_cast<char>(fold[static_cast<unsigned char>(r.text[r.from + i])]);
        pattern.resize(r.find.size());
        for (size_t i = 0; i < pattern.size(); ++i)
            pattern[i] = static_cast<char>(fold[static_cast<unsigned char>(r.find[i])]);
    }

    bool IsWord(int c) const { return c >= 0 && r.table->word[c]; }

    // -1 stands for "no character" (start or end of the text).
    size_t Next(size_t at, size_t resume, int before) const {
        std::string_view hay(folded);
        for (;;) {
            size_t hit = hay.find(pattern, at - r.from);
            if (hit == std::string_view::npos) return hit;
            size_t pos = hit + r.from;
            if (!r.wholeWord) return pos;
            int prev = pos == resume ? before
                       : static_cast<int>(static_cast<unsigned char>(r.text[pos - 1]));
            size_t end = pos + r.find.size();
            int next = end < r.text.size() ? static_cast<unsigned char>(r.text[end]) : -1;
            if (!IsWord(prev) && !IsWord(next)) return pos;
            at = pos + 1;
        }
    }
};

int CharBefore(std::string_view text, size_t at) {
    return at == 0 ? -1 : static_cast<unsigned char>(text[at - 1]);
}

}  // namespace

ReplaceAllPlan PlanReplaceAll(const ReplaceAllRequest& r) {
    ReplaceAllPlan plan;
    if (r.find.empty() || r.from > r.text.size()) return plan;
    Scanner scan(r);
    size_t resume = r.from;
    int before = CharBefore(r.text, r.from);
    bool onlyBreak = r.find == "\r";
    for (;;) {
        size_t pos = scan.Next(resume, resume, before);
        if (pos == std::string_view::npos) break;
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
        before = plan.text.empty() ? CharBefore(r.text, plan.first)
                                   : static_cast<unsigned char>(plan.text.back());
    }
    return plan;
}
