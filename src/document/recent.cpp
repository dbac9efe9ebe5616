#include "document/recent.h"
#include "base/path.h"

std::optional<int32_t> PushRecent(RecentList& list, std::string_view path, const SamePath& same) {
    auto& files = list.files;
    auto& carets = list.carets;
    const int last = RECENT_SLOTS - 1;

    int n = last;
    while (n >= 0 && files[n].empty()) --n;

    // Everything moves one place down; a full list loses its oldest entry.
    // Caret slot 0 keeps its value: it is the newcomer's until its next save.
    int k = -1;
    if (n >= 0) {
        k = n == last ? last : n + 1;
        for (int i = k; i > 0; --i) {
            files[i] = std::move(files[i - 1]);
            carets[i] = carets[i - 1];
        }
    }
    files[0].assign(path);

    for (int j = 1; j <= k; ++j) {
        if (!same(files[0], files[j])) continue;
        int32_t caret = carets[j];
        for (int i = j; i < k; ++i) {
            files[i] = std::move(files[i + 1]);
            carets[i] = carets[i + 1];
        }
        files[k].clear();
        return caret;
    }
    return std::nullopt;
}

std::string RecentItemLabel(int slot, std::string_view path) {
    std::string label = "&";
    label += static_cast<char>('0' + slot);
    label += ' ';
    label += FileNameOf(path);
    return label;
}
