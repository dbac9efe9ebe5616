#include "editing/align.h"
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {
// The re-flow runs on bytes for an ANSI text and on code points for a Unicode
// one; the steps are the same, only what counts as one character differs.
template <class Ch> using Text = std::basic_string<Ch>;
template <class Ch> using View = std::basic_string_view<Ch>;
constexpr char CR = '\r';

template <class Ch> bool IsBlank(Ch c) { return c == ' ' || c == '\t'; }
template <class Ch> bool IsSentenceEnd(Ch c) { return c == '.' || c == '!' || c == '?'; }

// Blanks after a line break go; other runs of two or more become one space; a
// lone blank (a tab between two words too) stays as it is.
template <class Ch>
Text<Ch> CollapseBlanks(View<Ch> selection) {
    Text<Ch> work;
    work.reserve(selection.size() + 1);
    work.push_back(CR);
    for (size_t i = 0; i < selection.size();) {
        if (!IsBlank(selection[i])) { work.push_back(selection[i++]); continue; }
        size_t run = i;
        while (run < selection.size() && IsBlank(selection[run])) ++run;
        if (work.back() != Ch(CR)) work.push_back(run - i >= 2 ? Ch(' ') : selection[i]);
        i = run;
    }
    return work;
}

// An empty line anywhere but as the last two characters of the text.
template <class Ch>
bool HasEmptyLine(const Text<Ch>& work) {
    for (size_t i = 0; i + 2 < work.size(); ++i)
        if (work[i] == CR && work[i + 1] == CR) return true;
    return false;
}

// Text without empty lines: a line that ends a sentence closes its paragraph
// when lines are long on average, or when it is short against the average.
template <class Ch>
Text<Ch> MarkSentenceParagraphs(const Text<Ch>& work) {
    const int64_t n = static_cast<int64_t>(work.size()) - 1;
    const int64_t breaks = std::count(work.begin(), work.end(), Ch(CR));
    const int64_t average = (n + 1) / breaks;
    const int64_t threshold = average * 4 / 5;
    Text<Ch> out;
    out.reserve(work.size() + work.size() / 2);
    out.push_back(CR);
    int64_t previous = 0;   // the last original line break, as placed in `out`
    for (int64_t i = 1; i <= n; ++i) {
        out.push_back(work[i]);
        if (work[i] != CR) continue;
        const int64_t at = static_cast<int64_t>(out.size()) - 1;
        const int64_t distance = at - previous;
        if (IsSentenceEnd(work[i - 1]) && (average > 80 || distance < threshold)) out.push_back(CR);
        previous = at;
    }
    return out;
}

template <class Ch>
Text<Ch> Prepare(View<Ch> selection) {
    Text<Ch> work = CollapseBlanks(selection);
    if (HasEmptyLine(work)) return work;
    return MarkSentenceParagraphs(work);
}

// Every position that has been examined once holds no lone line break any more
// (it became a space, or a pair moved the marker past it), so examining it again
// would change nothing: `examined` lets each fill skip that work and stay linear.
template <class Ch>
void Left(Text<Ch>& work, int32_t width) {
    const int64_t n = static_cast<int64_t>(work.size()) - 1;
    const int64_t aw = width;
    auto at = [&](int64_t k) { return k <= n ? work[static_cast<size_t>(k)] : Ch{}; };
    int64_t marker = 0;
    int64_t examined = 0;
    for (;;) {
        for (int64_t k = std::max(marker + 1, examined + 1); k <= marker + aw && k <= n; ++k) {
            examined = k;
            if (work[k] != CR) continue;
            if (at(k + 1) == CR) {   // an empty line ends the paragraph
                marker = k + 1;
                k = marker;          // the loop goes on at marker + 1
                continue;
            }
            work[k] = ' ';           // lines of a paragraph are joined
        }
        if (marker + aw > n) return;
        int64_t cut = -1;
        for (int64_t j = marker + aw - 1; j >= marker + 1; --j)
            if (work[j] == ' ') { cut = j; break; }
        // The window holds no space: a long word runs to the next one.
        for (int64_t j = std::max(marker + 1, marker + aw); cut < 0 && j <= n; ++j)
            if (work[j] == ' ') cut = j;
        if (cut < 0) return;
        work[cut] = CR;
        marker = cut;
    }
}

template <class Ch>
std::optional<Text<Ch>> CentreRight(Text<Ch>& work, int32_t width, bool right, size_t maxResult) {
    work.append(2, CR);   // a closing pair so the last line ends a paragraph too
    const int64_t size = static_cast<int64_t>(work.size());
    const int64_t aw = width;
    auto at = [&](int64_t k) { return k < size ? work[static_cast<size_t>(k)] : Ch{}; };

    // Margins are recorded, not inserted: nothing ever looks back before the
    // current line, so the text can be put together once at the end.
    struct Margin { int64_t at; int64_t spaces; };
    std::vector<Margin> margins;
    int64_t first = 1;        // first character of the current line
    int64_t from = first + 1;
    int64_t examined = 0;
    for (;;) {
        bool reachedEnd = false;
        for (int64_t k = std::max(from, examined + 1);; ++k) {
            if (k > first + aw) break;
            if (k >= size) { reachedEnd = true; break; }
            examined = k;
            if (work[k] != CR) continue;
            if (at(k + 1) == CR) {   // the last line of a paragraph
                margins.push_back({first, AlignMargin(width, k - first, right)});
                first = k + 2;
                k = first - 1;       // the examination goes on with the new line's first character
                continue;
            }
            work[k] = ' ';
        }
        if (reachedEnd) break;
        int64_t cut = -1;
        for (int64_t j = first + aw - 1; j >= first + 1; --j)
            if (work[j] == ' ') { cut = j; break; }
        if (cut < 0 && work[first] == ' ') cut = first;
        for (int64_t j = std::max(first + 1, first + aw); cut < 0 && j < size; ++j)
            if (work[j] == ' ') cut = j;
        if (cut < 0) break;
        work[cut] = CR;
        margins.push_back({first, AlignMargin(width, cut - first, right)});
        first = cut + 1;
        from = first + 1;
    }

    uint64_t total = static_cast<uint64_t>(size - 1);
    for (const Margin& m : margins) total += static_cast<uint64_t>(m.spaces);
    if (total - 2 > maxResult) return std::nullopt;
    Text<Ch> out;
    out.reserve(static_cast<size_t>(total));
    int64_t copied = 1;
    for (const Margin& m : margins) {
        out.append(work, copied, m.at - copied);
        out.append(static_cast<size_t>(m.spaces), ' ');
        copied = m.at;
    }
    out.append(work, copied, size - copied);
    out.resize(out.size() - 2);   // the closing pair, or what became of it
    return out;
}

template <class Ch>
std::optional<Text<Ch>> Align(View<Ch> selection, int32_t width, AlignKind kind, size_t maxResult) {
    Text<Ch> work = Prepare(selection);
    if (kind != AlignKind::Left) return CentreRight(work, width, kind == AlignKind::Right, maxResult);
    Left(work, width);
    if (work.size() - 1 > maxResult) return std::nullopt;
    return work.substr(1);
}
}  // namespace

int64_t AlignMargin(int32_t width, int64_t length, bool right) {
    int64_t margin = static_cast<int64_t>(width) - 1 - length;
    if (!right) margin /= 2;
    return std::max<int64_t>(margin, 0);
}

std::string PrepareAlignText(std::string_view selection) { return Prepare(selection); }

void FillLeft(std::string& work, int32_t width) { Left(work, width); }

std::optional<std::string> FillCentreRight(std::string& work, int32_t width, bool right, size_t maxResult) {
    return CentreRight(work, width, right, maxResult);
}

std::optional<std::string> AlignText(std::string_view selection, int32_t width, AlignKind kind,
                                     size_t maxResult) {
    return Align(selection, width, kind, maxResult);
}

std::optional<std::u32string> AlignText(std::u32string_view selection, int32_t width, AlignKind kind,
                                        size_t maxResult) {
    return Align(selection, width, kind, maxResult);
}
