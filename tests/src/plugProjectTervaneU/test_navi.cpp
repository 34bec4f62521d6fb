#include <gtest/gtest.h>

#include "Game/Navi/Navi.h"
#include "Radar.h"

namespace {

using Game::Navi;

// Arrival is judged on the ground plane alone; the walk there is aimed in
// three dimensions at half the move speed.
TEST(Navi, CutsceneWalkArrivesOnTheGroundPlane) {
    Navi navi;
    navi.position = Vector3f(0, 0, 0);
    navi.velocity = Vector3f(5, 5, 5);
    EXPECT_TRUE(navi.movieGotoPosition(Vector3f(19, 500, 0)));
    EXPECT_EQ(navi.velocity.length(), 0.0f);
    EXPECT_FALSE(navi.movieGotoPosition(Vector3f(30, 40, 0)));
    EXPECT_FLOAT_EQ(navi.velocity.x, 0.6f * 80.0f);
    EXPECT_FLOAT_EQ(navi.velocity.y, 0.8f * 80.0f);
    EXPECT_EQ(navi.targetVelocity.length(), 0.0f);
}

TEST(Navi, ShadowAndLevelOfDetailFollowTheLogicalBody) {
    Navi navi;
    navi.position = Vector3f(1, 2, 3);
    navi.boundingSphere.center = Vector3f(4, 5, 6);
    Game::ShadowParam shadow;
    navi.getShadowParam(shadow);
    EXPECT_FLOAT_EQ(shadow.position.y, 2.5f);
    EXPECT_FLOAT_EQ(shadow.up.y, 1.0f);
    EXPECT_FLOAT_EQ(shadow.height, 10.0f);
    EXPECT_FLOAT_EQ(shadow.radius, 4.0f);
    Sys::Sphere lod;
    navi.getLODSphere(lod);
    EXPECT_FLOAT_EQ(lod.center.x, 4.0f);
    EXPECT_FLOAT_EQ(lod.radius, 24.0f);
}

TEST(Navi, CutscenePlacementStopsHimWhereItPutsHim) {
    Navi navi;
    navi.position = Vector3f(1, 0, 0);
    navi.velocity = navi.targetVelocity = Vector3f(3, 0, 0);
    navi.onStartMovie(false);
    EXPECT_EQ(navi.naviFlags & Navi::kFlagInMovie, Navi::kFlagInMovie);
    navi.movieSetTranslation(Vector3f(7, 8, 9), 1.5f);
    EXPECT_FLOAT_EQ(navi.position.z, 9.0f);
    EXPECT_FLOAT_EQ(navi.previousPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(navi.faceDir, 1.5f);
    EXPECT_EQ(navi.velocity.length() + navi.targetVelocity.length(), 0.0f);
    navi.onEndMovie(false);
    EXPECT_EQ(navi.naviFlags & Navi::kFlagInMovie, 0u);
}

TEST(Navi, RadarPointAndThrowHeightsByIndexAndParameters) {
    Navi first(0), second(1);
    EXPECT_EQ(first.radarType(), 14);
    EXPECT_EQ(second.radarType(), 13);
    Game::NaviParms parms;
    parms.naviParms.throwHeightYellow.value = 200.0f;
    first.mParms = &parms;
    EXPECT_FLOAT_EQ(first.throwHeightYellow(), 200.0f);
    EXPECT_FLOAT_EQ(first.throwHeightBlack(), 30.0f);
    EXPECT_FLOAT_EQ(first.throwHeightWhite(), 75.0f);
    EXPECT_FLOAT_EQ(first.throwHeightMin(), 75.0f);
}

// The walking body knows each captain by his own index: a fall with no ship
// brings him back above the other captain's pod.
TEST(Navi, TheWalkingBodyKnowsEachCaptainByHisIndex) {
    Navi first(0), second(1);
    EXPECT_EQ(Game::moverOwners::captainIndex(first), 0);
    EXPECT_EQ(Game::moverOwners::captainIndex(second), 1);
}

// Placed, each captain stands on the radar with his own point, once however
// often he is placed.
TEST(Navi, PlacedEachCaptainIsOnTheRadarByHisIndex) {
    Radar::Mgr radar;
    Radar::mgr = &radar;
    Navi first(0), second(1);
    first.setPosition(Vector3f(10, 0, 20), false);
    second.setPosition(Vector3f(-5, 0, 7), false);
    first.setPosition(Vector3f(30, 0, 40), false);
    ASSERT_EQ(radar.activeCount(), 2);
    ASSERT_TRUE(radar.find(&first) && radar.find(&second));
    EXPECT_EQ(radar.find(&first)->type, 14);
    EXPECT_EQ(radar.find(&second)->type, 13);
    EXPECT_EQ(radar.find(&first)->getPosition(), Vector2f(30, 40));
    Radar::mgr = nullptr;
}

} // namespace
