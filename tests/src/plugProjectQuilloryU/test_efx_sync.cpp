// The group of five matrix-following effects: every member hears every
// operation, a failed member does not stop the others. And the one effect
// argument that both the kept and the one-shot effects are made with.
#include <gtest/gtest.h>

#include "efx/TSimple.h"
#include "efx/TSync.h"

namespace {

TEST(ChaseMtx5, CreateReachesAllFiveAndFailsWhenOneFails) {
    Matrix34f m{};
    efx::TChaseMtx5 group;
    for (efx::TChaseMtx& item : group.items) item.mtx = &m;
    group.items[1].mtx = nullptr; // the second cannot be made
    EXPECT_FALSE(group.create(nullptr));
    for (int i = 0; i < 5; i++) EXPECT_EQ(group.items[i].created, i != 1) << i;
    group.items[1].mtx = &m;
    EXPECT_TRUE(group.create(nullptr));
    group.fade();
    for (const efx::TChaseMtx& item : group.items) EXPECT_FALSE(item.created);
}

TEST(ChaseMtx5, FlagOperationsReachEveryMember) {
    efx::TChaseMtx5 group;
    group.setFlag();
    for (const efx::TChaseMtx& item : group.items) EXPECT_EQ(item.flags & 1, 1);
    group.clearFlag();
    for (const efx::TChaseMtx& item : group.items) EXPECT_EQ(item.flags & 1, 0);
    EXPECT_EQ(group.flags, 0) << "the group's own byte is not the members'";
}

// The same argument makes a one-shot effect at its position and a kept one;
// its kind's name is "Arg".
TEST(EffectArg, OneArgumentServesTheOneShotAndTheKeptEffects) {
    efx::resetEffectLogForTest();
    efx::Arg at(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_STREQ(at.getName(), "Arg");
    efx::ZibbiDamage spark;
    EXPECT_TRUE(spark.create(&at));
    EXPECT_STREQ(efx::effectLog().last, "ZibbiDamage");
    EXPECT_EQ(efx::effectLog().position, Vector3f(1.0f, 2.0f, 3.0f));
    Matrix34f m{};
    efx::TChaseMtx chase(&m);
    EXPECT_TRUE(chase.create(&at));
    EXPECT_EQ(efx::Arg().position, Vector3f(0.0f, 0.0f, 0.0f));
    efx::resetEffectLogForTest();
}

} // namespace
