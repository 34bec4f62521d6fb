// The screen button chips: pictures named as the 2D library sets them up and
// asked for as it draws them, against the scripted VR runtime (Touch
// controllers unless a case says otherwise) and the fake co-op rules.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <tuple>
#include <string>
#include <vector>

#include "QSystem/Q2D/hooks/watch.h"
#include "pc_port/vr_cards/card_font.h"
#include "pc_port/vr_cards/card_frame.h"
#include "pc_port/vr_cards/control_chips.h"
#include "pc_port/watch/watch_chips.h"
#include "tests/support/fakes/include/hooks/modes.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/vr_runtime_fake.h"

namespace {

// These two values are written to the fake runtime's mode in the player 2 case. With the same
// co-op flags set, a chip is refused in mode 4 and handed back in mode 2, so the mode takes part
// in the decision.
constexpr int32_t kPlayMode = 2;
constexpr int32_t kSecondCaptainMode = 4;

// A console texture header (big-endian, data right after the 32 bytes) with
// an 8 x 8 RGBA8 image.
struct FakeTexture {
    // The image is 8 x 8 x 4 = 256 bytes, so the array holds exactly the header and the picture.
    // Every instance has the same contents, so in a case with two of them only the address tells
    // one picture from the other.
    std::array<uint8_t, 32 + 256> bytes{};
    FakeTexture() {
        bytes[0] = 6;
        bytes[3] = 8;
        bytes[5] = 8;
        for (size_t i = 32; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    }
    const void* header() const { return bytes.data(); }
};

// A picture's draw answer.
struct Drawn {
    bool chip = false;
    const uint8_t* data = nullptr;
    int32_t width = 0, height = 0;
};

// The position and size are the pane's in screen units, not texels: a 16 x 12 pane gives a 48 x 36
// chip. On a refusal the caller should look at the chip flag only.
Drawn draw(const FakeTexture& t, float x, float y, float w, float h) {
    Drawn d;
    const void* data = nullptr;
    d.chip = bw_watch_picture_chip(t.header(), x, y, w, h, &data, &d.width, &d.height);
    d.data = static_cast<const uint8_t*>(data);
    return d;
}

// One texel (r, g, b, a) of a console RGBA8 texture.
std::array<uint8_t, 4> texel(const uint8_t* texture, int32_t width, int32_t x, int32_t y) {
    // A tile is 4 x 4 texels in 64 bytes: sixteen alpha and red pairs, then sixteen green and blue
    // pairs. For width 8, texel (5, 2) is in tile 1 at pair 9, so its base is 64 + 18 = 82: alpha
    // at 82, red at 83, green at 114, blue at 115.
    const size_t tile = static_cast<size_t>(y / 4) * (width / 4) + x / 4;
    const size_t at = tile * 64 + static_cast<size_t>((y % 4) * 4 + x % 4) * 2;
    return {texture[at + 1], texture[at + 32], texture[at + 33], texture[at]};
}

// The chip calls are plain functions without an argument to carry state, so their answers come
// from these globals. SetUp clears both, which keeps one case's view from leaking into the next.
bool g_monitorView = false;
bool g_twoPlayers = false;
bool monitorView() { return g_monitorView; }
bool twoPlayers() { return g_twoPlayers; }

class WatchChips : public testing::Test {
protected:
    void SetUp() override {
        // The font is loaded before each case because several cases compare a chip with text
        // painted directly by bw_comfort_paint_chip.
        bw_comfort_load_card_font(ZB_WATCH_FONT_FILE);
        // The reset has to come before the model names, which are written into the runtime it
        // resets. Index 0 is the left controller and index 1 the right one.
        zbtest::vrfake::reset();
        zbtest::vrfake::runtime().models[0] = "oculus_quest2_controller_left";
        zbtest::vrfake::runtime().models[1] = "oculus_quest2_controller_right";
        bw_watch_chips_reset_for_tests();
        g_monitorView = g_twoPlayers = false;
        const WatchChipCalls calls{monitorView, twoPlayers};
        bw_watch_set_chip_calls(&calls);
        // The co-op modes live in a shared fake that outlasts a test, so they are put back to one
        // captain with the headset player acting.
        auto& m = zbtest::fake::sysVTU::modes();
        m.coopTwoCaptains = false;
        m.coopActingPlayer = 0;
    }
    // The registered headers are locals of the test body and are gone by the time this runs.
    // Resetting here keeps a later texture at a reused address from meeting an entry of this case.
    void TearDown() override { bw_watch_chips_reset_for_tests(); }
};

TEST_F(WatchChips, TheTextureIsThePaintedCanvasFlippedAndUnPremultiplied) {
    FakeTexture a;
    bw_watch_replace_button_picture(a.header(), "screen/timg/a_btn.bti");
    const Drawn d = draw(a, 0, 0, 16, 12); // 48 x 36
    ASSERT_TRUE(d.chip);
    ASSERT_EQ(d.width, 48);
    ASSERT_EQ(d.height, 36);
    CardImage canvas;
    // This is the label and kind that right-handed Touch controllers give the A button, so the
    // direct painting is the picture the chip should carry. The case that goes through the buttons
    // checks that pairing on its own.
    bw_comfort_paint_chip(canvas, {"A", 0}, 1, 48, 36);
    ASSERT_EQ(canvas.width, 48);
    ASSERT_EQ(canvas.height, 36);
    int opaque = 0, partial = 0;
    for (int32_t y = 0; y < 36; ++y)
        for (int32_t x = 0; x < 48; ++x) {
            // The canvas keeps its rows from the bottom up and the texture from the top down:
            // texture row 0 is compared with canvas row 35.
            const uint8_t* c = &canvas.rgba[(static_cast<size_t>(35 - y) * 48 + x) * 4];
            const auto t = texel(d.data, 48, x, y);
            ASSERT_EQ(t[3], c[3]) << x << "," << y;
            for (int k = 0; k < 3; ++k) {
                // The canvas colours are already multiplied by their alpha and the texture's are
                // not. A colour of 100 at alpha 128 becomes 100 * 255 / 128 = 199, rounded down;
                // 130 at 128 would give 258 and is held at 255. Alpha 0 skips the division and
                // gives black.
                const uint32_t want = c[3] ? std::min<uint32_t>(255, c[k] * 255u / c[3]) : 0;
                ASSERT_EQ(t[k], want) << x << "," << y << " channel " << k;
            }
            opaque += c[3] == 255;
            partial += c[3] > 0 && c[3] < 255;
        }
    // Two blank pictures would also match texel for texel, so the loop's result only means
    // something once solid texels were seen.
    EXPECT_GT(opaque, 0);
    EXPECT_GT(partial, 0); // the edges' coverage is where the division shows
}

TEST_F(WatchChips, PaddingOutsideTheCanvasIsTransparentAndTheSameKeyIsPaintedOnce) {
    std::vector<uint8_t> canvas(8 * 8 * 4, 0);
    // Row 7 of the eight is the top one, since the canvas runs from the bottom up. The red byte is
    // at 224 and the alpha at 227.
    canvas[(7 * 8 + 0) * 4 + 0] = 100; // the canvas's top-left texel, half covered
    canvas[(7 * 8 + 0) * 4 + 3] = 128;
    // The buffer starts filled with 0xEE, so the zeros read back at texel (7, 7) must have been
    // written by the conversion and cannot be left over.
    std::vector<uint8_t> texture(8 * 8 * 4, 0xEE);
    bw_watch_canvas_to_chip_texture(canvas.data(), 8, 8, texture.data());
    EXPECT_EQ(texel(texture.data(), 8, 0, 0), (std::array<uint8_t, 4>{199, 0, 0, 128}));
    EXPECT_EQ(texel(texture.data(), 8, 7, 7), (std::array<uint8_t, 4>{0, 0, 0, 0}));

    FakeTexture a;
    bw_watch_replace_button_picture(a.header(), "a_btn.bti");
    const Drawn first = draw(a, 0, 0, 16, 12);
    // A pane of 16.2 x 12.1 triples to 48.6 x 36.3, which goes to the nearest multiples of four,
    // 48 x 36 again. The equal pointers show that the painted chip is found by its rounded size
    // and that the position plays no part.
    const Drawn again = draw(a, 50, 50, 16.2f, 12.1f);
    EXPECT_EQ(first.data, again.data);
}

TEST_F(WatchChips, TheHundredAndTwentyNinthKeyKeepsTheConsolePicture) {
    FakeTexture a;
    bw_watch_replace_button_picture(a.header(), "a_btn.bti");
    int made = 0;
    // Each pass asks for a size not seen before. The widths run from 32 to 192 in steps of 4,
    // which is 41 per height; three heights give 123 chips and the fourth adds the last 5.
    // Dividing by 3 undoes the tripling of the pane's size.
    for (int h = 0; h < 4 && made < 128; ++h)
        for (int w = 0; w <= 40 && made < 128; ++w, ++made)
            ASSERT_TRUE(draw(a, 0, 0, (32 + 4 * w) / 3.0f, (32 + 4 * h) / 3.0f).chip) << made;
    // The loop's heights stop at 44, so 192 x 192 is a new key and would need a 129th chip.
    EXPECT_FALSE(draw(a, 0, 0, 192 / 3.0f, 192 / 3.0f).chip);
    EXPECT_TRUE(draw(a, 0, 0, 32 / 3.0f, 32 / 3.0f).chip) << "a chip already made is still handed back";
}

TEST_F(WatchChips, TheLineUnderAnRChipIsTransparentInsideItsPaneOnly) {
    FakeTexture r, line;
    bw_watch_replace_button_picture(r.header(), "r_btn.bti");
    bw_watch_replace_button_picture(line.header(), "line2.bti");
    EXPECT_FALSE(draw(line, 100, 100, 20, 4).chip) << "before any L or R chip of the frame";
    // This pane covers x 100 to 130 and y 90 to 120. It must be drawn before its line, because the
    // line is judged against the panes already seen in the frame.
    ASSERT_TRUE(draw(r, 100, 90, 30, 30).chip);
    const Drawn inside = draw(line, 100, 100, 20, 4); // centre (110, 102)
    ASSERT_TRUE(inside.chip);
    EXPECT_EQ(inside.width, 4);
    EXPECT_EQ(inside.height, 4);
    // A 4 x 4 texture in this format is a single tile of 64 bytes, so the loop covers all of it.
    for (int i = 0; i < 64; ++i) ASSERT_EQ(inside.data[i], 0);
    EXPECT_TRUE(draw(line, 125, 118, 10, 4).chip) << "the centre (130, 120) on the pane's corner counts";
    // The centre is (210, 102), well right of the pane's edge at 130.
    EXPECT_FALSE(draw(line, 200, 100, 20, 4).chip);
    // Moving the runtime's clock on starts another frame, and the R pane of the previous one no
    // longer counts.
    zbtest::vrfake::advance(1.0 / 90);
    EXPECT_FALSE(draw(line, 100, 100, 20, 4).chip) << "the next frame has no R pane yet";
}

TEST_F(WatchChips, TheChipsSideIsThreeTimesThePanesInWholeTexelGroups) {
    struct Case {
        float pane;
        int32_t side;
    };
    // Panes of 20, 16 and 64 triple to 60, 48 and 192 and need no change. Panes of 10 and 0 give
    // 30 and 0 and end at the least side, 32, while 100 gives 300 and is cut to 192.
    for (const Case& c : {Case{10, 32}, Case{20, 60}, Case{64, 192}, Case{100, 192}, Case{16, 48}, Case{0, 32}})
        EXPECT_EQ(bw_watch_chip_side(c.pane), c.side) << c.pane;
}

struct LabelCase {
    // Zero is two-handed play; 1 plays with the left controller alone and 2 with the right one.
    int oneHanded;
    bool leftHanded;
    const char* leftModel;
    const char* rightModel;
    ChipType type;
    const char* name;
    // The letter of the hand the chip names, or 0 when it names none, as with lettered buttons and
    // with a one-handed chip that carries the press mark.
    char hand;
    // Adding 256 to a kind puts the press mark on it: the plain trigger is 5 and the marked one
    // 261. A marked kind has to be the sum and not a new number.
    int32_t kind;
};

TEST_F(WatchChips, EachButtonShowsTheControlThatPlaysIt) {
    const char* touchL = "oculus_quest2_controller_left";
    const char* touchR = "oculus_quest2_controller_right";
    // The rows with one thing changed are best read in pairs. Left-handed play moves L from the
    // left grip to the right one; one-handed 1 and 2 swap which of L and R is the grip and which
    // the marked trigger. The last row mixes the models and plays with the right hand, so its chip
    // follows the right model and not the Touch on the left.
    const LabelCase cases[] = {
        {0, false, touchL, touchR, ChipType::A, "A", 0, 1},
        {0, false, touchL, touchR, ChipType::B, "X", 0, 1},
        {0, false, touchL, touchR, ChipType::L, "Grip", 'L', 4},
        {0, false, touchL, touchR, ChipType::R, "Grip", 'R', 4},
        {0, true, touchL, touchR, ChipType::L, "Grip", 'R', 4},
        {0, false, touchL, touchR, ChipType::Stick, "", 'L', 2},
        {0, false, touchL, touchR, ChipType::CStick, "press tilt", 'R', 2},
        {0, false, touchL, touchR, ChipType::Y, "B", 0, 1},
        {0, false, touchL, touchR, ChipType::Z, "press", 'L', 2},
        {0, false, "vive_controller", "vive_controller", ChipType::A, "Trigger", 'R', 5},
        {0, false, "vive_controller", "vive_controller", ChipType::X, "press", 'R', 3},
        {1, false, touchL, touchR, ChipType::L, "Grip", 'L', 4},
        {1, false, touchL, touchR, ChipType::R, "Trigger", 0, 261},
        {2, false, touchL, touchR, ChipType::L, "Trigger", 0, 261},
        {2, false, touchL, touchR, ChipType::R, "Grip", 'R', 4},
        {1, false, touchL, touchR, ChipType::B, "Y", 0, 1},
        {1, false, touchL, touchR, ChipType::X, "X", 0, 257},
        {1, false, touchL, touchR, ChipType::CStick, "", 0, 258},
        {1, false, touchL, touchR, ChipType::Z, "press", 0, 258},
        {2, false, touchL, "vive_controller", ChipType::Z, "press tilt", 0, 259},
    };
    for (const LabelCase& c : cases) {
        // All four inputs are written for each row, so no row depends on the one before it.
        zbtest::vrfake::runtime().settings.oneHanded = c.oneHanded;
        zbtest::vrfake::runtime().settings.leftHanded = c.leftHanded;
        zbtest::vrfake::runtime().models[0] = c.leftModel;
        zbtest::vrfake::runtime().models[1] = c.rightModel;
        // The controls are described after the settings and models are in place, because the
        // description is what the label is chosen from.
        const ChipLabel label = bw_watch_chip_label(c.type, bw_play_describe_controls());
        EXPECT_EQ(label.control.name, c.name) << "type " << int(c.type) << " one-handed " << c.oneHanded;
        EXPECT_EQ(label.control.hand, c.hand) << "type " << int(c.type) << " one-handed " << c.oneHanded;
        EXPECT_EQ(label.kind, c.kind) << "type " << int(c.type) << " one-handed " << c.oneHanded;
    }
}

TEST_F(WatchChips, OneHandedLeftPaintsAGripChipForLAndAPressedTriggerForR) {
    zbtest::vrfake::runtime().settings.oneHanded = 1;
    FakeTexture l, r;
    bw_watch_replace_button_picture(l.header(), "l_btn.bti");
    bw_watch_replace_button_picture(r.header(), "r_btn.bti");
    const Drawn left = draw(l, 0, 0, 16, 16);
    const Drawn right = draw(r, 40, 0, 16, 16);
    // Both chips stay in use until the loop below, so painting the second must not disturb the
    // first one's texels.
    ASSERT_TRUE(left.chip && right.chip);
    CardImage grip, trigger;
    bw_comfort_paint_chip(grip, {"Grip", 'L'}, 4, 48, 48);
    bw_comfort_paint_chip(trigger, {"Trigger", 0}, 261, 48, 48);
    // The same name at the same size without the 256 in its kind, so any difference between the
    // two canvases comes from the mark.
    CardImage unmarked;
    bw_comfort_paint_chip(unmarked, {"Trigger", 0}, 5, 48, 48);
    EXPECT_NE(trigger.rgba, unmarked.rgba) << "the press mark shows";
    // Only alpha is compared, since it passes into the texture unchanged while the colours are
    // divided by it. The 47 - y turns the canvas's rows the right way up.
    const auto alphaAt = [](const CardImage& c, int x, int y) { return c.rgba[(size_t(47 - y) * 48 + x) * 4 + 3]; };
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            ASSERT_EQ(texel(left.data, 48, x, y)[3], alphaAt(grip, x, y));
            ASSERT_EQ(texel(right.data, 48, x, y)[3], alphaAt(trigger, x, y));
        }
}

TEST_F(WatchChips, PlayerTwosViewKeepsTheConsolePictures) {
    FakeTexture a;
    bw_watch_replace_button_picture(a.header(), "a_btn.bti");
    g_monitorView = true;
    EXPECT_FALSE(draw(a, 0, 0, 16, 16).chip) << "the monitor target is bound";
    g_monitorView = false;
    g_twoPlayers = true;
    auto& m = zbtest::fake::sysVTU::modes();
    // Refusing a chip here takes these two flags and mode 4 together. The lines below change the
    // mode and then the acting player, and either change alone brings the chip back.
    m.coopTwoCaptains = true;
    m.coopActingPlayer = 1;
    zbtest::vrfake::runtime().mode = kSecondCaptainMode;
    EXPECT_FALSE(draw(a, 0, 0, 16, 16).chip) << "the game processes player 2's captain";
    zbtest::vrfake::runtime().mode = kPlayMode;
    EXPECT_TRUE(draw(a, 0, 0, 16, 16).chip);
    m.coopActingPlayer = 0;
    zbtest::vrfake::runtime().mode = kSecondCaptainMode;
    EXPECT_TRUE(draw(a, 0, 0, 16, 16).chip) << "the headset player's captain acts";
}

TEST_F(WatchChips, PicturesThatAreNotButtonsOrNoLongerTheSameDrawUnchanged) {
    FakeTexture a, other;
    const void* data = nullptr;
    // The sizes start at -1, which no chip could have, so a refused call that wrote to them would
    // be noticed.
    int32_t w = -1, h = -1;
    EXPECT_FALSE(bw_watch_picture_chip(nullptr, 0, 0, 16, 16, &data, &w, &h));
    bw_watch_replace_button_picture(other.header(), "timg/gauge.bti");
    EXPECT_FALSE(draw(other, 0, 0, 16, 16).chip);
    bw_watch_replace_button_picture(a.header(), "a_btn.bti");
    // Registering with a null header or a null name is ignored and does not disturb the entry made
    // just before, as the successful draw further down shows.
    bw_watch_replace_button_picture(nullptr, "a_btn.bti");
    bw_watch_replace_button_picture(a.header(), nullptr);
    EXPECT_FALSE(bw_watch_picture_chip(a.header(), 0, 0, 16, 16, nullptr, &w, &h)) << "an out argument is null";
    EXPECT_EQ(w, -1);
    // Byte 40 is the ninth byte of the image, so the header stays the same and only the contents
    // differ. Flipping it back brings the chip back without registering again: a mismatch refuses
    // the draw but keeps the entry.
    a.bytes[40] ^= 0xFF; // another texture loaded at the same header
    EXPECT_FALSE(draw(a, 0, 0, 16, 16).chip);
    a.bytes[40] ^= 0xFF;
    EXPECT_TRUE(draw(a, 0, 0, 16, 16).chip);
    zbtest::vrfake::runtime().backend = pcvr::Backend::Flat;
    EXPECT_FALSE(draw(a, 0, 0, 16, 16).chip) << "VR is not active";
    zbtest::vrfake::runtime().backend = pcvr::Backend::Emulated;
    bw_watch_replace_button_picture(a.header(), "a_btn_big.bti");
    EXPECT_FALSE(draw(a, 0, 0, 16, 16).chip) << "re-registered under another name, the entry is dropped";
}

TEST(WatchChipNames, ButtonPicturesAreKnownByTheirExactBaseName) {
    EXPECT_EQ(bw_watch_chip_type_of("ia4_abtn.bti"), ChipType::A);
    // The name is what follows the last slash, whatever separators come earlier in the path.
    EXPECT_EQ(bw_watch_chip_type_of("res\\timg/s_menu_c_stick.bti"), ChipType::CStick);
    EXPECT_EQ(bw_watch_chip_type_of("x/t_btn.bti"), ChipType::StickToo);
    EXPECT_EQ(bw_watch_chip_type_of("x/line2.bti"), ChipType::LineUnderLR);
    // Letter case counts, and a path that ends in a slash has no base name left to match.
    EXPECT_EQ(bw_watch_chip_type_of("A_BTN.bti"), ChipType::None);
    EXPECT_EQ(bw_watch_chip_type_of("a_btn.bti/"), ChipType::None);
    EXPECT_EQ(bw_watch_chip_type_of(nullptr), ChipType::None);
}

TEST(WatchChipHash, HashesTheSizeFormatAndAtMost8192BytesOfTheTexture) {
    // FNV-1a over the three words only, for a format it does not size.
    uint32_t h = 0x811C9DC5u;
    // Width, height and format are folded in that order, so swapping two of them would change the
    // hash. The data is not read for format 7.
    for (uint32_t v : {8u, 8u, 7u}) h = (h ^ v) * 16777619u;
    const std::vector<uint8_t> data(20000, 1);
    EXPECT_EQ(bw_watch_texture_hash(8, 8, 7, data.data()), h);
    EXPECT_NE(bw_watch_texture_hash(8, 8, 6, data.data()), bw_watch_texture_hash(8, 8, 6, nullptr));
    std::vector<uint8_t> changed = data;
    // A 256 x 256 picture in format 6 is far larger than the limit, so 8191 is the last byte
    // hashed. The 20000 byte buffer is enough because nothing past the limit is read.
    changed[8191] = 2;
    EXPECT_NE(bw_watch_texture_hash(256, 256, 6, data.data()), bw_watch_texture_hash(256, 256, 6, changed.data()));
    changed[8191] = 1;
    changed[8192] = 2; // past what is hashed
    EXPECT_EQ(bw_watch_texture_hash(256, 256, 6, data.data()), bw_watch_texture_hash(256, 256, 6, changed.data()));
    // Format 0: 8 x 8 tiles of 32 bytes, so a 9 x 8 texture covers 64 bytes.
    changed.assign(64, 1);
    std::vector<uint8_t> longer(65, 1);
    // Index 64 is the first byte past the two tiles and must not matter; index 63, changed next,
    // is the last byte inside them and must.
    longer[64] = 9;
    EXPECT_EQ(bw_watch_texture_hash(9, 8, 0, changed.data()), bw_watch_texture_hash(9, 8, 0, longer.data()));
    longer[63] = 9;
    EXPECT_NE(bw_watch_texture_hash(9, 8, 0, changed.data()), bw_watch_texture_hash(9, 8, 0, longer.data()));
}

} // namespace

namespace watch_picture_capture_test {

// A PPM as written: its size and its RGB bytes, rows from the top.
struct Ppm {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};
bool readPpm(const std::filesystem::path& file, Ppm* out) {
    std::FILE* f = std::fopen(file.string().c_str(), "rb");
    if (!f) return false;
    int max = 0;
    const bool header = std::fscanf(f, "P6\n%d %d\n%d", &out->width, &out->height, &max) == 3 && max == 255;
    // Exactly one whitespace byte separates the header from the pixels. Taking it with fgetc and
    // not through the scan format matters, because a scan would also swallow leading pixels that
    // happen to look like whitespace.
    std::fgetc(f);
    // The size comes from the file, so one Ppm can be reused for pictures of different sizes.
    out->rgb.resize(size_t(out->width) * out->height * 3);
    const bool whole = header && std::fread(out->rgb.data(), 1, out->rgb.size(), f) == out->rgb.size();
    std::fclose(f);
    return whole;
}

TEST(WatchPictureCapture, WritesTheTextureOverACheckerboardUnderASafeName) {
    zbtest::TempDir dir;
    const zbtest::ScopedEnv env("ZIBBET_VR_CAPTURE_DIR", dir.path().string());
    // A 4 x 4 RGB5A3 tile: texel 0 opaque pure red, texel 1 half-alpha white
    // (alpha 3 of 7, colour 15), the rest transparent.
    std::vector<uint8_t> tile(32, 0);
    // 0xFC00 has the top bit set, which means opaque with five bits a channel: red 31, green and
    // blue 0. 0x3FFF has it clear, which leaves three bits of alpha, 3, and four a channel, all
    // 15.
    tile[0] = 0xFC, tile[1] = 0x00;
    tile[2] = 0x3F, tile[3] = 0xFF;
    // The slash, the colon and the backslash each become an underscore, so the name cannot lead
    // into another folder.
    bw_watch_capture_picture("screen/a:b\\c", 4, 4, 5, tile.data());
    Ppm p;
    ASSERT_TRUE(readPpm(dir.path() / "q2d_screen_a_b_c.ppm", &p));
    ASSERT_EQ(p.width, 4);
    ASSERT_EQ(p.height, 4);
    EXPECT_EQ(std::vector<uint8_t>(p.rgb.begin(), p.rgb.begin() + 3), (std::vector<uint8_t>{255, 0, 0}));
    // Alpha 3 of 7 widens to 109 of 255. White over the checkerboard's 150 is then (150 * 146 +
    // 255 * 109) / 255 = 194.
    const uint8_t half = uint8_t((150 * (255 - 109) + 255 * 109) / 255);
    EXPECT_EQ(p.rgb[3], half);
    EXPECT_EQ(p.rgb[6], 150) << "a transparent texel shows the checkerboard";

    // 4-bit intensity, 8 x 8 tiles, the high nibble first: plain grey.
    std::vector<uint8_t> grey(32, 0);
    // Each nibble is widened by 17: 15 gives 255 and 3 gives 51. The third texel comes from the
    // next byte, which is 0.
    grey[0] = 0xF3;
    bw_watch_capture_picture("i4", 8, 8, 0, grey.data());
    ASSERT_TRUE(readPpm(dir.path() / "q2d_i4.ppm", &p));
    EXPECT_EQ(p.rgb[0], 255);
    EXPECT_EQ(p.rgb[3], 51);
    EXPECT_EQ(p.rgb[6], 0);

    // Alpha then intensity, 4 x 4 tiles of 2 bytes a texel.
    std::vector<uint8_t> ia8(32, 0);
    // Full alpha leaves the intensity 40 as it is. Read in the other order, the texel would be
    // white at low alpha and come out lighter.
    ia8[0] = 255, ia8[1] = 40;
    bw_watch_capture_picture("ia8", 4, 4, 3, ia8.data());
    ASSERT_TRUE(readPpm(dir.path() / "q2d_ia8.ppm", &p));
    EXPECT_EQ(p.rgb[0], 40);

    // Format 6, a width of 0 and a width of 1025 are each turned down. The tile holds only 32
    // bytes, so the size has to be refused before any texel is read.
    for (const auto& [w, h, format] : {std::tuple{4u, 4u, 6u}, std::tuple{0u, 4u, 5u}, std::tuple{1025u, 4u, 5u}})
        bw_watch_capture_picture("skipped", w, h, format, tile.data());
    bw_watch_capture_picture("nodata", 4, 4, 5, nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "q2d_skipped.ppm"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "q2d_nodata.ppm"));
}

TEST(WatchPictureCapture, NothingIsWrittenWithoutACaptureFolder) {
    zbtest::TempDir dir;
    const zbtest::ScopedEnv env("ZIBBET_VR_CAPTURE_DIR", "");
    const std::vector<uint8_t> tile(32, 0xFF);
    bw_watch_capture_picture("none", 4, 4, 5, tile.data());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path("q2d_none.ppm")));
}

} // namespace watch_picture_capture_test
