// The framework's and the facade's tests script their scenes frame by frame
// over the stand-in objects (a HUD that runs on at once, a question that
// answers No): every scene of this program makes its objects so. The HUD
// objects themselves are tried on their own archives (test_obj_ground.cpp).
#include <gtest/gtest.h>

#include "dr/newScreen.h"

namespace {

class StandInSceneObjects final : public ::testing::Environment {
public:
    void SetUp() override { dr::newScreen::setObjMaker(dr::newScreen::makeStandInObj); }
    void TearDown() override { dr::newScreen::setObjMaker(nullptr); }
};

[[maybe_unused]] ::testing::Environment* const kStandInSceneObjects =
    ::testing::AddGlobalTestEnvironment(new StandInSceneObjects);

} // namespace
