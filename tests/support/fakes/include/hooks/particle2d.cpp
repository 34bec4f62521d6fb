/*
 * Keeps one Particle2d object as the whole state behind the p2d_ calls. Creating the instance and
 * clearing it just flip the exists flag, while heap, manager and draw calls append formatted text
 * to the log. No order is enforced, so a draw before creation is logged too.
 */
#include "tests/support/fakes/include/hooks/particle2d.h"

#include "hooks/particle2d.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::sysVTU {
namespace {
Particle2d g_particle2d;
const ResetRegistration g_reset([] { g_particle2d = Particle2d{}; });
} // namespace
Particle2d& particle2d() { return g_particle2d; }
} // namespace zbtest::fake::sysVTU

using zbtest::fake::sysVTU::particle2d;

void p2d_create_instance() { particle2d().exists = true; }
bool p2d_exists() { return particle2d().exists; }
void p2d_create_heap(std::uint32_t size) { particle2d().log.add("p2d_heap 0x%x", unsigned(size)); }
void p2d_create_mgr(const char* archive, int particles, int emitters) {
    particle2d().log.add("p2d_mgr %s %d %d", archive, particles, emitters);
}
void p2d_update() {}
void p2d_draw(int group, int mode) { particle2d().log.add("p2d_draw %d %d", group, mode); }
// Leaves the log alone, so a test can still read the draws made before the clear.
void p2d_clear() { particle2d().exists = false; }
