/*
 * Checks how the names in a cutscene script lead to stage objects and to the game's creatures,
 * through the object system's find calls and Game::Z2QST::findCreature. The fixture adds a player,
 * and an object system bound to it, to a pool of captains and a freshly reset world. Tests steer
 * the lookups through the player's focus fields, the captain being played and the global Onion
 * manager. Names and kinds that abort the program are tried in a forked child.
 */
#include <gtest/gtest.h>

#include <string>

#include "Controller.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Movie/MovieObjects.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Z2QST/ObjectCamera.h"
#include "creature_fixture.h"
#include "navi_fixture.h"
#include "play_data_fixture.h"
#include "tests/support/child_process.h"

namespace {

using Game::Z2QST::ObjectSystem;

class MovieObjects : public zbtest::NaviPoolTest {
protected:
    void SetUp() override {
        zbtest::NaviPoolTest::SetUp();
        playtest::resetWorld();
        Game::playDataShape() = playtest::smallShape();
    }
    // A test's locals are already gone here, so the global that may point at one is cleared before
    // anything else, which also covers a test left early by an ASSERT.
    void TearDown() override {
        Game::ItemOnyon::mgr = nullptr;
        playtest::resetWorld();
        zbtest::NaviPoolTest::TearDown();
    }
    QStage::TObject* find(const char* name, std::uint32_t kind, std::uint32_t expected = QStage::kFound) {
        // Starts as a non-null pointer, so a null result proves that findObject wrote it and did
        // not merely leave it alone.
        QStage::TObject* out = reinterpret_cast<QStage::TObject*>(this);
        EXPECT_EQ(system.findObject(&out, name, kind), expected) << name;
        return out;
    }
    Game::MoviePlayer player;
    // Declared after the player because it takes the player's address; it is also destroyed first.
    ObjectSystem system{&player};
};

// A name given twice is the same object, whatever kind the second asks for;
// a model's name makes a plain actor, a camera block a camera.
TEST_F(MovieObjects, OneNameIsOneObject) {
    QStage::TObject* bg = find("bg", QStage::kKindActor);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getType(), QStage::kKindActor);
    EXPECT_EQ(find("bg", QStage::kKindActor), bg);
    EXPECT_EQ(find("bg", QStage::kKindCamera), bg);
    QStage::TObject* camera = find("camera", QStage::kKindCamera);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getType(), QStage::kKindCamera);
    EXPECT_EQ(find("camera", QStage::kKindActor), camera);
    EXPECT_EQ(system.findObjectByName("bg"), bg);
    EXPECT_EQ(system.findCameraByName("camera"), camera);
    // The kinds this game's stage has none of.
    for (std::uint32_t kind : {QStage::kKindSystem, QStage::kKindAmbientLight, QStage::kKindLight, QStage::kKindFog})
        EXPECT_EQ(find("light", kind, QStage::kNotSupplied), nullptr) << kind;
    system.release();
    EXPECT_EQ(system.findObjectByName("bg"), nullptr);
    EXPECT_EQ(system.cameraCount, 0);
}

TEST_F(MovieObjects, AnOutsideKindStopsTheProgram) {
    auto r = zbtest::run_forked([&] {
        QStage::TObject* out = nullptr;
        // The kind's number appears in the message that is looked for in the child's error output.
        system.findObject(&out, "x", 7);
        return 0;
    });
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(r.err.find("QSGFindObject---- 7 not found"), std::string::npos) << r.err;
}

// A creature's actor exists only while the creature does: an Onion only once
// it was booted.
TEST_F(MovieObjects, AnOnionIsFoundOnlyOnceBooted) {
    Game::ItemOnyon::Mgr onyons;
    Game::Onyon blue;
    onyons.onyons[0] = &blue;
    Game::ItemOnyon::mgr = &onyons;
    // The Onion already sits in slot 0, yet it is not supplied until container 0 is booted.
    EXPECT_EQ(find("*onyon_B", QStage::kKindActor, QStage::kNotSupplied), nullptr);
    // The refused request left no object under the name, so the find after booting can still make
    // the actor.
    EXPECT_EQ(system.findObjectByName("*onyon_B"), nullptr);
    Game::playData().setBootContainer(0);
    auto* actor = static_cast<Game::Z2QST::ObjectGameActor*>(find("*onyon_B", QStage::kKindActor));
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->creature, &blue);
    // blue is declared after the manager and is destroyed before it, so the slot must not keep its
    // address.
    onyons.onyons[0] = nullptr;
}

TEST_F(MovieObjects, CreatureNamesFindTheirCreatures) {
    second->mController = &pad; // the second captain is the one played
    crtest::Probe zibbi(Game::Creature::kTypeZibbi), gate(Game::Creature::kTypeUndefined);
    Game::ItemOnyon::Mgr onyons;
    Game::Onyon red, ship, pod;
    onyons.onyons[1] = &red;
    onyons.ship = &ship;
    onyons.firstPodSlot = &pod;
    Game::ItemOnyon::mgr = &onyons;
    Game::playData().setBootContainer(1);
    player.focusNavi = first;
    // With the second captain played, he is Alive 1 and the first is Alive 2, while Dead 1 is the
    // first and Dead 2 the second; the underscore before the number is optional. "#target_3" takes
    // the focus creature even when it is no Zibbi, but "*zibbet" finds nothing when the focus is
    // the gate.
    struct Case {
        const char* name;
        Game::Creature* focus;
        Game::Creature* found;
    } cases[] = {
        {"*theKesto", nullptr, first},     {"*theWemmet", nullptr, second},  {"*kestoAlive1", nullptr, second},
        {"*kestoAlive_2", nullptr, first}, {"*kestoDead_1", nullptr, first}, {"*kestoDead2", nullptr, second},
        {"*onyon_R", nullptr, &red},       {"*onyon1", nullptr, &red},       {"*ufo", nullptr, &ship},
        {"*pod", nullptr, &pod},           {"*kesto", nullptr, first},       {"*player_0", nullptr, first},
        {"#target_3", &gate, &gate},       {"*zibbet", &zibbi, &zibbi},      {"*zibbet", &gate, nullptr},
        {"*nobody", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.focusCreature = c.focus;
        EXPECT_EQ(Game::Z2QST::findCreature(&system, c.name), c.found);
    }
    // The player belongs to the fixture and outlives the local probes, so it must let go of them
    // here.
    player.focusCreature = nullptr;
    onyons.onyons[1] = nullptr;
}

TEST_F(MovieObjects, CaptainNamesWithoutTheirSuffixStopTheProgram) {
    // One name has no number at all, the other a number outside 1 and 2.
    for (const char* name : {"*kestoAlive", "*kestoDead_3"}) {
        SCOPED_TRACE(name);
        auto r = zbtest::run_forked([&] {
            (void)Game::Z2QST::findCreature(&system, name);
            return 0;
        });
        EXPECT_TRUE(r.aborted());
        EXPECT_NE(r.err.find("Z2Assert"), std::string::npos) << r.err;
    }
    // The '*' and 255 letters make 256 characters, 257 bytes with the terminator. This name stops
    // with a different message from the suffix cases.
    const std::string tooLong = "*" + std::string(255, 'a');
    auto r = zbtest::run_forked([&] {
        (void)Game::Z2QST::findCreature(&system, tooLong.c_str());
        return 0;
    });
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(r.err.find("DR-DRON"), std::string::npos) << r.err;
}

} // namespace
