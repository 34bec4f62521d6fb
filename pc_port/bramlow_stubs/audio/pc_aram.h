// Auxiliary RAM on the host: a 16 MiB backing store in host memory addressed
// by 32-bit ARAM offsets, the console's bump allocator, and its request queue.
//
// Every access to ARAM contents goes through pc_aram_get_pointer. A request
// posted to the queue completes at once on the calling thread: the bytes move
// between main memory and the store before the callback runs. Main-memory
// addresses in a request are host pointers; ARAM addresses are offsets into
// the store.
#pragma once

#include <cstdint>

inline constexpr uint32_t kPcAramSize = 0x1000000;
inline constexpr uint32_t kPcAramBase = 0x4000; // first offset the allocator hands out

// ---- backing store ----

// 1 when the store exists (it is made zero-filled on first need), 0 when it
// cannot be allocated.
int pc_aram_ensure();
// Frees the store, empties the last error and zeroes the bytes loaded.
void pc_aram_release();
// The host address of `offset`, or null when the store does not exist,
// offset > 16 MiB, or the range [offset, offset + length) leaves the store.
uint8_t* pc_aram_get_pointer(uint32_t offset, uint32_t length);
// Reads min(count, file size - file_offset) bytes of a host file (the whole
// rest when count is 0) into the store at `destination`; a range that runs
// past the end of the store is shortened. Returns the bytes read; failures and
// shortened loads leave their message in pc_aram_last_error.
uint32_t pc_aram_load_file(const char* path, uint32_t destination, uint32_t file_offset, uint32_t count);
const char* pc_aram_last_error();
uint64_t pc_aram_bytes_loaded();

// ---- console allocator ----

uint32_t pc_ar_init();               // bump pointer back to 0x4000; returns it
uint32_t pc_ar_alloc(uint32_t size); // the bump pointer, then advances it by size rounded up to 32
uint32_t pc_ar_get_size();           // 0x1000000
uint32_t pc_ar_get_base();           // 0x4000

// ---- request queue ----

enum : uint32_t {
    kPcArqMainToAram = 0, // source: host pointer, destination: ARAM offset
    kPcArqAramToMain = 1, // source: ARAM offset, destination: host pointer
};

struct pc_arq_request;
using pc_arq_callback = void (*)(pc_arq_request* request);

struct pc_arq_request {
    pc_arq_request* next; // not used by the host
    void* user_data;      // the owner's back pointer, for its callback
    uint32_t owner;
    uint32_t type; // kPcArqMainToAram or kPcArqAramToMain
    uint32_t priority;
    uintptr_t source;
    uintptr_t destination;
    uint32_t length;
    pc_arq_callback callback;
    int32_t result; // bytes moved, or -1 when nothing could move
};

void pc_arq_init();
// Fills the request, moves the bytes and then calls the callback (when given)
// with the request. A range outside the store, a null main-memory address or
// an unknown type moves nothing: result -1 and a "[PC ARAM]" log line; the
// callback still runs so that the waiting side is released.
void pc_arq_post_request(pc_arq_request* request, uint32_t owner, uint32_t type, uint32_t priority, uintptr_t source,
                         uintptr_t destination, uint32_t length, pc_arq_callback callback);
