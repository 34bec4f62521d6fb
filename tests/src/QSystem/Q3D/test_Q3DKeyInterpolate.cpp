// Key-frame curves in both tangent modes and both table types, against the
// cubic Hermite formula.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/Q3D/Q3DKeyInterpolate.h"

namespace {

// The textbook cubic Hermite segment with tangents scaled by its length.
double hermite(double x, double t0, double v0, double m0, double t1, double v1, double m1) {
    double d = t1 - t0, u = (x - t0) / d;
    double u2 = u * u, u3 = u2 * u;
    return v0 * (2 * u3 - 3 * u2 + 1) + v1 * (3 * u2 - 2 * u3) + m0 * d * (u3 - 2 * u2 + u) + m1 * d * (u3 - u2);
}

// A plain linear walk for the segment, to check the halving search against.
template <typename T>
double reference(double x, const std::vector<T>& keys, uint32_t count, uint32_t mode) {
    uint32_t stride = mode == 0 ? 3 : 4;
    if (x < keys[0]) return keys[1];
    if (x >= keys[(count - 1) * stride]) return keys[(count - 1) * stride + 1];
    uint32_t k = 0;
    while (k + 1 < count && x >= keys[(k + 1) * stride]) k++;
    const T* a = &keys[k * stride];
    const T* b = a + stride;
    return hermite(x, a[0], a[1], a[stride - 1], b[0], b[1], b[2]);
}

TEST(Q3DKeyInterpolate, WorkedExamples) {
    const float flat[] = {0, 0, 0, 10, 10, 0};
    const float slope[] = {0, 0, 1, 10, 10, 1};
    Q3DAnmKeyTable two{2, 0, 0};
    EXPECT_FLOAT_EQ(Q3DKeyInterpolate(5.0f, two, flat), 5.0f);
    EXPECT_FLOAT_EQ(Q3DKeyInterpolate(2.5f, two, flat), 1.5625f);
    EXPECT_FLOAT_EQ(Q3DKeyInterpolate(5.0f, two, slope), 5.0f);
    EXPECT_FLOAT_EQ(Q3DKeyInterpolate(2.5f, two, slope), 2.5f);
    EXPECT_EQ(Q3DKeyInterpolate(-1.0f, two, flat), 0.0f);
    EXPECT_EQ(Q3DKeyInterpolate(10.0f, two, flat), 10.0f);
    EXPECT_EQ(Q3DKeyInterpolate(100.0f, two, flat), 10.0f);

    const int16_t flat16[] = {0, 0, 0, 10, 10, 0};
    const int16_t slope16[] = {0, 0, 1, 10, 10, 1};
    EXPECT_FLOAT_EQ(Q3DKeyInterpolateS16(2.5f, two, flat16), 1.5625f);
    EXPECT_FLOAT_EQ(Q3DKeyInterpolateS16(2.5f, two, slope16), 2.5f);
    EXPECT_EQ(Q3DKeyInterpolateS16(-1.0f, two, flat16), 0.0f);
    EXPECT_EQ(Q3DKeyInterpolateS16(100.0f, two, flat16), 10.0f);
}

TEST(Q3DKeyInterpolate, OneKeyAndEqualTimes) {
    const float one[] = {3, 7, 1};
    Q3DAnmKeyTable single{1, 0, 0};
    for (float x : {-5.0f, 3.0f, 50.0f}) EXPECT_EQ(Q3DKeyInterpolate(x, single, one), 7.0f);
    // Keys 1 and 2 share time 5: at 5 the curve already stands on key 2 and
    // runs towards key 3; just before 5 it runs from key 0 towards key 1.
    const float step[] = {0, 0, 0, 5, 1, 0, 5, 4, 0, 10, 4, 0};
    Q3DAnmKeyTable four{4, 0, 0};
    EXPECT_EQ(Q3DKeyInterpolate(5.0f, four, step), 4.0f);
    EXPECT_NEAR(Q3DKeyInterpolate(4.999f, four, step), 1.0f, 1e-3);
    Q3DAnmKeyTable none{0, 0, 0};
    EXPECT_EQ(Q3DKeyInterpolate(1.0f, none, step), 0.0f);
}

TEST(Q3DKeyInterpolate, AgreesWithHermiteInBothModesAndTables) {
    std::mt19937 rng(1234);
    for (uint32_t mode : {0u, 1u}) {
        uint32_t stride = mode == 0 ? 3 : 4;
        for (uint32_t count : {2u, 3u, 7u, 16u, 33u}) {
            std::vector<float> keys;
            std::vector<int16_t> keys16;
            int time = -20;
            for (uint32_t k = 0; k < count; k++) {
                time += 1 + int(rng() % 9);
                int16_t v[4] = {int16_t(time), int16_t(int(rng() % 2001) - 1000), int16_t(int(rng() % 41) - 20),
                                int16_t(int(rng() % 41) - 20)};
                for (uint32_t i = 0; i < stride; i++) {
                    keys.push_back(float(v[i]));
                    keys16.push_back(v[i]);
                }
            }
            Q3DAnmKeyTable table{uint16_t(count), 0, uint16_t(mode)};
            for (int i = 0; i < 400; i++) {
                float x = -25.0f + float(rng() % 100000) / 100000.0f * float(time + 30);
                double want = reference(x, keys, count, mode);
                double tolerance = 1e-3 * (1.0 + std::fabs(want));
                EXPECT_NEAR(Q3DKeyInterpolate(x, table, keys.data()), want, tolerance) << mode << " " << count;
                EXPECT_NEAR(Q3DKeyInterpolateS16(x, table, keys16.data()), want, tolerance) << mode << " " << count;
            }
        }
    }
}

// The halving search picks its halves by selects: the key it stops at is
// the one a linear walk stops at, on every key's own time, just before and
// after it, and across runs of keys sharing a time, for every count.
TEST(Q3DKeyInterpolate, SegmentSearchMatchesALinearWalk) {
    std::mt19937 rng(99);
    for (uint32_t stride : {3u, 4u}) {
        for (uint32_t count = 2; count <= 17; count++) {
            std::vector<float> keys;
            float time = 0.0f;
            for (uint32_t k = 0; k < count; k++) {
                time += float(rng() % 3); // zero steps make runs of equal times
                for (uint32_t i = 0; i < stride; i++) keys.push_back(i == 0 ? time : 0.0f);
            }
            auto linear = [&](float x) {
                uint32_t k = 0;
                while (k + 1 < count && x >= keys[(k + 1) * stride]) k++;
                return &keys[k * stride];
            };
            for (uint32_t k = 0; k < count; k++) {
                const float t = keys[k * stride];
                for (float x : {std::nextafter(t, -1e9f), t, std::nextafter(t, 1e9f), t + 0.5f}) {
                    if (x < keys[0] || x >= keys[(count - 1) * stride]) continue; // outside the track
                    EXPECT_EQ(q3d_key_detail::findSegment(x, keys.data(), count, stride), linear(x))
                        << stride << " " << count << " " << x;
                }
            }
        }
    }
}

} // namespace
