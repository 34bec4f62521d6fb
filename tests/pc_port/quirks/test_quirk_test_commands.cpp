// The quirk test commands on the fake world: when an entry fires, what each
// command sets off and prints, and the names that match none.
#include <gtest/gtest.h>

#include <string>

#include "pc_port/quirks/anims/anims.h"
#include "tests/pc_port/quirks/quirk_frames_logged.h"
#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

// Plain substring search, so an expected line may stop before a part that varies: "you got hurt: "
// matches whatever follows the colon.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

TEST(QuirkTestCommands, EachCommandSetsOffItsQuirkWithItsLine) {
    struct Case {
        const char* command;
        // Need not carry the "test quirk" prefix: clap1, sunset and bow are recognised by the line
        // of the quirk they set off.
        const char* line;
    };
    // Suffixes are part of the name and can make it unknown. place3 is accepted but finds nobody,
    // while place7 and fx3 match nothing. sing0 gives the same 6 s as a bare sing, but fx0 is
    // effect 0 in its own right. pet takes a count and an s, yet pet2q is refused whole. leafall
    // answers under the name leafgeo.
    const Case cases[] = {
        {"yawn", "test quirk yawn on 1: 1"},
        {"stare", "test quirk stare: Zibbet 1 as if stared at: shy"},
        {"wave", "test quirk wave: your gaze on Zibbet 1, your hand at Zibbet -1"},
        {"wavegag", "test quirk wavegag: your gaze on Zibbet 1, your hand at Zibbet 3"},
        {"wavegag2", "test quirk wavegag2: your gaze on Zibbet 3, your hand at Zibbet 1"},
        {"five", "test quirk five: Zibbet 1 goes for your right hand"},
        {"cheerup", "test quirk cheerup: Zibbet 1 cheers up"},
        {"clap", "test quirk clap clap"},
        {"clap1", "a clap: 3 of your squad glance at you"},
        {"arms", "test quirk arms: 3 cheer"},
        {"crouch", "you crouch down to their level: "},
        {"hurt", "you got hurt: "},
        {"sunset", "egg sunset: test; 3 Zibbet sway together facing the way you look (no sun here)"},
        {"treasure", "treasure: test (0 brought home so far) - 3 Zibbet near you jig"},
        {"luckyhere", "test quirk luckyhere: Zibbet 1 is the lucky one"},
        {"rustle", "test quirk rustle: no plant within 6 m"},
        {"spray", "test quirk spray: the spicy spray fired: 1"},
        {"fx2n", "test quirk fx2n: effect 2 1.2 m in front of you"},
        {"peek", "test quirk peek on 1: 1"},
        {"pet3s", "test quirk pet3s: 3 strokes on Zibbet 1"},
        {"pet", "test quirk pet: 1 strokes on Zibbet 1"},
        {"pet2q", "test quirk pet2q: unknown"},
        {"place7", "test quirk place7: unknown"},
        {"place", "test quirk place: a blue Zibbet 1 (group 1) now stands 1.4 m in front of you"},
        {"place3", "test quirk place: nobody to place"},
        {"sprout2", "test quirk sprout: a kind 2 sprout grows 0.12 m in front of you"},
        {"flowers", "test quirk flowers: none within 80 m"},
        {"flowerwarp", "test quirk flowerwarp: no flower within 120 m"},
        {"leafall", "test quirk leafgeo: Zibbet 1 (blue, near you): feet (0.00 0.00 2.00) top (0.00 0.19 2.00)"},
        {"fx3", "test quirk fx3: unknown"},
        {"f", "test quirk f: unknown"},
        {"x", "test quirk x: unknown"},
        {"3", "test quirk 3: unknown"},
        {"lookup", "test quirk lookup on 1: 1"},
        {"doze", "test quirk doze on 1: 1"},
        {"sway", "test quirk sway on 1: 0"},
        {"solo", "test quirk solo on 1: 1"},
        {"twirl", "test quirk twirl on 1: 1"},
        {"bowfriend", "test quirk bowfriend on 1: 0"},
        {"hum", "test quirk hum on 1: 1"},
        {"dancergaze", "test quirk dancergaze: 8 trials, a dancer beside the Zibbet your gaze is meant for"},
        {"photo", "test quirk photo: as if you held the camera on what you look at"},
        {"ship", "test quirk ship: Back to the Ship asked: "},
        {"peekaboo", "test quirk peekaboo: "},
        {"leaf", "test quirk leaf: Zibbet 1 "},
        {"lucky", "test quirk lucky: Zibbet 1 is the lucky one"},
        {"luckypet", "test quirk luckypet: the lucky Zibbet "},
        {"code", "egg code: test; 3 Zibbet dance a congratulatory jig"},
        {"tune", "egg tune: test; the squad dances (3 Zibbet)"},
        {"rainbow", "egg rainbow: test; 3 of your squad celebrate under a rainbow of twinkles"},
        {"sneeze", "egg sneeze: test"},
        {"bow", "bow: test; "},
        {"leafgeo", "test quirk leafgeo: Zibbet 1 (blue, in view)"},
        {"shout", "test quirk shout: as if Zibbet Hear You heard a shout"},
        {"sing", "test quirk sing: 6 s of singing"},
        {"whisper", "test quirk whisper: 4 s of whispering"},
        {"sing0", "test quirk sing: 6 s of singing"},
        {"fx0", "test quirk fx0: effect 0 3.0 m in front of you"},
        // A long digit string is held to 99 strokes, and the line says so.
        {"pet250", "test quirk pet250: 99 strokes on Zibbet 1"},
        {"pet99999999999", "test quirk pet99999999999: 99 strokes on Zibbet 1"},
    };
    for (const Case& c : cases) {
        // The string built for the entry lives until the end of this statement, so the pointer
        // from c_str() is good during the call and not after it.
        freshQuirksWithThreeAhead(
            {{"ZIBBET_VR_QUIRKS_SEED", "8"}, {"ZIBBET_VR_TEST_QUIRK", (std::string(c.command) + "@1.5").c_str()}});
        const std::string before = quirkFramesLogged(1.0, 0.45);
        EXPECT_FALSE(has(before, "test quirk ")) << c.command << "\n" << before;
        const std::string out = quirkFramesLogged(1.5, 0.3);
        EXPECT_TRUE(has(out, c.line)) << c.command << "\n" << out;
    }
}

// Two claps tell the two ways of timing apart: the first has a fixed time of 1.2 s, the second
// counts 1.0 s from the moment the quirks start to run, here 3.0 + 1.0 = 4.0 s.
TEST(QuirkTestCommands, AnEntryFiresOnceAndAPlusEntryWaitsForTheQuirksToRun) {
    freshQuirksWithThreeAhead({{"ZIBBET_VR_QUIRKS_SEED", "8"}, {"ZIBBET_VR_TEST_QUIRK", "clap@1.2,clap@+1.0"}});
    // The quirks held off (out of play) until 3 s: the plus entry counts
    // from then.
    fakeQuirkWorld().inPlay = false;
    // Runs to 3.0 s, well past the fixed entry's 1.2 s, which must neither fire nor print while
    // out of play.
    std::string out = quirkFramesLogged(0.5, 2.5);
    EXPECT_FALSE(has(out, "test quirk ")) << out;
    fakeQuirkWorld().inPlay = true;
    out = quirkFramesLogged(3.0, 0.5);
    // The entry for 1.2 s is long overdue and is not dropped: it fires once in the first half
    // second of play. The plus entry is not due before 4.0 s, so a count of 2 would mean it had
    // been counted from the start.
    EXPECT_EQ(quirkCountOf(out, "test quirk clap clap"), 1) << out;
    // Stops at 3.95 s, just short of the plus entry, so silence here also shows that the first
    // clap does not repeat.
    out = quirkFramesLogged(3.5, 0.45);
    EXPECT_FALSE(has(out, "test quirk ")) << out;
    // Goes on almost 2 s past 4.0 s, so that a second firing of the plus entry would be counted
    // too.
    out = quirkFramesLogged(3.95, 2.0);
    EXPECT_EQ(quirkCountOf(out, "test quirk clap clap"), 1) << out;
}

TEST(QuirkTestCommands, AYawnDoesNotSpreadAndAFiveWithoutAHandAimsBelowTheHead) {
    freshQuirksWithThreeAhead({{"ZIBBET_VR_QUIRKS_SEED", "8"}, {"ZIBBET_VR_TEST_QUIRK", "yawn@1.2,five@1.5"}});
    quirkFramesLogged(1.0, 0.4);
    // A catch slot with a creature below 0 holds nobody. All of them staying negative after the
    // yawn at 1.2 s means no other Zibbi was lined up to yawn after it.
    for (const QuirkCatch& c : bw_quirks_state().catches) EXPECT_LT(c.creature, 0);
    EXPECT_EQ(bw_anims_current_move(1), kMoveYawn);
    // Both commands take creature 1, so its yawn is ended here, before the five comes due at 1.5
    // s.
    bw_quirks_end(1, "test");
    // With the right hand untracked there is no palm to leap at, and the target has to be worked
    // out from the head instead.
    fakeQuirkWorld().frame.hands[1].tracked = false;
    quirkFramesLogged(1.4, 0.2);
    const QuirkHand& right = bw_quirks_state().hands[1];
    EXPECT_EQ(right.highFiveState, 3);
    EXPECT_EQ(right.leaping, 1);
    const BwAnimSlot* slot = bw_anims_slot_of(1);
    // The checks below read through this pointer, so a missing slot must stop the test here.
    ASSERT_NE(slot, nullptr);
    // Half a metre ahead of the head (0 20 0, facing +z) and half a metre
    // below it.
    EXPECT_NEAR(slot->lookPoint[0], 0.0f, 0.01f);
    // Half a metre is 0.5 x 15.625 = 7.8125 units, which puts the target at height 12.1875.
    EXPECT_NEAR(slot->lookPoint[1], 20.0f - 7.8125f, 0.01f);
    EXPECT_NEAR(slot->lookPoint[2], 7.8125f, 0.01f);
}

// The strokes fall at 1.2, 1.65 and 2.10 s. Each run of frames below ends between two of them, so
// the touch count has to rise by exactly one per run.
TEST(QuirkTestCommands, PetThreeWithAnSQueuesThreeStrokesWithTheThirdVoiceOneEvery045Seconds) {
    freshQuirksWithThreeAhead({{"ZIBBET_VR_QUIRKS_SEED", "8"}, {"ZIBBET_VR_TEST_QUIRK", "pet3s@1.2"}});
    quirkFramesLogged(1.0, 0.19);
    EXPECT_EQ(bw_quirks_state().records[1].touches, 0);
    quirkFramesLogged(1.2, 0.1);
    EXPECT_EQ(bw_quirks_state().records[1].touches, 1);
    // Styles count from 0, so 2 is the third voice.
    EXPECT_EQ(bw_quirks_state().records[1].petVoiceStyle, 2);
    quirkFramesLogged(1.3, 0.5);
    EXPECT_EQ(bw_quirks_state().records[1].touches, 2);
    quirkFramesLogged(1.8, 0.5);
    EXPECT_EQ(bw_quirks_state().records[1].touches, 3);
    quirkFramesLogged(2.3, 1.0);
    // The queue has to be empty at the end; anything left over would go on stroking after the
    // three asked for.
    EXPECT_EQ(bw_quirks_state().testPatsLeft, 0);
}

// The three entries lie a tenth of a second apart, which fixes the order of the placings: captain,
// Zibbi, sprout.
TEST(QuirkTestCommands, TheFlowerWarpStopsShortOfTheFootAndThePlacesAreBeforeTheHead) {
    freshQuirksWithThreeAhead(
        {{"ZIBBET_VR_QUIRKS_SEED", "8"}, {"ZIBBET_VR_TEST_QUIRK", "flowerwarp@1.2,place@1.3,sprout0@1.4"}});
    FakeQuirkWorld& w = fakeQuirkWorld();
    // A Dandelion 10 m ahead, its blossom 0.4 m over its foot.
    w.flowerKind = 1;
    // The blossom's position comes first, then the foot's. 156.25 / 15.625 is the 10 m ahead, and
    // 6.25 / 15.625 is the 0.4 m of height that the printed line must give.
    const float flower[6] = {0.0f, 6.25f, 156.25f, 0.0f, 0.0f, 156.25f};
    for (int i = 0; i < 6; ++i) w.flower[i] = flower[i];
    const std::string out = quirkFramesLogged(1.0, 0.6);
    EXPECT_NE(out.find("test quirk flowerwarp: your captain stands at the nearest flower's foot"), std::string::npos)
        << out;
    EXPECT_NE(out.find("test quirk flowerwarp: kind 1, its blossom 0.40 m over its foot"), std::string::npos) << out;
    // Placings 0 to 2 are indexed below, so a different count must end the test first.
    ASSERT_EQ(w.placings.size(), 3u);
    // 5 cm short of the foot along the facing (+z), 1.4 m and 0.12 m ahead of
    // the head (0 20 0).
    EXPECT_EQ(w.placings[0].creature, -1);
    EXPECT_NEAR(w.placings[0].z, 156.25f - 0.78125f, 1e-3f);
    EXPECT_EQ(w.placings[1].creature, 1);
    EXPECT_NEAR(w.placings[1].z, 1.4f * 15.625f, 1e-3f);
    EXPECT_EQ(w.placings[2].creature, -2);
    EXPECT_NEAR(w.placings[2].z, 0.12f * 15.625f, 1e-3f);
}

// bulb works as a toggle: the one at 1.1 s narrows the pick to Gloamlets, so the yawn at 1.2 s
// goes to creature 4 and not to 1, and the one at 1.3 s lifts the limit again. rig then prints a
// Gloamlet and a blue whatever the toggle says.
TEST(QuirkTestCommands, BulbPicksAGloamletUntilTurnedOffAndRigPrintsBothKinds) {
    freshQuirksWithThreeAhead(
        {{"ZIBBET_VR_QUIRKS_SEED", "8"}, {"ZIBBET_VR_TEST_QUIRK", "bulb@1.1,yawn@1.2,bulb@1.3,rig@1.4"}});
    // The only Gloamlet in the world, 2.2 m away and 20 degrees to the side, so a yawn on 4 can
    // come only from the narrowed pick.
    addQuirkZibbi(4, 2.2f, 20.0f, 1, 5);
    const std::string out = quirkFramesLogged(1.0, 0.6);
    EXPECT_NE(out.find("test quirk bulb: the test switches take a Gloamlet"), std::string::npos) << out;
    EXPECT_NE(out.find("test quirk yawn on 4: "), std::string::npos) << out;
    EXPECT_NE(out.find("test quirk bulb: the test switches take any of your squad"), std::string::npos) << out;
    EXPECT_NE(out.find("test quirk rig: a gloamlet (Zibbet 4): 16 joints"), std::string::npos) << out;
    EXPECT_NE(out.find("test quirk rig: a blue (Zibbet 1): 16 joints"), std::string::npos) << out;
    EXPECT_EQ(out.find("no Gloamlet near you"), std::string::npos) << out;
}
