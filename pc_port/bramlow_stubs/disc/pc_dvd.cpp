#include "pc_port/bramlow_stubs/disc/pc_dvd.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/hooks/vr_render.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/platform/paths.h"
#include "pc_port/platform/platform.h"
#include "pc_port/platform/text.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kRoot = "assets";

using HostFile = std::unique_ptr<std::filebuf>;

struct ListedEntry {
    std::string name; // UTF-8
    bool is_dir;
};

struct Listing {
    std::vector<ListedEntry> entries;
    uint32_t pos = 0;
};

// Everything below is guarded by g_mutex.
std::mutex g_mutex;
std::vector<std::string> g_entries;                 // entry number -> host path
std::unordered_map<std::string, int> g_entry_index; // host path -> entry number
std::unordered_map<const pc_dvd_file_record*, HostFile> g_files;
std::unordered_map<const pc_dvd_dir_record*, Listing> g_listings;
std::unordered_map<const pc_dvd_dir_record*, std::string> g_kept_names;

const pc_dvd_disc_id g_disc_id = {{'K', 'R', 'W', 'P'}, {'5', 'Q'}, {}};

using pcplat::ascii_lower;
using pcplat::path_from_utf8;
using pcplat::utf8_of;

// The disc path cut into its components: separators unified, everything
// before the last "//" dropped, empty and "." components skipped, and ".."
// stepping back one component, never above the root (the disc root has no
// parent, so nothing outside the install folder can be named).
std::vector<std::string> disc_components(const char* disc_path) {
    std::string p = disc_path ? disc_path : "";
    std::replace(p.begin(), p.end(), '\\', '/');
    if (size_t cut = p.rfind("//"); cut != std::string::npos) p.erase(0, cut + 1);
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        std::string_view c(p.data() + start, end - start);
        if (c == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!c.empty() && c != ".") {
            parts.emplace_back(c);
        }
        start = end + 1;
    }
    return parts;
}

// Case-insensitive lookups would otherwise list a folder on every call: a
// disc path in another case, or a missing file, in a folder of thousands. So
// each folder's names are listed once and kept, keyed by their lower-cased
// form, and kept only while the folder's stamp (identity and change times)
// stays as it was when listed. A folder that changed just before it was
// listed may change again within the same tick of its file system's clock
// without its stamp moving; such a listing is not trusted and the folder is
// listed again until a listing is clearly younger than its last change.
std::atomic<int64_t> g_trust_after_ns{2'000'000'000};
std::atomic<uint64_t> g_listings_made{0};

// What a listing says an entry is. A link's kind is its target's, which can
// change without the folder changing: it is not taken from the listing.
enum class ListedKind { Unknown, Regular, Folder, Other };

struct ListedName {
    std::string spelling;
    ListedKind kind;
};

struct FolderNames {
    pcplat::FileStamp stamp;
    bool trusted = false;
    // Lower-cased name -> every spelling of it, in the host's listing order.
    std::unordered_map<std::string, std::vector<ListedName>> by_folded;
};
using FolderNamesPtr = std::shared_ptr<const FolderNames>;

struct FolderIndex {
    std::mutex m;                                            // a leaf lock, held only to find or replace a listing
    std::unordered_map<std::string, FolderNamesPtr> folders; // host path -> its names
};
FolderIndex& folder_index() {
    static FolderIndex index;
    return index;
}

// The kind the listing itself gives (no look at the entry where the host's
// listing names its type).
ListedKind listed_kind(const fs::directory_entry& entry) {
    std::error_code ec;
    const fs::file_status status = entry.symlink_status(ec);
    if (ec || status.type() == fs::file_type::symlink || status.type() == fs::file_type::unknown)
        return ListedKind::Unknown;
    if (status.type() == fs::file_type::regular) return ListedKind::Regular;
    return status.type() == fs::file_type::directory ? ListedKind::Folder : ListedKind::Other;
}

FolderNamesPtr list_folder(const std::string& dir, const pcplat::FileStamp& stamp) {
    auto names = std::make_shared<FolderNames>();
    names->stamp = stamp;
    names->trusted = pcplat::listing_can_be_kept(stamp, g_trust_after_ns.load(std::memory_order_relaxed));
    g_listings_made.fetch_add(1, std::memory_order_relaxed);
    std::error_code ec;
    for (fs::directory_iterator it(path_from_utf8(dir), ec), end; !ec && it != end; it.increment(ec)) {
        std::string have = utf8_of(it->path().filename());
        const ListedKind kind = listed_kind(*it);
        names->by_folded[ascii_lower(have)].push_back(ListedName{std::move(have), kind});
    }
    if (ec) names->trusted = false; // a listing cut short says nothing of what is missing
    return names;
}

// The names of the folder `dir` whose stamp is `stamp`: the kept listing when
// it still holds, else a fresh one (kept for the next caller).
FolderNamesPtr names_of(const std::string& dir, const pcplat::FileStamp& stamp) {
    FolderIndex& index = folder_index();
    {
        std::lock_guard lock(index.m);
        auto it = index.folders.find(dir);
        if (it != index.folders.end() && it->second->trusted && pcplat::stamp_unchanged(it->second->stamp, stamp))
            return it->second;
    }
    FolderNamesPtr fresh = list_folder(dir, stamp);
    std::lock_guard lock(index.m);
    index.folders[dir] = fresh;
    return fresh;
}

// The entry of `name` in the folder `dir` (whose stamp is `stamp`): the exact
// spelling when it exists, else the first entry of the listing equal to it
// under ASCII case folding. Empty when the folder holds no such entry.
ListedName match_in_dir(const std::string& dir, const pcplat::FileStamp& stamp, const std::string& name) {
    const FolderNamesPtr names = names_of(dir, stamp);
    auto it = names->by_folded.find(ascii_lower(name));
    if (it == names->by_folded.end()) return {};
    const std::vector<ListedName>& spellings = it->second;
    for (const ListedName& listed : spellings)
        if (listed.spelling == name) return listed;
    return spellings.front();
}

// The entry number of a host path, appended when new. Caller holds g_mutex.
int entry_of_locked(const std::string& host) {
    auto [it, added] = g_entry_index.try_emplace(host, int(g_entries.size()));
    if (added) g_entries.push_back(host);
    return it->second;
}

// Opens a file already found regular for binary reading and gives its size.
HostFile open_regular_file(const fs::path& p, uint32_t& size) {
    auto fb = std::make_unique<std::filebuf>();
    if (!fb->open(p, std::ios::in | std::ios::binary)) return nullptr;
    const auto end = fb->pubseekoff(0, std::ios::end, std::ios::in);
    fb->pubseekoff(0, std::ios::beg, std::ios::in);
    const long long n = end == std::streampos(-1) ? 0 : static_cast<long long>(end);
    size = uint32_t(std::clamp<long long>(n, 0, 0xFFFFFFFFll));
    return fb;
}

// Opens a regular file for binary reading and gives its size.
HostFile open_host_file(const std::string& host, uint32_t& size) {
    const fs::path p = path_from_utf8(host);
    return pcplat::is_regular_file(p) ? open_regular_file(p, size) : nullptr;
}

// Registers an opened file for the record, closing the one it had before.
void register_file(pc_dvd_file_record* file, HostFile fb, uint32_t size, int entry) {
    file->length = size;
    file->start_addr = uint32_t(entry + 1) << 15;
    HostFile old;
    {
        std::lock_guard lock(g_mutex);
        HostFile& slot = g_files[file];
        old = std::exchange(slot, std::move(fb));
    }
}

// The open report's receiver, and the log file of ZIBBET_TEST_DISC_LOG. A
// leaf lock, never held with g_mutex.
struct OpenReport {
    std::mutex m;
    pc_dvd_open_observer observer = nullptr;
    void* user = nullptr;
    std::FILE* log = nullptr;
    bool log_tried = false;
};
OpenReport& open_report() {
    static OpenReport report;
    return report;
}
constinit PcEnvValue g_disc_log("ZIBBET_TEST_DISC_LOG");

void log_ask_locked(OpenReport& r, const char* disc_path, bool found) {
    if (!r.log_tried) {
        r.log_tried = true;
        if (const char* file = g_disc_log.text(); file && *file) r.log = std::fopen(file, "w");
    }
    if (!r.log) return;
    std::fprintf(r.log, "%s %s\n", found ? "found" : "missing", disc_path);
    std::fflush(r.log);
}

void report_ask(PcDvdAsk kind, const char* disc_path, bool found) {
    OpenReport& r = open_report();
    pc_dvd_open_observer observer;
    void* user;
    {
        std::lock_guard lock(r.m);
        observer = r.observer;
        user = r.user;
        if (!observer) log_ask_locked(r, disc_path ? disc_path : "", found);
    }
    if (observer) observer(user, kind, disc_path ? disc_path : "", found);
}

} // namespace

void pc_dvd_set_open_observer(pc_dvd_open_observer observer, void* user) {
    OpenReport& r = open_report();
    std::lock_guard lock(r.m);
    r.observer = observer;
    r.user = user;
}

void DVDInit() {
    std::printf("[PC Port] DVDInit()\n");
    std::fflush(stdout);
}

namespace {

// A disc path's host path, with what the resolution already knows of it: a
// lookup by the exact spelling, the common case, costs one stat of the file
// instead of two; a name in another case takes its kind from its folder's
// current listing, and a name that listing does not hold needs no look.
struct ResolvedPath {
    std::string host;
    pcplat::FileStamp stamp; // valid when `looked` is true
    bool looked = false;
};

// The last component's kind as its folder's current listing gives it: no
// further look at the entry is needed where the listing names it.
void take_listed_kind(ResolvedPath& out, ListedKind kind) {
    if (kind == ListedKind::Unknown) return;
    out.stamp = pcplat::FileStamp{};
    out.stamp.exists = true;
    out.stamp.is_regular = kind == ListedKind::Regular;
    out.stamp.is_directory = kind == ListedKind::Folder;
    out.looked = true;
}

ResolvedPath resolve_host(const char* disc_path) {
    const std::vector<std::string> parts = disc_components(disc_path);
    ResolvedPath out;
    out.host = kRoot;
    if (parts.empty()) return out;

    std::string direct = out.host;
    for (const auto& c : parts) direct += "/" + c;
    if (pcplat::file_stamp(path_from_utf8(direct), out.stamp)) {
        out.host = std::move(direct);
        out.looked = true;
        return out;
    }

    std::string& host = out.host;
    for (size_t i = 0; i < parts.size(); ++i) {
        pcplat::FileStamp stamp;
        if (!pcplat::file_stamp(path_from_utf8(host), stamp) || !stamp.is_directory) {
            host += "/" + parts[i];
            continue;
        }
        const ListedName found = match_in_dir(host, stamp, parts[i]);
        if (found.spelling.empty()) {
            for (size_t j = i; j < parts.size(); ++j) host += "/" + parts[j];
            // The folder's listing, fresh or still trusted, holds no such
            // name: there is nothing there to look at.
            out.stamp = pcplat::FileStamp{};
            out.looked = true;
            return out;
        }
        host += "/" + found.spelling;
        if (i + 1 == parts.size()) take_listed_kind(out, found.kind);
    }
    return out;
}

bool is_regular(const ResolvedPath& path) {
    return path.looked ? path.stamp.is_regular : pcplat::is_regular_file(path_from_utf8(path.host));
}

} // namespace

std::string pc_dvd_host_path(const char* disc_path) {
    PcHostHeapScope heap;
    return resolve_host(disc_path).host;
}

void pc_dvd_set_listing_trust_ns(int64_t ns) { g_trust_after_ns.store(ns, std::memory_order_relaxed); }

uint64_t pc_dvd_folder_listing_count() { return g_listings_made.load(std::memory_order_relaxed); }

int pc_dvd_path_to_entry(const char* disc_path) {
    PcHostHeapScope heap;
    const ResolvedPath path = resolve_host(disc_path);
    const bool found = is_regular(path);
    report_ask(PcDvdAsk::Entry, disc_path, found);
    if (!found) return -1;
    std::lock_guard lock(g_mutex);
    return entry_of_locked(path.host);
}

bool DVDOpen(const char* disc_path, pc_dvd_file_record* file) {
    bw_render_frame_while_loading();
    PcHostHeapScope heap;
    const ResolvedPath path = resolve_host(disc_path);
    const std::string& host = path.host;
    uint32_t size = 0;
    HostFile fb = file && is_regular(path) ? open_regular_file(path_from_utf8(host), size) : nullptr;
    if (file) report_ask(PcDvdAsk::File, disc_path, fb != nullptr); // no record to open into is no ask
    if (!fb) {
        std::printf("[PC Port] DVDOpen(\"%s\") failed (%s)\n", disc_path ? disc_path : "", host.c_str());
        std::fflush(stdout);
        return false;
    }
    int entry;
    {
        std::lock_guard lock(g_mutex);
        entry = entry_of_locked(host);
    }
    register_file(file, std::move(fb), size, entry);
    return true;
}

std::string pc_dvd_entry_host_path(int entry) {
    PcHostHeapScope heap;
    {
        std::lock_guard lock(g_mutex);
        if (entry >= 0 && size_t(entry) < g_entries.size()) return g_entries[size_t(entry)];
    }
    return "entry " + std::to_string(entry);
}

int pc_dvd_open_entry(int entry, pc_dvd_file_record* file) {
    bw_render_frame_while_loading();
    PcHostHeapScope heap;
    if (!file || entry < 0) return 0;
    std::string host;
    {
        std::lock_guard lock(g_mutex);
        if (size_t(entry) >= g_entries.size()) return 0;
        host = g_entries[size_t(entry)];
    }
    uint32_t size = 0;
    HostFile fb = open_host_file(host, size);
    if (!fb) return 0;
    register_file(file, std::move(fb), size, entry);
    return 1;
}

int pc_dvd_read(pc_dvd_file_record* file, void* buffer, int32_t length, int32_t offset) {
    bw_render_frame_while_loading();
    PcHostHeapScope heap;
    std::lock_guard lock(g_mutex);
    auto it = g_files.find(file);
    if (it == g_files.end()) return -1;
    if (length < 0 || offset < 0 || (!buffer && length > 0)) return -1;
    char* out = static_cast<char*>(buffer);
    std::streamsize got = 0;
    if (it->second->pubseekoff(offset, std::ios::beg, std::ios::in) != std::streampos(-1))
        got = std::max<std::streamsize>(0, it->second->sgetn(out, length));
    if (got < length) std::memset(out + got, 0, size_t(length - got));
    return length;
}

int pc_dvd_read_async(pc_dvd_file_record* file, void* buffer, int32_t length, int32_t offset,
                      pc_dvd_callback callback) {
    bw_render_frame_while_loading();
    const int result = pc_dvd_read(file, buffer, length, offset);
    if (callback) callback(result, file);
    return 1;
}

int pc_dvd_close(pc_dvd_file_record* file) {
    PcHostHeapScope heap;
    HostFile old;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_files.find(file);
        if (it == g_files.end()) return 1;
        old = std::move(it->second);
        g_files.erase(it);
    }
    return 1;
}

int pc_dvd_get_file_status(pc_dvd_file_record*) { return 0; }
int pc_dvd_get_drive_status() { return 0; }
int pc_dvd_change_dir(const char*) { return 1; }

int pc_dvd_open_dir(const char* disc_path, pc_dvd_dir_record* dir) {
    if (!dir) return 0;
    PcHostHeapScope heap;
    const ResolvedPath path = resolve_host(disc_path);
    const fs::path p = path_from_utf8(path.host);
    std::error_code ec;
    const bool found = path.looked ? path.stamp.is_directory : fs::is_directory(p, ec);
    report_ask(PcDvdAsk::Folder, disc_path, found);
    if (!found) return 0;

    std::vector<std::pair<std::string, ListedEntry>> keyed; // lower-cased name first
    for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind_ec;
        ListedEntry e{utf8_of(it->path().filename()), it->is_directory(kind_ec)};
        keyed.emplace_back(ascii_lower(e.name), std::move(e));
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.name < b.second.name;
    });
    Listing listing;
    listing.entries.reserve(keyed.size());
    for (auto& k : keyed) listing.entries.push_back(std::move(k.second));

    *dir = pc_dvd_dir_record{0, 0, 0};
    Listing old;
    {
        std::lock_guard lock(g_mutex);
        old = std::exchange(g_listings[dir], std::move(listing));
    }
    return 1;
}

int pc_dvd_read_dir(pc_dvd_dir_record* dir, pc_dvd_dir_entry* entry) {
    if (!dir || !entry) return 0;
    PcHostHeapScope heap;
    std::lock_guard lock(g_mutex);
    auto it = g_listings.find(dir);
    if (it == g_listings.end()) return 0;
    Listing& l = it->second;
    if (l.pos >= l.entries.size()) return 0;
    const ListedEntry& e = l.entries[l.pos++];
    std::string& kept = g_kept_names[dir];
    kept = e.name;
    entry->entry_num = l.pos;
    entry->is_dir = e.is_dir ? 1 : 0;
    entry->name = kept.c_str();
    return 1;
}

int pc_dvd_close_dir(pc_dvd_dir_record* dir) {
    PcHostHeapScope heap;
    std::lock_guard lock(g_mutex);
    g_listings.erase(dir);
    g_kept_names.erase(dir);
    return 1;
}

const pc_dvd_disc_id* pc_dvd_get_disc_id() { return &g_disc_id; }
