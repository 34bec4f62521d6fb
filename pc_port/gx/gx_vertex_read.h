// Attribute values of raw vertex data as the console's vertex formats lay
// them out: the command FIFO's vertex path and the display-list interpreter
// read positions, normals, colours and texture coordinates through these.
// Multi-byte components are in host order: the 3D library converts model
// arrays and inline vertex data when it loads them.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "pc_port/gx/gx_vertex.h"

// One component of an integer or float type; `scale` is 2^-frac.
inline float pc_gx_read_component(const uint8_t* p, int32_t type, float scale) {
    switch (type) {
    case 0: return static_cast<float>(p[0]) * scale;
    case 1: return static_cast<float>(static_cast<int8_t>(p[0])) * scale;
    case 2: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return static_cast<float>(v) * scale;
    }
    case 3: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return static_cast<float>(v) * scale;
    }
    default: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

inline uint32_t pc_gx_component_bytes(int32_t type) { return type == 4 ? 4u : (type == 2 || type == 3) ? 2u : 1u; }

inline float pc_gx_frac_scale(uint8_t frac) { return std::ldexp(1.0f, -static_cast<int>(frac % 32)); }

// Components 0..n-1 of a position, normal or texture coordinate; an unknown
// type gives zeros.
inline void pc_gx_read_components(const uint8_t* p, const GXAttrFormat& f, int n, float* out) {
    if (f.type < 0 || f.type > 4) {
        for (int i = 0; i < n; ++i) out[i] = 0.0f;
        return;
    }
    const float scale = f.type == 4 ? 1.0f : pc_gx_frac_scale(f.frac);
    const uint32_t step = pc_gx_component_bytes(f.type);
    for (int i = 0; i < n; ++i) out[i] = pc_gx_read_component(p + i * step, f.type, scale);
}

// x and y, and z when the format says XYZ (else 0).
inline void pc_gx_read_position(const uint8_t* p, const GXAttrFormat& f, float out[3]) {
    const bool xyz = f.count == 1;
    pc_gx_read_components(p, f, xyz ? 3 : 2, out);
    if (!xyz) out[2] = 0.0f;
}

// The first normal (of a normal-binormal-tangent entry too).
inline void pc_gx_read_normal(const uint8_t* p, const GXAttrFormat& f, float out[3]) {
    pc_gx_read_components(p, f, 3, out);
}

// s, and t when the format says ST (else 0).
inline void pc_gx_read_texcoord(const uint8_t* p, const GXAttrFormat& f, float out[2]) {
    const bool st = f.count == 1;
    pc_gx_read_components(p, f, st ? 2 : 1, out);
    if (!st) out[1] = 0.0f;
}

// A colour by the format's colour type, components 0..1.
inline void pc_gx_read_color(const uint8_t* p, const GXAttrFormat& f, float out[4]) {
    constexpr float k = 1.0f / 255.0f;
    switch (f.type) {
    case 0: { // RGB565
        uint16_t v;
        std::memcpy(&v, p, 2);
        const uint32_t r5 = v >> 11, g6 = (v >> 5) & 63, b5 = v & 31;
        out[0] = static_cast<float>(r5 << 3 | r5 >> 2) * k;
        out[1] = static_cast<float>(g6 << 2 | g6 >> 4) * k;
        out[2] = static_cast<float>(b5 << 3 | b5 >> 2) * k;
        out[3] = 1.0f;
        return;
    }
    case 1: // RGB8
    case 4: // RGBA6 is read as its three leading bytes
        out[0] = p[0] * k;
        out[1] = p[1] * k;
        out[2] = p[2] * k;
        out[3] = 1.0f;
        return;
    case 3: { // RGBA4
        uint16_t v;
        std::memcpy(&v, p, 2);
        out[0] = static_cast<float>((v >> 12) * 17) * k;
        out[1] = static_cast<float>(((v >> 8) & 15) * 17) * k;
        out[2] = static_cast<float>(((v >> 4) & 15) * 17) * k;
        out[3] = static_cast<float>((v & 15) * 17) * k;
        return;
    }
    case 2: // RGBX8
    case 5: // RGBA8
        out[0] = p[0] * k;
        out[1] = p[1] * k;
        out[2] = p[2] * k;
        out[3] = p[3] * k;
        return;
    default: out[0] = out[1] = out[2] = out[3] = 1.0f; return;
    }
}

// Column-major 4x4 times (x, y, z, 1), the w row dropped.
inline void pc_gx_transform_point(const float* m, const float in[3], float out[3]) {
    for (int r = 0; r < 3; ++r) out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r];
}

// Column-major 3x3 times a vector.
inline void pc_gx_transform_normal(const float* m, const float in[3], float out[3]) {
    for (int r = 0; r < 3; ++r) out[r] = m[r] * in[0] + m[3 + r] * in[1] + m[6 + r] * in[2];
}
