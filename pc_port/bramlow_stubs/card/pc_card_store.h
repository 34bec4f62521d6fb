// Memory cards as folders of host files. A card slot (channel) is a folder
// under the save folder; each card file is one data file named after it plus a
// 108-byte status sidecar ".meta_<name>". A card file's number is its position
// in the sorted listing of the folder. Every write that replaces content (data
// files and sidecars) goes through a ".tmp_" file that is flushed and then
// renamed over the old file, so a reader or a later start sees either the old
// or the new content, never a torn one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The status record of a card file, stored raw (host byte order) as its
// sidecar.
struct CardStatusRecord {
    char fileName[32];        // NUL-padded; byte 31 always 0; the host file's name
    std::uint32_t length;     // bytes; 0xFFFFFFFF when the size cannot be read
    std::uint32_t time;       // seconds since 2000-01-01 00:00:00 UTC
    std::uint8_t gameName[4]; // game code
    std::uint8_t company[2];  // maker code
    std::uint8_t bannerFormat;
    std::uint8_t reserved;
    std::uint32_t iconAddr;
    std::uint16_t iconFormat;
    std::uint16_t iconSpeed;
    std::uint32_t commentAddr;
    std::uint8_t unused[44];     // kept as stored
    std::uint32_t defaultLength; // the length when a default record was made
};
static_assert(sizeof(CardStatusRecord) == 108);
static_assert(offsetof(CardStatusRecord, length) == 32);
static_assert(offsetof(CardStatusRecord, gameName) == 40);
static_assert(offsetof(CardStatusRecord, bannerFormat) == 46);
static_assert(offsetof(CardStatusRecord, iconAddr) == 48);
static_assert(offsetof(CardStatusRecord, commentAddr) == 56);
static_assert(offsetof(CardStatusRecord, defaultLength) == 104);

// Figures of every card.
inline constexpr std::uint32_t kCardCapacityBytes = 0x1000000;
inline constexpr int kCardMaxFiles = 127;
inline constexpr std::int32_t kCardSectorSize = 8192;
inline constexpr std::int32_t kCardMemorySize = 128;
inline constexpr std::uint64_t kCardSerial = 0x5A49424245540001ull;

// Seconds since 2000-01-01 00:00:00 UTC by the host clock; 0 before that.
std::uint32_t pc_card_now();

// The host file name of a card file name: at most its first 32 bytes, '/' and
// '\' made '_', and "." or ".." given a leading '_'. A null name gives "".
std::string pc_card_host_file_name(const char* name);

// Card folder of a channel (card0 for 0, card1 otherwise), not created.
std::filesystem::path pc_card_folder_path(int channel);
// Data file and sidecar of a host file name (already mapped by the caller).
std::filesystem::path pc_card_data_path(int channel, const std::string& name);
std::filesystem::path pc_card_meta_path(int channel, const std::string& name);

// Host file names of a card in file-number order; empty for channels other
// than 0 and 1 or when the folder cannot be created.
//
// The calls of one save list their card folder many times over; a listing is
// kept and answers again for as long as the folder's stamp (identity and
// change times) stays as it was, which any change of its entries moves, by
// this process or another. A listing made less than the trust time after the
// folder's last change is not kept: within one tick of the file system's
// clock a second change need not move the stamp.
std::vector<std::string> pc_card_list_files(int channel);
inline constexpr std::int64_t kCardListingTrustNs = 2'000'000'000;
// For tests: the trust time (kCardListingTrustNs unless set), and the number
// of listings read from a folder so far.
void pc_card_set_listing_trust_ns(std::int64_t ns);
std::uint64_t pc_card_folder_listing_count();
// Drops the kept listing of a folder whose entries this process changed.
void pc_card_forget_listing(const std::filesystem::path& folder);

// Whether a replacing write syncs the card folder (its rename) itself, or
// leaves that to the caller's one pcplat::sync_folder after the last of
// several files it replaces in a row (a data file and its sidecar: one folder
// flush for both renames).
enum class PcCardFolderSync { Now, Later };
// Flushes a card folder's entries (its renames) to the disk; the number of
// such flushes so far is kept for tests.
bool pc_card_sync_folder(const std::filesystem::path& folder);
std::uint64_t pc_card_folder_sync_count();

// Fill the caller's record: the default record, or the one from the sidecar.
void pc_card_default_status(CardStatusRecord* record, int channel, const std::string& name);
void pc_card_read_status(CardStatusRecord* record, int channel, const std::string& name);
// Writes the sidecar (through a temporary file); true when it is in place.
bool pc_card_write_status(int channel, const std::string& name, const CardStatusRecord& record);

// The same, for a card folder given by path (an open file handle keeps the
// folder it was opened in).
std::vector<std::string> pc_card_list_folder(const std::filesystem::path& folder);
void pc_card_default_status_in(CardStatusRecord* record, const std::filesystem::path& folder, const std::string& name);
void pc_card_read_status_in(CardStatusRecord* record, const std::filesystem::path& folder, const std::string& name);
bool pc_card_write_status_in(const std::filesystem::path& folder, const std::string& name,
                             const CardStatusRecord& record, PcCardFolderSync folder_sync = PcCardFolderSync::Now);

// Replaces `length` bytes at `offset` of a data file: the file is read whole
// (unless the range covers all of it), grown with zeros when the range
// reaches past its end (never shortened), patched, written to
// ".tmp_<name>", flushed and renamed over the data file. On any failure the
// data file is unchanged and the temporary file removed.
bool pc_card_write_data(const std::filesystem::path& folder, const std::string& name, const void* data,
                        std::size_t length, std::size_t offset, PcCardFolderSync folder_sync = PcCardFolderSync::Now);

// Free bytes and free file entries of the listed data files.
void pc_card_free_space(int channel, std::uint32_t* freeBytes, std::int32_t* freeEntries);

// Size of a data file as the status record shows it (0xFFFFFFFF when unknown).
std::uint32_t pc_card_file_length(const std::filesystem::path& file);

// Points inside a replacing write, for tests that stop the process there.
enum class PcCardWriteStep {
    TempWritten, // the temporary file is complete and flushed; the old file is untouched
    Replaced,    // the temporary file has been renamed over the old file
};
using PcCardWriteStepHook = void (*)(PcCardWriteStep step, const std::filesystem::path& file);
void pc_card_set_write_step_hook(PcCardWriteStepHook hook);
