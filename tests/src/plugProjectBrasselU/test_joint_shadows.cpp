// The tube and sphere shadow volumes' matrices for fixed poses, against
// columns worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Game/Bosses/JointShadowShapes.h"

using Game::ShadowShapeParms;

namespace {

Vector3f column(const Matrix34f& m, int c) { return Vector3f(m.m[0][c], m.m[1][c], m.m[2][c]); }

void expectColumn(const Matrix34f& m, int c, const Vector3f& v, const char* what) {
    const Vector3f got = column(m, c);
    EXPECT_NEAR(got.x, v.x, 1e-4f) << what << " column " << c;
    EXPECT_NEAR(got.y, v.y, 1e-4f) << what << " column " << c;
    EXPECT_NEAR(got.z, v.z, 1e-4f) << what << " column " << c;
}

} // namespace

TEST(JointShadows, TubeAndSphereColumnsOfAFixedPose) {
    ShadowShapeParms parms;
    parms.position = Vector3f(0.0f, -10.0f, 0.0f);
    parms.lightDir = Vector3f(0.0f, -1.0f, 0.0f);
    parms.width = 2.0f;
    parms.lift = 5.0f;
    Matrix34f tube;
    Game::placeTubeShadow(tube, parms, Vector3f(0, 0, 0), Vector3f(10, 0, 0));
    // half (5, 0, 0); side unit(half x light) = (0, 0, -1); height
    // 0 + (-1)(5) - (-10) + 100 = 105; placed at the middle lifted along the light.
    expectColumn(tube, 0, Vector3f(5, 0, 0), "tube");
    expectColumn(tube, 1, Vector3f(0, -105, 0), "tube");
    expectColumn(tube, 2, Vector3f(0, 0, -2), "tube");
    expectColumn(tube, 3, Vector3f(5, -5, 0), "tube");

    parms.position = Vector3f(0.0f, 0.0f, 0.0f);
    parms.width = 4.0f;
    Matrix34f sphere;
    Game::placeSphereShadow(sphere, parms, Vector3f(1, 2, 3));
    // side unit((4, 0, 0) x light) = (0, 0, -1); height 2 - 0 + 100.
    expectColumn(sphere, 0, Vector3f(4, 0, 0), "sphere");
    expectColumn(sphere, 1, Vector3f(0, -102, 0), "sphere");
    expectColumn(sphere, 2, Vector3f(0, 0, -4), "sphere");
    expectColumn(sphere, 3, Vector3f(1, -3, 3), "sphere");

    // A slanted light, not normalised: taken as it stands.
    parms.lightDir = Vector3f(0.0f, -2.0f, 1.0f);
    parms.width = 1.0f;
    parms.lift = 1.0f;
    Matrix34f slanted;
    Game::placeTubeShadow(slanted, parms, Vector3f(0, 4, 0), Vector3f(2, 4, 0));
    // half (1, 0, 0) x (0, -2, 1) = (0, -1, -2), unit (0, -1, -2)/sqrt 5;
    // height 4 + (-2)(1) - 0 + 100 = 102.
    const float r5 = std::sqrt(5.0f);
    expectColumn(slanted, 1, Vector3f(0, -204, 102), "slanted");
    expectColumn(slanted, 2, Vector3f(0, -1.0f / r5, -2.0f / r5), "slanted");
    expectColumn(slanted, 3, Vector3f(1, 2, 1), "slanted");
}

TEST(JointShadows, ATubeAlongTheLightStaysFinite) {
    ShadowShapeParms parms;
    parms.lightDir = Vector3f(0.0f, -1.0f, 0.0f);
    parms.width = 3.0f;
    Matrix34f m;
    Game::placeTubeShadow(m, parms, Vector3f(0, 20, 0), Vector3f(0, 0, 0));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(m.m[r][c])) << r << "," << c;
    expectColumn(m, 2, Vector3f(0, 0, 0), "parallel");
    Matrix34f point;
    Game::placeTubeShadow(point, parms, Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(point.m[r][c]));
}

// Every one of the twelve floats is written, each the bits of its column's
// value worked out one column at a time, for a slanted light, a tube along
// the light (no side) and ends with negative zeros.
TEST(JointShadows, EveryCellIsItsColumnsValueBitForBit) {
    struct Case {
        const char* name;
        Vector3f light, a, e;
    };
    const Case cases[] = {
        {"slanted light", Vector3f(0.3f, -0.9f, 0.1f), Vector3f(1.5f, 7.0f, -2.0f), Vector3f(-4.0f, 3.25f, 9.0f)},
        {"along the light", Vector3f(0.0f, -1.0f, 0.0f), Vector3f(0.0f, 20.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)},
        {"negative zeros", Vector3f(-0.0f, -1.0f, 0.0f), Vector3f(-0.0f, 1.0f, -0.0f), Vector3f(0.0f, 1.0f, -0.0f)},
    };
    for (const Case& c : cases) {
        ShadowShapeParms parms;
        parms.position = Vector3f(1.0f, -10.0f, 2.0f);
        parms.lightDir = c.light;
        parms.width = 2.5f;
        parms.lift = -10.0f;
        const Vector3f& n = parms.lightDir;
        const Vector3f half = (c.e - c.a) * 0.5f, mid = (c.a + c.e) * 0.5f;
        Vector3f side = half.cross(n);
        side.normalise();
        const float height = mid.y + n.y * parms.lift - parms.position.y + 100.0f;
        const Vector3f tubeColumns[4] = {half, n * height, side * parms.width, mid + n * parms.lift};
        const Vector3f across(parms.width, 0.0f, 0.0f);
        Vector3f round = across.cross(n);
        round.normalise();
        const Vector3f sphereColumns[4] = {across, n * (c.a.y - parms.position.y + 100.0f), round * parms.width,
                                           c.a + n * parms.lift};
        Matrix34f tube, sphere;
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 4; ++k) tube.m[r][k] = sphere.m[r][k] = std::nanf("");
        Game::placeTubeShadow(tube, parms, c.a, c.e);
        Game::placeSphereShadow(sphere, parms, c.a);
        for (int k = 0; k < 4; ++k) {
            const Vector3f gotTube = column(tube, k), gotSphere = column(sphere, k);
            EXPECT_EQ(std::memcmp(&gotTube, &tubeColumns[k], sizeof gotTube), 0) << c.name << " tube column " << k;
            EXPECT_EQ(std::memcmp(&gotSphere, &sphereColumns[k], sizeof gotSphere), 0)
                << c.name << " sphere column " << k;
        }
    }
}

// A sphere placed with a side worked out once for its record is the sphere
// placed alone, bit for bit: for a slanted light, a width of nothing (the
// side stays zero) and a negative width.
TEST(JointShadows, ASharedSphereSideIsTheSphereAloneBitForBit) {
    struct Case {
        const char* name;
        Vector3f light;
        float width;
    };
    const Case cases[] = {
        {"slanted light", Vector3f(0.16222142f, 0.97332847f, 0.16222142f), 40.0f},
        {"no width", Vector3f(0.0f, -1.0f, 0.0f), 0.0f},
        {"negative width", Vector3f(0.3f, -0.9f, 0.1f), -2.5f},
    };
    const Vector3f centres[] = {Vector3f(1.5f, 7.0f, -2.0f), Vector3f(-40.0f, 0.25f, 90.0f)};
    for (const Case& c : cases) {
        ShadowShapeParms parms;
        parms.position = Vector3f(1.0f, -10.0f, 2.0f);
        parms.lightDir = c.light;
        parms.width = c.width;
        parms.lift = -8.0f;
        const Vector3f side = Game::sphereShadowSide(parms);
        for (const Vector3f& p : centres) {
            Matrix34f alone, shared;
            Game::placeSphereShadow(alone, parms, p);
            Game::placeSphereShadow(shared, parms, p, side);
            EXPECT_EQ(std::memcmp(&alone, &shared, sizeof alone), 0) << c.name;
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(shared.m[r][k])) << c.name;
        }
    }
}
