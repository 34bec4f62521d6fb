/*
 * Searches a list of folders for a copy of the game and reads game ids out of disc images.
 * discSearchRoots builds the ordered list of places, and findDiscCopy takes them through a single
 * Walk, whose deadline, stop flag and kept copies are shared by all the roots. Within a root,
 * control goes from walkRoot to listFolder, visitEntry and visitFile, which judges a file by name
 * and size before peekGameId opens it. A copy with the supported id ends the search at once, while
 * a Europe copy or a GCZ is only kept and used if nothing better turns up. Folders and entries
 * that cannot be read count as holding nothing.
 */
#include "launcher/disc/disc_search.h"

#include "launcher/platform/desktop.h"
#include "launcher/platform/platform.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace zibbet::launcher {
namespace fs = std::filesystem;
namespace {

using Clock = std::chrono::steady_clock;

// What a path is to the search. Links are never followed (a link to a folder
// could lead anywhere, back up the tree included), and only regular files
// count as files: a FIFO or a device named like an image would block or
// never end when read.
enum class Kind { Skip, Folder, File };

// One query gives both what the path is (links not followed) and its size.
struct Status {
    Kind kind = Kind::Skip;
    std::uint64_t size = 0;
};

// Uses lstat so that a link is reported as a link and ends up as Skip. A failed query gives the
// default Status, so an entry that vanished since it was listed is passed over in the same way.
Status statusOf(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    if (S_ISDIR(st.st_mode)) return {Kind::Folder, 0};
    if (S_ISREG(st.st_mode)) return {Kind::File, std::uint64_t(st.st_size)};
    return {};
}

Kind queryKind(const fs::path& path) { return statusOf(path).kind; }

// Changes only the bytes A to Z, whatever the locale, so the bytes of multi-byte UTF-8 characters
// stay intact.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Folders no copy of the game is kept in, and that can be huge.
bool isSystemFolderName(std::string_view lowerName) {
    static constexpr std::array<std::string_view, 8> kNames = {
        "windows",  "appdata",  "program files", "program files (x86)", "programdata", "system volume information",
        "recovery", "perflogs",
    };
    return std::find(kNames.begin(), kNames.end(), lowerName) != kNames.end();
}

// The name is tested first because that costs no file system query. The depth counts the folder
// being listed as one level: at depth 2 a subfolder is entered and queued with 1, and at depth 1
// none is.
bool entersFolder(std::string_view name, std::int32_t depth, const fs::path& folder) {
    if (depth <= 1 || name.empty() || name.front() == '.' || name.front() == '$') return false;
    if (isSystemFolderName(lowerAscii(name))) return false;
    return queryKind(folder) == Kind::Folder;
}

enum class FileKind { None, Image, GczByName };

// The extension as the path type defines it: from the last "." of a name
// that does not begin with it.
std::string_view extensionOf(std::string_view name) {
    // "game.iso" gives ".iso" and "game.v2.rvz" gives ".rvz", while ".iso" gives nothing because
    // its only dot is at position 0. The name ".." needs its own test, as its last dot is at
    // position 1.
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name == "..") return {};
    return name.substr(dot);
}

// Goes by the name alone; no file is opened here. A GCZ is never peeked for an id, so its name has
// to carry both "zibbet" and a "2", in any case and at any position: "Zibbet_2.gcz" is accepted,
// "zibbet.gcz" is not.
FileKind fileKindOf(std::string_view name) {
    std::string ext = lowerAscii(extensionOf(name));
    if (ext == ".iso" || ext == ".gcm" || ext == ".wia" || ext == ".rvz" || ext == ".ciso") return FileKind::Image;
    if (ext == ".gcz") {
        std::string lower = lowerAscii(name);
        if (lower.find("zibbet") != std::string::npos && lower.find('2') != std::string::npos)
            return FileKind::GczByName;
    }
    return FileKind::None;
}

// The copies kept while the walk looks for the supported disc.
struct KeptCopies {
    // Each slot is filled once, by the first match, so the order of the roots decides between
    // equals.
    std::optional<DiscCandidate> europe;
    std::optional<DiscCandidate> gcz;
};

// How one walk goes on after an entry.
enum class Step { Next, Found, End };

class Walk {
public:
    // The deadline is fixed here, so the budget covers all the roots together and not each one.
    // `stop` may be null; otherwise it is not owned and has to outlive the walk.
    Walk(int budgetMs, const std::atomic<bool>* stop)
        : deadline_(Clock::now() + std::chrono::milliseconds(budgetMs)), stop_(stop) {}

    // Walks one root; Found with `out` set, End when the search is over.
    Step walkRoot(const SearchRoot& root, DiscCandidate& out) {
        // A root that is missing or is no folder answers Next, not End, so the roots after it
        // still get their turn.
        if (queryKind(root.path) != Kind::Folder) return Step::Next;
        // Replaces what the previous root left in the queue. Subfolders are appended at the end,
        // which gives the breadth-first order: for a root with depth 2 holding A and B, the root
        // is listed completely, then A and B, each with depth 1.
        queue_.assign(1, {root.path, root.depth});
        // The size is read again on each pass because listFolder can append. Appending may also
        // move the elements, so a reference into the queue could not be held across that call.
        for (size_t i = 0; i < queue_.size(); ++i) {
            // Copies: the queue grows while it is walked.
            fs::path folder = queue_[i].first;
            std::int32_t depth = queue_[i].second;
            Step step = listFolder(folder, depth, root, out);
            if (step != Step::Next) return step;
        }
        return Step::Next;
    }

    // What the walk kept, in the order of preference.
    bool bestKept(DiscCandidate& out) const {
        // The Europe copy goes first because its id was read from the image, while a GCZ is known
        // only by its name.
        if (kept_.europe) {
            out = *kept_.europe;
            return true;
        }
        if (kept_.gcz) {
            out = *kept_.gcz;
            return true;
        }
        return false;
    }

private:
    bool overdue() const { return (stop_ && stop_->load()) || Clock::now() >= deadline_; }

    Step listFolder(const fs::path& folder, std::int32_t depth, const SearchRoot& root, DiscCandidate& out) {
        std::error_code ec;
        // The error_code forms keep a failure from throwing. A folder that cannot be opened is
        // skipped, and an error while advancing ends the listing of this folder only; both return
        // Next.
        fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            if (overdue()) return Step::End;
            Step step = visitEntry(*it, depth, root, out);
            if (step != Step::Next) return step;
        }
        return Step::Next;
    }

    // The kind and the size come from the same query, so the size tested in visitFile belongs to
    // what was seen as a regular file here.
    Step visitEntry(const fs::directory_entry& entry, std::int32_t depth, const SearchRoot& root, DiscCandidate& out) {
        const fs::path& path = entry.path();
        Status status = statusOf(path);
        if (status.kind == Kind::Skip) return Step::Next;
        std::string name = toUtf8(path.filename());
        if (status.kind == Kind::Folder) {
            if (entersFolder(name, depth, path)) queue_.emplace_back(path, depth - 1);
            return Step::Next;
        }
        return visitFile(path, name, status.size, root, out);
    }

    Step visitFile(const fs::path& path, const std::string& name, std::uint64_t size, const SearchRoot& root,
                   DiscCandidate& out) {
        FileKind kind = fileKindOf(name);
        // The cheap tests come first, so a small file or one with another extension is never
        // opened.
        if (kind == FileKind::None || size < kMinimumCopySize) return Step::Next;
        // Asks again just before the file is used, because the path may have come to name
        // something else since visitEntry looked.
        if (queryKind(path) != Kind::File) return Step::Next;
        if (kind == FileKind::GczByName) {
            // The empty id marks a copy accepted by name; discSearchReport relies on it for its
            // wording.
            if (!kept_.gcz) kept_.gcz = DiscCandidate{path, root.label, ""};
            return Step::Next;
        }
        // An image without a readable id gives an empty string, which matches neither disc and is
        // passed over.
        std::string id = peekGameId(path);
        if (id == kSupportedDiscId) {
            out = DiscCandidate{path, root.label, id};
            return Step::Found;
        }
        if (id == kEuropeDiscId && !kept_.europe) kept_.europe = DiscCandidate{path, root.label, id};
        return Step::Next;
    }

    Clock::time_point deadline_;
    const std::atomic<bool>* stop_;
    std::vector<std::pair<fs::path, std::int32_t>> queue_;
    KeptCopies kept_;
};

std::vector<SearchRoot> testRoots(std::string_view list) {
    std::vector<SearchRoot> roots;
    size_t start = 0;
    // The bound is inclusive so that the last piece ends the loop normally. For "a||b" the start
    // goes 0, 2, 3 and then 5, past the size of 4; the empty piece at 2 is dropped.
    while (start <= list.size()) {
        size_t bar = list.find('|', start);
        if (bar == std::string_view::npos) bar = list.size();
        std::string_view piece = list.substr(start, bar - start);
        if (!piece.empty()) {
            fs::path p = pathFromUtf8(piece);
            roots.push_back({p, 2, toUtf8(p.filename())});
        }
        start = bar + 1;
    }
    return roots;
}

// The environment comes first, then the account database. An empty result makes driveRoots leave
// out both media folders and look in /mnt alone.
std::string userName() {
    if (const char* v = std::getenv("USER"); v && *v) return v;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return pw->pw_name;
    return {};
}

// The folders the desktop mounts drives in: every folder directly below
// /media/<user>, /run/media/<user> and /mnt, in the order of their names.
std::vector<SearchRoot> driveRoots() {
    std::vector<fs::path> parents;
    if (std::string user = userName(); !user.empty()) {
        parents.push_back(fs::path("/media") / user);
        parents.push_back(fs::path("/run/media") / user);
    }
    parents.push_back("/mnt");
    std::vector<SearchRoot> roots;
    for (const fs::path& parent : parents) {
        std::vector<fs::path> mounts;
        std::error_code ec;
        fs::directory_iterator it(parent, fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec))
            if (queryKind(it->path()) == Kind::Folder) mounts.push_back(it->path());
        // Directory iteration has no defined order, so without the sort the drive searched first
        // could differ between runs.
        std::sort(mounts.begin(), mounts.end());
        for (const fs::path& m : mounts) roots.push_back({m, 2, "drive " + toUtf8(m.filename())});
    }
    return roots;
}

} // namespace

std::vector<SearchRoot> discSearchRoots(const fs::path& launcherFolder) {
    // A variable that is set but empty counts as not set.
    if (const char* test = std::getenv("SAPPHEL_LAUNCHER_TEST_DISC_ROOTS"); test && *test) return testRoots(test);
    std::vector<SearchRoot> roots;
    const std::pair<KnownFolder, const char*> known[] = {
        {KnownFolder::Downloads, "Downloads"},
        {KnownFolder::Desktop, "the Desktop"},
        {KnownFolder::Documents, "Documents"},
    };
    // An empty path means the system has no such folder, and the place is left out.
    for (const auto& [which, label] : known)
        if (fs::path p = knownFolder(which); !p.empty()) roots.push_back({p, 2, label});
    if (!launcherFolder.empty()) {
        // Depth 1 keeps the search out of the subfolders of both places. They may overlap with the
        // roots above, for example with the launcher in Downloads; the copy then carries the label
        // of the root that reached it first.
        roots.push_back({launcherFolder, 1, "the launcher's folder"});
        roots.push_back({launcherFolder.parent_path(), 1, "the folder above the launcher"});
    }
    for (SearchRoot& drive : driveRoots()) roots.push_back(std::move(drive));
    return roots;
}

bool findDiscCopy(const std::vector<SearchRoot>& roots, int budgetMs, const std::atomic<bool>* stop,
                  DiscCandidate& out) {
    // One Walk serves all the roots, so a supported disc in a later root still beats a Europe copy
    // from an earlier one. Running out of time only breaks the loop, and whatever was kept by then
    // is still returned.
    Walk walk(budgetMs, stop);
    for (const SearchRoot& root : roots) {
        Step step = walk.walkRoot(root, out);
        if (step == Step::Found) return true;
        if (step == Step::End) break;
    }
    return walk.bestKept(out);
}

std::string discSearchReport(bool found, const DiscCandidate& candidate, long elapsedMs) {
    // Only text of bounded length goes through this buffer. The longer line needs at most 54 bytes
    // with a 20-character number and the terminator; the label, which can have any length, is
    // joined as a string.
    char line[64];
    if (!found) {
        std::snprintf(line, sizeof line, "disc search: nothing found (%ld ms)\n", elapsedMs);
        return line;
    }
    std::snprintf(line, sizeof line, " (%ld ms)\n", elapsedMs);
    std::string what = candidate.gameId.empty() ? "a GCZ named Zibbet 2" : candidate.gameId;
    return "disc search: " + what + " found in " + candidate.where + line;
}

std::string peekGameId(const fs::path& image) {
    // Opened without waiting, and read only when it is a regular file.
    int fd = ::open(image.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    std::string id;
    struct stat st {};
    char magic[4];
    // The type is checked on the open descriptor, not on the path, so the check holds for the very
    // file that is read.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::pread(fd, magic, 4, 0) == 4) {
        // A plain image has its id at the start. The other formats are recognised by their first
        // four bytes and not by the extension, so an RVZ named .iso is still read at the right
        // place.
        off_t at = 0;
        if ((std::memcmp(magic, "WIA\x01", 4) == 0) || (std::memcmp(magic, "RVZ\x01", 4) == 0))
            at = 0x58;
        else if (std::memcmp(magic, "CISO", 4) == 0)
            at = 0x8000;
        char bytes[6];
        // A short read or any byte that is not a letter or digit leaves the id empty. The cast
        // matters because isalnum is undefined for negative values, which a plain char can hold.
        if (::pread(fd, bytes, 6, at) == 6 &&
            std::all_of(bytes, bytes + 6, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
            id.assign(bytes, 6);
    }
    ::close(fd);
    return id;
}

} // namespace zibbet::launcher
