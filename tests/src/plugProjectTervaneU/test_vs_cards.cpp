// The battle's cards: the odds of a spin, the drum from wind-up to its stop,
// banking and using. The draws come from pc_rand, whose next value a test
// scripts by its seed; nothing else draws while a machine runs here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Game/GameConfig.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Navi/Navi.h"
#include "efx/TNaviEffect.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/PelletState.h"
#include "Game/Sections/VsCardMgr.h"
#include "Game/Sections/VsGameSection.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "System.h"
#include "ZSM/WorkItem.h"
#include "efx/T2DSprayset.h"
#include "pellet_fixture.h"
#include "pellet_mgr_fixture.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/stand_in_system.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/scripted_rand.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/assets_tree.h"
#include "tests/support/live_emitters.h"
#include "tests/support/effect_archives.h"
#include "tests/support/vs_card_archive.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace {

using Game::VsGame::CardMgr;
using Game::VsGame::CardOdds;

using zbtest::scriptNextRand;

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
    // The card handed out is the chosen one, under the window.
    EXPECT_EQ(m.readyCard, 7);
    EXPECT_EQ(m.readyCard, m.resultCard);
    EXPECT_EQ(m.readyCard, (int(std::lround(m.facePos)) + 11) % 12);
    EXPECT_EQ(m.state, CardMgr::kStopped);
    EXPECT_EQ(m.slideState, CardMgr::kShown);
    EXPECT_EQ(cards.machines[0].state, CardMgr::kIdle);
}

// At any frame rate the slow-down ends short of the target face and the
// coast reaches it well inside its 3 s: the drum stops on the chosen card,
// whatever face the full spin began on and however long it ran.
TEST_F(CardsTest, TheDrumStopsOnTheChosenCardAtEveryFrameRate) {
    for (int fps : {20, 30, 60, 144}) {
        for (int card = 0; card < Game::VsGame::kCardCount; ++card) {
            for (float start : {0.05f, 2.0f, 4.4f}) {
                for (float spin : {0.7f, 0.93f, 1.1f}) {
                    CardMgr::SlotMachine& m = cards.machines[0];
                    m.clear();
                    m.slideState = CardMgr::kShown;
                    m.state = CardMgr::kFullSpin;
                    m.chosen = card;
                    m.speed = -4.0f * 3.14159265f;
                    m.timer = spin;
                    m.angle = start;
                    float longestCoast = 0.0f;
                    int frames = 0;
                    for (; frames < 20 * fps && m.readyCard == CardMgr::kNoCard; ++frames) {
                        cards.update(1.0f / float(fps));
                        if (m.state == CardMgr::kCoast) longestCoast = m.stopWait;
                    }
                    ASSERT_EQ(m.readyCard, card) << fps << " fps, start " << start << ", spin " << spin;
                    EXPECT_LT(longestCoast, 1.0f) << fps << " fps, card " << card;
                    const float off = std::fmod(m.facePos - float(card + 1) + 18.0f, 12.0f) - 6.0f;
                    EXPECT_LT(std::fabs(off), 0.07f) << fps << " fps, card " << card;
                }
            }
        }
    }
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

// The shown card grows from half-size 20 to 30 in a quarter second, then
// pulses; its prompt appears with the pulse; the highlight scrolls a whole
// texture a second and pulses every two, both wrapping.
TEST_F(CardsTest, TheShownCardGrowsThenPulsesUnderAMovingHighlight) {
    CardMgr::SlotMachine& m = cards.machines[0];
    m.slideState = CardMgr::kShown;
    m.chosen = 4;
    m.stop();
    const float dt = 1.0f / 30.0f;
    for (int i = 0; i < 7; ++i) cards.update(dt);
    EXPECT_EQ(m.showSteady, 0);
    EXPECT_NEAR(m.showSize, 20.0f + 10.0f * 28.0f / 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(m.promptSize, 0.0f);
    cards.update(dt);
    ASSERT_EQ(m.showSteady, 1);
    EXPECT_FLOAT_EQ(m.showTime, 0.0f);
    for (int i = 0; i < 37; ++i) cards.update(dt); // 45 frames since the stop
    const float t = 37.0f / 30.0f - 1.0f;
    const float twoPi = 6.2831853f;
    EXPECT_NEAR(m.showTime, t, 1e-3f);
    EXPECT_NEAR(m.showSize, 30.0f + 5.0f * std::sin(twoPi * t), 1e-2f);
    EXPECT_NEAR(m.promptSize, 30.0f + 5.0f * std::sin(2.0f * twoPi * t), 1e-2f);
    EXPECT_NEAR(m.showAngle, twoPi / 36.0f * std::cos(twoPi * t), 1e-3f);
    EXPECT_NEAR(m.hlScroll, 0.5f, 1e-3f);
    EXPECT_NEAR(m.hlPulse, 0.75f, 1e-3f);
    EXPECT_EQ(m.readyCard, 4);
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

// The archive written by the card archive's writer: every picture is taken,
// each its file's 8 x 8 image.
TEST(VsCardsLoad, ThePicturesComeFromTheArchive) {
    zbtest::AssetsTree tree;
    tree.write(zbtest::vscards::kArchivePath, zbtest::vscards::pack(zbtest::vscards::files()));
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        CardMgr cards(nullptr, nullptr);
        cards.loadResources();
        for (QUTTexture* t : cards.cardTextures) HCHECK(t && t->getWidth() == 8 && t->getHeight() == 8);
        for (QUTTexture* t : {cards.pressYTexture, cards.lampOnTexture, cards.lampOffTexture, cards.highlightTexture})
            HCHECK(t && t->getWidth() == 8);
    }));
}

// A picture missing, cut inside its image or with a header that claims more
// than its file holds stops the program with its name; a card's with
// " not found !" after it. A cut or spoilt archive is no archive.
TEST(VsCardsLoad, AMissingCutOrSpoiltPictureStopsWithItsName) {
    using zbtest::vscards::Files;
    struct Case {
        const char* name;
        void (*spoilFiles)(Files&);
        void (*spoilArchive)(std::vector<uint8_t>&);
        const char* message;
    };
    const Case cases[] = {
        {"card missing", [](Files& f) { f.erase(f.begin() + 9); }, nullptr, "teki_rock.bti not found !"},
        {"lamp missing", [](Files& f) { f.erase(f.begin() + 13); }, nullptr, "lamp_on.bti"},
        {"card cut inside its image", [](Files& f) { zbtest::vscards::bytesOf(f, "zibbet_10.bti").resize(100); },
         nullptr, "zibbet_10.bti not found !"},
        {"highlight claims a larger image", [](Files& f) { zbtest::vscards::bytesOf(f, "hl.bti")[2] = 0x40; }, nullptr,
         "hl.bti"},
        {"card off its alignment", nullptr,
         [](std::vector<uint8_t>& a) {
             a = zbtest::yaz0_compress(zbtest::vscards::archive(zbtest::vscards::files(), "dope_red.bti"));
         },
         "dope_red.bti not found !"},
        {"archive cut", nullptr, [](std::vector<uint8_t>& a) { a.resize(a.size() / 2); }, "vstex/arc.szs not found !"},
        {"archive spoilt", nullptr,
         [](std::vector<uint8_t>& a) {
             for (size_t i = 0; i < a.size() && i < 64; ++i) a[i] = uint8_t(a[i] ^ 0x5a);
         },
         "vstex/arc.szs not found !"},
    };
    for (const Case& c : cases) {
        zbtest::AssetsTree tree;
        Files list = zbtest::vscards::files();
        if (c.spoilFiles) c.spoilFiles(list);
        std::vector<uint8_t> packed = zbtest::vscards::pack(list);
        if (c.spoilArchive) c.spoilArchive(packed);
        tree.write(zbtest::vscards::kArchivePath, packed);
        EXPECT_TRUE(panicsWith(
            [] {
                heaptest::makeRoot(4u << 20);
                CardMgr cards(nullptr, nullptr);
                cards.loadResources();
            },
            c.message))
            << c.name;
    }
}

TEST_F(CardsTest, TheTwoMembersNothingCallsStopWithTheirSignatures) {
    EXPECT_TRUE(panicsWith([&] { cards.getPlayerCard(0); },
                           "function reached: Vector3f Game::VsGame::CardMgr::getPlayerCard(int)"));
    EXPECT_TRUE(
        panicsWith([&] { cards.machines[0].goodPlace(); }, "bool Game::VsGame::CardMgr::SlotMachine::goodPlace()"));
}

} // namespace

namespace {

// The effects through a battle section: both onions, both captains and the
// pellet managers. Player 0 is red (captain 0, onion 1), player 1 blue.
class CardEffects : public pellettest::PelletMgrFixture {
protected:
    void SetUp() override {
        PelletMgrFixture::SetUp();
        sys = zbtest::standInSystem(1.0f / 30.0f);
        setMode(Game::GAME_MODE_VERSUS);
        onyons.onyons[0] = &blue;
        onyons.onyons[1] = &red;
        Game::ItemOnyon::mgr = &onyons;
        navis.alloc(2);
        Game::naviMgr = &navis;
        for (int i = 0; i < 2; ++i) navis.birth()->init(nullptr);
        ZSM::systemSeLog().clear();
    }
    void TearDown() override {
        Game::naviMgr = nullptr;
        delete[] navis.objects;
        delete[] navis.freeFlags;
        Game::ItemOnyon::mgr = nullptr;
        sys = nullptr;
        PelletMgrFixture::TearDown();
    }
    bool use(int player, int card) {
        cards.machines[player].state = CardMgr::kStopped;
        cards.machines[player].readyCard = card;
        cards.machines[player].locked = 0;
        return cards.usePlayerCard(player, nullptr);
    }
    Game::Pellet* marble() {
        Game::PelletInitArg arg = argOf(3, "be_dama_yellow_l", 1);
        return mgr->birth(&arg);
    }
    Game::VsGameSection section{true};
    Game::ItemOnyon::Mgr onyons;
    Game::Onyon blue, red;
    Game::NaviMgr navis;
    CardMgr cards{&section, nullptr};
};

// Every living Zibbi of the player's colour that is not yet a flower
// blooms with a glow on its head; the other colour, the dead and the
// flowers already stay as they were.
TEST_F(CardEffects, TheAllFlowerCardBloomsThePlayersLivingZibbis) {
    zbtest::Anims anims;
    for (int i = 0; i < 57; i++) anims.add(40);
    Game::FakeZibbi::animMgr = &anims.mgr;
    {
        struct Case {
            int kind, head;
            bool alive;
            int after;
        } cases[] = {
            {Game::Zibbi::Red, Game::Zibbi::Leaf, true, Game::Zibbi::Flower},
            {Game::Zibbi::Red, Game::Zibbi::Bud, true, Game::Zibbi::Flower},
            {Game::Zibbi::Red, Game::Zibbi::Flower, true, Game::Zibbi::Flower},
            {Game::Zibbi::Blue, Game::Zibbi::Leaf, true, Game::Zibbi::Leaf},
            {Game::Zibbi::Red, Game::Zibbi::Bud, false, Game::Zibbi::Bud},
        };
        constexpr int kCases = int(sizeof cases / sizeof cases[0]);
        Game::ZibbiMgr zibbis(kCases);
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        Game::Zibbi* made[kCases];
        for (int i = 0; i < kCases; ++i) {
            made[i] = zibbis.birth();
            Game::ZibbiInitArg arg(Game::Zibbi::kStateTane);
            made[i]->init(&arg);
            made[i]->changeShape(cases[i].kind);
            made[i]->changeHappa(cases[i].head);
            made[i]->setAlive(cases[i].alive);
        }
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        zbtest::effects::TestWorldEffects effects;
        EXPECT_TRUE(use(0, Game::VsGame::kCardAllFlower));
        for (int i = 0; i < kCases; ++i) EXPECT_EQ(made[i]->mHappa, cases[i].after) << "Zibbi " << i;
        // One glow for each that bloomed, on its head.
        std::vector<uint16_t> glows;
        for (int i = 0; i < 2; ++i)
            for (uint16_t id : zbtest::effects::effectClass("TPkGlow2")->ids) glows.push_back(id);
        std::sort(glows.begin(), glows.end());
        EXPECT_EQ(zbtest::effects::liveIds(), glows);
    }
    Game::zibbiMgr = nullptr;
    Game::FakeZibbi::animMgr = nullptr;
}

// The translucence card removes the captain's effects only when his timer
// was not running; it sets the timer to 60 s either way.
TEST_F(CardEffects, TranslucenceRemovesTheCaptainsEffectsWhenItStarts) {
    struct Case {
        float timerBefore;
        int removals;
    } cases[] = {{0.0f, 1}, {10.0f, 0}};
    for (const Case& c : cases) {
        // Each captain's whistle ring holds its dots until his effects go.
        efx::TNaviEffect& own = *navis.getAt(1)->effects;
        efx::TNaviEffect& other = *navis.getAt(0)->effects;
        own.createCursor(Vector3f(), 10.0f);
        other.createCursor(Vector3f(), 10.0f);
        section.stateTimers[1] = c.timerBefore;
        EXPECT_TRUE(use(1, Game::VsGame::kCardTranslucent));
        EXPECT_FLOAT_EQ(section.stateTimers[1], 60.0f);
        EXPECT_EQ(own.mCursor.mOneEmitter.mRoot.child == nullptr, c.removals == 1) << c.timerBefore;
        EXPECT_NE(other.mCursor.mOneEmitter.mRoot.child, nullptr);
        own.killCursor();
        other.killCursor();
    }
}

// The reset-marble card: the carriers let go of the player's marble, and a
// marble more than 30 units from the onion's front hops back there, the
// target raised by half the marble's height; within 30 it stays.
TEST_F(CardEffects, TheResetMarbleCardLetsGoAndSendsAFarMarbleHome) {
    carrytest::RouteWorld world(carrytest::straightRoute());
    ASSERT_TRUE(world.loaded);
    struct Case {
        float away;
        bool sent;
    } cases[] = {{29.0f, false}, {31.0f, true}};
    for (const Case& c : cases) {
        Game::Pellet* own = marble();
        ASSERT_NE(own, nullptr);
        section.teamMarbles[0] = own;
        const Vector3f front = red.getFrontPosition();
        own->setPosition(front + Vector3f(c.away, 0.0f, 0.0f), false);
        carrytest::Goal carrier;
        ASSERT_TRUE(carrier.startStick(own, nullptr));
        EXPECT_TRUE(use(0, Game::VsGame::kCardResetMarble));
        EXPECT_FALSE(carrier.isStickTo()) << c.away;
        EXPECT_EQ(own->getStateID() == Game::PelletState::Return, c.sent) << c.away;
        if (c.sent) {
            const Vector3f target = static_cast<Game::PelletReturnState*>(own->mCurrentState)->mTarget;
            EXPECT_FLOAT_EQ(target.x, front.x);
            EXPECT_FLOAT_EQ(target.y, front.y + 0.5f * own->getHeight());
            EXPECT_FLOAT_EQ(target.z, front.z);
            own->transitState(Game::PelletState::Normal);
        }
    }
    // No marble, or a dead one: nothing, but the card is still used.
    section.teamMarbles[0] = nullptr;
    EXPECT_TRUE(use(0, Game::VsGame::kCardResetMarble));
}

namespace {

// The battle's spray emitters live on the screen manager's group 0.
std::vector<const QPABaseEmitter*> screenEmitters() {
    std::vector<const QPABaseEmitter*> out;
    const QPAEmitterManager* mgr = particle2dMgr->emitterMgr;
    for (QSUPtrLink* l = mgr->mGroups[0].getFirstLink(); l; l = l->getNext())
        out.push_back(static_cast<const QPABaseEmitter*>(l->getObjectPtr()));
    return out;
}

// How many spray emitters of an id sit at a screen point.
int spraysAt(uint16_t id, float x, float y) {
    int n = 0;
    for (const QPABaseEmitter* e : screenEmitters()) {
        const bool there = std::fabs(e->mGlobalTranslation.x - x) < 1e-3f &&
                           std::fabs(e->mGlobalTranslation.y - y) < 1e-3f && e->mGlobalTranslation.z == 0.0f;
        if (there && e->mResource->mUserIndex == id) ++n;
    }
    return n;
}

} // namespace

// A banked card bursts a 2D spray at the lamp about to light, in the
// battle's two colours; a lost fifth card bursts nothing.
TEST_F(CardEffects, ABankedCardSpraysAtItsLamp) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        heaptest::makeRoot(4u << 20);
        std::vector<uint8_t> bytes = zbtest::effects::archive(zbtest::effects::screenIds());
        zbtest::effects::installScreenManager(bytes, 256, 16);
        cards.gotPlayerCard(1);
        HCHECK(screenEmitters().empty()); // the spin itself, nothing banked
        for (int i = 0; i < 5; ++i) cards.gotPlayerCard(1);
        HCHECK(screenEmitters().size() == 8);
        for (int lamp = 0; lamp < 4; ++lamp) {
            HCHECK(spraysAt(34, 492.6f + 16.0f * float(lamp), 235.0f) == 1);
            HCHECK(spraysAt(35, 492.6f + 16.0f * float(lamp), 235.0f) == 1);
        }
        for (const QPABaseEmitter* e : screenEmitters()) {
            HCHECK(e->mGlobalScale.x == 0.4f && e->mGlobalScale.z == 0.4f && e->mGlobalParticleScale[1] == 0.4f);
            HCHECK(e->mGlobalPrimary.r == 255 && e->mGlobalPrimary.g == 150 && e->mGlobalPrimary.b == 100);
            HCHECK(e->mGlobalEnv.r == 255 && e->mGlobalEnv.g == 70 && e->mGlobalEnv.b == 70);
        }
        cards.gotPlayerCard(0);
        cards.gotPlayerCard(0);
        HCHECK(screenEmitters().size() == 10);
        HCHECK(spraysAt(34, 492.6f, 35.0f) == 1 && spraysAt(35, 492.6f, 35.0f) == 1);
    }));
}

// A spray set is made only of the argument it draws its colours from.
TEST(T2DSprayset, AnotherKindOfArgumentStopsTheGame) {
    efx2d::ArgScale scaled(Vector2<float>(1.0f, 2.0f), 1.0f);
    EXPECT_DEATH(efx2d::T2DSprayset_forVS().create(&scaled), "Z2Assert");
}

} // namespace
