/*
 * Lists each amount in call order before returning the test's answer, so amounts that were not
 * taken are listed as well.
 */
#include "tests/support/fakes/include/dr/hooks/vr_render.h"

#include "dr/hooks/vr_render.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::dr {
namespace {
NameBlack g_nameBlack;
const ResetRegistration g_reset([] { g_nameBlack = NameBlack{}; });
} // namespace
NameBlack& nameBlack() { return g_nameBlack; }
} // namespace zbtest::fake::dr

bool bw_render_name_screen_black(float amount) {
    zbtest::fake::dr::nameBlack().amounts.push_back(amount);
    return zbtest::fake::dr::nameBlack().takes;
}
