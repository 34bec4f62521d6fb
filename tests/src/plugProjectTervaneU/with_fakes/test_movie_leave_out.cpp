// The cutscene actors at their draw entry ask the headset's leave-out rule:
// a shape of the model by its name, a creature's actor ('*') as a whole.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/Movie/MovieList.h"
#include "Game/Movie/MovieObjects.h"
#include "Game/Movie/MoviePlayer.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/QStudio/QStage.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/vr_view.h"

namespace {

using zbtest::fake::game::leaveOutShots;

// A name table as the model loader leaves it (host order): the count, then
// each entry's key and the offset of its name, then the names.
std::vector<std::uint8_t> nameTable(const std::vector<std::string>& names) {
    std::vector<std::uint8_t> t(4 + 4 * names.size());
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&t[at], &v, 2); };
    put16(0, std::uint16_t(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        put16(4 + 4 * i + 2, std::uint16_t(t.size()));
        t.insert(t.end(), names[i].begin(), names[i].end());
        t.push_back(0);
    }
    return t;
}

class MovieLeaveOut : public ::testing::Test {
protected:
    void SetUp() override {
        zbtest::fake::reset_all();
        scene.setFolder("x01_gamestart");
        player.config = &scene;
        shapeList[0] = &shapes[0];
        shapeList[1] = &shapes[1];
        data.shapeTable.count = 2;
        data.shapeTable.shapes = shapeList;
        data.shapeTable.names = names.data();
    }
    void TearDown() override {
        data.shapeTable.shapes = nullptr;
        zbtest::fake::reset_all();
    }
    Game::MoviePlayer player;
    Game::MovieConfig scene;
    Q3DShape shapes[2];
    Q3DShape* shapeList[2] = {};
    std::vector<std::uint8_t> names = nameTable({"BG", "trees"});
    Q3DModelData data;
};

TEST_F(MovieLeaveOut, TheShapesTheRuleNamesAreHiddenForTheFrame) {
    Game::Z2QST::ObjectActor actor("haikei", &player);
    actor.modelData = &data;
    actor.flags = QStage::kFlagEnabled;
    leaveOutShots().leftOut = {"BG"};
    actor.entryActor();
    EXPECT_EQ(leaveOutShots().asked,
              (std::vector<std::string>{"x01_gamestart:haikei:BG:1", "x01_gamestart:haikei:trees:1"}));
    EXPECT_TRUE(shapes[0].flags & Q3DShape::kHidden);
    EXPECT_FALSE(shapes[1].flags & Q3DShape::kHidden);
    // Once the answer changes the shape shows again.
    leaveOutShots().leftOut = {"trees"};
    actor.flags = 0;
    actor.entryActor();
    EXPECT_EQ(leaveOutShots().asked.back(), "x01_gamestart:haikei:trees:0");
    EXPECT_FALSE(shapes[0].flags & Q3DShape::kHidden);
    EXPECT_TRUE(shapes[1].flags & Q3DShape::kHidden);
    EXPECT_TRUE(leaveOutShots().creatures.empty());
}

TEST_F(MovieLeaveOut, ACreaturesActorIsAskedWholeAndNamesItsCreature) {
    Game::Z2QST::ObjectGameActor actor("*kestoAlive_2", nullptr, &player);
    actor.entryActor();
    EXPECT_EQ(leaveOutShots().asked, (std::vector<std::string>{"x01_gamestart:*kestoAlive_2::0"}));
    EXPECT_TRUE(leaveOutShots().creatures.empty());
    leaveOutShots().leftOut = {""};
    actor.entryActor();
    EXPECT_EQ(leaveOutShots().creatures, (std::vector<const void*>{nullptr}));
}

} // namespace
