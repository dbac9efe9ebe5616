// A plain, literal re-flow to check the editor's one-pass version against: it
// edits one buffer in place and moves the rest of the text for every line break
// and margin it inserts, exactly as the steps read. Quadratic; small texts only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace reference {

inline bool Blank(char c) { return c == ' ' || c == '\t'; }
inline bool SentenceEnd(char c) { return c == '.' || c == '!' || c == '?'; }

inline std::string Prepare(std::string_view selection) {
    // The added break at index 0 keeps w[i - 1] valid, brings leading blanks under the break rule
    // and keeps the divisor breaks above zero.
    std::string w = "\r" + std::string(selection);
    // Collapse, one rule at a time at each position.
    for (size_t i = 1; i < w.size();) {
        if (!Blank(w[i])) { ++i; continue; }
        if (w[i - 1] == '\r') { w.erase(i, 1); continue; }
        // The index stays put after each erase, so a longer run shrinks to one space; only a lone
        // tab survives as a tab.
        if (i + 1 < w.size() && Blank(w[i + 1])) { w.erase(i + 1, 1); w[i] = ' '; continue; }
        ++i;
    }
    int64_t n = static_cast<int64_t>(w.size()) - 1;
    // An empty line before the very end, a leading break included, means the paragraphs stand
    // already, so no breaks are added.
    for (int64_t i = 0; i + 1 <= n; ++i)
        if (w[i] == '\r' && w[i + 1] == '\r' && i != n - 1) return w;
    int64_t breaks = 0;
    for (char c : w) breaks += c == '\r';
    const int64_t avg = (n + 1) / breaks, threshold = avg * 4 / 5;
    int64_t previous = 0;
    for (int64_t i = 1; i <= n; ++i) {
        if (w[i] != '\r') continue;
        const int64_t d = i - previous;
        // previous stays on the old break when one is inserted behind it, so the next distance is
        // one longer.
        previous = i;
        if (SentenceEnd(w[i - 1]) && (avg > 80 || d < threshold)) {
            w.insert(static_cast<size_t>(i) + 1, 1, '\r');
            ++n;
            ++i;   // the visit goes on after the inserted break
        }
    }
    return w;
}

inline void Left(std::string& w, int64_t aw) {
    const int64_t n = static_cast<int64_t>(w.size()) - 1;
    int64_t m = 0;
    for (;;) {
        int64_t k = m + 1;
        while (k <= m + aw && k <= n) {
            if (w[k] == '\r' && k + 1 <= n && w[k + 1] == '\r') { m = k + 1; k = m + 1; continue; }
            if (w[k] == '\r') w[k] = ' ';
            ++k;
        }
        if (m + aw > n) return;
        // m is the index of the break before the line, so a last space at m + aw - 1 leaves at
        // most aw - 2 characters: 18 at width 20. With no space in reach, the first one further on
        // ends an overlong line.
        int64_t bp = -1;
        for (int64_t j = m + aw - 1; j >= m + 1 && bp < 0; --j) if (w[j] == ' ') bp = j;
        for (int64_t j = m + 1; j <= n && bp < 0; ++j) if (w[j] == ' ') bp = j;
        if (bp < 0) return;
        w[bp] = '\r';
        m = bp;
    }
}

inline int64_t Margin(int64_t aw, int64_t c, bool right) {
    int64_t margin = right ? aw - 1 - c : (aw - 1 - c) / 2;
    return margin < 0 ? 0 : margin;
}

inline std::string CentreRight(std::string w, int64_t aw, bool right) {
    // The closing pair lets the last line end in the same margin branch as other paragraphs; the
    // final erase removes it.
    w += "\r\r";
    auto size = [&] { return static_cast<int64_t>(w.size()); };
    int64_t f = 1, k = f + 1;
    for (;;) {
        bool reached = false;
        for (;;) {
            if (k > f + aw) break;
            if (k >= size()) { reached = true; break; }
            if (w[k] == '\r' && k + 1 < size() && w[k + 1] == '\r') {
                const int64_t margin = Margin(aw, k - f, right);
                w.insert(static_cast<size_t>(f), static_cast<size_t>(margin), ' ');
                // The insertion moved the pair by margin, so k must follow before f skips both
                // breaks.
                k += margin;
                f = k + 2;
                k = f;
                continue;
            }
            if (w[k] == '\r') w[k] = ' ';
            ++k;
        }
        if (reached) break;
        int64_t s = -1;
        // f is the first character, not the break before it, so a line here can hold aw - 1
        // characters, 19 at width 20.
        for (int64_t j = f + aw - 1; j >= f + 1 && s < 0; --j) if (w[j] == ' ') s = j;
        for (int64_t j = f; j < size() && s < 0; ++j) if (w[j] == ' ') s = j;
        if (s < 0) break;
        w[s] = '\r';
        const int64_t margin = Margin(aw, s - f, right);
        w.insert(static_cast<size_t>(f), static_cast<size_t>(margin), ' ');
        s += margin;
        f = s + 1;
        k = f + 1;
    }
    w.erase(w.size() - 2);
    return w.substr(1);
}

// 0 left, 1 centre, 2 right.
inline std::string Align(std::string_view selection, int64_t aw, int kind) {
    std::string w = Prepare(selection);
    if (kind != 0) return CentreRight(w, aw, kind == 2);
    Left(w, aw);
    return w.substr(1);
}

}  // namespace reference
