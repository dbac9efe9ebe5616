// The recent-file list without the platform: moving a file to the front and
// the labels of the File menu's recent items.
#pragma once
#include "base/defaults.h"
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct RecentList {
    std::array<std::string, RECENT_SLOTS> files;   // newest first, "" for an empty slot
    std::array<int32_t, RECENT_SLOTS> carets{};    // moved in step with files
};

// True when two paths name the same file (the platform's case-insensitive compare).
using SamePath = std::function<bool(std::string_view, std::string_view)>;

// Puts `path` into slot 0. When the path was listed already, its older entry
// goes and its caret position is returned for the caller to apply; a full
// list drops its oldest entry either way.
std::optional<int32_t> PushRecent(RecentList& list, std::string_view path, const SamePath& same);

// "&<slot digit> <file name>", e.g. "&0 a.txt" for C:\Texts\a.txt in slot 0
// (the path and the label in UTF-8).
std::string RecentItemLabel(int slot, std::string_view path);
