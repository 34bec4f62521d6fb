/*
 * Puts one program into the list of non-Steam games of a Steam account. addToSteamShortcuts runs
 * the whole path: it picks the account, loads the list into a tree of entries, looks for the
 * program in it, appends a new entry, turns the tree into bytes, parses those bytes again and
 * replaces the file. The helpers share one SteamAddResult whose status starts as Failed, so a step
 * that fails only fills in the error and returns. Nothing on disk is touched before replaceList.
 * The one piece of state that outlives a call is the rename function, which tests can swap.
 */
#include "launcher/steam/steam_shortcut.h"

#include <zlib.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "launcher/install/installation_record.h"
#include "launcher/platform/platform.h"
#include "launcher/steam/vdf_binary.h"
#include "launcher/steam/vdf_text.h"
#include "pc_port/platform/text.h"

namespace fs = std::filesystem;

namespace zibbet::launcher {

namespace {

// Steam's 64-bit identifiers of personal accounts start here; the account's
// folder is named by the difference.
constexpr unsigned long long kPersonalAccountBase = 76561197960265728ull;

// Unlike the other error texts here, which are fragments set into a longer sentence, this one is
// shown alone as a whole message, so it needs its capital and its full stop.
constexpr const char* kNoAccount =
    "Steam has no account on this computer yet. Start Steam and sign in once, "
    "close it, then press Add to Steam again.";

void plainRename(const fs::path& from, const fs::path& to, std::error_code& ec) { fs::rename(from, to, ec); }
// Never null: setSteamRenameForTest puts plainRename back when given null, so replaceList calls it
// unchecked.
SteamRenameFn g_rename = plainRename;

// Guards the strtoull and strtol calls below, which would themselves accept leading blanks and a
// sign. The empty string is refused, so a conversion has at least one digit to read.
bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool sameAscii(std::string_view a, std::string_view b) { return pcplat::ascii_lower(a) == pcplat::ascii_lower(b); }

// The cast matters: isspace is undefined for a negative char, which a byte of a UTF-8 name can be.
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Appends to the full file name and leaves the extension in place. The result lies in the same
// folder as the list, so the later rename has no need to cross file systems.
std::string withSuffix(const fs::path& p, std::string_view suffix) { return toUtf8(p) + std::string(suffix); }

// --- choosing the account -------------------------------------------------------------

const TextVdfNode* firstChild(const std::vector<TextVdfNode>& nodes, std::string_view key) {
    for (const TextVdfNode& n : nodes)
        if (sameAscii(n.key, key)) return &n;
    return nullptr;
}

// The account folder of a personal account key, or nothing: keys that are
// not all digits, at or below the base, or beyond 64 bits (strtoull would
// clamp them into an invented number) do not qualify.
std::optional<std::string> accountFolderName(const std::string& key) {
    if (!allDigits(key)) return std::nullopt;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good key.
    errno = 0;
    const unsigned long long id = std::strtoull(key.c_str(), nullptr, 10);
    if (errno == ERANGE || id <= kPersonalAccountBase) return std::nullopt;
    // For example, the key 76561197960278073 gives the folder name "12345".
    return std::to_string(id - kPersonalAccountBase);
}

// The account that signed in last, from config/loginusers.vdf.
std::optional<fs::path> mostRecentAccount(const fs::path& steam) {
    std::string text;
    std::vector<TextVdfNode> nodes;
    // A missing file and a syntax error end the same way, and findSteamShortcutsFile then falls
    // back to newestUserFolder.
    if (!readWholeFile(steam / "config" / "loginusers.vdf", text) || !parseTextVdf(text, nodes)) return std::nullopt;
    const TextVdfNode* users = firstChild(nodes, "users");
    if (!users || !users->isMap) return std::nullopt;
    for (const TextVdfNode& account : users->children) {
        if (!account.isMap) continue;
        const TextVdfNode* recent = firstChild(account.children, "MostRecent");
        if (!recent || recent->isMap || recent->value != "1") continue;
        const std::optional<std::string> name = accountFolderName(account.key);
        if (!name) continue;
        std::error_code ec;
        const fs::path folder = steam / "userdata" / *name;
        // An account can be listed without having a folder here. The loop then goes on to the next
        // one marked "1" and does not give up.
        if (fs::is_directory(folder, ec)) return folder;
    }
    return std::nullopt;
}

// Whole seconds on the file clock, whose starting point is not the Unix epoch, so the numbers are
// only good for comparing with each other. Changes within one second count as a tie.
std::optional<long long> modifiedSeconds(const fs::path& p) {
    std::error_code ec;
    const auto t = fs::last_write_time(p, ec);
    if (ec) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

// Without a usable list of accounts: the user folder whose localconfig.vdf
// (else the folder itself) changed last; ties keep the one listed first.
std::optional<fs::path> newestUserFolder(const fs::path& steam) {
    std::optional<fs::path> best;
    std::optional<long long> bestTime;
    std::error_code ec;
    for (fs::directory_iterator it(steam / "userdata", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        const std::string name = toUtf8(it->path().filename());
        // Only folders with a numeric name stand for accounts, and "0" is left out, just as
        // accountFolderName never yields it.
        if (!it->is_directory(typeEc) || !allDigits(name) || name == "0") continue;
        std::optional<long long> time = modifiedSeconds(it->path() / "config" / "localconfig.vdf");
        if (!time) time = modifiedSeconds(it->path());
        // The first candidate is taken even without a readable time. After that only a known,
        // strictly later time wins: with the times none, 100, 100, 250 the choice moves from the
        // first to the second, stays there on the tie, and ends at the fourth.
        if (!best || (time && (!bestTime || *time > *bestTime))) {
            best = it->path();
            bestTime = time;
        }
    }
    return best;
}

// --- the list -----------------------------------------------------------------------

struct ListState {
    std::vector<BinaryVdfEntry> top;
    bool existed = false; // the file was there and was read (also when empty)
};

bool loadList(const fs::path& file, ListState& list, SteamAddResult& r) {
    std::error_code ec;
    const bool exists = fs::exists(file, ec);
    std::string bytes;
    // An error from exists must not pass for "no file": the caller would then start an empty list
    // and put it in place of the real one.
    if (ec || (exists && !readWholeFile(file, bytes))) {
        r.error = "Steam's list of non-Steam games could not be read (" + toUtf8(file) + ")";
        return false;
    }
    if (!exists) return true;
    list.existed = true;
    // The parser would refuse zero bytes because the end byte is missing, so an empty file is
    // accepted here as an empty list.
    if (bytes.empty()) return true;
    std::string sentence;
    if (!parseBinaryVdf(bytes, list.top, sentence)) {
        r.error = "Steam's list of non-Steam games is in a form this launcher doesn't know (" + sentence + ")";
        return false;
    }
    return true;
}

// The last top-level map named "shortcuts"; a new one at the end without.
BinaryVdfEntry& gamesMap(std::vector<BinaryVdfEntry>& top) {
    // The returned reference points into `top` and is valid only until that vector grows or
    // shrinks.
    for (auto it = top.rbegin(); it != top.rend(); ++it)
        if (it->type == kVdfMap && sameAscii(it->name, "shortcuts")) return *it;
    top.push_back(BinaryVdfEntry{kVdfMap, "shortcuts", "", 0, "", {}});
    return top.back();
}

// A game's index as strtol reads it; names beyond its range read as its
// largest value, which never raises the next index.
long indexOf(const std::string& name) {
    // The limit is also compared by value because long can have 64 bits: "4294967296" then
    // converts without ERANGE and still has to read as 2147483647.
    errno = 0;
    const long v = std::strtol(name.c_str(), nullptr, 10);
    return (errno == ERANGE || v > 2147483647L) ? 2147483647L : v;
}

// Goes through the games: the next free index, and whether one of them
// starts this program already (filled into `r`).
bool findExisting(const BinaryVdfEntry& games, const std::string& key, long& nextIndex, SteamAddResult& r) {
    // The next index is one above the highest in use and gaps stay unfilled: games named "0" and
    // "3" give 4. It is complete only when the function returns false, since a match ends the loop
    // early.
    nextIndex = 0;
    for (const BinaryVdfEntry& game : games.children) {
        // The name counts before the type is checked, so a numeric name on an entry that is not a
        // map is not handed out again either.
        if (allDigits(game.name)) {
            const long n = indexOf(game.name);
            if (n < 2147483647L && n + 1 > nextIndex) nextIndex = n + 1;
        }
        if (game.type != kVdfMap) continue;
        const BinaryVdfEntry* exe = findBinaryVdfChild(game, "Exe");
        // `key` must come from shortcutExeKey too, so that quotes and outer blanks make no
        // difference between the two sides.
        if (!exe || exe->type != kVdfText || shortcutExeKey(exe->text) != key) continue;
        r.status = SteamAddStatus::AlreadyThere;
        if (const BinaryVdfEntry* name = findBinaryVdfChild(game, "AppName"); name && name->type == kVdfText)
            r.existingName = name->text;
        const BinaryVdfEntry* vr = findBinaryVdfChild(game, "OpenVR");
        // A missing "OpenVR", or one of another type, counts as off.
        r.existingOpenVr = vr && vr->type == kVdfInt32 && vr->number != 0;
        return true;
    }
    return false;
}

BinaryVdfEntry textEntry(const char* name, std::string value) {
    return BinaryVdfEntry{kVdfText, name, std::move(value), 0, "", {}};
}
BinaryVdfEntry numberEntry(const char* name, int32_t value) {
    return BinaryVdfEntry{kVdfInt32, name, "", value, "", {}};
}

BinaryVdfEntry newGame(const SteamShortcut& s, long index) {
    // This exact text goes both into "Exe" and into the id computed from it. If the two differed,
    // the id would no longer match the entry.
    const std::string exe = steamExeText(s.exePath);
    BinaryVdfEntry game{kVdfMap, std::to_string(index), "", 0, "", {}};
    // The id has bit 31 set, so as an int32_t it is always negative: 0x80000001 is stored as
    // -2147483647. The bits are the same when written out.
    game.children = {
        numberEntry("appid", static_cast<int32_t>(steamShortcutAppId(exe, s.appName))),
        textEntry("AppName", s.appName),
        textEntry("Exe", exe),
        textEntry("StartDir", steamStartDirText(s.exePath)),
        textEntry("icon", ""),
        textEntry("ShortcutPath", ""),
        textEntry("LaunchOptions", s.launchOptions),
        numberEntry("IsHidden", 0),
        numberEntry("AllowDesktopConfig", 1),
        numberEntry("AllowOverlay", 1),
        numberEntry("OpenVR", s.openVr ? 1 : 0),
        numberEntry("Devkit", 0),
        textEntry("DevkitGameID", ""),
        numberEntry("DevkitOverrideAppID", 0),
        numberEntry("LastPlayTime", 0),
        textEntry("FlatpakAppID", ""),
        textEntry("sortas", ""),
        BinaryVdfEntry{kVdfMap, "tags", "", 0, "", {}},
    };
    return game;
}

bool writeNewFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so a full disk may show only here. The state is therefore
    // checked after the close.
    out.close();
    return !out.fail();
}

// Backup, new file, rename: the list itself changes only by the rename.
bool replaceList(const fs::path& file, const std::string& bytes, bool keepBackup, SteamAddResult& r) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec); // a failure shows when the file is written
    // Without a list file there is nothing to copy, and copy_file would fail. An earlier backup is
    // overwritten, so the copy holds the list as it was before the latest replacement attempt.
    if (keepBackup) {
        fs::copy_file(file, pathFromUtf8(withSuffix(file, kSteamBackupSuffix)), fs::copy_options::overwrite_existing,
                      ec);
        if (ec) {
            r.error = "could not keep a copy of Steam's list (" + ec.message() + ")";
            return false;
        }
    }
    const fs::path fresh = pathFromUtf8(withSuffix(file, kSteamNewSuffix));
    // The bytes go to a separate file first, so a write that breaks off leaves the real list whole
    // and only the partial file has to be removed.
    if (!writeNewFile(fresh, bytes)) {
        fs::remove(fresh, ec);
        r.error = "could not write " + toUtf8(fresh);
        return false;
    }
    // A separate error code, because the remove below overwrites `ec` and the message has to name
    // the rename's failure.
    std::error_code renameEc;
    g_rename(fresh, file, renameEc);
    if (renameEc) {
        fs::remove(fresh, ec);
        r.error = "could not replace Steam's list (" + renameEc.message() + ")";
        return false;
    }
    return true;
}

} // namespace

fs::path findSteamFolder() {
    const char* home = std::getenv("HOME");
    // The empty path returned here is what addToSteamShortcuts reports as NoSteamFolder.
    if (!home || !*home) return {};
    for (const char* rel : {".steam/steam", ".local/share/Steam"}) {
        std::error_code ec;
        const fs::path p = pathFromUtf8(home) / rel;
        if (fs::is_directory(p, ec)) return p;
    }
    return {};
}

bool isSteamRunning() {
    std::error_code ec;
    fs::directory_iterator it("/proc", ec), end;
    if (ec) return true;
    for (; !ec && it != end; it.increment(ec)) {
        if (!allDigits(toUtf8(it->path().filename()))) continue;
        std::string comm;
        // A process can end between the listing and this read, so an unreadable entry is skipped
        // and does not count as an error.
        if (!readWholeFile(it->path() / "comm", comm)) continue;
        while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\r')) comm.pop_back();
        // The whole name must match, so a helper process whose name merely begins with "steam"
        // does not count.
        if (comm == "steam") return true;
    }
    return bool(ec); // a walk that broke off could have missed Steam
}

bool askRunningSteamToAdd(const fs::path&, std::string&) { return false; }

bool readWholeFile(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Reads until the end of the stream and does not ask for the size first, since files under
    // /proc, which isSteamRunning reads through this, report a size of zero.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool findSteamShortcutsFile(const fs::path& steamFolder, fs::path& shortcutsFile, std::string& error) {
    std::optional<fs::path> account = mostRecentAccount(steamFolder);
    if (!account) account = newestUserFolder(steamFolder);
    if (!account) {
        error = kNoAccount;
        return false;
    }
    // Only the path is formed. The file may not exist yet, which loadList treats as an empty list.
    shortcutsFile = *account / "config" / "shortcuts.vdf";
    return true;
}

std::string quotedWindowsPath(const fs::path& path) {
    std::string text = toUtf8(path);
    for (char& c : text)
        if (c == '/') c = '\\';
    text.insert(text.begin(), '"');
    text += '"';
    return text;
}

std::string steamStartDir(const fs::path& path) {
    std::string folder = toUtf8(path.parent_path());
    for (char& c : folder)
        if (c == '/') c = '\\';
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

std::string steamExeText(const fs::path& path) {
    // Built by appending: the same text through operator+ trips a false
    // overlap warning of the optimiser.
    std::string text = "\"";
    text += toUtf8(path);
    text += '"';
    return text;
}

std::string steamStartDirText(const fs::path& path) {
    std::string folder = toUtf8(path.parent_path());
    // The folder of a program directly under the root is already "/" and must not become "//".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string shortcutExeKey(std::string_view text) {
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    // Runs after the blanks are gone, since a blank behind the closing quote would hide the pair.
    // Blanks inside the quotes stay, being part of the path. The size check keeps a lone quote
    // from counting as both ends.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return pathKey(pathFromUtf8(text));
}

uint32_t steamShortcutAppId(std::string_view quotedExe, std::string_view appName) {
    // Passing the running value on makes the two calls equal to one CRC over the joined texts,
    // without building the joined string. A CRC of 0x12345678 ends as 0x92345678.
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(quotedExe.data()), uInt(quotedExe.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(appName.data()), uInt(appName.size()));
    return uint32_t(crc) | 0x80000000u;
}

SteamAddResult addToSteamShortcuts(const fs::path& steamFolder, bool steamRunning, const SteamShortcut& shortcut) {
    SteamAddResult r;
    std::error_code ec;
    if (steamFolder.empty() || !fs::is_directory(steamFolder, ec)) {
        r.status = SteamAddStatus::NoSteamFolder;
        return r;
    }
    if (!findSteamShortcutsFile(steamFolder, r.shortcutsFile, r.error)) {
        r.status = SteamAddStatus::NoAccount;
        return r;
    }
    ListState list;
    if (!loadList(r.shortcutsFile, list, r)) return r;
    BinaryVdfEntry& games = gamesMap(list.top);
    long nextIndex = 0;
    // The search comes before the check for a running Steam, because it writes nothing: a program
    // already in the list is reported as such even while Steam runs.
    if (findExisting(games, shortcutExeKey(steamExeText(shortcut.exePath)), nextIndex, r)) return r;
    if (steamRunning) {
        r.status = SteamAddStatus::SteamRunning;
        return r;
    }
    games.children.push_back(newGame(shortcut, nextIndex));
    const std::string bytes = binaryVdfBytes(list.top);
    std::vector<BinaryVdfEntry> scratch;
    std::string sentence;
    // Parses the bytes about to be written, so a list the reader would refuse never reaches the
    // disk. Only success is checked; the parsed copy is dropped.
    if (!parseBinaryVdf(bytes, scratch, sentence)) {
        r.error = "the new list did not read back (" + sentence + ")";
        return r;
    }
    if (!replaceList(r.shortcutsFile, bytes, list.existed, r)) return r;
    r.status = SteamAddStatus::Added;
    return r;
}

// The setting holds for the whole program until changed, so a test has to pass null to restore the
// normal rename.
void setSteamRenameForTest(SteamRenameFn fn) { g_rename = fn ? fn : plainRename; }

} // namespace zibbet::launcher
