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

// Only fills in the position of the arguments. Each case is expected to stop on its argument, so
// no emitter is looked up at this point.
const Vector3f kCheckAt(1.0f, 2.0f, 3.0f);

// One case: a label for the failure trace, the call that must stop the game, and the message it
// must leave.
struct ArgCheck {
    const char* what;
    std::function<void()> create;
    // EXPECT_DEATH takes this as a regular expression and searches the dying process's error
    // output for it.
    const char* told;
};

// A create with a plain argument, with a scale, or with none.
template <class Effect>
void withPlain() {
    efx::Arg plain(kCheckAt);
    // A default-built effect with no matrix or position bound. That is enough, because the
    // argument's check is what must stop it.
    Effect().create(&plain);
}
// For effects that want some other special kind: an ArgScale is not a plain argument, yet still
// the wrong one for them.
template <class Effect>
void withScale() {
    efx::ArgScale scale(kCheckAt, 1.0f);
    Effect().create(&scale);
}
template <class Effect>
void withNone() {
    Effect().create(nullptr);
}

} // namespace

// File names and line numbers are literal parts of the expected messages, so the checks must go on
// reporting these numbers even if the code around them moves.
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
        {"the electric wire with a plain argument", withPlain<efx::TDenkiHiba>,
         "Z2Assert in \"src/plugProjectQuilloryU/efxEnemy\" on line 751"},
        {"the MiniHoudai's hit with a plain argument", withPlain<efx::TChibiHit>,
         "Z2Assert in \"src/plugProjectQuilloryU/efxEnemy\" on line 23"},
        {"the UmiMushi's flick with a plain argument", withPlain<efx::TUmiFlick>,
         "Z2Assert in \"src/plugProjectQuilloryU/efxEnemy\" on line 80"},
        {"BigTreasure's fire without argument", withNone<efx::TOootaFire>,
         "Z2Assert in \"src/plugProjectQuilloryU/efxEnemyBoss\" on line 161"},
        {"BigTreasure's fire with a plain argument", withPlain<efx::TOootaFire>,
         "Z2Assert in \"src/plugProjectQuilloryU/efxEnemyBoss\" on line 162"},
        {"the King's hit with a plain argument", withPlain<efx::TKchDamage>,
         "Z2Assert in \"src/plugProjectQuilloryU/efxEnemyBoss\" on line 296"},
        {"the DangoMushi's turn with a scale", withScale<efx::TDangoTurn>,
         "Z2Assert in \"src/plugProjectQuilloryU/efxEnemyBoss\" on line 47"},
        {"the Houdai's water hit with a scale", withScale<efx::THdamaHit2W>,
         "Z2Assert in \"src/plugProjectQuilloryU/efxEnemyBoss\" on line 453"},
        {"the wraith's melting with a scale", withScale<efx::TKageDead2>,
         "Z2Assert in \"src/plugProjectQuilloryU/efxEnemyBoss\" on line 103"},
        {"BigTreasure's leg with a scale", withScale<efx::TOootaBombLeg>,
         "Z2Assert in \"src/plugProjectQuilloryU/efxEnemyBoss\" on line 132"},
        {"the King's drool without argument", [] { efx::TKchYodare().create(nullptr); },
         "Z2Assert in \"src/plugProjectQuilloryU/efxEnemyBoss\" on line 388"},
        {"the King's drool with a scale",
         [] {
             efx::ArgScale scale(kCheckAt, 1.0f);
             // The drool is tried twice, with null and here with the wrong kind, and the two must
             // report neighbouring lines, 388 and 389.
             efx::TKchYodare().create(&scale);
         },
         "Z2Assert in \"src/plugProjectQuilloryU/efxEnemyBoss\" on line 389"},
    };
    for (const ArgCheck& c : cases) {
        SCOPED_TRACE(c.what);
        // The create runs in a child process, so its stop does not end the loop and the world
        // above serves every case.
        EXPECT_DEATH(c.create(), c.told);
    }
}
