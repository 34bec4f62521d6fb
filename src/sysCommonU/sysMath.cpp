/*
 * Answers trigonometry from shared lookup tables and adds angle, distance and spline helpers. Sine
 * and cosine pick their row through sinTableRow, while the inverse functions fold a negative
 * argument onto the positive half before asking the arcsine table.
 */
#include "sysMath.h"

#include "QSystem/QMath/QMath.h"
#include "QSystem/QUtility/QUTException.h"
#include "Vector3.h"
#include "sysAssert.h"

namespace {
constexpr float kRowsPerRadian = 325.9493f; // 2048 / 2pi
}

int sinTableRow(float x) {
    // The sign is dropped and whole turns are masked off below: -7.0 scales to 2281.6, and 2281 &
    // 0x7FF is row 233.
    float scaled = std::fabs(x) * kRowsPerRadian;
    if (scaled < 2147483648.0f) return int(scaled) & 0x7FF;
    // Beyond the integer range the mask of the truncated value is the
    // remainder by 2048 (exact for floats this large); NaN and infinities
    // have no row.
    if (std::isfinite(scaled)) return int(std::fmod(scaled, 2048.0f));
    return -1;
}

float tableSin(float x) {
    int row = sinTableRow(x);
    if (row < 0) return 0.0f;
    float s = QMath::sSinCosTable.sinAt(row);
    // Sine is odd, so the row of |x| serves both signs and the sign is put back here.
    return x < 0.0f ? -s : s;
}

float tableCos(float x) {
    int row = sinTableRow(x);
    if (row < 0) return 0.0f;
    return QMath::sSinCosTable.cosAt(row);
}

float checkedAcos(float x) {
    if (x < -1.0f || x > 1.0f) QUTException::panic("sysCommonU/sysMath", __LINE__, "acosf %f\n", double(x));
    // NaN gets past the range test because both of its comparisons are false.
    if (std::isnan(x)) return 0.0f;
    if (x >= 1.0f) return 0.0f;
    if (x <= -1.0f) return kPi;
    if (x < 0.0f) return kHalfPi + QMath::sAsinTable.asinUnit(-x);
    return kHalfPi - QMath::sAsinTable.asinUnit(x);
}

float checkedAsin(float x) {
    if (x < -1.0f || x > 1.0f) QUTException::panic("sysCommonU/sysMath", __LINE__, "asin %f\n", double(x));
    if (std::isnan(x)) return 0.0f;
    if (x >= 1.0f) return kHalfPi;
    if (x <= -1.0f) return -kHalfPi;
    if (x < 0.0f) return -QMath::sAsinTable.asinUnit(-x);
    return QMath::sAsinTable.asinUnit(x);
}

float tableAtan2(float y, float x) { return QMath::sAtanTable.atan2(y, x); }

float distance2D(float a1, float a2, float b1, float b2) {
    float d1 = b1 - a1, d2 = b2 - a2;
    return fastSqrt(d1 * d1 + d2 * d2);
}

float distance3D(float ax, float ay, float az, float bx, float by, float bz) {
    float dx = bx - ax, dy = by - ay, dz = bz - az;
    return fastSqrt(dx * dx + dy * dy + dz * dz);
}

float normalizeAngle(float a) {
    if (a < 0.0f) a += kTwoPi;
    // Not an else: a tiny negative angle plus a turn can round to kTwoPi itself, which this brings
    // back to 0. One turn at most is corrected each way.
    if (a >= kTwoPi) a -= kTwoPi;
    return a;
}

float angleDifference(float a, float b) {
    float d = normalizeAngle(a - b);
    // Gives the short way round, from -pi to below pi: 0.1 against 6.2 is 0.183, not -6.1.
    if (d >= kPi) d -= kTwoPi;
    return d;
}

Vector3f catmullRomTangent(float t, const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d) {
    float t2 = t * t;
    // The weights sum to zero; t = 0 gives (c - a) / 2 and t = 1 gives (d - b) / 2.
    float w0 = -1.5f * t2 + 2.0f * t - 0.5f;
    float w1 = 4.5f * t2 - 5.0f * t;
    float w2 = -4.5f * t2 + 4.0f * t + 0.5f;
    float w3 = 1.5f * t2 - t;
    return a * w0 + b * w1 + c * w2 + d * w3;
}

Vector3f CRSpline(float, Vector3f*) { sysUnimplemented("Vector3f CRSpline(f32, Vector3f*)"); }
