// The captains' model choice: the environment's names over the stored
// choice, the second captain's default before and after the debt, the
// refused indices, the tints and cursors that tell two captains in one
// model apart, and a captain in the blue creature's model.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "Game/hooks/modes.h"
#include "QSystem/Q3D/hooks/modes.h"
#include "pc_port/modes/captains.h"

namespace {

using Bytes = std::array<int, 3>;
using Floats = std::array<float, 3>;

// Stand-ins for the models the captain manager builds: only their
// addresses are compared.
alignas(8) char g_models[6];
// The result may be compared but not dereferenced, as there is no model behind it.
const Q3DModel* modelAt(int k) { return reinterpret_cast<const Q3DModel*>(&g_models[k]); }
// These values index g_models, so a further part needs another byte in that array.
enum ModelOf { kFirstBody, kFirstMarker, kFirstCursor, kSecondBody, kSecondMarker, kSecondCursor };

// Clears the captains' state and both environment variables around every test, so a name set on
// the machine or by an earlier test cannot override a stored choice.
struct CaptainModelsTest : ::testing::Test {
    void SetUp() override {
        captains_reset_for_tests();
        unsetenv("ZIBBET_Z2_CAPTAIN1");
        unsetenv("ZIBBET_Z2_CAPTAIN2");
    }
    // The same clearing serves afterwards, so nothing set here reaches tests outside this fixture.
    void TearDown() override { SetUp(); }

    // Gives each captain a model and three parts with addresses of their own, which lets a test
    // ask for the tint of any single part.
    static void wear(int first, int second) {
        captains_set_current_model(0, first);
        captains_set_current_model(1, second);
        captains_remember_models(0, modelAt(kFirstBody), modelAt(kFirstMarker), modelAt(kFirstCursor));
        captains_remember_models(1, modelAt(kSecondBody), modelAt(kSecondMarker), modelAt(kSecondCursor));
    }
    static Bytes cursor(int captain) {
        unsigned char rgb[3] = {};
        captains_cursor_colour(captain, rgb);
        // Widened to int, so that a failed comparison prints numbers and not characters.
        return {rgb[0], rgb[1], rgb[2]};
    }
    // The tint of one remembered model; all three -9 when it has none.
    static Floats tint(ModelOf model) {
        float rgb[3] = {-9, -9, -9};
        // The return value decides, whatever was written to rgb. -9 cannot be mistaken for a tint:
        // plain ones lie between 0 and 1, transformed ones between -2.201 and -0.001.
        if (!captains_model_tint(modelAt(model), rgb)) return {-9, -9, -9};
        return {rgb[0], rgb[1], rgb[2]};
    }
};

Floats plain(int r, int g, int b) { return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f}; }
// The form expected for markers and cursors: each channel is scaled by 2.2, raised by 0.001 and
// negated. 90 becomes -(2.2 * 90 / 255 + 0.001), about -0.777, and even a channel of 0 comes out
// below zero.
Floats transformed(int r, int g, int b) {
    const Floats c = plain(r, g, b);
    return {-(2.2f * c[0] + 0.001f), -(2.2f * c[1] + 0.001f), -(2.2f * c[2] + 0.001f)};
}
const Floats kNone = {-9, -9, -9};

void expectFloats(const Floats& got, const Floats& want, const std::string& what) {
    // Compared with a tolerance of a few rounding steps, as the two sides may reach a value by
    // different sums.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(got[size_t(i)], want[size_t(i)]) << what << " channel " << i;
}

TEST_F(CaptainModelsTest, TheEnvironmentNamesARowWholeAndInAnyCaseOverTheStoredChoice) {
    // The stored 2 is what shows through when a name is not accepted: a part of a name, a trailing
    // blank and an empty text all fall back to it.
    captains_set_model(0, 2);
    struct Case {
        const char* text;
        int model;
    } cases[] = {
        {"Purple", 6},  {"PURPLE", 6}, {"purple", 6},   {"purp", 2},
        {"purple ", 2}, {"", 2},       {"gloamlet", 8}, {"Kestor", 0},
    };
    for (const Case& c : cases) {
        // The last argument allows overwriting; with 0 the first name would stay for every case.
        setenv("ZIBBET_Z2_CAPTAIN1", c.text, 1);
        EXPECT_EQ(captains_model_choice(0, 0), c.model) << '"' << c.text << '"';
    }
    // Each captain reads his own variable.
    setenv("ZIBBET_Z2_CAPTAIN2", "blue", 1);
    // Set to different models, so a captain reading the other's variable would be noticed.
    setenv("ZIBBET_Z2_CAPTAIN1", "red", 1);
    EXPECT_EQ(captains_model_choice(1, 0), 5);
    EXPECT_EQ(captains_model_choice(0, 0), 3);
}

TEST_F(CaptainModelsTest, WithoutAChoiceTheSecondCaptainFollowsTheDebt) {
    EXPECT_EQ(captains_model_choice(0, 0), 0);
    // The second argument says whether the debt is paid; it moves the second captain from model 1
    // to 2.
    EXPECT_EQ(captains_model_choice(1, 0), 1) << "before the debt is paid";
    EXPECT_EQ(captains_model_choice(1, 1), 2) << "after";
    EXPECT_EQ(captains_model_choice(0, 1), 0) << "the first captain has no default but his own";
    captains_set_model(1, 7);
    // A stored choice beats the default, which would be 2 here.
    EXPECT_EQ(captains_model_choice(1, 1), 7);
}

TEST_F(CaptainModelsTest, IndexNineIsRefusedBothWays) {
    captains_set_model(0, 4);
    // Refusing works differently in the two setters. A bad choice wipes the stored 4, so the
    // default comes back, while a bad current model further down is ignored and the 3 stays.
    captains_set_model(0, 9);
    EXPECT_EQ(captains_model_choice(0, 0), 0) << "9 clears the stored choice";
    captains_set_model(1, 4);
    captains_set_model(1, -3);
    EXPECT_EQ(captains_model_choice(1, 0), 1);
    captains_set_current_model(0, 3);
    captains_set_current_model(0, 9);
    EXPECT_EQ(captains_current_model(0), 3) << "the model in use stays";
    // A row past the table reads as the first captain's, in white.
    EXPECT_STREQ(captains_model_path(9), "kesto_model/kesto1.bmd");
    EXPECT_FLOAT_EQ(captains_model_scale(9), 1.3f);
    EXPECT_FALSE(captains_model_is_creature(9));
    EXPECT_EQ(captains_model_icon(9), nullptr);
    unsigned char rgb[3] = {};
    captains_model_colour(9, rgb);
    EXPECT_EQ(Bytes({rgb[0], rgb[1], rgb[2]}), Bytes({255, 255, 255}));
}

TEST_F(CaptainModelsTest, TheTableRowsAsTheManagerLoadsThem) {
    struct Row {
        int index;
        const char* path;
        float scale;
        bool creature;
        Bytes colour;
        const char* icon; // the HUD gauge's face; the captains keep their own
    } rows[] = {
        {0, "kesto_model/kesto1.bmd", 1.3f, false, {255, 255, 255}, nullptr},
        {1, "kesto_model/kesto3.bmd", 1.5f, false, {255, 255, 255}, nullptr},
        {2, "kesto_model/syatyou.bmd", 1.5f, false, {255, 255, 255}, nullptr},
        {3, "zibbi_model/zibbi_z2_red.bmd", 1.3f, true, {255, 60, 40}, "rp_l64.bti"},
        {5, "zibbi_model/zibbi_z2_blue.bmd", 1.3f, true, {60, 110, 255}, "bp_l64.bti"},
        {6, "zibbi_model/zibbi_z2_black.bmd", 1.3f, true, {170, 70, 230}, "blp_l64.bti"},
        {8, "zibbi_model/zibbi_koderede.bmd", 1.3f, true, {225, 110, 95}, "cha_l.bti"},
    };
    // Rows 0 to 2 are the captains' own models, in white and without an icon. The creatures
    // checked here share the scale 1.3 and each bring a colour and an icon.
    for (const Row& r : rows) {
        EXPECT_STREQ(captains_model_icon(r.index), r.icon) << r.index;
        EXPECT_STREQ(captains_model_path(r.index), r.path);
        EXPECT_FLOAT_EQ(captains_model_scale(r.index), r.scale) << r.index;
        EXPECT_EQ(captains_model_is_creature(r.index), r.creature) << r.index;
        unsigned char rgb[3] = {};
        captains_model_colour(r.index, rgb);
        EXPECT_EQ(Bytes({rgb[0], rgb[1], rgb[2]}), r.colour) << r.index;
    }
}

TEST_F(CaptainModelsTest, BothOnTheFirstModelTheSecondIsCoolTinted) {
    wear(0, 0);
    // The body takes the tint as plain floats while marker and cursor take the transformed form,
    // so the same colour has to be asked for in two ways.
    expectFloats(tint(kSecondBody), plain(90, 150, 255), "the second body, as plain floats");
    expectFloats(tint(kSecondMarker), transformed(90, 150, 255), "the second marker");
    expectFloats(tint(kSecondCursor), transformed(90, 150, 255), "the second cursor");
    for (ModelOf m : {kFirstBody, kFirstMarker, kFirstCursor}) expectFloats(tint(m), kNone, "the first captain's");
    EXPECT_EQ(cursor(1), Bytes({90, 150, 255}));
    EXPECT_EQ(cursor(0), Bytes({235, 70, 235})) << "the first captain's own magenta";
    // Two captains on one model get opposite palettes: the first keeps his model's own and the
    // second takes the other.
    EXPECT_EQ(captains_effect_palette(1), 1);
    EXPECT_EQ(captains_effect_palette(0), 0);
    float light[3] = {};
    ASSERT_TRUE(captains_light_tint(1, light));
    expectFloats({light[0], light[1], light[2]}, plain(90, 150, 255), "the second captain's light");
    EXPECT_FALSE(captains_light_tint(0, light));
}

TEST_F(CaptainModelsTest, TwoCaptainsInOneModelOrTwo) {
    struct Case {
        int first, second;
        Bytes cursor0, cursor1;
        int palette0, palette1;
        Floats body1, cursorTint1;
        int slot0, slot1, set0, set1;
    } cases[] = {
        // Both on the second captain's model: the warm tint.
        {1, 1, {60, 130, 255}, {255, 120, 110}, 1, 0, plain(255, 120, 110), transformed(255, 120, 110), 2, 2, 1, 1},
        // Both the president: the cool tint.
        {2, 2, {60, 130, 255}, {90, 150, 255}, 1, 0, plain(90, 150, 255), transformed(90, 150, 255), 3, 3, 1, 1},
        // Each his own: nothing tinted, each his own cursor.
        {0, 1, {235, 70, 235}, {60, 130, 255}, 0, 1, kNone, kNone, 1, 2, 0, 1},
        // Both the red creature: each its colour, the second's cursor
        // recoloured, his body and palette left alone.
        {3, 3, {255, 60, 40}, {255, 60, 40}, 0, 0, kNone, transformed(255, 60, 40), 4, 4, 0, 0},
        // A creature beside a captain model: only the creature's cursor.
        {2, 7, {60, 130, 255}, {240, 240, 255}, 1, 0, kNone, transformed(240, 240, 255), 3, 4, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "/" + std::to_string(c.second));
        wear(c.first, c.second);
        EXPECT_EQ(cursor(0), c.cursor0);
        EXPECT_EQ(cursor(1), c.cursor1);
        EXPECT_EQ(captains_effect_palette(0), c.palette0);
        EXPECT_EQ(captains_effect_palette(1), c.palette1);
        expectFloats(tint(kSecondBody), c.body1, "the second body");
        expectFloats(tint(kSecondCursor), c.cursorTint1, "the second cursor");
        // Whatever the pairing, the first captain's body keeps its look; telling the two apart is
        // left to the second.
        expectFloats(tint(kFirstBody), kNone, "the first body");
        EXPECT_EQ(captains_model_slot(0), c.slot0);
        EXPECT_EQ(captains_model_slot(1), c.slot1);
        EXPECT_EQ(captains_animation_set(0), c.set0);
        EXPECT_EQ(captains_animation_set(1), c.set1);
        float light[3];
        // The light is tinted just for two captains on one of their own models, so 1/1 and 2/2
        // here; two red creatures share a model and still get none.
        EXPECT_EQ(captains_light_tint(1, light), c.first == c.second && c.first < 3);
    }
}

TEST_F(CaptainModelsTest, TheBlueCreatureCaptain) {
    wear(5, 1);
    EXPECT_EQ(cursor(0), Bytes({60, 110, 255}));
    const Floats blue = transformed(60, 110, 255);
    // Checks the helper against the sum written out, since the expectations below rest on it:
    // about -0.519, -0.950 and -2.201.
    expectFloats(blue, {-(2.2f * 60 / 255 + 0.001f), -(2.2f * 110 / 255 + 0.001f), -2.201f}, "the sum itself");
    expectFloats(tint(kFirstMarker), blue, "his marker");
    expectFloats(tint(kFirstCursor), blue, "his cursor");
    expectFloats(tint(kFirstBody), kNone, "his body");
    EXPECT_EQ(captains_model_slot(0), 4);
    // Creatures do not all share a palette: blue takes 1, where the red one takes 0.
    EXPECT_EQ(captains_effect_palette(0), 1);
    EXPECT_EQ(captains_animation_set(0), 0);
    float light[3];
    EXPECT_FALSE(captains_light_tint(0, light)) << "a creature-model captain's leaf is not tinted";
}

TEST_F(CaptainModelsTest, ForgottenOrUnknownModelsAreNotTinted) {
    // Both on the first model, a pairing that does tint the second captain's parts, so a missing
    // tint below is due to the address asked for.
    wear(0, 0);
    float rgb[3];
    EXPECT_FALSE(captains_model_tint(nullptr, rgb));
    // A real address of its own that was not among the six remembered.
    alignas(8) static char other;
    EXPECT_FALSE(captains_model_tint(reinterpret_cast<const Q3DModel*>(&other), rgb));
    // The same three parts had a tint until this call; once forgotten, their addresses mean
    // nothing.
    captains_forget_models();
    for (ModelOf m : {kSecondBody, kSecondMarker, kSecondCursor}) expectFloats(tint(m), kNone, "forgotten");
}

TEST_F(CaptainModelsTest, TheSettingsChoiceIsKeptPerCaptainAndOthersAreIgnored) {
    captains_set_model(0, 6);
    captains_set_model(1, 8);
    // If 2 or -1 were pulled into range instead of ignored, the 3 would replace the 6 or the 8.
    captains_set_model(2, 3); // no third captain
    captains_set_model(-1, 3);
    EXPECT_EQ(captains_model_choice(0, 0), 6);
    EXPECT_EQ(captains_model_choice(1, 0), 8);
}

} // namespace
