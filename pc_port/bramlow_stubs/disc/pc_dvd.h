// The console's disc API served from the install folder's `assets/` copy of
// the disc.
//
// Disc paths are case-insensitive on the console while the host folder keeps
// the disc's own spelling, so resolution falls back to a case-insensitive walk
// (pc_dvd_host_path). Every host path that names a disc file must come from
// that one resolver. Entry numbers are handed out on first use and stay the
// same for the rest of the run. Reads are synchronous; the asynchronous form
// calls its completion callback on the calling thread before it returns.
//
// Any thread may call these. One table lock guards the entry table, the open
// files and the directory listings, and is held across each read, so reads of
// all files are serialised.
#pragma once

#include <cstdint>
#include <string>

struct pc_dvd_file_record;
using pc_dvd_callback = void (*)(int32_t result, pc_dvd_file_record* file);

// The caller's open-file record; its address is the identity of the open file.
struct pc_dvd_file_record {
    void* user_data = nullptr; // the owner's back pointer, for its completion callback
    uint32_t start_addr = 0;   // (entry number + 1) << 15: unique per file and stable
    uint32_t length = 0;       // the file size in bytes
};

// The caller's directory record; its address is the identity of the listing.
struct pc_dvd_dir_record {
    uint32_t entry_num;
    uint32_t location;
    uint32_t next;
};

// One listed entry. `name` stays valid until the next read or the close of the
// same directory.
struct pc_dvd_dir_entry {
    uint32_t entry_num; // 1 for the first entry of the listing, 2 for the next...
    int32_t is_dir;
    const char* name;
};

struct pc_dvd_disc_id {
    char game_code[4];
    char maker_code[2];
    uint8_t rest[26];
};
static_assert(sizeof(pc_dvd_disc_id) == 32);

void DVDInit();

// The host path (UTF-8, '/' separators, relative to the working folder) of a
// disc path: backslashes become '/', everything before the last "//" is cut,
// leading and trailing slashes go, "." is skipped and ".." steps back one
// component but never above the disc root; "assets/" + the path when that
// exists, else each component is matched case-insensitively (ASCII) against
// the folder's listing. Each folder's listing is kept, lower-cased, while the
// folder stays unchanged, so a path in another case or a missing file costs
// no listing per call; a file added while the game runs is still found.
std::string pc_dvd_host_path(const char* disc_path);

// For tests and benchmarks: how long after a folder's last change a listing
// of it is trusted (2 s unless set; a younger listing is made again on every
// lookup), and how many folder listings path resolution has made so far.
void pc_dvd_set_listing_trust_ns(int64_t ns);
uint64_t pc_dvd_folder_listing_count();

// The entry number of a regular file (handed out on first use), or -1.
int pc_dvd_path_to_entry(const char* disc_path);
// The installed file an entry number stands for ("assets/..."), so that a
// reader given only the number can name it; "entry <n>" for a bad number.
std::string pc_dvd_entry_host_path(int entry);

bool DVDOpen(const char* disc_path, pc_dvd_file_record* file);
// 1 when the entry opened, 0 for a bad number or a missing file.
int pc_dvd_open_entry(int entry, pc_dvd_file_record* file);
// Reads `length` bytes at `offset`; what lies past the end of the file reads
// as zero bytes. Returns `length`, or -1 for a record without an open file, a
// negative length or offset, or a null buffer.
int pc_dvd_read(pc_dvd_file_record* file, void* buffer, int32_t length, int32_t offset);
// pc_dvd_read, then callback(result, file) when a callback is given. Returns 1.
int pc_dvd_read_async(pc_dvd_file_record* file, void* buffer, int32_t length, int32_t offset, pc_dvd_callback callback);
int pc_dvd_close(pc_dvd_file_record* file);
int pc_dvd_get_file_status(pc_dvd_file_record* file); // 0: idle
int pc_dvd_get_drive_status();                        // 0: idle
// Always 1; paths are resolved from the disc root.
int pc_dvd_change_dir(const char* path);

// Directory listings, sorted by ASCII-lower-cased name.
int pc_dvd_open_dir(const char* disc_path, pc_dvd_dir_record* dir);
int pc_dvd_read_dir(pc_dvd_dir_record* dir, pc_dvd_dir_entry* entry);
int pc_dvd_close_dir(pc_dvd_dir_record* dir);

const pc_dvd_disc_id* pc_dvd_get_disc_id();

// The open report: every disc path the game asks for by name (a file opened
// or its entry number looked up, a folder listed) is told, with whether the
// install folder answered it, so that a run can show which disc files it
// needed and which were missing. The observer is called on the asking thread,
// outside the table lock; null removes it. Set it before the asks it is to
// see begin and remove it once they are over (a call under way keeps the old
// one). With `ZIBBET_TEST_DISC_LOG` naming a file, and no observer set, each
// ask is also written there as one line, "found <disc path>" or "missing
// <disc path>" (the file is made anew by the first ask of the run and flushed
// after every line).
enum class PcDvdAsk { File, Entry, Folder };
using pc_dvd_open_observer = void (*)(void* user, PcDvdAsk kind, const char* disc_path, bool found);
void pc_dvd_set_open_observer(pc_dvd_open_observer observer, void* user);
