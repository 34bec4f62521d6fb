// The items without a model of their own hand their collision tree a shape
// that answers one matrix for every joint and says it is no model; the
// radar's test points stand where they were made.
#include <gtest/gtest.h>

#include "Game/Items/ItemTreasure.h"
#include "Game/Items/ItemUjamushi.h"
#include "Game/Items/ItemWeed.h"
#include "Radar.h"

namespace {

TEST(ItemDummyShape, EveryJointIsTheItemsMatrixAndNoModel) {
    pc_mtx34 treasure{}, swarm{}, weeds{};
    Game::ItemTreasure::Item::DummyShape a(&treasure);
    Game::ItemUjamushi::Item::DummyShape b(&swarm);
    Game::ItemWeed::Item::DummyShape c(&weeds);
    const struct {
        const char* kind;
        SysShape::MtxObject* shape;
        pc_mtx34* matrix;
    } cases[] = {{"treasure", &a, &treasure}, {"swarm", &b, &swarm}, {"weeds", &c, &weeds}};
    for (const auto& each : cases) {
        EXPECT_FALSE(each.shape->isModel()) << each.kind;
        for (int joint : {0, 1, 17, -1}) EXPECT_EQ(each.shape->getMatrix(joint), each.matrix) << each.kind << joint;
    }
}

TEST(RadarTestPoint, AnswersACopyOfItsFixedPosition) {
    DrDummy point({-577.0f, -37.0f, 1984.0f});
    Game::TPositionObject& object = point;
    Vector3f got = object.getPosition();
    EXPECT_FLOAT_EQ(got.x, -577.0f);
    EXPECT_FLOAT_EQ(got.y, -37.0f);
    EXPECT_FLOAT_EQ(got.z, 1984.0f);
    got.x = 0.0f; // the caller's copy, not the point
    EXPECT_FLOAT_EQ(object.getPosition().x, -577.0f);
}

} // namespace
