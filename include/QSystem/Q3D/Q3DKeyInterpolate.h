// Key-frame curves: cubic Hermite segments between keys with tangents, for
// float and for signed 16-bit key tables. Every animated value of the 3D
// animations is evaluated with these each frame, so they allocate nothing.
#pragma once

#include <cstdint>

// The descriptor of one animation track, as the animation files hold it (in
// host order after their loader): the key count, the index of the track's
// first value in the file's value table (the caller uses it to find the keys)
// and the tangent mode. Mode 0 keys are (time, value, tangent); any other mode
// keys are (time, value, incoming tangent, outgoing tangent).
struct Q3DAnmKeyTable {
    uint16_t count;
    uint16_t index;
    uint16_t tangentMode;
};

// The curves are defined here, inline: an animation evaluates hundreds of
// tracks a frame, and a call's own cost is a sizeable part of one.
namespace q3d_key_detail {

// The key whose segment holds `time`, for a time strictly inside the track:
// a halving search from the first key that moves forward while the time is
// at or past the probed key, so a time equal to a key's never stops at the
// key before it. Each step picks its half by selects, not a branch: the
// probed key's side is as likely either way while a track plays.
template <typename T>
inline const T* findSegment(float time, const T* keys, uint32_t count, uint32_t stride) {
    const T* k = keys;
    uint32_t n = count;
    while (n > 1) {
        const uint32_t half = n / 2;
        const bool past = time >= float(k[half * stride]);
        k += past ? half * stride : 0u;
        n = past ? n - half : half;
    }
    return k;
}

template <typename T>
inline bool outsideTrack(float time, const T* keys, uint32_t count, uint32_t stride, float& value) {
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

inline uint32_t strideOf(const Q3DAnmKeyTable& table) { return table.tangentMode == 0 ? 3 : 4; }

} // namespace q3d_key_detail

// The curve's value at `time`. Before the first key it is the first key's
// value, at or after the last key the last key's value; a track without keys
// gives 0.
inline float Q3DKeyInterpolate(float time, const Q3DAnmKeyTable& table, const float* keys) {
    using namespace q3d_key_detail;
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

inline float Q3DKeyInterpolateS16(float time, const Q3DAnmKeyTable& table, const int16_t* keys) {
    using namespace q3d_key_detail;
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
