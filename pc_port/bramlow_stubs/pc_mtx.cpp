/*
 * Builds, combines and applies affine 3x4 matrices, 4x4 projections and 3-vectors in plain floats.
 * The public vector calls and the look-at matrix rest on a few by-value helpers, which is why a
 * result may overwrite its input. Matrix products, transposes and inverses are built in a local
 * array and copied out last for the same reason. Points and directions share one transform that
 * differs only in the weight given to the translation.
 */
#include "pc_port/bramlow_stubs/pc_mtx.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kTinyLength = 1e-8f;
// Bounds both a determinant and the squared length of a quaternion, so for the latter it means a
// length of 1e-6.
constexpr float kTinyDet = 1e-12f;

// An array parameter is really a pointer, so the size must come from the type; sizeof(m) would
// clear just a pointer's worth of bytes.
void zero34(pc_mtx34 m) { std::memset(m, 0, sizeof(pc_mtx34)); }

pc_vec3 sub(const pc_vec3& a, const pc_vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

pc_vec3 cross(const pc_vec3& a, const pc_vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const pc_vec3& a, const pc_vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

pc_vec3 normalized(const pc_vec3& v) {
    float len = std::sqrt(dot(v, v));
    // Avoids a division by zero; callers get a zero vector and no error.
    if (len < kTinyLength) return {0.0f, 0.0f, 0.0f};
    return {v.x / len, v.y / len, v.z / len};
}

// 3x3 part times a vector, plus w times the translation column.
pc_vec3 transform(const pc_mtx34 m, const pc_vec3& v, float w) {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3] * w,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3] * w,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3] * w};
}

} // namespace

void pc_mtx_identity(pc_mtx34 m) {
    zero34(m);
    m[0][0] = m[1][1] = m[2][2] = 1.0f;
}

void pc_mtx_copy(const pc_mtx34 src, pc_mtx34 dst) {
    if (src != dst) std::memmove(dst, src, sizeof(pc_mtx34));
}

void pc_mtx_concat(const pc_mtx34 a, const pc_mtx34 b, pc_mtx34 ab) {
    float r[3][4];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            float v = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
            // The implied last row of b is 0 0 0 1, so a's translation enters the last column
            // alone.
            if (j == 3) v += a[i][3];
            r[i][j] = v;
        }
    }
    std::memcpy(ab, r, sizeof(r));
}

void pc_mtx_concat_array(const pc_mtx34 a, const pc_mtx34* src, pc_mtx34* dst, uint32_t count) {
    // Works in place when dst is src, since each product is complete before it is stored.
    for (uint32_t i = 0; i < count; ++i) pc_mtx_concat(a, src[i], dst[i]);
}

void pc_mtx_transpose(const pc_mtx34 src, pc_mtx34 dst) {
    float r[3][4] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = src[j][i];
    std::memcpy(dst, r, sizeof(r));
}

// Divides the transposed cofactors by the determinant, then carries the translation back through
// the inverted 3x3 part. A scale of 2 with translation 6 inverts to scale 0.5 with translation -3.
int pc_mtx_inverse(const pc_mtx34 src, pc_mtx34 dst) {
    const float a = src[0][0], b = src[0][1], c = src[0][2];
    const float d = src[1][0], e = src[1][1], f = src[1][2];
    const float g = src[2][0], h = src[2][1], k = src[2][2];
    const float co00 = e * k - f * h, co01 = f * g - d * k, co02 = d * h - e * g;
    const float det = a * co00 + b * co01 + c * co02;
    // The limit is absolute, so a very small uniform scale counts as singular too: 0.00005 has a
    // determinant of 1.25e-13. Check the return value before using dst.
    if (std::fabs(det) <= kTinyDet) return 0;
    const float inv = 1.0f / det;
    float r[3][4];
    r[0][0] = co00 * inv;
    r[0][1] = (c * h - b * k) * inv;
    r[0][2] = (b * f - c * e) * inv;
    r[1][0] = co01 * inv;
    r[1][1] = (a * k - c * g) * inv;
    r[1][2] = (c * d - a * f) * inv;
    r[2][0] = co02 * inv;
    r[2][1] = (b * g - a * h) * inv;
    r[2][2] = (a * e - b * d) * inv;
    const float tx = src[0][3], ty = src[1][3], tz = src[2][3];
    // Needs the finished 3x3 part of r, so it must follow the nine entries above.
    for (int i = 0; i < 3; ++i) r[i][3] = -(r[i][0] * tx + r[i][1] * ty + r[i][2] * tz);
    std::memcpy(dst, r, sizeof(r));
    return 1;
}

// Positive angles turn counter-clockwise seen from the tip of the axis: 90 degrees about Z takes
// (1, 0, 0) to (0, 1, 0). The Y case has its minus sign on the other side of the diagonal to keep
// that sense.
void pc_mtx_rotate(pc_mtx34 m, char axis, float angle) {
    const float s = std::sin(angle), c = std::cos(angle);
    pc_mtx_identity(m);
    switch (axis) {
    case 'x':
    case 'X':
        m[1][1] = c;
        m[1][2] = -s;
        m[2][1] = s;
        m[2][2] = c;
        break;
    case 'y':
    case 'Y':
        m[0][0] = c;
        m[0][2] = s;
        m[2][0] = -s;
        m[2][2] = c;
        break;
    default:
        m[0][0] = c;
        m[0][1] = -s;
        m[1][0] = s;
        m[1][1] = c;
        break;
    }
}

// Rodrigues' formula, which holds for a unit axis only, hence the normalisation. The axis (0, 0,
// 1) gives the same matrix as the Z case of pc_mtx_rotate.
void pc_mtx_rotate_about_vector(pc_mtx34 m, const pc_vec3* axis, float angle) {
    const pc_vec3 n = normalized(*axis);
    const float x = n.x, y = n.y, z = n.z;
    const float s = std::sin(angle), c = std::cos(angle), t = 1.0f - c;
    m[0][0] = t * x * x + c;
    m[0][1] = t * x * y - s * z;
    m[0][2] = t * x * z + s * y;
    m[0][3] = 0.0f;
    m[1][0] = t * x * y + s * z;
    m[1][1] = t * y * y + c;
    m[1][2] = t * y * z - s * x;
    m[1][3] = 0.0f;
    m[2][0] = t * x * z - s * y;
    m[2][1] = t * y * z + s * x;
    m[2][2] = t * z * z + c;
    m[2][3] = 0.0f;
}

void pc_mtx_quat(pc_mtx34 m, const pc_quat* q) {
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    const float n = x * x + y * y + z * z + w * w;
    if (n <= kTinyDet) {
        pc_mtx_identity(m);
        return;
    }
    // Dividing by the squared length spares a square root and a normalised copy. For (0, 0, 1, 1)
    // n is 2 and s is 1, which gives a quarter turn about Z.
    const float s = 2.0f / n;
    m[0][0] = 1.0f - s * (y * y + z * z);
    m[0][1] = s * (x * y - z * w);
    m[0][2] = s * (x * z + y * w);
    m[0][3] = 0.0f;
    m[1][0] = s * (x * y + z * w);
    m[1][1] = 1.0f - s * (x * x + z * z);
    m[1][2] = s * (y * z - x * w);
    m[1][3] = 0.0f;
    m[2][0] = s * (x * z - y * w);
    m[2][1] = s * (y * z + x * w);
    m[2][2] = 1.0f - s * (x * x + y * y);
    m[2][3] = 0.0f;
}

void pc_mtx_translation(pc_mtx34 m, float x, float y, float z) {
    pc_mtx_identity(m);
    m[0][3] = x;
    m[1][3] = y;
    m[2][3] = z;
}

void pc_mtx_translate_apply(const pc_mtx34 src, pc_mtx34 dst, float x, float y, float z) {
    // The copy comes first so that the additions land on src's translation, also when dst is src.
    pc_mtx_copy(src, dst);
    dst[0][3] += x;
    dst[1][3] += y;
    dst[2][3] += z;
}

void pc_mtx_scale(pc_mtx34 m, float x, float y, float z) {
    zero34(m);
    m[0][0] = x;
    m[1][1] = y;
    m[2][2] = z;
}

void pc_mtx_scale_apply(const pc_mtx34 src, pc_mtx34 dst, float x, float y, float z) {
    const float f[3] = {x, y, z};
    // Scales rows, so the scale acts after src's own transform, as if multiplied from the left.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) dst[i][j] = src[i][j] * f[i];
}

void pc_mtx_mult_vec(const pc_mtx34 m, const pc_vec3* point, pc_vec3* dst) { *dst = transform(m, *point, 1.0f); }

void pc_mtx_mult_dir(const pc_mtx34 m, const pc_vec3* dir, pc_vec3* dst) { *dst = transform(m, *dir, 0.0f); }

void pc_mtx_mult_vec_array(const pc_mtx34 m, const pc_vec3* src, pc_vec3* dst, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) dst[i] = transform(m, src[i], 1.0f);
}

void pc_mtx_mult_dir_array(const pc_mtx34 m, const pc_vec3* src, pc_vec3* dst, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) dst[i] = transform(m, src[i], 0.0f);
}

// The rows are the camera's right, up and backward axes, so the camera looks down negative Z. From
// (0, 0, 5) towards the origin with up (0, 1, 0), the origin maps to (0, 0, -5). The up vector
// must not be parallel to the line of sight, or the first two rows become zero.
void pc_mtx_look_at(pc_mtx34 m, const pc_vec3* camera, const pc_vec3* up, const pc_vec3* target) {
    const pc_vec3 cam = *camera;
    const pc_vec3 look = normalized(sub(cam, *target));
    const pc_vec3 right = normalized(cross(*up, look));
    // Needs no normalising, being the cross product of two perpendicular unit vectors.
    const pc_vec3 up2 = cross(look, right);
    const pc_vec3 rows[3] = {right, up2, look};
    for (int i = 0; i < 3; ++i) {
        m[i][0] = rows[i].x;
        m[i][1] = rows[i].y;
        m[i][2] = rows[i].z;
        m[i][3] = -dot(rows[i], cam);
    }
}

// Row 2 yields -z, the divisor of the later projection. The translations are negated in the z
// column so that this division turns them into plain offsets: -trans_s * z / -z = trans_s.
void pc_mtx_light_perspective(pc_mtx34 m, float fov_deg, float aspect, float scale_s, float scale_t, float trans_s,
                              float trans_t) {
    // Cotangent of half the field of view, 1 at 90 degrees; the angle must lie strictly between 0
    // and 180.
    const float c = 1.0f / std::tan(fov_deg * kDegToRad * 0.5f);
    zero34(m);
    m[0][0] = (c / aspect) * scale_s;
    m[0][2] = -trans_s;
    m[1][1] = c * scale_t;
    m[1][2] = -trans_t;
    m[2][2] = -1.0f;
}

// The left edge maps to trans_s - scale_s and the right edge to trans_s + scale_s, so 0.5 for both
// spans 0 to 1. Opposite edges must differ, since their distance is a divisor.
void pc_mtx_light_ortho(pc_mtx34 m, float top, float bottom, float left, float right, float scale_s, float scale_t,
                        float trans_s, float trans_t) {
    const float w = right - left, h = top - bottom;
    zero34(m);
    m[0][0] = 2.0f / w * scale_s;
    m[0][3] = -(right + left) / w * scale_s + trans_s;
    m[1][1] = 2.0f / h * scale_t;
    m[1][3] = -(top + bottom) / h * scale_t + trans_t;
    // A constant divisor of 1, so a projective divide changes nothing.
    m[2][3] = 1.0f;
}

void pc_mtx44_copy(const pc_mtx44 src, pc_mtx44 dst) {
    if (src != dst) std::memmove(dst, src, sizeof(pc_mtx44));
}

// After the divide by w = -z, depth runs from -1 at the near plane to 0 at the far plane: z =
// -near gives -near / near, and z = -far cancels to 0. Near and far must differ.
void pc_mtx44_perspective(pc_mtx44 m, float fov_deg, float aspect, float near_z, float far_z) {
    const float c = 1.0f / std::tan(fov_deg * kDegToRad * 0.5f);
    const float depth = far_z - near_z;
    std::memset(m, 0, sizeof(pc_mtx44));
    m[0][0] = c / aspect;
    m[1][1] = c;
    m[2][2] = -near_z / depth;
    m[2][3] = -(far_z * near_z) / depth;
    m[3][2] = -1.0f;
}

// Depth covers the same -1 to 0 range as the perspective matrix, but linearly, since w stays 1.
void pc_mtx44_ortho(pc_mtx44 m, float top, float bottom, float left, float right, float near_z, float far_z) {
    const float w = right - left, h = top - bottom, depth = far_z - near_z;
    std::memset(m, 0, sizeof(pc_mtx44));
    m[0][0] = 2.0f / w;
    m[0][3] = -(right + left) / w;
    m[1][1] = 2.0f / h;
    m[1][3] = -(top + bottom) / h;
    m[2][2] = -1.0f / depth;
    m[2][3] = -far_z / depth;
    m[3][3] = 1.0f;
}

// The sum is complete before the assignment, so dst may be a or b.
void pc_vec_add(const pc_vec3* a, const pc_vec3* b, pc_vec3* dst) { *dst = {a->x + b->x, a->y + b->y, a->z + b->z}; }

void pc_vec_subtract(const pc_vec3* a, const pc_vec3* b, pc_vec3* dst) { *dst = sub(*a, *b); }

void pc_vec_normalize(const pc_vec3* src, pc_vec3* dst) { *dst = normalized(*src); }

// Applies no small-length cutoff, unlike normalising, so tiny vectors can report a nonzero length
// and still normalise to zero.
float pc_vec_magnitude(const pc_vec3* v) { return std::sqrt(dot(*v, *v)); }

void pc_vec_cross(const pc_vec3* a, const pc_vec3* b, pc_vec3* dst) { *dst = cross(*a, *b); }
