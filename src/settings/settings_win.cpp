// Reading tolva.cfg at start-up and rewriting it whole.
#include "settings/settings.h"
#include "settings/settings_codec.h"
#include "base/state.h"
#include "base/tempfile.h"
#include "base/path.h"
#include <cstdlib>
#include <cstring>
#include <string>

static_assert(sizeof DefaultCharFormat.szFaceName == SETTINGS_FACE_BYTES, "face name field is 32 bytes");

// No valid file is this large; a bigger one is not read into memory at all.
constexpr LONGLONG SETTINGS_MAX_BYTES = 64 * 1024 * 1024;
constexpr int REPLACE_ATTEMPTS = 20;
constexpr DWORD REPLACE_PAUSE_MS = 50;

static bool ReadWholeFile(const char* path, std::string& bytes) {
    // Sharing delete lets a writer replace the file while we read the old one.
    HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= SETTINGS_MAX_BYTES;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            DWORD got = 0;
            ok = ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr) &&
                 got > 0;
            done += got;
        }
    }
    CloseHandle(file);
    return ok;
}

static void* Block(size_t bytes) {
    // Never a zero-sized block: every block must exist so it can be enlarged or freed later.
    return std::calloc(1, bytes ? bytes : 1);
}

static void TakeSlot(char* slot, const std::string& text) {
    std::memset(slot, 0, PATH_BYTES);
    std::memcpy(slot, text.data(), text.size());   // at most 255 bytes, as the reader checked
}

void ReadSettings() {
    std::string bytes;
    std::optional<SettingsData> data;
    if (ReadWholeFile(SettingsFilePath, bytes)) data = DecodeSettings(bytes);
    if (!data) {
        // The built-in defaults stay in force.
        MacroTexts = static_cast<char*>(Block(1));
        MacroOffsets = static_cast<int16_t*>(Block(2));
        AcceleratorEntries = static_cast<ACCEL*>(Block(BUILTIN_ACCEL_COUNT * sizeof(ACCEL)));
        return;
    }
    const SettingsData& d = *data;
    OptionFlags = d.options;
    AlignWidth = d.alignWidth;
    TabInterval = d.tabInterval;
    MacroTextSize = static_cast<int32_t>(d.macroTexts.size());
    MacroCount = d.macroCount;
    DefaultCharFormat.dwEffects = d.effects;
    DefaultCharFormat.yHeight = d.height;
    DefaultCharFormat.crTextColor = d.textColor;
    DefaultCharFormat.bCharSet = d.charSet;
    std::memcpy(DefaultCharFormat.szFaceName, d.faceName.data(), SETTINGS_FACE_BYTES);
    BackgroundColor = d.background;

    AcceleratorEntries = static_cast<ACCEL*>(Block(d.accelRecords.size() + BUILTIN_ACCEL_COUNT * sizeof(ACCEL)));
    std::memcpy(AcceleratorEntries, d.accelRecords.data(), d.accelRecords.size());
    std::vector<int16_t> offsets = MacroTextOffsets(d.macroTexts);
    MacroOffsets = static_cast<int16_t*>(Block(offsets.size() * sizeof(int16_t)));
    if (!offsets.empty()) std::memcpy(MacroOffsets, offsets.data(), offsets.size() * sizeof(int16_t));
    MacroTexts = static_cast<char*>(Block(d.macroTexts.size()));
    std::memcpy(MacroTexts, d.macroTexts.data(), d.macroTexts.size());

    for (int i = 0; i < RECENT_SLOTS; ++i) {
        TakeSlot(RecentFiles[i], d.recentFiles[i]);
        TakeSlot(RecentFolders[i], d.recentFolders[i]);
        RecentCaretPositions[i] = d.carets[i];
    }
}

static SettingsData CurrentSettings() {
    SettingsData d;
    d.options = OptionFlags;
    d.alignWidth = AlignWidth;
    d.tabInterval = TabInterval;
    d.macroCount = MacroCount;
    d.effects = DefaultCharFormat.dwEffects;
    d.height = DefaultCharFormat.yHeight;
    d.textColor = DefaultCharFormat.crTextColor;
    d.charSet = DefaultCharFormat.bCharSet;
    std::memcpy(d.faceName.data(), DefaultCharFormat.szFaceName, SETTINGS_FACE_BYTES);
    d.background = BackgroundColor;
    if (MacroCount > 0 && AcceleratorEntries)
        d.accelRecords.assign(reinterpret_cast<const char*>(AcceleratorEntries),
                              SETTINGS_ACCEL_BYTES * static_cast<size_t>(MacroCount));
    if (MacroTextSize > 0 && MacroTexts) d.macroTexts.assign(MacroTexts, static_cast<size_t>(MacroTextSize));
    for (int i = 0; i < RECENT_SLOTS; ++i) {
        d.recentFiles[i].assign(RecentFiles[i], strnlen(RecentFiles[i], PATH_BYTES));
        d.recentFolders[i].assign(RecentFolders[i], strnlen(RecentFolders[i], PATH_BYTES));
        d.carets[i] = RecentCaretPositions[i];
    }
    return d;
}

// Writes the bytes into an open file and flushes them; false when any of it failed.
static bool WriteAndFlush(HANDLE file, const std::string& bytes) {
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    return FlushFileBuffers(file) && ok;
}

// Creates or replaces the file at `path` with the bytes; false when any of it failed.
static bool WriteWholeFile(const char* path, const std::string& bytes) {
    HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = WriteAndFlush(file, bytes);
    CloseHandle(file);
    return ok;
}

// Writes the bytes to a new file beside `path`, flushes it and only then puts
// it in place, so a write that fails half-way or a crash meanwhile leaves the
// previous file whole, and readers never see a half-written one.
static bool ReplaceFileContents(const char* path, const std::string& bytes) {
    // A read-only file cannot be created anew in place, so it is not replaced either.
    const std::wstring widePath = WidePath(path);
    DWORD attributes = GetFileAttributesW(widePath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    std::string folder(FolderOf(path));
    if (folder.empty()) folder = ".";
    // A temporary name needs 14 characters after the folder; a program folder
    // whose path leaves no room for one still has its settings file, rewritten
    // in place.
    if (WidePath(folder).size() + 14 >= MAX_PATH) {
        for (int attempt = 0;; ++attempt) {
            if (WriteWholeFile(path, bytes)) return true;
            // (an instance reading it at its start holds it for a moment)
            if (GetLastError() != ERROR_SHARING_VIOLATION || attempt == REPLACE_ATTEMPTS) return false;
            Sleep(REPLACE_PAUSE_MS);
        }
    }
    // The copy stays only when all the bytes are in it; an end of the program
    // meanwhile leaves nothing behind.
    std::string temp;
    HANDLE file = CreateTempFile(folder.c_str(), temp);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = WriteAndFlush(file, bytes);
    if (ok) KeepTempFile(file);
    CloseHandle(file);
    // Another instance reading the file at its start holds it for a moment;
    // wait that out rather than lose the write.
    for (int attempt = 0; ok; ++attempt) {
        if (MoveFileExW(WidePath(temp).c_str(), widePath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) break;
        if (attempt == REPLACE_ATTEMPTS) ok = false;
        else Sleep(REPLACE_PAUSE_MS);
    }
    if (!ok) DeleteFileW(WidePath(temp).c_str());
    return ok;
}

void WriteSettings() {
    if (!ReplaceFileContents(SettingsFilePath, EncodeSettings(CurrentSettings())))
        ShowMessage("Error while saving configuration. Most likely, you are running Tolvane Edit from CD. "
                    "Please copy it to your hard disk.",
                    MB_ICONERROR | MB_OK);
}
