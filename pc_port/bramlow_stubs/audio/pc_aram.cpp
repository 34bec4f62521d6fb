/*
 * Stands in for the console's auxiliary memory with one zeroed block on the host heap, made on
 * first need and addressed by offset. File loads and queued transfers both make sure the block
 * exists, then go through pc_aram_get_pointer, which checks the range. Transfers are finished
 * before the posting call returns, so there is no real queue. The mutex guards only the making and
 * freeing of the block; the address allocator is a separate counter that never touches it.
 */
#include "pc_port/bramlow_stubs/audio/pc_aram.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"

namespace {

std::mutex g_store_mutex;
std::atomic<uint8_t*> g_store{nullptr};
uint64_t g_bytes_loaded = 0;
char g_last_error[512] = "";
uint32_t g_bump = kPcAramBase;

// The format may use the path once or not at all; a null path prints as empty text.
void set_error(const char* format, const char* path) {
    std::snprintf(g_last_error, sizeof g_last_error, format, path ? path : "");
}

// Closes the file on every way out of the load.
struct FileCloser {
    std::FILE* f;
    ~FileCloser() {
        if (f) std::fclose(f);
    }
};

void log_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log_line(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::printf("[PC ARAM] %s\n", text);
    std::fflush(stdout);
}

} // namespace

int pc_aram_ensure() {
    if (g_store.load(std::memory_order_acquire)) return 1;
    std::lock_guard lock(g_store_mutex);
    // Checked again under the lock, as another thread may have made the block while this one
    // waited. The release store below pairs with the acquire loads, so whoever sees the pointer
    // also sees the zeroed memory.
    if (g_store.load(std::memory_order_relaxed)) return 1;
    auto* store = static_cast<uint8_t*>(std::calloc(kPcAramSize, 1));
    if (!store) return 0;
    g_last_error[0] = '\0';
    g_store.store(store, std::memory_order_release);
    return 1;
}

void pc_aram_release() {
    std::lock_guard lock(g_store_mutex);
    // Every pointer got from pc_aram_get_pointer dies here. A later pc_aram_ensure makes a new,
    // zeroed block; the allocator's position is not reset.
    std::free(g_store.exchange(nullptr, std::memory_order_acq_rel));
    g_last_error[0] = '\0';
    g_bytes_loaded = 0;
}

uint8_t* pc_aram_get_pointer(uint32_t offset, uint32_t length) {
    uint8_t* store = g_store.load(std::memory_order_acquire);
    // Compares against the room left, because offset + length could wrap in 32 bits. Sixteen bytes
    // before the end, a length of 32 fails as 16 < 32. An offset equal to the size passes only
    // with length 0.
    if (!store || offset > kPcAramSize || kPcAramSize - offset < length) return nullptr;
    return store + offset;
}

// Returns the bytes read, with 0 also meaning failure. A success does not clear an earlier error
// text.
uint32_t pc_aram_load_file(const char* path, uint32_t destination, uint32_t file_offset, uint32_t count) {
    PcHostHeapScope heap;
    if (!path) {
        set_error("null path", nullptr);
        return 0;
    }
    if (!pc_aram_ensure()) {
        set_error("ARAM backing store unavailable", nullptr);
        return 0;
    }
    FileCloser file{std::fopen(path, "rb")};
    if (!file.f) {
        set_error("cannot open %s", path);
        return 0;
    }
    long end = -1;
    if (std::fseek(file.f, 0, SEEK_END) == 0) end = std::ftell(file.f);
    if (end < 0) {
        set_error("cannot size %s", path);
        return 0;
    }
    const uint64_t size = uint64_t(end);
    if (file_offset > size) {
        set_error("offset past end of %s", path);
        return 0;
    }
    if (destination > kPcAramSize) {
        set_error("destination outside ARAM", nullptr);
        return 0;
    }
    uint64_t length = size - file_offset;
    // A count of 0 means the rest of the file: from offset 40 of a 100-byte file, 0 loads 60 bytes
    // and 20 loads 20.
    if (count != 0 && count < length) length = count;
    if (length > kPcAramSize - destination) {
        if (destination == kPcAramSize) {
            set_error("destination outside ARAM", nullptr);
            return 0;
        }
        // Not a failure: the part that fits is still loaded, and the caller sees the cut in the
        // error text and the smaller return value.
        set_error("truncated load of %s", path);
        length = kPcAramSize - destination;
    }
    if (std::fseek(file.f, long(file_offset), SEEK_SET) != 0) {
        set_error("cannot seek %s", path);
        return 0;
    }
    uint8_t* to = pc_aram_get_pointer(destination, uint32_t(length));
    const size_t got = to ? std::fread(to, 1, size_t(length), file.f) : 0;
    if (got < length) set_error("short read of %s", path);
    g_bytes_loaded += got;
    return uint32_t(got);
}

const char* pc_aram_last_error() { return g_last_error; }
uint64_t pc_aram_bytes_loaded() { return g_bytes_loaded; }

uint32_t pc_ar_init() {
    g_bump = kPcAramBase;
    return g_bump;
}

uint32_t pc_ar_alloc(uint32_t size) {
    const uint32_t at = g_bump;
    // Rounds up to a multiple of 32 so that each address stays as aligned as the base: 33 bytes
    // take 64, and 0 takes none.
    g_bump += (size + 31u) & ~31u;
    return at;
}

uint32_t pc_ar_get_size() { return kPcAramSize; }
uint32_t pc_ar_get_base() { return kPcAramBase; }

void pc_arq_init() {}

void pc_arq_post_request(pc_arq_request* request, uint32_t owner, uint32_t type, uint32_t priority, uintptr_t source,
                         uintptr_t destination, uint32_t length, pc_arq_callback callback) {
    if (!request) return;
    request->owner = owner;
    request->type = type;
    request->priority = priority;
    request->source = source;
    request->destination = destination;
    request->length = length;
    request->callback = callback;
    // Stays -1 unless the transfer succeeds, so the callback can tell a refusal from a length.
    request->result = -1;

    if (type == kPcArqMainToAram || type == kPcArqAramToMain) {
        const uintptr_t main = type == kPcArqMainToAram ? source : destination;
        const uintptr_t aram = type == kPcArqMainToAram ? destination : source;
        uint8_t* store = nullptr;
        // The full-width address is compared before it is narrowed to 32 bits; otherwise a large
        // one could wrap into range.
        if (aram <= kPcAramSize && pc_aram_ensure()) store = pc_aram_get_pointer(uint32_t(aram), length);
        // An empty transfer succeeds whatever its addresses are.
        if (length == 0) {
            request->result = 0;
        } else if (!store || main == 0) {
            log_line("transfer %s of 0x%x bytes between %p and ARAM 0x%lx refused: outside ARAM or no memory",
                     type == kPcArqMainToAram ? "to ARAM" : "from ARAM", unsigned(length),
                     reinterpret_cast<void*>(main), static_cast<unsigned long>(aram));
        } else {
            auto* host = reinterpret_cast<uint8_t*>(main);
            if (type == kPcArqMainToAram)
                std::memmove(store, host, length);
            else
                std::memmove(host, store, length);
            request->result = int32_t(length);
        }
    } else {
        log_line("request of unknown type %u refused", unsigned(type));
    }
    // Runs on the caller's thread before this function returns, for refused requests too, and must
    // come after result is set.
    if (callback) callback(request);
}
