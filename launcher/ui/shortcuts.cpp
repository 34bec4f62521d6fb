/*
 * Builds desktop entries that open an installation's launcher, saves them, reads them back, and
 * decides when to offer them. Each entry carries the launcher's path in a key of its own, and that
 * line, not Exec, is how an existing shortcut is later matched to an installation. Every offer and
 * every write takes its places from ourShortcutPaths, where an empty path means there is no such
 * place. The user's answer is stored beside the launcher and steers the later offers.
 */
#include "launcher/ui/shortcuts.h"

#include "launcher/install/installation_record.h"
#include "launcher/platform/desktop.h"
#include "launcher/platform/platform.h"
#include "launcher/update/launcher_conf.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace zibbet::launcher {
namespace fs = std::filesystem;

namespace {

// The "=" belongs to the key, so cutting off this prefix leaves exactly the stored path.
constexpr const char* kLauncherKey = "X-Project-Brimwater-2-Launcher=";

// A line break in a path would end its line in the entry and begin another key. The bytes are read
// as unsigned so that UTF-8 bytes of 128 and above are not taken for negative numbers and refused.
bool hasControlByte(std::string_view text) {
    for (unsigned char c : text)
        if (c < 32 || c == 127) return true;
    return false;
}

// The Exec value: the path quoted, with '"', '$', '\' and '`' escaped inside
// the quotes; then the desktop-entry level, where '\' doubles and '%' is a
// field code.
std::string execValue(std::string_view launcher) {
    // Two passes in this order: /a$b%c first becomes "/a\$b%c" with its quotes, then "/a\\$b%%c".
    // A backslash in the path therefore ends up as four.
    std::string quoted = "\"";
    for (char c : launcher) {
        if (c == '"' || c == '$' || c == '\\' || c == '`') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string out;
    for (char c : quoted) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '%')
            out += "%%";
        else
            out += c;
    }
    return out;
}

// Each backslash escape replaced by the escaped byte.
std::string unescaped(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // The byte after a backslash is taken as it is, so \n gives n and not a line break. A lone
        // backslash at the very end has nothing to escape and is kept.
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        out += value[i];
    }
    return out;
}

// The text goes to a .part file in the same folder and is then renamed over the target, so a
// failed write leaves an existing entry as it was. On false, ec holds the reason.
bool writeThroughTemporary(const fs::path& file, const std::string& text, bool executable, std::error_code& ec) {
    const fs::path part = file.string() + ".part";
    std::error_code ignore;
    // Cleared so that an older error is not reported for this file; if the stream fails without
    // setting errno, EIO stands in.
    errno = 0;
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (out) {
        out << text;
        // Closing flushes the buffer, so the test below covers a failed open, write and flush
        // alike.
        out.close();
    }
    if (!out) {
        ec = std::error_code(errno ? errno : EIO, std::generic_category());
        fs::remove(part, ignore);
        return false;
    }
    // Set before the rename, so the entry is already executable when it appears under its own
    // name. A failure here is ignored and the entry is still saved.
    if (executable)
        fs::permissions(part, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add, ignore);
    fs::rename(part, file, ec);
    if (ec) fs::remove(part, ignore);
    return !ec;
}

} // namespace

bool shortcutFolders(fs::path& desktopFolder, fs::path& startMenuFolder) {
    desktopFolder.clear();
    startMenuFolder.clear();
    const char* v = std::getenv("SAPPHEL_LAUNCHER_TEST_SHORTCUTS");
    // A test run without the setting gets true and two empty folders, so it puts no shortcut on
    // the user's own desktop or menu.
    if (!v || !*v) return isTestRun();
    const std::string_view value(v);
    if (value == "home") return true;
    // "/d|/m" gives the desktop /d and the menu /m. Without a bar, find returns npos, the first
    // substr takes the whole value and the menu folder stays empty.
    const size_t bar = value.find('|');
    desktopFolder = pathFromUtf8(value.substr(0, bar));
    if (bar != std::string_view::npos) startMenuFolder = pathFromUtf8(value.substr(bar + 1));
    return true;
}

ShortcutPaths ourShortcutPaths() {
    fs::path desktop, menu;
    if (!shortcutFolders(desktop, menu)) {
        desktop = knownFolder(KnownFolder::Desktop);
        menu = knownFolder(KnownFolder::Programs);
    }
    ShortcutPaths paths;
    // An empty folder must not be joined with the file name: the result would be a relative path
    // in the current directory.
    if (!desktop.empty()) paths.desktop = desktop / kShortcutFileName;
    if (!menu.empty()) paths.startMenu = menu / kShortcutFileName;
    return paths;
}

std::vector<ShortcutChoice> shortcutChoices() {
    const ShortcutPaths paths = ourShortcutPaths();
    std::vector<ShortcutChoice> boxes;
    if (!paths.desktop.empty()) boxes.push_back({"Add a desktop shortcut", true, kDesktopShortcut});
    if (!paths.startMenu.empty()) boxes.push_back({"Add to the Start menu", true, kStartMenuShortcut});
    return boxes;
}

bool writeShortcutFile(const fs::path& linkPath, const fs::path& target, bool isDesktop, std::string& error) {
    const fs::path folder = linkPath.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec); // a failure shows when the file is written
    const std::string text = desktopEntryText(target, {});
    // Checked before the file is touched, so a path that cannot be written down leaves an existing
    // shortcut alone.
    if (text.empty()) {
        error = "The shortcut couldn't be saved in " + toUtf8(folder) +
                " (the launcher's path holds a character a desktop entry can't carry).";
        return false;
    }
    if (!writeThroughTemporary(linkPath, text, isDesktop, ec)) {
        error = "The shortcut couldn't be saved in " + toUtf8(folder) + " (" + ec.message() + ").";
        return false;
    }
    return true;
}

fs::path readShortcutTarget(const fs::path& linkPath) {
    std::error_code ec;
    if (!fs::is_regular_file(linkPath, ec)) return {};
    return desktopEntryLauncher(linkPath);
}

bool sameShortcutTarget(const fs::path& a, const fs::path& b) {
    // readShortcutTarget returns an empty path for a file that isn't ours, and that must not count
    // as a match.
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    // Compares the files themselves, so two spellings or a link to one program match. It fails
    // when a file is missing, and the path keys decide then.
    if (fs::equivalent(a, b, ec) && !ec) return true;
    return pathKey(a) == pathKey(b);
}

// A shortcut that opens another installation's launcher doesn't count.
bool hasOurShortcut(const fs::path& launcher) {
    const ShortcutPaths paths = ourShortcutPaths();
    for (const fs::path& p : {paths.desktop, paths.startMenu})
        if (!p.empty() && sameShortcutTarget(readShortcutTarget(p), launcher)) return true;
    return false;
}

std::string makeChosenShortcuts(const fs::path& launcher, const std::vector<ShortcutChoice>& choices) {
    const ShortcutPaths paths = ourShortcutPaths();
    std::string problems;
    bool anyTicked = false;
    for (const ShortcutChoice& choice : choices) {
        if (!choice.ticked) continue;
        // Set before the write, as the stored answer is what the user chose: "added" is kept even
        // if a shortcut then fails.
        anyTicked = true;
        const fs::path& path = choice.id == kDesktopShortcut ? paths.desktop : paths.startMenu;
        if (path.empty()) continue;
        std::string error;
        if (writeShortcutFile(path, launcher, choice.id == kDesktopShortcut, error)) {
            printLine("shortcut: made " + toUtf8(path));
        } else {
            printLine("shortcut: not made: " + error);
            problems += (problems.empty() ? "" : "\n") + error;
        }
    }
    // Failing to store the answer is only printed; it is not among the returned problems.
    if (!writeLauncherSetting(launcher.parent_path(), kShortcutsKey, anyTicked ? "added" : "declined"))
        printLine("shortcut: the answer couldn't be saved in launcher.conf");
    return problems;
}

bool offerShortcutsFirstRun(const fs::path& launcher) {
    // Any stored answer, "added" or "declined", ends the question for first starts.
    if (shortcutChoices().empty() || !readLauncherSetting(launcher.parent_path(), kShortcutsKey).empty()) return false;
    return !hasOurShortcut(launcher);
}

bool offerShortcutsAfterUpdate(const fs::path& launcher) {
    // Only "declined" blocks the offer here, so a user who once said yes and no longer has the
    // shortcut is asked again.
    if (shortcutChoices().empty() || readLauncherSetting(launcher.parent_path(), kShortcutsKey) == "declined")
        return false;
    return !hasOurShortcut(launcher);
}

std::string desktopEntryText(const fs::path& launcher, const fs::path& icon) {
    const std::string target = toUtf8(launcher), iconText = toUtf8(icon);
    if (target.empty() || hasControlByte(target) || hasControlByte(iconText)) return {};
    std::string text =
        "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Project Brimwater 2\n"
        "Comment=Play Project Brimwater 2: Zibbet 2 in VR\n";
    // Exec alone needs quoting and field-code escaping; the other path lines need only their
    // backslashes escaped.
    text += "Exec=" + execValue(target) + "\n";
    text += "Path=" + escapeBackslashes(toUtf8(launcher.parent_path())) + "\n";
    if (!iconText.empty()) text += "Icon=" + escapeBackslashes(iconText) + "\n";
    text += "TryExec=" + escapeBackslashes(target) + "\n";
    text += "Terminal=false\nCategories=Game;\n";
    // Holds the bare path, so desktopEntryLauncher undoes one level of escaping and need not parse
    // Exec.
    text += std::string(kLauncherKey) + escapeBackslashes(target) + "\n";
    return text;
}

fs::path desktopEntryLauncher(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // rfind with position 0 tests only the start of the line. The first matching line wins,
        // and a file that can't be opened yields no lines and so an empty path.
        if (line.rfind(kLauncherKey, 0) == 0) return pathFromUtf8(unescaped(line.substr(std::strlen(kLauncherKey))));
    }
    return {};
}

fs::path xdgDesktopFolder(const fs::path& userDirsFile, const fs::path& home) {
    return xdgUserDir(userDirsFile, home, "XDG_DESKTOP_DIR");
}

} // namespace zibbet::launcher
