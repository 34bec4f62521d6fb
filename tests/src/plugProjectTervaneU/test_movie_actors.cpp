#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MovieObjects.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/PlayData/gameStages.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "Viewport.h"
#include "creature_fixture.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/child_process.h"
#include "tests/support/model_file_writer.h"

namespace {

using Game::Z2QST::ObjectActor;
using Game::Z2QST::ObjectGameActor;
using Game::Z2QST::ObjectParticleActor;
using Game::Z2QST::ObjectSpecialActor;

// A creature that notes the cutscene hooks the actor calls.
struct MovieActorProbe : crtest::Probe {
    void movieSetTranslation(const Vector3f& at, float angle) override {
        poses.push_back(at);
        angles.push_back(angle);
    }
    void movieStartAnimation(uint32_t id) override { animations.push_back(int(id)); }
    void movieUserCommand(uint32_t command, Game::MoviePlayer*) override { commands.push_back(int(command)); }
    void movieSetFaceDir(float angle) override { facings.push_back(angle); }
    std::vector<Vector3f> poses;
    std::vector<float> angles;
    std::vector<int> animations;
    std::vector<int> commands;
    std::vector<float> facings;
};

// A user datum of the script: kind 0x32, one big-endian 16-bit value.
struct UserDatum {
    explicit UserDatum(int16_t value) : bytes{0x32, uint8_t(uint16_t(value) >> 8), uint8_t(value)} {}
    uint8_t bytes[3];
};

class MovieActors : public ::testing::Test {
protected:
    void SetUp() override {
        player.origin = Vector3f(100.0f, 0.0f, -50.0f);
        player.originAngle = 90.0f;
    }
    Game::MoviePlayer player;
};

// The plain actor as the script finds it after a parse: nothing set, unit
// scale, no model, and an update without a shape loads and draws nothing.
TEST_F(MovieActors, APlainActorWithoutAShapeShowsNothing) {
    ObjectActor actor("prop", &player);
    actor.resetValues();
    EXPECT_TRUE(std::isnan(actor.translation.x));
    EXPECT_EQ(actor.scaling.x, 1.0f);
    EXPECT_EQ(actor.getFirstID(), 0xFFFFFFFFu);
    actor.setAnimationFrame(12.0f); // the actor counts its own frames
    EXPECT_EQ(actor.getAnimationFrame(), 0.0f);
    actor.updateActor();
    EXPECT_EQ(actor.model, nullptr);
    // A shape the movie's archive does not have leaves it without a model.
    actor.setFirstID(3);
    actor.updateActor();
    EXPECT_EQ(actor.model, nullptr);
    EXPECT_EQ(actor.loadedShapeID, -1);
}

// A plain actor's model is placed in the view of the player's viewport:
// the viewport's view becomes the one its model computes with, whichever
// view was set up before; without a viewport the view is left as it was.
TEST_F(MovieActors, APlainActorPlacesItsModelInThePlayersViewport) {
    auto r = heaptest::inChild([this] {
        heaptest::makeRoot(4u << 20);
        std::vector<uint8_t> file = zbtest::buildModelFile(zbtest::oneTriangleModel()).bytes;
        Q3DModelData* data = Q3DModelLoader::load(file.data(), uint32_t(file.size()), 0x20000);
        HCHECK(data != nullptr);
        if (!data) return;
        ObjectActor actor("prop", &player);
        actor.resetValues();
        actor.translation = Vector3f(0.0f, 0.0f, 0.0f);
        actor.rotation = Vector3f(0.0f, 0.0f, 0.0f);
        actor.modelData = data;
        actor.model = new Q3DModel;
        actor.model->attachModelData(data, 0, 1);
        Matrix34f earlier, lent;
        pc_mtx_identity(earlier.m);
        pc_mtx_translation(lent.m, 7.0f, -3.0f, 11.0f);
        Viewport view;
        view.defaultMatrix = &lent;
        pc_mtx_copy(earlier.m, q3dSys.viewMatrix);
        actor.updateActor();
        HCHECK(std::memcmp(q3dSys.viewMatrix, earlier.m, sizeof(pc_mtx34)) == 0);
        player.viewport = &view;
        actor.updateActor();
        HCHECK(std::memcmp(q3dSys.viewMatrix, lent.m, sizeof(pc_mtx34)) == 0);
        player.viewport = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// The background widens by the display's aspect over 4:3, only past 1.001.
TEST_F(MovieActors, TheBackgroundStretchesOnlyOnWiderScreens) {
    EXPECT_NEAR(ObjectActor::backgroundStretch(16.0f / 9.0f), 1.3333f, 1e-3f);
    EXPECT_NEAR(ObjectActor::backgroundStretch(4.0f / 3.0f), 1.0f, 1e-6f);
    EXPECT_LE(ObjectActor::backgroundStretch(1.3346f), 1.001f);
    EXPECT_GT(ObjectActor::backgroundStretch(1.3348f), 1.001f);
}

// Mode 5 puts the creature on the movie's origin and keeps it there every
// later frame, whatever mode the script then sets.
TEST_F(MovieActors, FollowingTheOriginOutlastsTheMode) {
    MovieActorProbe creature;
    ObjectGameActor actor("*target", &creature, &player);
    EXPECT_TRUE(creature.isMovieActor());
    actor.resetValues();
    actor.setFirstID(ObjectGameActor::kSrtFollowOrigin);
    actor.updateActor();
    actor.setFirstID(ObjectGameActor::kSrtNone);
    actor.updateActor();
    // The first frame places it once, each later one once more.
    ASSERT_EQ(creature.poses.size(), 2u);
    for (const Vector3f& at : creature.poses) EXPECT_EQ(at, player.origin);
    EXPECT_NEAR(creature.angles.back(), 3.1415927f / 2.0f, 1e-5f);
    EXPECT_TRUE(actor.followOrigin);
}

TEST_F(MovieActors, PlacementModes) {
    struct Case {
        int mode;
        float rotationY;
        float angle;
    } cases[] = {
        {ObjectGameActor::kSrtAtRequest, 0.0f, 3.1415927f / 2.0f},
        {ObjectGameActor::kSrtAtRequestFacing, 45.0f, 3.1415927f / 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        MovieActorProbe creature;
        ObjectGameActor actor("*target", &creature, &player);
        actor.resetValues();
        actor.setFirstID(uint32_t(c.mode));
        actor.setTranslation({1.0f, 2.0f, 3.0f});
        actor.setRotation({0.0f, c.rotationY, 0.0f});
        actor.updateActor();
        ASSERT_EQ(creature.poses.size(), 1u);
        EXPECT_EQ(creature.poses[0], Vector3f(1.0f, 2.0f, 3.0f));
        EXPECT_NEAR(creature.angles[0], c.angle, 1e-5f);
    }
}

// Commands run in order with the user datum that followed each; the red
// Onion's landing command reaches it only once.
TEST_F(MovieActors, CommandsCarryTheirUserData) {
    MovieActorProbe creature;
    ObjectGameActor actor("*target", &creature, &player);
    actor.resetValues();
    actor.setSecondID(ObjectGameActor::kCommandAnimationById);
    UserDatum seven(7);
    actor.receiveData(0, seven.bytes, sizeof seven.bytes);
    actor.setSecondID(120);
    actor.setSecondID(50); // between the animations and the creature's own: ignored
    actor.updateActor();
    EXPECT_EQ(creature.animations, std::vector<int>{7});
    EXPECT_EQ(creature.commands, std::vector<int>{120});
    EXPECT_EQ(actor.commandCount, 0);
    actor.endActor();
    EXPECT_FALSE(creature.isMovieActor());
    EXPECT_EQ(creature.animations.back(), 0);
}

TEST_F(MovieActors, CommandMisuseStopsTheProgram) {
    struct Case {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"too many commands",
         [&] {
             MovieActorProbe creature;
             ObjectGameActor actor("*target", &creature, &player);
             for (int i = 0; i < 5; ++i) actor.setSecondID(100);
         }},
        {"command <-> userData mismatch",
         [&] {
             MovieActorProbe creature;
             ObjectGameActor actor("*target", &creature, &player);
             UserDatum one(1);
             actor.receiveData(0, one.bytes, sizeof one.bytes);
         }},
        {"DON'T USE [SRT_COMMAND_GOTO]",
         [&] {
             MovieActorProbe creature;
             ObjectGameActor actor("*target", &creature, &player);
             actor.setFirstID(ObjectGameActor::kSrtGoto);
             actor.updateActor();
         }},
        {"too many commands",
         [&] {
             ObjectSpecialActor actor("+special", &player);
             for (int i = 0; i < 17; ++i) actor.setSecondID(103);
         }},
        {"comand 401 not implemented",
         [&] {
             ObjectSpecialActor actor("+special", &player);
             actor.setSecondID(401);
             actor.updateActor();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = zbtest::run_forked([&] {
            c.run();
            return 0;
        });
        EXPECT_TRUE(r.aborted());
        EXPECT_NE(r.err.find(c.what), std::string::npos) << r.err;
    }
}

// The fade-out command holds black a second later until the fade-in.
TEST_F(MovieActors, TheSpecialFadeHoldsBlackUntilTheFadeIn) {
    ObjectSpecialActor actor("+special", &player);
    actor.setSecondID(ObjectSpecialActor::kFadeOut);
    actor.updateActor();
    EXPECT_EQ(actor.fadeTimer, 1.0f);
    EXPECT_FALSE(actor.fadeDone);
    for (int i = 0; i < 61 && !actor.fadeDone; ++i) actor.updateActor();
    EXPECT_TRUE(actor.fadeDone);
    actor.setSecondID(ObjectSpecialActor::kFadeIn);
    actor.updateActor();
    EXPECT_FALSE(actor.fadeDone);
}

TEST_F(MovieActors, EffectNamesChooseTheirCourses) {
    struct Case {
        const char* name;
        uint8_t mask;
    } cases[] = {
        {"@smoke@tutorial", 0x0E},
        {"@smoke@forest", 0x0D},
        {"@smoke@yakushima", 0x0B},
        {"@smoke@last", 0x07},
        {"@smoke@cave", 0},
        {"@smoke", 0},
        {"@", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ObjectParticleActor::courseMaskOf(c.name), c.mask) << c.name;
}

// The section whose course the effect asks for.
struct CourseSection : Game::BaseGameSection {
    void* getCurrentCourseInfo() override { return &course; }
    Game::CourseInfo course;
};

// "forest" plays in every course but 0, 2 and 3; an emit request in a course
// it is kept out of is dropped.
TEST_F(MovieActors, AForestEffectPlaysOnlyInTheForest) {
    CourseSection section;
    Game::GameSystem system(&section);
    Game::gameSystem = &system;
    ObjectParticleActor forest("@leaves@forest", &player);
    ObjectParticleActor everywhere("@leaves", &player);
    for (int course = 0; course < 4; ++course) {
        SCOPED_TRACE(course);
        section.course.courseIndex = course;
        EXPECT_EQ(forest.playsInCurrentCourse(), course == 1);
        EXPECT_TRUE(everywhere.playsInCurrentCourse());
        forest.setFirstID(0x0100002A);
        EXPECT_EQ(forest.effectGroup, 1);
        EXPECT_EQ(forest.effectID, 0x2A);
        forest.updateActor();
        EXPECT_EQ(forest.requests, 0);
        EXPECT_EQ(forest.emitter, nullptr);
    }
    Game::gameSystem = nullptr;
}

// A creature the movie does not have leaves the effect on its own point:
// its joint is the base (-1), never a joint read from nothing.
TEST_F(MovieActors, AnEffectOnAMissingCreatureFollowsNoJoint) {
    Game::Z2QST::ObjectSystem objects(&player);
    player.mObjectSystem = &objects;
    ObjectParticleActor effect("@spark", &player);
    const char strings[] = "\x60*nobody\0mouth";
    effect.receiveData(0, strings, sizeof strings);
    EXPECT_EQ(effect.followCreature, nullptr);
    EXPECT_EQ(effect.followJoint, ObjectParticleActor::kFollowBase);
    const char ground[] = "\x60*nobody\0@ground";
    effect.receiveData(0, ground, sizeof ground);
    EXPECT_EQ(effect.followJoint, ObjectParticleActor::kFollowOwnPosition);
    const char kill[] = "\x60kill";
    effect.receiveData(0, kill, sizeof kill);
    EXPECT_EQ(effect.requests, ObjectParticleActor::kKillRequest);
    // A string without its end is not read past the datum.
    const char cut[] = {'\x60', 'k', 'i', 'l', 'l'};
    effect.requests = 0;
    effect.receiveData(0, cut, sizeof cut);
    EXPECT_EQ(effect.requests, 0);
    player.mObjectSystem = nullptr;
}

// The system makes each kind by the name's first character.
TEST_F(MovieActors, TheNameChoosesTheKind) {
    Game::Z2QST::ObjectSystem objects(&player);
    QStage::TObject* out = nullptr;
    ASSERT_EQ(objects.findObject(&out, "@fire", QStage::kKindActor), QStage::kFound);
    EXPECT_NE(dynamic_cast<ObjectParticleActor*>(out), nullptr);
    ASSERT_EQ(objects.findObject(&out, "+cmd", QStage::kKindActor), QStage::kFound);
    EXPECT_NE(dynamic_cast<ObjectSpecialActor*>(out), nullptr);
    ASSERT_EQ(objects.findObject(&out, "ship", QStage::kKindActor), QStage::kFound);
    EXPECT_EQ(static_cast<ObjectActor*>(out)->owner, &player);
}

} // namespace
