// Gyro aiming through a stand-in sensor, and presence reports.
#include <string>

#include "tests/pc_port/host/host_test.h"

using namespace zbtest;

namespace {

// Feeds the gyro code from a fake sensor and a fake clock, then reads the cursor or view movement
// it produces. The function table from fake_source() looks at one shared g_gyro, so a test changes
// rates, failures or frame time there and the next update() sees it. SetUp resets that state and
// installs the source before each test. The first update() only sets the time base, so movement
// starts with the second. The last test covers the presence texts, which need no fixture.
struct FakeGyro {
    bool has = true;
    bool enable_ok = true;
    bool read_ok = true;
    float rates[3] = {0, 0, 0};
    uint64_t counter = 0;
    uint64_t step = 1000000 / 60; // one 60 Hz frame per update at 1 MHz
} g_gyro;

// These addresses are never valid objects. The fake functions ignore the pointer, so it serves
// only to tell one controller from another.
SDL_GameController* const kPad = reinterpret_cast<SDL_GameController*>(0x1000);
SDL_GameController* const kOther = reinterpret_cast<SDL_GameController*>(0x2000);

pc_gyro_source fake_source() {
    pc_gyro_source s{};
    s.has_gyro = [](SDL_GameController*) { return g_gyro.has; };
    s.enable_gyro = [](SDL_GameController*) { return g_gyro.enable_ok; };
    s.read_gyro = [](SDL_GameController*, float r[3]) {
        // The rates are written even when the read reports failure, so a caller that ignored the
        // result would visibly move the cursor.
        for (int i = 0; i < 3; ++i) r[i] = g_gyro.rates[i];
        return g_gyro.read_ok;
    };
    s.name = [](SDL_GameController*) { return "Motion Pad"; };
    // Every call moves the clock on by one step, which makes an update last exactly one frame only
    // as long as it reads the counter once.
    s.counter = [] { return g_gyro.counter += g_gyro.step; };
    s.frequency = [] { return uint64_t(1000000); };
    return s;
}

} // namespace

class Gyro : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        g_gyro = FakeGyro{};
        pc_gyro_source s = fake_source();
        pc_gyro_set_source(&s);
        fake::host::settings().gyro_enabled = true;
    }
    void TearDown() override {
        pc_gyro_set_source(nullptr);
        HostTest::TearDown();
    }
    std::string update(SDL_GameController* c = kPad, bool menu = false, bool fp = false) {
        // Stdout is captured around a single update, so the returned text belongs to that call
        // alone.
        testing::internal::CaptureStdout();
        pc_gyro_update(c, menu, fp);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(Gyro, OneRadianPerSecondOfYawForOneFrameMovesAboutSevenPixelsLeft) {
    g_gyro.rates[1] = 1.0f;
    // The first frame has no time step yet.
    EXPECT_EQ(update(), "[PC Port] Gyro: using controller sensor (Motion Pad)\n");
    EXPECT_TRUE(pc_gyro_available());
    EXPECT_EQ(pc_input_get_cursor_dx(), 0.0f);
    update();
    // 1 rad/s for 1/60 s at 400 pixels per radian is 6.67 pixels, negative because positive yaw
    // turns left.
    EXPECT_NEAR(pc_input_get_cursor_dx(), -400.0f / 60.0f, 0.01f);
    EXPECT_EQ(pc_input_get_cursor_dy(), 0.0f);
}

TEST_F(Gyro, CalibrationStoresTheBiasAndTheDeadBandHoldsStill) {
    update();
    pc_gyro_start_calibration();
    EXPECT_FLOAT_EQ(pc_gyro_calibration_remaining(), 2.0f);
    g_gyro.rates[0] = 0.02f;
    g_gyro.rates[1] = -0.04f;
    g_gyro.rates[2] = 0.5f;
    std::string out;
    // At 16666 microseconds a frame, 2 seconds take 121 updates. The limit of 130 leaves a little
    // room and ends the loop if calibration never finishes.
    for (int frame = 0; frame < 130 && pc_gyro_calibration_remaining() > 0.0f; ++frame) out += update();
    EXPECT_EQ(pc_gyro_calibration_remaining(), 0.0f);
    EXPECT_EQ(fake::host::settings().gyro_bias_stores, 1);
    // The rates were constant throughout, so their average is the rate itself on all three axes.
    EXPECT_NEAR(fake::host::settings().gyro_bias[0], 0.02f, 1e-6);
    EXPECT_NEAR(fake::host::settings().gyro_bias[1], -0.04f, 1e-6);
    EXPECT_NEAR(fake::host::settings().gyro_bias[2], 0.5f, 1e-6);
    EXPECT_NE(out.find("[PC Port] Gyro calibrated: bias 0.0200 -0.0400 0.5000 rad/s"), std::string::npos) << out;
    EXPECT_EQ(pc_input_get_cursor_dx(), 0.0f); // no aiming while calibrating

    // Lying still after calibration: the remaining drift is inside the band.
    g_gyro.rates[0] = 0.02f + 0.014f;
    g_gyro.rates[1] = -0.04f - 0.014f;
    for (int i = 0; i < 10; ++i) update();
    EXPECT_EQ(pc_input_get_cursor_dx(), 0.0f);
    EXPECT_EQ(pc_input_get_cursor_dy(), 0.0f);
    // After the bias is taken off, 0.03 rad/s remains, which is beyond the band that swallowed
    // 0.014. Positive pitch moves the cursor up, so dy is negative.
    g_gyro.rates[0] = 0.02f + 0.03f;
    update();
    EXPECT_LT(pc_input_get_cursor_dy(), 0.0f);
}

TEST_F(Gyro, InvertSensitivityAndFirstPerson) {
    update();
    // Both bits are set, so both axes change sign: 2 x 400 / 60 = 13.33 pixels, now positive.
    fake::host::settings().gyro_invert = 3;
    fake::host::settings().gyro_sensitivity = 2.0f;
    g_gyro.rates[0] = 1.0f;
    g_gyro.rates[1] = 1.0f;
    update();
    EXPECT_NEAR(pc_input_get_cursor_dx(), 2 * 400.0f / 60.0f, 0.01f);
    EXPECT_NEAR(pc_input_get_cursor_dy(), 2 * 400.0f / 60.0f, 0.01f);
    // Cursor movement adds up over updates, so it is cleared before checking that first person
    // leaves it alone.
    pc_input_clear_cursor_delta();
    fake::host::settings().gyro_invert = 0;
    // In first person the same motion goes to the view instead: 0.3125 x 2 / 60 is about 0.0104
    // for yaw and pitch, and the cursor gets nothing.
    update(kPad, false, true);
    EXPECT_EQ(pc_input_get_cursor_dx(), 0.0f);
    EXPECT_NEAR(pc_input_take_view_yaw(0), 0.3125f * 2.0f / 60.0f, 1e-4);
    EXPECT_NEAR(pc_input_take_view_pitch(0), 0.3125f * 2.0f / 60.0f, 1e-4);
}

TEST_F(Gyro, NothingWhileOffInAMenuOrAfterAStall) {
    update();
    g_gyro.rates[1] = 1.0f;
    fake::host::settings().gyro_enabled = false;
    update();
    fake::host::settings().gyro_enabled = true;
    update(kPad, true);
    EXPECT_EQ(pc_input_get_cursor_dx(), 0.0f);
    // With the step limited to 0.1 s the movement is 400 x 0.1 = 40 pixels; the full 5 s would
    // throw the cursor 2000 pixels away.
    g_gyro.step = 5000000; // a 5 s stall counts as 0.1 s
    update();
    EXPECT_NEAR(pc_input_get_cursor_dx(), -40.0f, 0.01f);
    // The rate and the long step are still in place, so using the failed reading would add another
    // 40 pixels.
    g_gyro.read_ok = false;
    update();
    EXPECT_NEAR(pc_input_get_cursor_dx(), -40.0f, 0.01f);
}

TEST_F(Gyro, AControllerWithoutGyroscopeDisablesItSilently) {
    update();
    EXPECT_TRUE(pc_gyro_available());
    // The three ways to have no gyro follow: no sensor, a sensor that cannot be switched on, and
    // no controller at all. None of them may log anything.
    g_gyro.has = false;
    EXPECT_EQ(update(kOther), "");
    EXPECT_FALSE(pc_gyro_available());
    pc_gyro_start_calibration(); // ignored without a gyro
    EXPECT_EQ(pc_gyro_calibration_remaining(), 0.0f);
    g_gyro.has = true;
    g_gyro.enable_ok = false;
    EXPECT_EQ(update(kPad), "");
    EXPECT_FALSE(pc_gyro_available());
    EXPECT_EQ(update(nullptr), "");
    EXPECT_FALSE(pc_gyro_available());
}

TEST_F(Gyro, RecentreLatch) {
    EXPECT_FALSE(pc_gyro_take_recentre());
    pc_gyro_request_recentre();
    // Taking the request also clears it, so one request recentres once.
    EXPECT_TRUE(pc_gyro_take_recentre());
    EXPECT_FALSE(pc_gyro_take_recentre());
}

TEST(Presence, KeepsCopiesWithDefaultsForMissingTexts) {
    pc_presence_snapshot before = presence_snapshot();
    // Holds only while nothing earlier in this process has sent a presence update.
    EXPECT_EQ(before.last_update_s, -1000.0);
    testing::internal::CaptureStdout();
    presence_start("Zibbet 2");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[PC Port] Discord rich presence: off in Project Brimwater 2\n");
    std::string details = "Day 3";
    presence_update(details.c_str(), nullptr, nullptr);
    // Changing the caller's string afterwards shows that the snapshot holds its own copy of the
    // text.
    details = "changed";
    pc_presence_snapshot s = presence_snapshot();
    EXPECT_EQ(s.details, "Day 3");
    EXPECT_EQ(s.state, "app");
    EXPECT_EQ(s.extra, "");
    EXPECT_GT(s.last_update_s, -1000.0);
    // A missing text falls back to its default and does not keep the value from the previous
    // update, so "Day 3" is gone.
    presence_update(nullptr, "Cave", "Floor 2");
    s = presence_snapshot();
    EXPECT_EQ(s.details, "");
    EXPECT_EQ(s.state, "Cave");
    EXPECT_EQ(s.extra, "Floor 2");
}
