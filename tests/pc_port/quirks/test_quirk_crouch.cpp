// The crouch detector on the fake world: the head's room height falling
// below its standing height, and the few in front who notice.
#include <gtest/gtest.h>

#include <string>

#include "pc_port/quirks/anims/anims.h"
#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

std::string crouchFrames(double from, double seconds) {
    testing::internal::CaptureStdout();
    for (double t = from; t < from + seconds - 1e-9; t += 1.0 / 90.0) quirkFrame(t);
    return testing::internal::GetCapturedStdout();
}

bool crouchHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

TEST(QuirkCrouch, KneelingFromStandingIsACrouchSittingNeverIs) {
    struct Case {
        const char* what;
        float standing, low;
        bool noticed;
    };
    const Case cases[] = {
        {"1.8 m kneeling to 1.1 m", 1.8f, 1.1f, true},
        {"seated, the head at most 0.95 m", 0.95f, 0.5f, false},
    };
    for (const Case& c : cases) {
        freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "9"}});
        addQuirkZibbi(1, 1.5f, -10.0f);
        addQuirkZibbi(2, 2.0f, 10.0f);
        fakeQuirkWorld().gameAnimationTaken = true;
        fakeQuirkWorld().frame.headRoom[1] = c.standing;
        // Half a second upright comes first, because a crouch is measured against the standing
        // height seen before it. The head then drops 0.7 m in the first case and 0.45 m in the
        // seated one.
        crouchFrames(1.0, 0.5);
        fakeQuirkWorld().frame.headRoom[1] = c.low;
        // The head has been low for 0.45 s at the end of this stretch, too short to count. The
        // next one starts at 1.95, where this one stops, and carries the same crouch past half a
        // second.
        std::string out = crouchFrames(1.5, 0.45);
        EXPECT_FALSE(crouchHas(out, "you crouch down")) << c.what;
        out = crouchFrames(1.95, 0.1);
        EXPECT_EQ(crouchHas(out, "you crouch down to their level: 2 of your squad notice you"), c.noticed)
            << c.what << "\n"
            << out;
        if (c.noticed) {
            // The nearer one, at 1.5 m, is startled while the one at 2.0 m waves; the crouch then
            // gives the reason for holding other things off.
            EXPECT_EQ(bw_quirks_state().records[1].kind, kQuirkStartled);
            EXPECT_EQ(bw_anims_current_move(2), kMoveWave);
            EXPECT_STREQ(bw_quirks_hold_off_reason(), "crouched");
        }
    }
}
