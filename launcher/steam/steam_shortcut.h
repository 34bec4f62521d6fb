// The launcher as a non-Steam game in the Steam account's list: finding
// Steam's folder, telling whether Steam runs, choosing the account, knowing an
// entry that is there already, and replacing the list safely (a backup copy,
// a new file under a temporary name, a read-back, a rename over the old one).
// Steam keeps the list in memory while it runs and writes it when it closes,
// so the list is never written while it runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zibbet::launcher {

struct SteamShortcut {
    std::string appName; // UTF-8, shown in Steam ("AppName")
    std::filesystem::path exePath;
    std::string launchOptions;
    bool openVr = false; // also in the headset's library
};

enum class SteamAddStatus : int32_t {
    Added = 0,
    AlreadyThere = 1,  // an entry for the same program exists; nothing written
    SteamRunning = 2,  // no entry yet, but Steam runs; nothing written
    NoSteamFolder = 3, // the given folder is empty or not a folder
    NoAccount = 4,
    Failed = 5, // `error` says why; the list is as it was
};

struct SteamAddResult {
    SteamAddStatus status = SteamAddStatus::Failed;
    std::string error;
    std::string existingName; // with AlreadyThere: the entry's "AppName"
    bool existingOpenVr = false;
    std::filesystem::path shortcutsFile; // once an account was chosen
};

inline constexpr std::string_view kSteamBackupSuffix = ".before-project-brimwater-2";
inline constexpr std::string_view kSteamNewSuffix = ".project-brimwater-2-new";

// The first existing of ~/.steam/steam and ~/.local/share/Steam, or empty.
std::filesystem::path findSteamFolder();
// True while a process named "steam" runs, and when the processes cannot be
// listed (a list written under a running Steam would be lost).
bool isSteamRunning();
// Asking a running Steam to add the program itself: there is no such way
// here, so the answer is always false and `text` is left alone.
bool askRunningSteamToAdd(const std::filesystem::path& exePath, std::string& text);
bool readWholeFile(const std::filesystem::path& path, std::string& bytes);
// The chosen account's list file; on false `error` holds the no-account
// sentence.
bool findSteamShortcutsFile(const std::filesystem::path& steamFolder, std::filesystem::path& shortcutsFile,
                            std::string& error);

// The Windows forms of the program's fields: "\"C:\\Games\\Brim\\x.exe\"" and
// "C:\\Games\\Brim\\".
std::string quotedWindowsPath(const std::filesystem::path& path);
std::string steamStartDir(const std::filesystem::path& path);
// The forms this system writes: the path between double quotes, and its
// folder with one trailing "/".
std::string steamExeText(const std::filesystem::path& path);
std::string steamStartDirText(const std::filesystem::path& path);
// The comparison key of an "Exe" text: outer blanks and one pair of quotes
// dropped, then the path's own key (Linux names keep their case, and "\" is
// an ordinary character in them).
std::string shortcutExeKey(std::string_view text);
// CRC-32 of the quoted program path followed by the name, with bit 31 set.
uint32_t steamShortcutAppId(std::string_view quotedExe, std::string_view appName);

SteamAddResult addToSteamShortcuts(const std::filesystem::path& steamFolder, bool steamRunning,
                                   const SteamShortcut& shortcut);

// Tests provoke a failed rename through this; it is std::filesystem::rename
// otherwise.
using SteamRenameFn = void (*)(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);
void setSteamRenameForTest(SteamRenameFn fn);

} // namespace zibbet::launcher
