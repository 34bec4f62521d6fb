// Fake of pc_port/vr/hooks/coop.h: each frame call is noted in the call log.
#include "tests/support/fakes/pc_port/vr/hooks/coop.h"

#include "pc_port/vr/hooks/coop.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::vr {
namespace {
CoopNet g_coopNet;
const ResetRegistration g_reset([] { g_coopNet = CoopNet{}; });
} // namespace
CoopNet& coop_net() { return g_coopNet; }
} // namespace zbtest::fake::vr

void bw_coop_frame() { zbtest::fake::note_call("bw_coop_frame"); }
void bw_coop_net_frame() { zbtest::fake::note_call("bw_coop_net_frame"); }
float bw_coop_net_friend_distance() { return zbtest::fake::vr::coop_net().friendDistance; }
