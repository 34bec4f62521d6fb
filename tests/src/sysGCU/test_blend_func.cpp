/*
 * Checks both blend curves at the ends and between: 0.25 stays 0.25 when linear, becomes 0.0625
 * when quadratic.
 */
#include <gtest/gtest.h>

#include "SysShape/BlendFunc.h"

namespace {

TEST(BlendFunc, LinearIsTAndQuadraticIsTSquared) {
    SysShape::BlendLinearFun linear;
    SysShape::BlendQuadraticFunc quadratic;
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        EXPECT_FLOAT_EQ(linear.getValue(t), t);
        EXPECT_FLOAT_EQ(quadratic.getValue(t), t * t);
    }
}

} // namespace
