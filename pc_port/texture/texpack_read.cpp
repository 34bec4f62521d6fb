// Reading pack images and the synchronous upload of a pack texture.
#include <string>
#include <unordered_set>

#include "pc_port/bramlow_stubs/host_heap_flag.h"
#include "pc_port/texture/texpack.h"

namespace {

struct ReadState {
    std::unordered_set<std::string>* problems = nullptr; // names that reported a problem
};

ReadState g_read;

} // namespace

void pc_texpack_log_once(const std::string& name, const std::string& message) {
    PcHostHeapScope host_heap;
    if (!g_read.problems) g_read.problems = new std::unordered_set<std::string>();
    if (!g_read.problems->insert(name).second) return;
    std::printf("[PC TexPack] %s: %s\n", name.c_str(), message.c_str());
    std::fflush(stdout);
}

bool pc_texpack_read_image(const std::string&, PackImage&, int32_t) { return false; }

bool pc_texpack_load_sync(const char*, uint32_t* levels, uint64_t* bytes) {
    if (levels) *levels = 0;
    if (bytes) *bytes = 0;
    return false;
}

bool pc_texpack_read_rgba(const char*, int32_t, std::vector<uint8_t>&, uint32_t*, uint32_t*) { return false; }

void pc_texpack_reset_problems() {
    PcHostHeapScope host_heap;
    delete g_read.problems;
    g_read.problems = nullptr;
}
