#include "pc_port/bramlow_stubs/card/pc_card_store.h"
#include "pc_port/platform/platform.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "pc_port/bramlow_stubs/hooks/modes.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"
#include "pc_port/bramlow_stubs/card/pc_save_folder.h"

namespace fs = std::filesystem;

namespace {

// A card folder's listing as it was made, with the folder's stamp then. It
// answers again for as long as the stamp holds, but only when the listing
// was made well after the folder's last change: within one tick of the file
// system's clock a change need not move the folder's times, so a listing of a
// folder that had just changed is made again on every call.
struct KeptListing {
    pcplat::FileStamp stamp;
    bool trusted = false;
    std::vector<std::string> names;
};

struct CardStore {
    std::atomic<PcCardWriteStepHook> step_hook{nullptr};
    std::atomic<std::int64_t> trust_after_ns{kCardListingTrustNs};
    std::atomic<std::uint64_t> listings_made{0};
    std::atomic<std::uint64_t> folder_syncs{0};
    std::mutex listings_mutex;                             // a leaf lock, held only to find or replace a listing
    std::unordered_map<std::string, KeptListing> listings; // by folder path
};

CardStore& store() {
    static CardStore s;
    return s;
}

void step(PcCardWriteStep s, const fs::path& file) {
    if (PcCardWriteStepHook hook = store().step_hook.load()) hook(s, file);
}

void set_name(CardStatusRecord* r, const std::string& name) {
    std::memset(r->fileName, 0, sizeof r->fileName);
    std::memcpy(r->fileName, name.data(), std::min(name.size(), sizeof r->fileName - 1));
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Writes `size` bytes to `temp`, syncs it to the disk, and renames it over
// `target`; the folder is synced then, or left to the caller when it replaces
// more than one file in a row. On any failure `target` is untouched and `temp`
// is removed.
bool replace_file(const fs::path& target, const fs::path& temp, const void* data, std::size_t size,
                  PcCardFolderSync folder_sync) {
    std::error_code ec;
    if (!pcplat::write_file_synced(temp, data, size)) {
        fs::remove(temp, ec);
        return false;
    }
    step(PcCardWriteStep::TempWritten, target);
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    if (folder_sync == PcCardFolderSync::Now) pc_card_sync_folder(target.parent_path());
    step(PcCardWriteStep::Replaced, target);
    return true;
}

// The stamp of a card folder, which is created first when it is missing.
// False when there is no folder to list.
bool stamp_card_folder(const fs::path& folder, pcplat::FileStamp& stamp) {
    if (pcplat::file_stamp(folder, stamp) && stamp.is_directory) return true;
    std::error_code ec;
    fs::create_directories(folder, ec);
    return !ec && pcplat::file_stamp(folder, stamp) && stamp.is_directory;
}

// The data files of a folder whose stamp is `stamp`, read from the folder.
KeptListing read_listing(const fs::path& folder, const pcplat::FileStamp& stamp) {
    KeptListing listing;
    listing.stamp = stamp;
    listing.trusted = pcplat::listing_can_be_kept(stamp, store().trust_after_ns.load(std::memory_order_relaxed));
    store().listings_made.fetch_add(1, std::memory_order_relaxed);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind_ec;
        if (!it->is_regular_file(kind_ec) || kind_ec) continue; // follows links
        std::string name = pc_card_path_to_utf8(it->path().filename());
        if (starts_with(name, ".meta_") || starts_with(name, ".tmp_")) continue;
        listing.names.push_back(std::move(name));
    }
    if (ec) listing.trusted = false;                       // a listing cut short says nothing of what is missing
    std::sort(listing.names.begin(), listing.names.end()); // byte order: char_traits<char> compares unsigned
    if (listing.names.size() > static_cast<std::size_t>(kCardMaxFiles)) listing.names.resize(kCardMaxFiles);
    return listing;
}

} // namespace

void pc_card_set_write_step_hook(PcCardWriteStepHook hook) { store().step_hook.store(hook); }

void pc_card_set_listing_trust_ns(std::int64_t ns) { store().trust_after_ns.store(ns, std::memory_order_relaxed); }

std::uint64_t pc_card_folder_listing_count() { return store().listings_made.load(std::memory_order_relaxed); }

std::uint64_t pc_card_folder_sync_count() { return store().folder_syncs.load(std::memory_order_relaxed); }

bool pc_card_sync_folder(const fs::path& folder) {
    store().folder_syncs.fetch_add(1, std::memory_order_relaxed);
    return pcplat::sync_folder(folder);
}

void pc_card_forget_listing(const fs::path& folder) {
    PcHostHeapScope heap;
    CardStore& s = store();
    std::lock_guard lock(s.listings_mutex);
    s.listings.erase(folder.string());
}

std::uint32_t pc_card_now() {
    using namespace std::chrono;
    const long long secs = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    const long long since2000 = secs - 946684800LL;
    return since2000 < 0 ? 0u : static_cast<std::uint32_t>(since2000);
}

std::string pc_card_host_file_name(const char* name) {
    PcHostHeapScope heap;
    if (!name) return {};
    std::string host(name, strnlen(name, 32));
    std::replace(host.begin(), host.end(), '/', '_');
    std::replace(host.begin(), host.end(), '\\', '_');
    if (host == "." || host == "..") host.insert(host.begin(), '_');
    return host;
}

fs::path pc_card_folder_path(int channel) {
    PcHostHeapScope heap;
    fs::path folder = pc_card_get_save_folder();
    if (rnd_enabled()) folder /= "randomizer";
    return folder / (channel == 0 ? "card0" : "card1");
}

fs::path pc_card_data_path(int channel, const std::string& name) {
    PcHostHeapScope heap;
    return pc_card_folder_path(channel) / name;
}

fs::path pc_card_meta_path(int channel, const std::string& name) {
    PcHostHeapScope heap;
    return pc_card_folder_path(channel) / (".meta_" + name);
}

std::uint32_t pc_card_file_length(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec || size > 0xFFFFFFFEull) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(size);
}

std::vector<std::string> pc_card_list_folder(const fs::path& folder) {
    PcHostHeapScope heap;
    pcplat::FileStamp stamp;
    if (!stamp_card_folder(folder, stamp)) return {};
    CardStore& s = store();
    const std::string key = folder.string();
    {
        std::lock_guard lock(s.listings_mutex);
        auto it = s.listings.find(key);
        if (it != s.listings.end() && it->second.trusted && pcplat::stamp_unchanged(it->second.stamp, stamp))
            return it->second.names;
    }
    KeptListing fresh = read_listing(folder, stamp);
    std::vector<std::string> names = fresh.names;
    std::lock_guard lock(s.listings_mutex);
    s.listings[key] = std::move(fresh);
    return names;
}

std::vector<std::string> pc_card_list_files(int channel) {
    PcHostHeapScope heap;
    if (channel != 0 && channel != 1) return {};
    return pc_card_list_folder(pc_card_folder_path(channel));
}

void pc_card_default_status_in(CardStatusRecord* r, const fs::path& folder, const std::string& name) {
    PcHostHeapScope heap;
    std::memset(r, 0, sizeof *r);
    set_name(r, name);
    r->length = pc_card_file_length(folder / name);
    r->time = pc_card_now();
    const pc_dvd_disc_id* disc = pc_dvd_get_disc_id();
    std::memcpy(r->gameName, disc->game_code, 4);
    std::memcpy(r->company, disc->maker_code, 2);
    r->iconAddr = 0xFFFFFFFFu;
    r->commentAddr = 0xFFFFFFFFu;
    r->defaultLength = r->length;
}

void pc_card_read_status_in(CardStatusRecord* r, const fs::path& folder, const std::string& name) {
    PcHostHeapScope heap;
    pc_card_default_status_in(r, folder, name);
    CardStatusRecord stored;
    std::ifstream in(folder / (".meta_" + name), std::ios::binary);
    if (in && in.read(reinterpret_cast<char*>(&stored), sizeof stored) &&
        in.gcount() == static_cast<std::streamsize>(sizeof stored)) {
        std::uint32_t game_code;
        std::memcpy(&game_code, stored.gameName, 4);
        if (game_code == 0) {
            std::memcpy(stored.gameName, r->gameName, 4);
            std::memcpy(stored.company, r->company, 2);
        }
        *r = stored;
    }
    set_name(r, name);
    r->length = pc_card_file_length(folder / name);
}

bool pc_card_write_status_in(const fs::path& folder, const std::string& name, const CardStatusRecord& record,
                             PcCardFolderSync folder_sync) {
    PcHostHeapScope heap;
    CardStatusRecord out = record;
    set_name(&out, name);
    return replace_file(folder / (".meta_" + name), folder / (".tmp_.meta_" + name), &out, sizeof out, folder_sync);
}

void pc_card_default_status(CardStatusRecord* r, int channel, const std::string& name) {
    pc_card_default_status_in(r, pc_card_folder_path(channel), name);
}

void pc_card_read_status(CardStatusRecord* r, int channel, const std::string& name) {
    pc_card_read_status_in(r, pc_card_folder_path(channel), name);
}

bool pc_card_write_status(int channel, const std::string& name, const CardStatusRecord& record) {
    return pc_card_write_status_in(pc_card_folder_path(channel), name, record);
}

bool pc_card_write_data(const fs::path& folder, const std::string& name, const void* data, std::size_t length,
                        std::size_t offset, PcCardFolderSync folder_sync) {
    PcHostHeapScope heap;
    try {
        const fs::path file = folder / name;
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        if (!in) return false;
        const std::streamoff end = in.tellg();
        if (end < 0) return false;
        const std::size_t size = static_cast<std::size_t>(end);
        const fs::path temp = folder / (".tmp_" + name);
        // Nothing of the old content survives a write over the whole file:
        // its bytes go out as they are, without reading the old file back.
        if (offset == 0 && length >= size) return replace_file(file, temp, data, length, folder_sync);
        const std::size_t total = std::max(size, offset + length);
        // Filled by the read and the patch below; only a grown tail needs zeros.
        std::unique_ptr<char[]> image(new char[total]);
        in.seekg(0);
        if (!in.read(image.get(), end)) return false;
        in.close();
        if (total > size) std::memset(image.get() + size, 0, total - size);
        if (length) std::memcpy(image.get() + offset, data, length);
        return replace_file(file, temp, image.get(), total, folder_sync);
    } catch (const std::exception&) { // an image too large to hold
        return false;
    }
}

void pc_card_free_space(int channel, std::uint32_t* freeBytes, std::int32_t* freeEntries) {
    PcHostHeapScope heap;
    const fs::path folder = pc_card_folder_path(channel);
    const std::vector<std::string> names = pc_card_list_files(channel);
    std::uint64_t used = 0;
    for (const std::string& n : names) {
        std::error_code ec;
        const auto size = fs::file_size(folder / n, ec);
        if (!ec) used += size;
    }
    if (freeBytes) *freeBytes = used >= kCardCapacityBytes ? 0u : static_cast<std::uint32_t>(kCardCapacityBytes - used);
    if (freeEntries) *freeEntries = kCardMaxFiles - static_cast<std::int32_t>(names.size());
}
