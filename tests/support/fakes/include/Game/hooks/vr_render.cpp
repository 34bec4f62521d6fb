#include "tests/support/fakes/include/Game/hooks/vr_render.h"

#include "Game/hooks/vr_render.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
PopIn g_popIn;
std::vector<std::string> g_captures;
const ResetRegistration g_reset([] {
    g_popIn = PopIn{};
    g_captures.clear();
});
} // namespace
PopIn& popIn() { return g_popIn; }
std::vector<std::string>& captures() { return g_captures; }
} // namespace zbtest::fake::game

bool bw_render_popin_log_enabled() { return zbtest::fake::game::popIn().enabled; }

void bw_render_log_popin(const char* name, const Sys::Sphere&, bool culled) {
    zbtest::fake::game::popIn().reports.push_back({name, culled});
}

void bw_render_request_capture(const char* name) { zbtest::fake::game::captures().push_back(name); }
