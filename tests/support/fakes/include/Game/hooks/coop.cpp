#include "tests/support/fakes/include/Game/hooks/coop.h"

#include "Game/hooks/coop.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
HeadsetCaptains g_captains;
TitleCoop g_titleCoop;
const ResetRegistration g_reset([] {
    g_captains = HeadsetCaptains{};
    g_titleCoop = TitleCoop{};
});
} // namespace
HeadsetCaptains& headsetCaptains() { return g_captains; }
TitleCoop& titleCoop() { return g_titleCoop; }
} // namespace zbtest::fake::game

bool bw_coop_headset_owns_captain(int index) {
    return index >= 0 && index < 2 && zbtest::fake::game::headsetCaptains().owns[index];
}

bool bw_coop_title_coop() { return zbtest::fake::game::titleCoop().handled; }
void bw_coop_on_stage_load() { zbtest::fake::note_call("bw_coop_on_stage_load"); }
