// The trial cave on the sample disc: BRIMWATER_BOOT=11 goes from the boot
// straight down to a floor of the first area's second cave, "t_02", whose
// floors hold species of their own, out of the way of the first area's
// scripted runs. Its first floor holds two bomb rocks 40 apart: the captain
// warped beside one (BRIMWATER_WARP=enemy:36) throws his Zibbis at it, their
// blows light it, it burns down and explodes, and its blast sets off the
// other: both stand in their colour before, neither after.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_cave.h"
#include "tests/support/sample_disc_families.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

// Seven seconds of the floor's clock (about frame 865) the warp puts the
// captain and his squad beside the nearest of the kind asked for.
constexpr const char* kWarpAt = "9";
constexpr int kBesideFrom = 880;

// The trial cave's floor `floor` with the captain warped beside the nearest
// enemy of `type`.
GameRun play_in_trial_cave(const TempDir& tmp, int floor, int type, const std::string& name, int frames,
                           const std::string& padScript) {
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    EXPECT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    // The captain takes the nearest Zibbi of his squad into his hand at once
    // (the player's quick-grab setting): after the warp his squad stands a
    // little off, round the other captain, who follows him.
    writeFile(inst / "zibbet_settings.conf", "quickGrab = 1\n");
    PlayOptions options;
    options.frames = frames;
    options.padScript = padScript;
    options.env = {{"BRIMWATER_BOOT", "11"},
                   {"BRIMWATER_FLOOR", std::to_string(floor)},
                   {"BRIMWATER_CAVE_CENSUS", "1"},
                   {"BRIMWATER_CAVE_LOG", "1"},
                   {"BRIMWATER_WARP", "enemy:" + std::to_string(type)},
                   {"BRIMWATER_WARP_AT", kWarpAt}};
    GameRun run = play(tmp, inst, name, options);
    const std::string& out = run.result.out;
    EXPECT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "Z2Assert"), "");
    EXPECT_NE(out.find("[Brimwater] test boot: Buried Works (t_02), sublevel " + std::to_string(floor)),
              std::string::npos)
        << lines_with(out, "test boot");
    EXPECT_NE(out.find("[Brimwater] warp: enemy (type " + std::to_string(type) + ","), std::string::npos)
        << lines_with(out, "warp");
    EXPECT_EQ(missing_beyond(run.disc_log, kCaveFloorLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    return run;
}

// The pixels of one colour in a picture grouped into blots of touching
// pixels: how many blots have at least `least` pixels.
template <class Test>
int blots_of(const Picture& p, Test test, size_t least) {
    std::vector<char> seen(size_t(p.width) * size_t(p.height), 0);
    int blots = 0;
    std::vector<std::pair<int, int>> open;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (seen[size_t(y) * size_t(p.width) + size_t(x)] || !test(p.at(x, y))) continue;
            size_t size = 0;
            open.assign(1, {x, y});
            seen[size_t(y) * size_t(p.width) + size_t(x)] = 1;
            while (!open.empty()) {
                const auto [cx, cy] = open.back();
                open.pop_back();
                ++size;
                for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nx = cx + dx, ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
                    char& mark = seen[size_t(ny) * size_t(p.width) + size_t(nx)];
                    if (mark || !test(p.at(nx, ny))) continue;
                    mark = 1;
                    open.push_back({nx, ny});
                }
            }
            if (size >= least) ++blots;
        }
    return blots;
}

constexpr int kBombType = 36;
constexpr int kBombRunFrames = 1400;
// The squad whistled round the captain at the floor's start goes with him;
// after the warp L turns the camera behind him, looking along the row of the
// two bombs. Then he throws two Zibbis at his cursor, on the first bomb:
// their blows light it. The second is lit only by the first one's blast.
constexpr int kWhistleFrom = 690;
constexpr int kCameraBehind = 830;
constexpr int kBothStand = 850;
constexpr int kFirstThrowAtBomb = 860;
constexpr int kThrowsAtBomb = 2;
constexpr int kBombThrowEvery = 50;
// The chain's wait (the second bomb lights a second or so after the first
// blast reached it, then burns for a second): pictures in a row with one
// bomb, and the frames from the first of them to a picture long after both.
constexpr size_t kAloneShots = 4;
constexpr int kChainWait = 300;

// A held for a second from `from`, let go after it: a Zibbi taken in the
// captain's hand and thrown at the cursor.
std::string throw_at_cursor_from(int from) {
    std::string held;
    for (int at = from; at < from + 30; at += 6) held += "," + std::to_string(at) + ":A";
    return held;
}

std::string throws_at_bomb_script() {
    std::string script;
    for (int at = kWhistleFrom; at < kWhistleFrom + 36; at += 6) script += std::to_string(at) + ":B,";
    script += std::to_string(kCameraBehind) + ":L";
    for (int k = 0; k < kThrowsAtBomb; ++k) script += throw_at_cursor_from(kFirstThrowAtBomb + k * kBombThrowEvery);
    return script;
}

bool bomb_black(const Px& c) { return near(c, sample_colours::kBomb, 8); }
bool captain_orange(const Px& c) { return near(c, sample_colours::kCaptain, 8); }
// A bomb's box seen from the captain's place: some tens of pixels.
constexpr size_t kLeastBombPixels = 20;

int bombs_in(const Shot& s) { return blots_of(s.picture, bomb_black, kLeastBombPixels); }

class SampleDiscTrialCave : public TempDirTest {};

} // namespace

TEST_F(SampleDiscTrialCave, TheSquadsBlowsLightOneBombRockAndItsBlastSetsOffTheOther) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run =
        play_in_trial_cave(tmp, 1, kBombType, "trialcave-bombs", kBombRunFrames, throws_at_bomb_script());
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_NE(out.find("[caves] floor 1: holes 1 (open 1), geysers 0 (open 0), bosses 0, other enemies 2\n"),
              std::string::npos)
        << lines_with(out, "[caves]");
    EXPECT_NE(out.find("[Enemy] Bomb (36): first death\n"), std::string::npos) << lines_with(out, "[Enemy]");
    const std::vector<Shot> shots = read_shots(run.dumps, kBombRunFrames);
    ASSERT_FALSE(shots.empty());
    std::string counts;
    for (const Shot& s : shots)
        if (s.frame >= kBothStand) counts += std::to_string(s.frame) + ":" + std::to_string(bombs_in(s)) + " ";
    // Before the throws both stand in their colour ahead of the captain.
    const Shot* before = nullptr;
    for (const Shot& s : shots)
        if (s.frame == kBothStand) before = &s;
    ASSERT_NE(before, nullptr);
    keep_png(*before, "trialcave-bombs-before");
    EXPECT_EQ(bombs_in(*before), 2) << counts;
    // The lit one goes off first; the other stands alone a while (a second
    // and more: a Zibbi in front of a bomb hides it for a picture or two),
    // until the blast's chain reaches it.
    const Shot* alone = nullptr;
    for (size_t i = 0; i + kAloneShots <= shots.size() && !alone; ++i) {
        bool one = shots[i].frame > kFirstThrowAtBomb;
        for (size_t k = i; one && k < i + kAloneShots; ++k) one = bombs_in(shots[k]) == 1;
        if (one) alone = &shots[i];
    }
    ASSERT_NE(alone, nullptr) << counts;
    keep_png(*alone, "trialcave-bombs-one-left");
    const Shot& after = shots.back();
    ASSERT_GT(after.frame, alone->frame + kChainWait) << counts;
    keep_png(after, "trialcave-bombs-after");
    EXPECT_EQ(bombs_in(after), 0) << counts;
    EXPECT_GT(share(after.picture, captain_orange), 0.001) << "the captain is not in the picture after the blasts";
}
