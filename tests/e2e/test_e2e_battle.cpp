// The battle on the sample disc, from the title: down to the menu's battle
// row and A start the battle section, whose captains screen A passes; the
// stage select shows the stage rows, the cursor's stage in the picture
// frame, both players' handicap columns (each icon its three layers, those
// out of the handicap sunk out of sight) with their creature counters and
// the captains' even faces at no wins each;
// Z opens the rules window with its first page's rule icons and Z closes
// it; R gives player 1 one creature icon and five creatures more; A decides the stage and the two pods fly in over its picture;
// the zoom brings the cursor's row over the landing area, and once the pods
// have landed the heat haze wobbles the striped picture inside their
// silhouettes and nowhere else.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_card.h"
#include "tests/e2e/e2e_run.h"
#include "tests/support/challenge_records_writer.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_selects.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

namespace sc = sample_colours;
namespace vl = vs_select_layout;

// The warning's presses; Start twice for press start and the menu, down
// two rows (past the co-op row) to the battle, A; A on the captains
// screen; on the select Z opens the rules window and Z closes it again, R
// for player 1's handicap, then A for the stage.
constexpr const char* kBattleScript =
    "100:A,130:A,160:A,190:A,220:A,640:S,680:S,780:D,800:D,850:A,1150:A,1190:Z,1240:Z,1290:R,1370:A";
constexpr int kBattleSelectFrom = 1170;
constexpr int kRulesOpened = 1210;
constexpr int kRulesClosing = 1240;
constexpr int kHandicapRaised = 1290;
constexpr int kDecided = 1370;
// The pods fly for about a second before they land in the picture.
constexpr int kPodsUntil = 1430;
// The run ends after the pods have landed, before the select closes and
// the stage's floor loads (the disc holds no battle floor's files).
constexpr int kBattleFrames = 1470;

// What the battle section asks for and the disc does not hold: what any cave
// floor lacks (its stage is one).
const std::map<std::string, std::string>& kBattleLacks = kCaveFloorLacks;

// A stage's picture: its colour, and the first stage's stripes beside it.
bool shows_stage(const Px& c, int stage) {
    return near(c, sc::vsStagePicture(stage), 12) || (stage == 0 && near(c, sc::kVsStageStripe, 12));
}

double stage_share(const Picture& p, double x, double y, double w, double h, int stage) {
    return share_in_2d_box(p, x, y, x + w, y + h, [stage](const Px& c) { return shows_stage(c, stage); });
}

// The frame's middle, well inside the picture whatever the screen's shift.
double frame_share(const Picture& p, int stage) {
    return stage_share(p, vl::kFrameX + 40.0, vl::kFrameY + 40.0, vl::kFrameWidth - 80.0, vl::kFrameHeight - 80.0,
                       stage);
}

// The share of a player's colour along the band where the column's slot
// `slot` stands: the icons go 12.5 apart on the screen from where the
// column stands (a unit or two right of its layout place), so the band
// inside a slot's place holds none of its neighbour's.
double icon_share(const Picture& p, int player, int slot) {
    const double x = vl::kIconX + vl::kIconStep * slot;
    return colour_share_in_2d_box(p, x + 1.0, vl::kIconY[player] + 2.0, vl::kIconWidth - 2.0, vl::kIconHeight - 4.0,
                                  sc::kVsIcons[player]);
}

// The share of a colour about slot `slot`'s icon of a player's column,
// `below` units under the icons' line: the icon's three layers (its body,
// the strip down its right edge and the mark on its left) stand there, and
// an icon out of the handicap sinks below the column's box, out of sight.
double layer_share(const Picture& p, int player, int slot, const sc::Rgb& colour, double below = 0.0) {
    const double x = vl::kIconX + vl::kIconStep * slot;
    return colour_share_in_2d_box(p, x - 1.0, vl::kIconY[player] + below, vl::kIconWidth + 2.0, vl::kIconHeight + 2.0,
                                  colour);
}

// A counter's digit shows the digit's colour.
double digit_share(const Picture& p, int player, int place, int digit) {
    return colour_share_in_2d_box(p, vl::kCounterX + vl::kDigitStep * place + 3.0, vl::kIconY[player] + 5.0,
                                  vl::kDigitWidth - 6.0, vl::kDigitHeight - 10.0, sc::hudDigit(digit));
}

// A player's portrait panes in the colour of a face.
double face_share(const Picture& p, int player, int face) {
    double least = 1.0;
    for (int i = 0; i < 6; ++i)
        least = std::min(least, colour_share_in_2d_box(
                                    p, vl::kPortraitX[player] + 8.0, vl::kPortraitY + vl::kPortraitStep * i + 8.0,
                                    vl::kPortraitSize - 16.0, vl::kPortraitSize - 16.0, sc::vsFace(player, face)));
    return least;
}

bool select_shown(const Picture& p) { return frame_share(p, 0) > 0.8; }

// The rules window's plate beside its lines, right of the texts.
double rules_share(const Picture& p) {
    return colour_share_in_2d_box(p, vl::kRulesX + vl::kRulesWidth - 50.0, vl::kRulesY + 40.0, 30.0,
                                  vl::kRulesHeight - 80.0, sc::kVsRulesWindow);
}

bool rules_shown(const Picture& p) { return rules_share(p) > 0.8; }

// A rule line's icon at its spot, the icon of the rule's key.
double rule_icon_share(const Picture& p, int line, int key) {
    return colour_share_in_2d_box(p, vl::kRulesPageX + 4.0, vl::kRulesPageY + vl::kRulesLineStep * line + 4.0,
                                  vl::kRuleIconSize - 8.0, vl::kRuleIconSize - 8.0, sc::vsRuleIcon(key));
}

double pod_share(const Picture& p, int player) {
    return colour_share_in_2d_box(p, vl::kPodAreaX, vl::kPodAreaY, vl::kPodAreaWidth, vl::kPodAreaHeight,
                                  sc::kVsPods[player]);
}

bool pods_over_picture(const Picture& p) { return pod_share(p, 0) > 0.002 && pod_share(p, 1) > 0.002; }

// Where the dive's zoom brings the cursor's row (the sample layout's row
// of 170 x 120 at (90, 214), drawn 2.2 times larger and shifted), which
// shows the dive's 336 x 240 picture.
constexpr double kZoomedRowX = 138.5, kZoomedRowY = 201.0, kZoomedRowWidth = 374.0, kZoomedRowHeight = 269.0;

// Both pods landed (gone into the picture) and the zoomed cursor's row,
// striped, over the landing area.
bool pods_landed(const Picture& p) {
    return pod_share(p, 0) == 0.0 && pod_share(p, 1) == 0.0 &&
           stage_share(p, kZoomedRowX + 5.0, kZoomedRowY + 5.0, kZoomedRowWidth - 10.0, kZoomedRowHeight - 10.0, 0) >
               0.9;
}

// Where the landed pods' silhouettes can lie on the screen: the pods land
// round the stage frame's middle (up to 45 across and 20 down from it),
// their silhouettes (50 of the dive picture's 336 x 240 at most) mapped
// into the picture from the frame 15 up and left of them, and the picture
// drawn over the zoomed row.
constexpr double kShownX = kZoomedRowWidth / 336.0, kShownY = kZoomedRowHeight / 240.0;
constexpr double kSilhouettesX0 = kZoomedRowX + ((247.5 - 130.0) / 355.0 * 336.0 - 25.0) * kShownX - 10.0;
constexpr double kSilhouettesX1 = kZoomedRowX + ((337.5 - 130.0) / 355.0 * 336.0 + 25.0) * kShownX + 10.0;
constexpr double kSilhouettesY0 = kZoomedRowY + ((275.0 - 185.0) / 250.0 * 240.0 - 25.0) * kShownY - 10.0;
constexpr double kSilhouettesY1 = kZoomedRowY + ((315.0 - 185.0) / 250.0 * 240.0 + 25.0) * kShownY + 10.0;

// The pixels that differ between two frames over the zoomed row, near the
// silhouettes and away from them.
struct Changes {
    int nearSilhouettes = 0;
    int elsewhere = 0;
};

Changes changes_between(const Picture& a, const Picture& b) {
    const double scale = a.height / 480.0;
    const double left = (a.width - 640.0 * scale) / 2.0;
    Changes changes;
    for (int y = int(kZoomedRowY * scale); y < int((kZoomedRowY + kZoomedRowHeight) * scale); ++y)
        for (int x = int(left + kZoomedRowX * scale); x < int(left + (kZoomedRowX + kZoomedRowWidth) * scale); ++x) {
            const Px pa = a.at(x, y), pb = b.at(x, y);
            if (near(pa, {uint8_t(pb[0]), uint8_t(pb[1]), uint8_t(pb[2])}, 12)) continue;
            const double lx = (x - left) / scale, ly = y / scale;
            const bool inside =
                lx >= kSilhouettesX0 && lx <= kSilhouettesX1 && ly >= kSilhouettesY0 && ly <= kSilhouettesY1;
            ++(inside ? changes.nearSilhouettes : changes.elsewhere);
        }
    return changes;
}

class SampleDiscBattle : public TempDirTest {};

} // namespace

TEST_F(SampleDiscBattle, TheTitlesBattleRowLeadsToTheSelectItsHandicapsAndThePods) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    RecordsValues records = newRecords();
    records.flags = 1; // the challenge mode opened, as in the challenge run
    put_card_file(tmp / "battle-save/card0/Zibbet2_SaveData", SaveImage::valid(records));

    PlayOptions options;
    options.frames = kBattleFrames;
    options.padScript = kBattleScript;
    const GameRun run = play(tmp, inst, "battle", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "Title menu selected"), "[PC Port] Title menu selected id=2 (Story=0 Challenge=1)\n");
    for (const char* file :
         {"new_screen/eng/res_vsSelect.szs", "new_screen/eng/res_vsSelectTexture.szs", "user/yovan/vs/stages.txt"})
        EXPECT_NE(run.disc_log.find(file), std::string::npos) << file << "\n" << run.disc_log;
    EXPECT_EQ(missing_beyond(run.disc_log, kBattleLacks), std::vector<std::string>{}) << "the sample disc lacks these";

    const std::vector<Shot> shots = read_shots(run.dumps, kBattleFrames);
    // The select: the back, the first stage's picture in the frame and on
    // the middle row, the last stage's on the row above it; both players'
    // columns at their handicap of two.
    const Shot* select = last_shot_between(shots, kBattleSelectFrom, kHandicapRaised, select_shown);
    ASSERT_TRUE(select) << "no frame shows the battle select";
    keep_png(*select, "battle_select");
    const Picture& s = select->picture;
    EXPECT_GT(colour_share_in_2d_box(s, 20.0, 20.0, 60.0, 20.0, sc::kVsBack), 0.8) << "the back";
    // The list's frame cuts the first row at its top; the fire burns at
    // half strength over the back below the picture.
    EXPECT_GT(colour_share_in_2d_box(s, vl::kListClipX + 10.0, 2.0, vl::kListClipWidth - 20.0, vl::kListClipY - 8.0,
                                     sc::kVsBack),
              0.8)
        << "the list clipped to its frame";
    const sc::Rgb halfFire = {uint8_t((sc::kVsFire[0] + sc::kVsBack[0]) / 2),
                              uint8_t((sc::kVsFire[1] + sc::kVsBack[1]) / 2),
                              uint8_t((sc::kVsFire[2] + sc::kVsBack[2]) / 2)};
    EXPECT_GT(colour_share_in_2d_box(s, vl::kFireX + 10.0, vl::kFireY + 8.0, vl::kFireWidth - 20.0,
                                     vl::kFireHeight - 16.0, halfFire),
              0.8)
        << "the fire at half strength";
    const double rowX = vl::kRowX + 10.0, rowW = vl::kRowWidth - 20.0, rowH = vl::kRowHeight - 20.0;
    EXPECT_GT(stage_share(s, rowX, vl::kRowY + 2 * vl::kRowStep + 10.0, rowW, rowH, 0), 0.8) << "the cursor's row";
    EXPECT_GT(colour_share_in_2d_box(s, rowX, vl::kRowY + vl::kRowStep + 10.0, rowW, rowH,
                                     sc::vsStagePicture(vl::kStages - 1)),
              0.8)
        << "the row above shows the last stage";
    for (int player = 0; player < 2; ++player) {
        EXPECT_GT(icon_share(s, player, 1), 0.3) << "player " << player + 1 << "'s second icon";
        EXPECT_LT(icon_share(s, player, 2), 0.05) << "player " << player + 1 << "'s handicap is two";
        EXPECT_GT(layer_share(s, player, 1, sc::kVsIconRims[player]), 0.06)
            << "player " << player + 1 << "'s second icon's right layer";
        EXPECT_GT(layer_share(s, player, 1, sc::kVsIconMarks[player]), 0.02)
            << "player " << player + 1 << "'s second icon's front layer";
        for (int slot = 2; slot < 10; ++slot)
            EXPECT_LT(layer_share(s, player, slot, sc::kVsIcons[player], 20.0), 0.02)
                << "player " << player + 1 << "'s icon " << slot + 1 << " sunk out of the column's box";
        EXPECT_GT(digit_share(s, player, 0, 1), 0.6) << "player " << player + 1 << "'s ten creatures";
        EXPECT_GT(digit_share(s, player, 1, 0), 0.6) << "player " << player + 1 << "'s ten creatures";
        EXPECT_GT(colour_share_in_2d_box(s, vl::kWinsX + vl::kDigitStep + 3.0, vl::kIconY[player] + 5.0,
                                         vl::kDigitWidth - 6.0, vl::kDigitHeight - 10.0, sc::hudDigit(0)),
                  0.6)
            << "player " << player + 1 << "'s no win on the centre digit";
        EXPECT_GT(face_share(s, player, 2), 0.6) << "player " << player + 1 << "'s even face: no battle won yet";
    }
    EXPECT_GT(colour_share_in_2d_box(s, vl::kScrollIconX + 4.0, vl::kScrollIconY + 4.0, vl::kScrollIconSize - 8.0,
                                     vl::kScrollIconSize - 8.0, sc::kVsScrollIcon),
              0.6)
        << "the scroll icon beside the list";

    // Z: the rules window over the select, its first page's rules (keys 6
    // to 11) with their icons at the lines' spots.
    const Shot* rules = last_shot_between(shots, kRulesOpened, kRulesClosing, rules_shown);
    ASSERT_TRUE(rules) << "no frame shows the rules window";
    keep_png(*rules, "battle_rules");
    constexpr int kFirstPageKeys[6] = {6, 7, 8, 9, 10, 11};
    for (int line = 0; line < 6; ++line)
        EXPECT_GT(rule_icon_share(rules->picture, line, kFirstPageKeys[line]), 0.6) << "rule line " << line;

    // R: player 1's column grows by one, player 2's stays.
    const Shot* raised = last_shot_between(shots, kHandicapRaised + 30, kDecided, select_shown);
    ASSERT_TRUE(raised) << "no frame shows the select after R";
    keep_png(*raised, "battle_handicaps");
    EXPECT_GT(icon_share(raised->picture, 0, 2), 0.3) << "player 1's third icon";
    EXPECT_LT(icon_share(raised->picture, 1, 2), 0.05) << "player 2's column unchanged";
    EXPECT_GT(digit_share(raised->picture, 0, 1, 5), 0.6) << "player 1's fifteen creatures";
    EXPECT_GT(digit_share(raised->picture, 1, 1, 0), 0.6) << "player 2's ten creatures";

    // A: the pods fly in over the stage picture.
    const Shot* pods = last_shot_between(shots, kDecided, kPodsUntil, pods_over_picture);
    ASSERT_TRUE(pods) << "no frame shows both pods over the stage picture";
    keep_png(*pods, "battle_pods");
    EXPECT_GT(stage_share(pods->picture, vl::kPodAreaX, vl::kPodAreaY, vl::kPodAreaWidth, vl::kPodAreaHeight, 0), 0.3)
        << "the picture under the pods";

    // Landed: the cursor's row shows the dive's picture, whose stripes the
    // haze moves from frame to frame inside the silhouettes only.
    std::vector<const Shot*> landed;
    for (const Shot& shot : shots)
        if (shot.frame > kDecided && pods_landed(shot.picture)) landed.push_back(&shot);
    ASSERT_GE(landed.size(), 2u) << "no two frames show both pods landed in the picture";
    keep_png(*landed.back(), "battle_haze");
    int wobbling = 0;
    for (size_t i = 1; i < landed.size(); ++i) {
        const Changes changes = changes_between(landed[i - 1]->picture, landed[i]->picture);
        EXPECT_LT(changes.elsewhere, 40) << "frames " << landed[i - 1]->frame << " and " << landed[i]->frame
                                         << " differ away from the silhouettes";
        if (changes.nearSilhouettes > 200) ++wobbling;
    }
    EXPECT_GT(wobbling, 0) << "the haze moves nothing inside the silhouettes";
    // Each pod's light stands up and left of where it went in, round the
    // landing area's middle.
    for (int player = 0; player < 2; ++player)
        EXPECT_GT(colour_share_in_2d_box(landed.back()->picture, 180.0, 200.0, 200.0, 160.0, sc::kVsLights[player]),
                  0.003)
            << "player " << player + 1 << "'s pod's landing light";
}
