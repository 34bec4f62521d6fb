// The console's memory-card interface on the host-file cards of
// pc_card_store.h. Every call finishes before it returns; the asynchronous
// forms run their callback on the calling thread, before they return. Results
// are the console's card result codes.
//
// SAPPHEL_CARD_DEBUG (set, first character not '0') prints one line per call.
#pragma once

#include <cstdint>

#include "pc_port/bramlow_stubs/card/pc_card_store.h"

enum : std::int32_t {
    CARD_RESULT_READY = 0,
    CARD_RESULT_NOCARD = -3,
    CARD_RESULT_NOFILE = -4,
    CARD_RESULT_IOERROR = -5,
    CARD_RESULT_EXIST = -7,
    CARD_RESULT_INSSPACE = -9,
    CARD_RESULT_NOENT = -11,
    CARD_RESULT_NAMETOOLONG = -12,
};

// An open card file. Plain data owned by the caller; the card layer also keeps,
// by the handle's address, the folder and host file name it was opened on, so
// that reads and writes reach that file even when the card's file numbers
// shift in between.
struct CardFileHandle {
    std::int32_t chan;
    std::int32_t fileNo; // position in the card's listing when it was opened
    std::int32_t offset; // just past the last transfer
    std::int32_t length;
    std::uint16_t iBlock; // always 0
};

using CARDCallback = void (*)(std::int32_t chan, std::int32_t result);

// Start-up and slots.
void CARDInit();
bool pc_card_prepare_folder(std::int32_t chan);
std::int32_t CARDProbeEx(std::int32_t chan, std::int32_t* memSize, std::int32_t* sectorSize);
std::int32_t CARDMount(std::int32_t chan, void* workArea);
std::int32_t CARDMountAsync(std::int32_t chan, void* workArea, CARDCallback detachCallback,
                            CARDCallback attachCallback);
std::int32_t pc_card_check(std::int32_t chan);
std::int32_t pc_card_check_async(std::int32_t chan, CARDCallback callback);
std::int32_t pc_card_check_ex_async(std::int32_t chan, std::int32_t* xferBytes, CARDCallback callback);
std::int32_t pc_card_unmount(std::int32_t chan);
std::int32_t pc_card_format(std::int32_t chan);
std::int32_t pc_card_format_async(std::int32_t chan, CARDCallback callback);
std::int32_t pc_card_free_blocks(std::int32_t chan, std::int32_t* freeBytes, std::int32_t* freeEntries);
std::int32_t pc_card_get_serial(std::int32_t chan, std::uint64_t* serial);
std::int32_t pc_card_get_sector_size(std::int32_t chan, std::uint32_t* size);
std::int32_t pc_card_get_result(std::int32_t chan);
std::int32_t pc_card_get_xferred(std::int32_t chan);

// Files by name.
std::int32_t CARDOpen(std::int32_t chan, const char* fileName, CardFileHandle* handle);
std::int32_t CARDCreate(std::int32_t chan, const char* fileName, std::uint32_t size, CardFileHandle* handle);
std::int32_t CARDRename(std::int32_t chan, const char* oldName, const char* newName);

// Files by number (the position in the card's listing at the time of the call).
std::int32_t CARDFastOpen(std::int32_t chan, std::int32_t fileNo, CardFileHandle* handle);
std::int32_t CARDGetStatus(std::int32_t chan, std::int32_t fileNo, CardStatusRecord* stat);
std::int32_t CARDSetStatus(std::int32_t chan, std::int32_t fileNo, const CardStatusRecord* stat);
std::int32_t CARDFastDelete(std::int32_t chan, std::int32_t fileNo);

// Transfers through a handle. A write replaces the data file before it
// returns; the file's status record (its length and time) follows once per
// save, with the status set that ends it or at the close, and a status read
// in between shows the write's time already.
std::int32_t CARDRead(CardFileHandle* handle, void* buffer, std::int32_t length, std::int32_t offset);
std::int32_t CARDWrite(CardFileHandle* handle, const void* buffer, std::int32_t length, std::int32_t offset);
std::int32_t pc_card_close(CardFileHandle* handle);

// Asynchronous forms: the call, then the callback with (channel, result).
std::int32_t pc_card_create_async(std::int32_t chan, const char* fileName, std::uint32_t size, CardFileHandle* handle,
                                  CARDCallback callback);
std::int32_t pc_card_rename_async(std::int32_t chan, const char* oldName, const char* newName, CARDCallback callback);
std::int32_t pc_card_set_status_async(std::int32_t chan, std::int32_t fileNo, const CardStatusRecord* stat,
                                      CARDCallback callback);
std::int32_t pc_card_fast_delete_async(std::int32_t chan, std::int32_t fileNo, CARDCallback callback);
std::int32_t pc_card_read_async(CardFileHandle* handle, void* buffer, std::int32_t length, std::int32_t offset,
                                CARDCallback callback);
std::int32_t pc_card_write_async(CardFileHandle* handle, const void* buffer, std::int32_t length, std::int32_t offset,
                                 CARDCallback callback);

// Tests only: forgets every handle left open and every flush left for a
// close. The layer keeps a handle by its address, so a case that ended with a
// handle open would hand its file to the next case's handle at the same
// stack address.
void pc_card_forget_open_files_for_tests();
