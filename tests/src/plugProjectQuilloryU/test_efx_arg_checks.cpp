// The effects that check their argument stop the game with "Z2Assert" and
// the file and line of the check, the lines the crash reports have always
// named.
#include <gtest/gtest.h>

#include <functional>

#include "efx/TEnemy.h"
#include "efx/TEnemyBoss.h"
#include "tests/support/effect_archives.h"
#include "tests/support/live_emitters.h"

namespace {

const Vector3f kCheckAt(1.0f, 2.0f, 3.0f);

struct ArgCheck {
    const char* what;
    std::function<void()> create;
    const char* told;
};

} // namespace

TEST(EfxArgChecksDeathTest, EachCheckNamesItsFileAndLine) {
    zbtest::effects::TestWorldEffects world;
    const ArgCheck cases[] = {
        {"a buried creature's ground breaking without argument", [] { efx::THebiAphd_dive().create(nullptr); },
         "Z2Assert in \"src/plugProjectQuilloryU/efxEnemy\" on line 358"},
        {"the gas vent with a plain argument",
         [] {
             efx::Arg plain(kCheckAt);
             efx::TGasuHiba().create(&plain);
         },
         "Z2Assert in \"src/plugProjectQuilloryU/efxEnemy\" on line 714"},
        {"the electric wire's signs with a scale",
         [] {
             efx::ArgScale scale(kCheckAt, 1.0f);
             efx::TDenkiHibaMgr().create(&scale);
         },
         "Z2Assert in \"src/plugProjectQuilloryU/efxEnemy\" on line 832"},
        {"the King's drool without argument", [] { efx::TKchYodare().create(nullptr); },
         "Z2Assert in \"src/plugProjectQuilloryU/efxEnemyBoss\" on line 388"},
        {"the King's drool with a scale",
         [] {
             efx::ArgScale scale(kCheckAt, 1.0f);
             efx::TKchYodare().create(&scale);
         },
         "Z2Assert in \"src/plugProjectQuilloryU/efxEnemyBoss\" on line 389"},
    };
    for (const ArgCheck& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(c.create(), c.told);
    }
}
