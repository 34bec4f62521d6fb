// The captains' model choice in the first area, by the test boot: the
// captain in his own model is the sample disc's orange box, with his cursor
// (a grey plate ahead of him) as the disc draws it. With
// ZIBBET_Z2_CAPTAIN1=Blue he wears the blue creature's model (the disc's
// blue Zibbi body) and his cursor is recoloured in the blue creature's
// cursor colour, 60, 110, 255: its grey times 2.2 times that colour. So he
// does with `z2Captain1 = 5` in the settings file and a variable that names
// no model.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/sample_disc.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;
namespace fs = std::filesystem;

namespace {

// In play, before the test squad comes (it stands round him from frame
// 720 on, blue Zibbis among it).
constexpr int kCaptainsFrames = 610;
constexpr int kCaptainShot = 600;
// The captain's place in the picture: he stands in its middle, his cursor
// just beyond him.
constexpr double kLeft = 0.46, kRight = 0.52, kTop = 0.52, kBottom = 0.68;
// The blue creature's cursor colour.
constexpr int kBlueCursor[3] = {60, 110, 255};

class SampleDiscCaptains : public TempDirTest {};

// The grey of the disc's cursor as the renderer recolours it for a cursor
// colour: each channel the grey times (2.2 c + 0.001), held to 255.
sample_colours::Rgb recoloured(const sample_colours::Rgb& grey, const int cursor[3]) {
    sample_colours::Rgb out{};
    for (int i = 0; i < 3; ++i) {
        const double c = double(cursor[i]) / 255.0;
        out[size_t(i)] = uint8_t(std::min(255.0, std::round(double(grey[size_t(i)]) * (2.2 * c + 0.001))));
    }
    return out;
}

auto colour_of(const sample_colours::Rgb& want, int tolerance) {
    return [want, tolerance](const Px& c) { return near(c, want, tolerance); };
}

const sample_colours::Rgb& blue_creature() {
    for (const auto& [name, colour] : sample_colours::kZibbis)
        if (std::string(name) == "zibbi_z2_blue") return colour;
    throw std::logic_error("no blue Zibbi on the disc");
}

template <class Test>
double at_captain(const Picture& p, Test test) {
    return share_in(p, int(kLeft * p.width), int(kTop * p.height), int(kRight * p.width), int(kBottom * p.height),
                    test);
}

// The frame of the captain's shot of a run of the first area.
Shot captain_shot(const TempDir& tmp, const fs::path& inst, const std::string& name, const char* model) {
    PlayOptions options;
    options.frames = kCaptainsFrames;
    options.playFrame = kAreaPlayFrame;
    options.padScript = "";
    options.scene = SceneSize::Small;
    options.env = {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_TIME", "0"}};
    if (model) options.env["ZIBBET_Z2_CAPTAIN1"] = model;
    const GameRun run = play(tmp, inst, name, options);
    keep_text(run.result.out + run.result.err, name + "_log");
    EXPECT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(run.result.out, "PANIC"), "");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    EXPECT_NE(run.disc_log.find("found /user/Tervane/zibbi/zibbis.szs\n"), std::string::npos);
    for (const Shot& s : read_shots(run.dumps, kCaptainsFrames))
        if (s.frame == kCaptainShot) {
            keep_png(s, name);
            return s;
        }
    ADD_FAILURE() << "no frame " << kCaptainShot << " in " << name;
    return {};
}

} // namespace

TEST_F(SampleDiscCaptains, TheFirstCaptainWearsTheBlueCreatureWithItsCursorColour) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    const auto orange = colour_of(sample_colours::kCaptain, 8);
    const auto blue = colour_of(blue_creature(), 8);
    const auto grey = colour_of(sample_colours::kCaptainCursor, 4);
    const auto blueCursor = colour_of(recoloured(sample_colours::kCaptainCursor, kBlueCursor), 4);

    // His own model: the orange box, the cursor's own grey.
    const Shot own = captain_shot(tmp, inst, "captains_own", nullptr);
    ASSERT_GT(own.picture.width, 0);
    EXPECT_GT(at_captain(own.picture, orange), 0.05);
    EXPECT_GT(at_captain(own.picture, grey), 0.005);
    EXPECT_EQ(at_captain(own.picture, blue), 0.0);
    EXPECT_EQ(at_captain(own.picture, blueCursor), 0.0);

    // The blue creature, by its name in any case: no orange left where he
    // stands, the blue body there, and the cursor in the blue creature's
    // colour in place of its grey.
    const auto expect_blue = [&](const Shot& creature) {
        ASSERT_GT(creature.picture.width, 0);
        EXPECT_EQ(at_captain(creature.picture, orange), 0.0);
        EXPECT_GT(at_captain(creature.picture, blue), 0.01);
        EXPECT_GT(at_captain(creature.picture, blueCursor), 0.005);
        EXPECT_EQ(at_captain(creature.picture, grey), 0.0);
    };
    expect_blue(captain_shot(tmp, inst, "captains_blue", "Blue"));
    {
        SCOPED_TRACE("the settings file's choice");
        writeFile(inst / "zibbet_settings.conf", "z2Captain1 = 5\nwindowWidth = 1280\nwindowHeight = 720\n");
        expect_blue(captain_shot(tmp, inst, "captains_settings", "blu"));
    }
}
