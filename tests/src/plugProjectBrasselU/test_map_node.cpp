#include <gtest/gtest.h>

#include "Game/Cave/MapNode.h"

namespace {

using Game::Cave::DoorNode;

TEST(DoorNode, FacingDirectionsAreTwoApart) {
    EXPECT_TRUE(DoorNode::isOppositeDir(0, 2));
    EXPECT_TRUE(DoorNode::isOppositeDir(3, 1));
    EXPECT_FALSE(DoorNode::isOppositeDir(1, 1));
}

} // namespace
