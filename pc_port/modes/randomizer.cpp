#include "pc_port/modes/randomizer.h"

#include "pc_port/bramlow_stubs/hooks/modes.h"

#include <atomic>

namespace {

std::atomic<bool> g_enabled{false};

} // namespace

bool rnd_enabled() { return g_enabled.load(); }

void rnd_set_enabled(bool on) { g_enabled.store(on); }
