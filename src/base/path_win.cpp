/*
 * Converts names between the stored path text and the UTF-16 that Windows takes. PathTextOf picks
 * the stored form by converting to the code page and back; WidePath reads the first byte to undo
 * whichever form was picked. Comparison and display go through the same conversions, so they need
 * no knowledge of the form.
 */
#include "base/path.h"
#include <windows.h>
#include <cstring>

// Asks for the length first, then converts into a string of that size. The byte count is passed
// explicitly, so no NUL is counted; a failed conversion gives an empty string.
static std::wstring WideIn(UINT codePage, std::string_view bytes) {
    if (bytes.empty()) return {};
    int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    return wide;
}

std::wstring WideFromUtf8(std::string_view utf8) { return WideIn(CP_UTF8, utf8); }

std::string Utf8FromWide(std::wstring_view wide) {
    if (wide.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::wstring WidePath(std::string_view pathText) {
    if (IsWidePathText(pathText)) return WideFromUtf8(pathText.substr(1));
    return WideIn(CP_ACP, pathText);
}

std::string PathTextOf(std::wstring_view wide) {
    if (wide.empty()) return {};
    // No best fit: "Ωmega.txt" must not become the ANSI name "Omega.txt", another file.
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                nullptr, &lossy);
    std::string ansi(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), ansi.data(), n,
                            nullptr, &lossy);
    // Only bytes that give back the very same name are the name.
    if (n > 0 && !lossy && WideIn(CP_ACP, ansi) == wide) return ansi;
    // Also reached when the conversion failed. Where the code page lacks the omega, "Ωmega.txt"
    // becomes 11 bytes: the mark, two for the omega, eight for the rest.
    return WidePathText(Utf8FromWide(wide));
}

bool PutPathText(char* buffer, size_t size, std::wstring_view wide) {
    std::string text = PathTextOf(wide);
    // A 260-byte buffer takes at most 259 bytes of text. A name with a NUL inside is refused,
    // since readers of the buffer would see it cut short.
    if (text.size() + 1 > size || text.find('\0') != std::string::npos) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

std::string PathUtf8(std::string_view pathText) {
    if (IsWidePathText(pathText)) return std::string(pathText.substr(1));
    return Utf8FromWide(WidePath(pathText));
}

// Both sides are widened first, so a marked and an unmarked text can be compared. Only the
// spelling counts: a relative and a full path to one file differ.
bool SamePathText(std::string_view a, std::string_view b) {
    return lstrcmpiW(WidePath(a).c_str(), WidePath(b).c_str()) == 0;
}
