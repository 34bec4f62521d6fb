#include "pc_port/modes/randomizer.h"

#include "hooks/modes.h"
#include "pc_port/bramlow_stubs/hooks/modes.h"

#include <cstring>

#include <atomic>

namespace {

std::atomic<bool> g_enabled{false};
std::atomic<std::uint32_t> g_flags{0};

} // namespace

bool rnd_enabled() { return g_enabled.load(); }

void rnd_set_enabled(bool on) { g_enabled.store(on); }

std::uint32_t rnd_flags() { return g_flags.load(); }

void rnd_set_flags(std::uint32_t flags) { g_flags.store(flags); }

void rnd_clear_flags() { g_flags.store(0); }

// No run record exists yet: every save carries the 60 zero bytes of a run
// that is not randomized, and a loaded record changes nothing.
void rnd_write_save_block(std::uint8_t* block, std::size_t size) {
    if (!block || size < 60) return;
    std::memset(block, 0, 60);
}

void rnd_read_save_block(const std::uint8_t*, std::size_t) {}
void rnd_apply_debt_target() {}
