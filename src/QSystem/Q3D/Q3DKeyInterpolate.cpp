#include "QSystem/Q3D/Q3DKeyInterpolate.h"

namespace {

// The key whose segment holds `time`, for a time strictly inside the track:
// a halving search from the first key that moves forward while the time is
// at or past the probed key, so a time equal to a key's never stops at the
// key before it.
template <typename T>
const T* findSegment(float time, const T* keys, uint32_t count, uint32_t stride) {
    const T* k = keys;
    uint32_t n = count;
    while (n > 1) {
        uint32_t half = n / 2;
        if (time >= float(k[half * stride])) {
            k += half * stride;
            n -= half;
        } else {
            n = half;
        }
    }
    return k;
}

template <typename T>
bool outsideTrack(float time, const T* keys, uint32_t count, uint32_t stride, float& value) {
    if (count == 0) {
        value = 0.0f;
        return true;
    }
    if (time < float(keys[0])) {
        value = float(keys[1]);
        return true;
    }
    const T* last = keys + (count - 1) * stride;
    if (time >= float(last[0])) {
        value = float(last[1]);
        return true;
    }
    return false;
}

uint32_t strideOf(const Q3DAnmKeyTable& table) { return table.tangentMode == 0 ? 3 : 4; }

} // namespace

float Q3DKeyInterpolate(float time, const Q3DAnmKeyTable& table, const float* keys) {
    uint32_t stride = strideOf(table);
    float value;
    if (outsideTrack(time, keys, table.count, stride, value)) return value;
    const float* k0 = findSegment(time, keys, table.count, stride);
    const float* k1 = k0 + stride;
    float t0 = k0[0], v0 = k0[1], v1 = k1[1];
    float outTangent = k0[stride - 1]; // the third value in mode 0, the fourth otherwise
    float inTangent = k1[2];
    float dx = time - t0;
    float u = dx / (k1[0] - t0);
    float g = u * u - u;
    return v0 + (2.0f * u * g - u * u) * (v0 - v1) + (outTangent * (1.0f + g - u) + g * inTangent) * dx;
}

float Q3DKeyInterpolateS16(float time, const Q3DAnmKeyTable& table, const int16_t* keys) {
    uint32_t stride = strideOf(table);
    float value;
    if (outsideTrack(time, keys, table.count, stride, value)) return value;
    const int16_t* k0 = findSegment(time, keys, table.count, stride);
    const int16_t* k1 = k0 + stride;
    float t0 = k0[0], v0 = k0[1], v1 = k1[1];
    float d = float(k1[0]) - t0;
    float u = (time - t0) / d;
    float u2 = u * u;
    float c = float(k0[stride - 1]) * d;
    float m = v1 - v0;
    float r = (float(k1[2]) * d + v0 - v1 - (m - c)) * u2;
    return v0 + c * u + (m - c) * u2 + r * (u - 1.0f);
}
