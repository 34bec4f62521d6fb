// The battle's cards: the odds of a spin, the drum from wind-up to its stop,
// banking and using. The draws come from pc_rand, whose next value a test
// scripts by its seed; nothing else draws while a machine runs here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Game/GameConfig.h"
#include "Game/VsCardMgr.h"
#include "ZSM/WorkItem.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "pc_port/bramlow_stubs/os_time.h"

namespace {

using Game::VsGame::CardMgr;
using Game::VsGame::CardOdds;

// The seed whose next pc_rand answers `value` (the generator's step
// inverted: its multiplier is odd, so it has an inverse modulo 2^32).
void scriptNextRand(int value) {
    const std::uint32_t a = 1103515245u;
    std::uint32_t inverse = a;
    for (int i = 0; i < 5; ++i) inverse *= 2u - a * inverse;
    pc_srand(((std::uint32_t(value) << 16) - 12345u) * inverse);
}

int drawFor(float r) { return int(r * 32768.0f); }

TEST(VsCards, ScriptedRandAnswersTheValueAsked) {
    for (int v : {0, 1, 16384, 32767}) {
        scriptNextRand(v);
        EXPECT_EQ(pc_rand(), v);
    }
}

TEST(VsCards, TheWeightsFollowWhatThePlayerLacks) {
    struct Case {
        const char* name;
        CardOdds odds;
        std::vector<std::pair<int, int>> expect; // card, weight
    };
    CardOdds plain;
    plain.ownZibbis = 20;
    CardOdds few = plain;
    few.ownZibbis = 3;
    CardOdds sprays = plain;
    sprays.sprays[0] = 4;
    sprays.opponentSprays[0] = 1;
    sprays.sprays[1] = 3;
    sprays.opponentSprays[1] = 1;
    CardOdds last = plain;
    last.lastCard = 9;
    last.translucence = 5.5f;
    CardOdds danger = plain;
    danger.marbleDanger = 0.5f;
    const Case cases[] = {
        {"plain", plain, {{0, 100}, {3, 100}, {6, 30}, {11, 100}}},
        {"three Zibbis", few, {{0, 200}, {1, 150}, {2, 100}}},
        {"sprays ahead", sprays, {{5, 50}, {4, 100}}},
        {"last card and translucence", last, {{9, 10}, {3, 0}}},
        // The sum of the twelve (11 x 100 + 30) halved.
        {"marble danger", danger, {{6, 565}}},
    };
    for (const Case& c : cases) {
        int w[Game::VsGame::kCardCount];
        Game::VsGame::cardWeights(c.odds, w);
        for (auto [card, weight] : c.expect) EXPECT_EQ(w[card], weight) << c.name << " card " << card;
    }
    int w[Game::VsGame::kCardCount];
    CardOdds low = plain;
    low.marbleDanger = 0.19f;
    Game::VsGame::cardWeights(low, w);
    EXPECT_EQ(w[6], 30);
}

TEST(VsCards, AWeightOfZeroIsNeverPicked) {
    int w[Game::VsGame::kCardCount];
    for (int& x : w) x = 100;
    w[3] = 0;
    // Card 3's share would be [0.25, 0.25): every draw lands elsewhere.
    // Card 3's bound would be 4/11; it is skipped and card 4 takes its draws.
    for (float r : {0.2728f, 0.3f, 0.3635f}) EXPECT_EQ(Game::VsGame::pickCard(w, r), 4) << r;
    EXPECT_EQ(Game::VsGame::pickCard(w, 0.2726f), 2);
    EXPECT_EQ(Game::VsGame::pickCard(w, 0.0f), 0);
}

struct CardsTest : testing::Test {
    void SetUp() override {
        ZSM::systemSeLog().clear();
        Game::gameConfig.parms.vsY.value = 0;
    }
    // Runs frames of 1/30 s until the drum stops (at most 20 s).
    int runToStop(int player) {
        for (int i = 0; i < 600; ++i) {
            cards.update(1.0f / 30.0f);
            if (cards.machines[player].readyCard != CardMgr::kNoCard) return i;
        }
        return -1;
    }
    CardMgr cards{nullptr, nullptr};
};

TEST_F(CardsTest, ACardItemSpinsTheDrumWhichStopsOnTheChosenCard) {
    // With no section every weight is the plain one but the sprouts'
    // (no Zibbis); card 7's share starts at 0.6 of 1330.
    scriptNextRand(drawFor(0.62f));
    cards.gotPlayerCard(1);
    const CardMgr::SlotMachine& m = cards.machines[1];
    EXPECT_EQ(m.chosen, 7);
    EXPECT_EQ(m.lastCard, 7);
    EXPECT_EQ(m.state, CardMgr::kWindUp);
    EXPECT_EQ(ZSM::systemSeLog().front(), 0x183au);
    EXPECT_GT(runToStop(1), 0);
    // The card handed out is the one under the window: the chosen one, or
    // after a coast of 3 s the face the drum aligned with.
    EXPECT_EQ(m.readyCard, m.resultCard);
    EXPECT_EQ(m.readyCard, (int(std::lround(m.facePos)) + 11) % 12);
    EXPECT_EQ(m.state, CardMgr::kStopped);
    EXPECT_EQ(m.slideState, CardMgr::kShown);
    EXPECT_EQ(cards.machines[0].state, CardMgr::kIdle);
}

TEST_F(CardsTest, AFifthCardWithFourBankedIsLost) {
    cards.gotPlayerCard(0);
    for (int i = 0; i < 5; ++i) cards.gotPlayerCard(0);
    EXPECT_EQ(cards.machines[0].banked, 4);
    int banks = 0;
    for (std::uint32_t se : ZSM::systemSeLog()) banks += se == 0x188au;
    EXPECT_EQ(banks, 4);
    EXPECT_FLOAT_EQ(CardMgr::lampX(3), 492.6f + 48.0f);
    EXPECT_FLOAT_EQ(CardMgr::lampY(1), 235.0f);
}

// After three seconds of coast the drum takes the next aligned face, and
// that face's card is the one handed out.
TEST_F(CardsTest, ACoastOfThreeSecondsStopsOnTheNextAlignedFace) {
    CardMgr::SlotMachine& m = cards.machines[0];
    m.state = CardMgr::kCoast;
    m.slideState = CardMgr::kShown;
    m.chosen = 0;
    m.stopWait = 3.0f;
    m.speed = -1.3f;
    m.facePos = 7.03f;
    m.angle = 6.03f * 3.14159265f / 6.0f;
    cards.update(1.0f / 30.0f);
    ASSERT_EQ(m.state, CardMgr::kStopped);
    EXPECT_EQ(m.resultCard, 6);
    cards.update(1.0f / 30.0f);
    EXPECT_EQ(m.readyCard, 6);
    EXPECT_EQ(ZSM::systemSeLog().back(), 0x1800u);
}

TEST_F(CardsTest, UsingWithoutACardRefusesAndUsingTheLastSlidesOutAndLocks) {
    EXPECT_FALSE(cards.usePlayerCard(0, nullptr));
    EXPECT_EQ(ZSM::systemSeLog().back(), 0x1807u);
    CardMgr::SlotMachine& m = cards.machines[0];
    m.state = CardMgr::kStopped;
    m.readyCard = Game::VsGame::kCardBomb; // no enemy list: nothing is born
    m.slideState = CardMgr::kShown;
    EXPECT_TRUE(cards.usePlayerCard(0, nullptr));
    EXPECT_EQ(m.slideState, CardMgr::kSlideOut);
    EXPECT_EQ(m.readyCard, CardMgr::kNoCard);
    EXPECT_EQ(m.locked, 1);
    EXPECT_FALSE(cards.usePlayerCard(0, nullptr));
    // It slides out, hides and is cleared.
    for (int i = 0; i < 20; ++i) cards.update(1.0f / 30.0f);
    EXPECT_EQ(m.state, CardMgr::kIdle);
    EXPECT_EQ(m.slideState, CardMgr::kHidden);
    EXPECT_FLOAT_EQ(m.slideOffset, 100.0f);
    EXPECT_EQ(m.player, 0);
    // A cleared machine still belongs to its player and its manager.
    cards.machines[1].clear();
    EXPECT_EQ(cards.machines[1].player, 1);
    EXPECT_EQ(cards.machines[1].owner, &cards);
}

TEST_F(CardsTest, UsingWithASpinBankedStartsItAtOnce) {
    CardMgr::SlotMachine& m = cards.machines[1];
    m.state = CardMgr::kStopped;
    m.readyCard = Game::VsGame::kCardBomb;
    m.banked = 2;
    EXPECT_TRUE(cards.usePlayerCard(1, nullptr));
    EXPECT_EQ(m.banked, 1);
    EXPECT_EQ(m.state, CardMgr::kWindUp);
    EXPECT_EQ(m.locked, 0);
    EXPECT_EQ(m.slideState, CardMgr::kSlideIn);
}

// A spin started while the last card slides out comes back from where it is.
TEST_F(CardsTest, ABankedSpinAtTheEndOfTheSlideOutSlidesBackIn) {
    CardMgr::SlotMachine& m = cards.machines[0];
    m.state = CardMgr::kStopped;
    m.readyCard = Game::VsGame::kCardBomb;
    EXPECT_TRUE(cards.usePlayerCard(0, nullptr));
    cards.update(1.0f / 30.0f);
    cards.gotPlayerCard(0); // the drum is not idle: banked
    EXPECT_EQ(m.banked, 1);
    for (int i = 0; i < 20 && m.slideState == CardMgr::kSlideOut; ++i) cards.update(1.0f / 30.0f);
    EXPECT_EQ(m.slideState, CardMgr::kSlideIn);
    EXPECT_EQ(m.banked, 0);
    EXPECT_EQ(m.locked, 0);
    EXPECT_FLOAT_EQ(m.slideOffset, 150.0f);
}

TEST_F(CardsTest, AMissingCardArchiveStops) {
    EXPECT_TRUE(panicsWith([&] { cards.loadResources(); }, "vstex/arc.szs not found !"));
}

TEST_F(CardsTest, TheTwoMembersNothingCallsStopWithTheirSignatures) {
    EXPECT_TRUE(panicsWith([&] { cards.getPlayerCard(0); },
                           "function reached: Vector3f Game::VsGame::CardMgr::getPlayerCard(int)"));
    EXPECT_TRUE(
        panicsWith([&] { cards.machines[0].goodPlace(); }, "bool Game::VsGame::CardMgr::SlotMachine::goodPlace()"));
}

} // namespace
