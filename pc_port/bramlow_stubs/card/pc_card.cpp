#include "pc_port/bramlow_stubs/card/pc_card.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/card/pc_save_folder.h"

namespace fs = std::filesystem;

namespace {

bool valid_channel(std::int32_t chan) { return chan == 0 || chan == 1; }

std::atomic<std::int32_t> g_last_result[2] = {0, 0};
std::atomic<std::int32_t> g_last_xferred[2] = {0, 0};

// ---- trace -----------------------------------------------------------------

bool trace_on() {
    static const bool on = [] {
        const char* v = std::getenv("SAPPHEL_CARD_DEBUG");
        return v && v[0] != '0';
    }();
    return on;
}

thread_local const char* t_operation = "-";
thread_local std::string t_detail;

void name_call(const char* operation, std::string detail) {
    if (!trace_on()) return;
    t_operation = operation;
    t_detail = std::move(detail);
}

// Appended rather than "#" + to_string(): g++ 12's optimiser reports a false
// overlap (-Wrestrict) in the inlined string insert of the other form.
std::string file_number_detail(std::int32_t fileNo) {
    std::string detail = "#";
    detail += std::to_string(fileNo);
    return detail;
}
const char* or_dash(const char* s) { return s ? s : "-"; }

// Every call that returns a code ends here.
std::int32_t finish(std::int32_t chan, std::int32_t result) {
    if (trace_on()) {
        std::printf("[CARD] %-14s %-34s -> %d   (root %s)\n", t_operation, t_detail.c_str(), result,
                    pc_card_path_to_utf8(pc_card_get_save_folder()).c_str());
        std::fflush(stdout);
        t_operation = "-";
    }
    if (valid_channel(chan)) g_last_result[chan].exchange(result);
    return result;
}

// ---- open files ------------------------------------------------------------

// The length and time a write through a handle gave its file, not yet in the
// file's status record: the writes of one save leave the record to the status
// set that ends the save, or to the close, so that it is replaced once per
// save rather than once per write.
struct PendingStatus {
    std::uint32_t length;
    std::uint32_t time;
};

// What a handle was opened on. Kept beside the console record, whose layout
// stays as the game knows it.
struct OpenFile {
    std::int32_t chan;
    std::int32_t fileNo;
    fs::path folder;
    std::string name;
    std::optional<PendingStatus> pending;
};

// The open handles, and the card folders whose latest renames wait for the
// close of the handle they were written through: the writes of one save
// flush their folder once, when the save's file is closed (or sooner, when
// the status record set at the end of the save flushes it), rather than after
// every file they replace. Each replaced file itself is on the disk before its
// rename, so a save cut off anywhere leaves the old or the new content; the
// folder flush makes the new one last.
struct OpenFiles {
    std::mutex mutex;
    std::unordered_map<const CardFileHandle*, OpenFile> by_handle;
    std::vector<fs::path> unsynced_folders;
};

OpenFiles& open_files() {
    static OpenFiles files;
    return files;
}

void remember(const CardFileHandle* handle, const fs::path& folder, const std::string& name) {
    OpenFiles& files = open_files();
    std::lock_guard lock(files.mutex);
    files.by_handle[handle] = OpenFile{handle->chan, handle->fileNo, folder, name, std::nullopt};
}

// The pending status of a file, from every handle open on it (the latest
// write's); taken off those handles when `take`.
std::optional<PendingStatus> pending_status(const fs::path& folder, const std::string& name, bool take) {
    OpenFiles& files = open_files();
    std::lock_guard lock(files.mutex);
    std::optional<PendingStatus> latest;
    for (auto& [handle, file] : files.by_handle) {
        if (!file.pending || file.folder != folder || file.name != name) continue;
        if (!latest || file.pending->time >= latest->time) latest = file.pending;
        if (take) file.pending.reset();
    }
    return latest;
}

// A file's status record as the card shows it, with the time of a write
// whose record is still pending (the length is read from the file already).
void read_status(CardStatusRecord* record, const fs::path& folder, const std::string& name) {
    pc_card_read_status_in(record, folder, name);
    if (const auto pending = pending_status(folder, name, false)) record->time = pending->time;
}

// Writes a file's status record with the length and time of its writes.
bool write_written_status(const fs::path& folder, const std::string& name, const PendingStatus& written) {
    CardStatusRecord record;
    pc_card_read_status_in(&record, folder, name);
    record.length = written.length;
    record.time = written.time;
    return pc_card_write_status_in(folder, name, record, PcCardFolderSync::Later);
}

// Takes a folder off the unsynced list; true when it was on it. Caller holds
// the mutex.
bool take_unsynced_locked(OpenFiles& files, const fs::path& folder) {
    auto& unsynced = files.unsynced_folders;
    auto it = std::find(unsynced.begin(), unsynced.end(), folder);
    if (it == unsynced.end()) return false;
    unsynced.erase(it);
    return true;
}

// What a closed handle left to do: the status record of its writes, and the
// flush of its folder's renames.
struct LeftAtClose {
    fs::path folder;
    std::string name;
    std::optional<PendingStatus> pending;
    bool unsynced = false;
};

// Forgets a handle; what it left for this close.
std::optional<LeftAtClose> forget(const CardFileHandle* handle) {
    OpenFiles& files = open_files();
    std::lock_guard lock(files.mutex);
    auto it = files.by_handle.find(handle);
    if (it == files.by_handle.end()) return std::nullopt;
    LeftAtClose left{std::move(it->second.folder), std::move(it->second.name), it->second.pending, false};
    files.by_handle.erase(it);
    left.unsynced = take_unsynced_locked(files, left.folder);
    return left;
}

// Flushes a card folder now, renames left for a later close included.
void sync_folder_now(const fs::path& folder) {
    {
        OpenFiles& files = open_files();
        std::lock_guard lock(files.mutex);
        take_unsynced_locked(files, folder);
    }
    pc_card_sync_folder(folder);
}

// After a write through `handle` replaced a data file of `folder`: a handle
// the card layer opened on that folder keeps the file's new length and time
// for the status set or the close that ends the save, and leaves the folder's
// flush to them; any other handle's write updates the record and flushes the
// folder now.
void written_through(const CardFileHandle* handle, const fs::path& folder, const std::string& name,
                     const PendingStatus& written) {
    {
        OpenFiles& files = open_files();
        std::lock_guard lock(files.mutex);
        auto it = files.by_handle.find(handle);
        if (it != files.by_handle.end() && it->second.folder == folder) {
            it->second.pending = written;
            auto& unsynced = files.unsynced_folders;
            if (std::find(unsynced.begin(), unsynced.end(), folder) == unsynced.end()) unsynced.push_back(folder);
            return;
        }
    }
    write_written_status(folder, name, written);
    pc_card_sync_folder(folder);
}

struct Target {
    fs::path folder;
    std::string name;
};

// The file a transfer goes to: the one the handle was opened on, as long as it
// is still listed on its card; for a handle the card layer did not fill, the
// file at the handle's number in the current listing.
std::optional<Target> transfer_target(const CardFileHandle* handle) {
    std::optional<OpenFile> opened;
    {
        OpenFiles& files = open_files();
        std::lock_guard lock(files.mutex);
        auto it = files.by_handle.find(handle);
        if (it != files.by_handle.end() && it->second.chan == handle->chan && it->second.fileNo == handle->fileNo)
            opened = it->second;
    }
    if (opened) {
        const auto names = pc_card_list_folder(opened->folder);
        if (std::find(names.begin(), names.end(), opened->name) == names.end()) return std::nullopt;
        return Target{opened->folder, opened->name};
    }
    const auto names = pc_card_list_files(handle->chan);
    if (handle->fileNo < 0 || static_cast<std::size_t>(handle->fileNo) >= names.size()) return std::nullopt;
    return Target{pc_card_folder_path(handle->chan), names[static_cast<std::size_t>(handle->fileNo)]};
}

std::int32_t open_listed(std::int32_t chan, const fs::path& folder, const std::vector<std::string>& names,
                         std::size_t index, CardFileHandle* handle) {
    handle->chan = chan;
    handle->fileNo = static_cast<std::int32_t>(index);
    handle->offset = 0;
    handle->length = static_cast<std::int32_t>(pc_card_file_length(folder / names[index]));
    handle->iBlock = 0;
    remember(handle, folder, names[index]);
    return CARD_RESULT_READY;
}

// ---- helpers ---------------------------------------------------------------

bool make_folder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    return !ec;
}

enum class Presence { Absent, Present, Unknown };

Presence presence(const fs::path& p) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (st.type() == fs::file_type::not_found) return Presence::Absent;
    if (ec) return Presence::Unknown;
    return Presence::Present;
}

std::int32_t slot_result(std::int32_t chan) {
    return valid_channel(chan) && pc_card_prepare_folder(chan) ? CARD_RESULT_READY : CARD_RESULT_NOCARD;
}

std::int32_t call_back(CARDCallback callback, std::int32_t chan, std::int32_t result) {
    if (callback) callback(chan, result);
    return result;
}

std::int32_t handle_channel(const CardFileHandle* handle) { return handle ? handle->chan : 0; }

// A handle and its transfer arguments are usable.
bool transfer_args_ok(const CardFileHandle* handle, const void* buffer, std::int32_t length, std::int32_t offset) {
    return handle && buffer && length >= 0 && offset >= 0 && valid_channel(handle->chan);
}

} // namespace

// ---- start-up and slots ------------------------------------------------------

void CARDInit() {
    PcHostHeapScope heap;
    const fs::path folder = pc_card_folder_path(0);
    make_folder(folder);
    std::error_code ec;
    fs::path shown = fs::absolute(folder, ec);
    if (ec) shown = folder;
    std::printf("[PC Port] CARDInit() - persistent filesystem card: %s\n", pc_card_path_to_utf8(shown).c_str());
    std::fflush(stdout);
}

bool pc_card_prepare_folder(std::int32_t chan) {
    PcHostHeapScope heap;
    return valid_channel(chan) && make_folder(pc_card_folder_path(chan));
}

std::int32_t CARDProbeEx(std::int32_t chan, std::int32_t* memSize, std::int32_t* sectorSize) {
    PcHostHeapScope heap;
    name_call("CARDProbeEx", "-");
    if (memSize) *memSize = kCardMemorySize;
    if (sectorSize) *sectorSize = kCardSectorSize;
    return finish(chan, slot_result(chan));
}

std::int32_t CARDMount(std::int32_t chan, void*) {
    PcHostHeapScope heap;
    name_call("CARDMount", "-");
    return finish(chan, slot_result(chan));
}

std::int32_t CARDMountAsync(std::int32_t chan, void*, CARDCallback, CARDCallback attachCallback) {
    std::int32_t result;
    {
        PcHostHeapScope heap; // not around the caller's callback
        name_call("CARDMountAsync", "-");
        result = finish(chan, slot_result(chan));
    }
    return call_back(attachCallback, chan, result);
}

std::int32_t pc_card_check(std::int32_t chan) {
    PcHostHeapScope heap;
    return finish(chan, slot_result(chan));
}

std::int32_t pc_card_check_async(std::int32_t chan, CARDCallback callback) {
    return call_back(callback, chan, pc_card_check(chan));
}

std::int32_t pc_card_check_ex_async(std::int32_t chan, std::int32_t* xferBytes, CARDCallback callback) {
    if (xferBytes) *xferBytes = 0;
    return call_back(callback, chan, pc_card_check(chan));
}

std::int32_t pc_card_unmount(std::int32_t chan) {
    PcHostHeapScope heap;
    return finish(chan, CARD_RESULT_READY);
}

std::int32_t pc_card_format(std::int32_t chan) {
    PcHostHeapScope heap;
    if (!valid_channel(chan)) return finish(chan, CARD_RESULT_NOCARD);
    const fs::path folder = pc_card_folder_path(chan);
    std::error_code ec;
    pc_card_forget_listing(folder);
    fs::remove_all(folder, ec);
    const bool removed = !ec;
    make_folder(folder);
    return finish(chan, removed ? CARD_RESULT_READY : CARD_RESULT_IOERROR);
}

std::int32_t pc_card_format_async(std::int32_t chan, CARDCallback callback) {
    return call_back(callback, chan, pc_card_format(chan));
}

std::int32_t pc_card_free_blocks(std::int32_t chan, std::int32_t* freeBytes, std::int32_t* freeEntries) {
    PcHostHeapScope heap;
    std::uint32_t bytes = kCardCapacityBytes;
    std::int32_t entries = kCardMaxFiles;
    if (valid_channel(chan)) pc_card_free_space(chan, &bytes, &entries);
    if (freeBytes) *freeBytes = static_cast<std::int32_t>(bytes);
    if (freeEntries) *freeEntries = entries;
    return finish(chan, CARD_RESULT_READY);
}

std::int32_t pc_card_get_serial(std::int32_t chan, std::uint64_t* serial) {
    PcHostHeapScope heap;
    if (serial) *serial = kCardSerial;
    return finish(chan, CARD_RESULT_READY);
}

std::int32_t pc_card_get_sector_size(std::int32_t chan, std::uint32_t* size) {
    PcHostHeapScope heap;
    if (size) *size = static_cast<std::uint32_t>(kCardSectorSize);
    return finish(chan, CARD_RESULT_READY);
}

std::int32_t pc_card_get_result(std::int32_t chan) {
    return valid_channel(chan) ? g_last_result[chan].load() : CARD_RESULT_NOCARD;
}

std::int32_t pc_card_get_xferred(std::int32_t chan) { return valid_channel(chan) ? g_last_xferred[chan].load() : 0; }

// ---- files by name -------------------------------------------------------------

std::int32_t CARDOpen(std::int32_t chan, const char* fileName, CardFileHandle* handle) {
    PcHostHeapScope heap;
    name_call("CARDOpen", or_dash(fileName));
    const std::string host = pc_card_host_file_name(fileName);
    if (!handle || !valid_channel(chan)) return finish(chan, CARD_RESULT_NOFILE);
    const fs::path folder = pc_card_folder_path(chan);
    const auto names = pc_card_list_folder(folder);
    const auto it = std::find(names.begin(), names.end(), host);
    if (it == names.end()) return finish(chan, CARD_RESULT_NOFILE);
    return finish(chan, open_listed(chan, folder, names, static_cast<std::size_t>(it - names.begin()), handle));
}

std::int32_t CARDCreate(std::int32_t chan, const char* fileName, std::uint32_t size, CardFileHandle* handle) {
    PcHostHeapScope heap;
    name_call("CARDCreate", or_dash(fileName));
    const std::string host = pc_card_host_file_name(fileName);
    if (host.empty() || host.size() >= 32) return finish(chan, CARD_RESULT_NAMETOOLONG);
    if (!valid_channel(chan)) return finish(chan, CARD_RESULT_NOCARD);
    const fs::path folder = pc_card_folder_path(chan);
    if (!make_folder(folder)) return finish(chan, CARD_RESULT_NOCARD);
    const fs::path data = folder / host;
    switch (presence(data)) {
    case Presence::Present: return finish(chan, CARD_RESULT_EXIST);
    case Presence::Unknown: return finish(chan, CARD_RESULT_IOERROR);
    case Presence::Absent: break;
    }
    if (pc_card_list_folder(folder).size() >= static_cast<std::size_t>(kCardMaxFiles))
        return finish(chan, CARD_RESULT_NOENT);
    std::int32_t freeBytes = 0;
    pc_card_free_blocks(chan, &freeBytes, nullptr); // ends through the result step with 0
    if (static_cast<std::uint32_t>(freeBytes) < size) return finish(chan, CARD_RESULT_INSSPACE);
    pc_card_forget_listing(folder);
    {
        std::ofstream out(data, std::ios::binary | std::ios::trunc);
        if (!out) return finish(chan, CARD_RESULT_IOERROR);
        if (size != 0) {
            // The rest of the file reads as zeros.
            out.seekp(static_cast<std::streamoff>(size) - 1);
            out.put('\0');
        }
    }
    CardStatusRecord record;
    pc_card_default_status_in(&record, folder, host);
    record.length = size;
    pc_card_write_status_in(folder, host, record);
    return CARDOpen(chan, host.c_str(), handle);
}

std::int32_t CARDRename(std::int32_t chan, const char* oldName, const char* newName) {
    PcHostHeapScope heap;
    name_call("CARDRename", std::string(or_dash(oldName)) + " -> " + or_dash(newName));
    const std::string from = pc_card_host_file_name(oldName);
    const std::string to = pc_card_host_file_name(newName);
    // An empty name would name the card folder itself.
    if (!valid_channel(chan) || from.empty()) return finish(chan, CARD_RESULT_NOFILE);
    const fs::path folder = pc_card_folder_path(chan);
    switch (presence(folder / from)) {
    case Presence::Absent: return finish(chan, CARD_RESULT_NOFILE);
    case Presence::Unknown: return finish(chan, CARD_RESULT_IOERROR);
    case Presence::Present: break;
    }
    switch (presence(folder / to)) {
    case Presence::Present: return finish(chan, CARD_RESULT_EXIST);
    case Presence::Unknown: return finish(chan, CARD_RESULT_IOERROR);
    case Presence::Absent: break;
    }
    std::error_code ec;
    pc_card_forget_listing(folder);
    fs::rename(folder / from, folder / to, ec);
    if (ec) return finish(chan, CARD_RESULT_IOERROR);
    bool sidecar_ok = true;
    const fs::path old_meta = folder / (".meta_" + from);
    if (presence(old_meta) == Presence::Present) {
        fs::rename(old_meta, folder / (".meta_" + to), ec);
        sidecar_ok = !ec;
    }
    CardStatusRecord record;
    pc_card_read_status_in(&record, folder, to);
    // A record pending under the old name goes with the file.
    if (const auto pending = pending_status(folder, from, true)) record.time = pending->time;
    pc_card_write_status_in(folder, to, record); // carries the new name
    return finish(chan, sidecar_ok ? CARD_RESULT_READY : CARD_RESULT_IOERROR);
}

// ---- files by number -------------------------------------------------------------

namespace {

// The listed file at a number, or nothing.
std::optional<Target> numbered(std::int32_t chan, std::int32_t fileNo, std::vector<std::string>* listing = nullptr) {
    if (!valid_channel(chan)) return std::nullopt;
    const fs::path folder = pc_card_folder_path(chan);
    auto names = pc_card_list_folder(folder);
    if (fileNo < 0 || static_cast<std::size_t>(fileNo) >= names.size()) return std::nullopt;
    Target t{folder, names[static_cast<std::size_t>(fileNo)]};
    if (listing) *listing = std::move(names);
    return t;
}

} // namespace

std::int32_t CARDFastOpen(std::int32_t chan, std::int32_t fileNo, CardFileHandle* handle) {
    PcHostHeapScope heap;
    name_call("CARDFastOpen", file_number_detail(fileNo));
    std::vector<std::string> names;
    const auto file = numbered(chan, fileNo, &names);
    if (!file || !handle) return finish(chan, CARD_RESULT_NOFILE);
    return finish(chan, open_listed(chan, file->folder, names, static_cast<std::size_t>(fileNo), handle));
}

std::int32_t CARDGetStatus(std::int32_t chan, std::int32_t fileNo, CardStatusRecord* stat) {
    PcHostHeapScope heap;
    name_call("CARDGetStatus", file_number_detail(fileNo));
    const auto file = numbered(chan, fileNo);
    if (!file || !stat) return finish(chan, CARD_RESULT_NOFILE);
    read_status(stat, file->folder, file->name);
    return finish(chan, CARD_RESULT_READY);
}

std::int32_t CARDSetStatus(std::int32_t chan, std::int32_t fileNo, const CardStatusRecord* stat) {
    PcHostHeapScope heap;
    name_call("CARDSetStatus", file_number_detail(fileNo));
    const auto file = numbered(chan, fileNo);
    if (!file || !stat) return finish(chan, CARD_RESULT_NOFILE);
    CardStatusRecord record;
    pc_card_read_status_in(&record, file->folder, file->name);
    // The writes' record goes out with this one.
    if (const auto pending = pending_status(file->folder, file->name, true)) record.length = pending->length;
    // Only the fields that belong to the caller.
    record.bannerFormat = stat->bannerFormat;
    record.iconAddr = stat->iconAddr;
    record.iconFormat = stat->iconFormat;
    record.iconSpeed = stat->iconSpeed;
    record.commentAddr = stat->commentAddr;
    record.time = pc_card_now();
    const bool ok = pc_card_write_status_in(file->folder, file->name, record, PcCardFolderSync::Later);
    if (ok) sync_folder_now(file->folder);
    return finish(chan, ok ? CARD_RESULT_READY : CARD_RESULT_IOERROR);
}

std::int32_t CARDFastDelete(std::int32_t chan, std::int32_t fileNo) {
    PcHostHeapScope heap;
    name_call("CARDFastDelete", file_number_detail(fileNo));
    const auto file = numbered(chan, fileNo);
    if (!file) return finish(chan, CARD_RESULT_NOFILE);
    std::error_code ec;
    pc_card_forget_listing(file->folder);
    pending_status(file->folder, file->name, true); // no record for a file that is gone
    fs::remove(file->folder / file->name, ec);      // a missing file is no error
    if (ec) return finish(chan, CARD_RESULT_IOERROR);
    fs::remove(file->folder / (".meta_" + file->name), ec);
    return finish(chan, ec ? CARD_RESULT_IOERROR : CARD_RESULT_READY);
}

// ---- transfers -----------------------------------------------------------------

std::int32_t CARDRead(CardFileHandle* handle, void* buffer, std::int32_t length, std::int32_t offset) {
    PcHostHeapScope heap;
    const std::int32_t chan = handle_channel(handle);
    name_call("CARDRead", file_number_detail(handle ? handle->fileNo : -1));
    std::optional<Target> file;
    if (transfer_args_ok(handle, buffer, length, offset)) file = transfer_target(handle);
    if (!file) {
        if (trace_on())
            std::printf("[CARD] CARDRead rechazado: address=%p length=%d offset=%d fileNo=%d\n", buffer, length, offset,
                        handle ? handle->fileNo : -1);
        return finish(chan, CARD_RESULT_NOFILE);
    }
    std::ifstream in(file->folder / file->name, std::ios::binary);
    if (!in) return finish(chan, CARD_RESULT_IOERROR);
    in.seekg(offset);
    in.read(static_cast<char*>(buffer), length);
    if (!in || in.gcount() != length) return finish(chan, CARD_RESULT_IOERROR);
    handle->offset = offset + length;
    g_last_xferred[chan].store(length);
    return finish(chan, CARD_RESULT_READY);
}

std::int32_t CARDWrite(CardFileHandle* handle, const void* buffer, std::int32_t length, std::int32_t offset) {
    PcHostHeapScope heap;
    const std::int32_t chan = handle_channel(handle);
    name_call("CARDWrite", file_number_detail(handle ? handle->fileNo : -1));
    std::optional<Target> file;
    if (transfer_args_ok(handle, buffer, length, offset)) file = transfer_target(handle);
    if (!file) return finish(chan, CARD_RESULT_NOFILE);
    const std::int64_t end = std::int64_t(offset) + length;
    if (end > INT32_MAX) return finish(chan, CARD_RESULT_IOERROR); // no card file reaches that far
    // The data file is replaced now; its status record and the folder's flush
    // wait for the end of the save.
    if (!pc_card_write_data(file->folder, file->name, buffer, std::size_t(length), std::size_t(offset),
                            PcCardFolderSync::Later))
        return finish(chan, CARD_RESULT_IOERROR);
    handle->offset = static_cast<std::int32_t>(end);
    handle->length = std::max(handle->length, static_cast<std::int32_t>(end));
    g_last_xferred[chan].store(length);
    written_through(handle, file->folder, file->name,
                    PendingStatus{static_cast<std::uint32_t>(handle->length), pc_card_now()});
    return finish(chan, CARD_RESULT_READY);
}

std::int32_t pc_card_close(CardFileHandle* handle) {
    PcHostHeapScope heap;
    if (handle) {
        if (const std::optional<LeftAtClose> left = forget(handle)) {
            // The record before the flush, which makes its rename and the
            // data file's last; a status set on another file may have flushed
            // the folder since the data file's rename, never since this one.
            const bool recorded = left->pending && presence(left->folder / left->name) == Presence::Present &&
                                  write_written_status(left->folder, left->name, *left->pending);
            if (recorded || left->unsynced) pc_card_sync_folder(left->folder);
        }
    }
    return finish(handle_channel(handle), CARD_RESULT_READY);
}

// ---- asynchronous forms ------------------------------------------------------------

std::int32_t pc_card_create_async(std::int32_t chan, const char* fileName, std::uint32_t size, CardFileHandle* handle,
                                  CARDCallback callback) {
    return call_back(callback, chan, CARDCreate(chan, fileName, size, handle));
}

std::int32_t pc_card_rename_async(std::int32_t chan, const char* oldName, const char* newName, CARDCallback callback) {
    return call_back(callback, chan, CARDRename(chan, oldName, newName));
}

std::int32_t pc_card_set_status_async(std::int32_t chan, std::int32_t fileNo, const CardStatusRecord* stat,
                                      CARDCallback callback) {
    return call_back(callback, chan, CARDSetStatus(chan, fileNo, stat));
}

std::int32_t pc_card_fast_delete_async(std::int32_t chan, std::int32_t fileNo, CARDCallback callback) {
    return call_back(callback, chan, CARDFastDelete(chan, fileNo));
}

std::int32_t pc_card_read_async(CardFileHandle* handle, void* buffer, std::int32_t length, std::int32_t offset,
                                CARDCallback callback) {
    const std::int32_t result = CARDRead(handle, buffer, length, offset);
    return call_back(callback, handle_channel(handle), result);
}

std::int32_t pc_card_write_async(CardFileHandle* handle, const void* buffer, std::int32_t length, std::int32_t offset,
                                 CARDCallback callback) {
    const std::int32_t result = CARDWrite(handle, buffer, length, offset);
    return call_back(callback, handle_channel(handle), result);
}

void pc_card_forget_open_files_for_tests() {
    OpenFiles& files = open_files();
    std::lock_guard lock(files.mutex);
    files.by_handle.clear();
    files.unsynced_folders.clear();
}
