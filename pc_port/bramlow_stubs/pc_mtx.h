// The console's matrix and vector library, computed with plain float code.
//
// A 3x4 matrix is row-major, m[row][column], with the translation in column 3:
// a point p maps to M(p.x, p.y, p.z, 1), a direction d to M(d.x, d.y, d.z, 0).
// A 4x4 matrix is row-major too. Angles are radians, except the field of view
// of the projections, which is in degrees.
//
// Every operation writes into a destination given by the caller; the
// destination may be one of the sources unless a comment says otherwise.
#pragma once

#include <cstdint>

using pc_mtx34 = float[3][4];
using pc_mtx44 = float[4][4];

struct pc_vec3 {
    float x, y, z;
};

struct pc_quat {
    float x, y, z, w;
};

// ---- 3x4 matrices ----
void pc_mtx_identity(pc_mtx34 m);
void pc_mtx_copy(const pc_mtx34 src, pc_mtx34 dst);
// ab = a x b, both taken as affine 4x4 matrices with the last row 0 0 0 1.
void pc_mtx_concat(const pc_mtx34 a, const pc_mtx34 b, pc_mtx34 ab);
// dst[i] = a x src[i] for i below count.
void pc_mtx_concat_array(const pc_mtx34 a, const pc_mtx34* src, pc_mtx34* dst, uint32_t count);
// dst's 3x3 part = the transposed 3x3 part of src; dst's translation = 0.
void pc_mtx_transpose(const pc_mtx34 src, pc_mtx34 dst);
// The affine inverse. Returns 0 and leaves dst untouched when the 3x3 part is
// singular (|det| <= 1e-12), else 1.
int pc_mtx_inverse(const pc_mtx34 src, pc_mtx34 dst);
// A rotation about 'X', 'Y' or 'Z' (either case; any other letter means Z).
void pc_mtx_rotate(pc_mtx34 m, char axis, float angle);
// A rotation about an arbitrary axis (normalised first).
void pc_mtx_rotate_about_vector(pc_mtx34 m, const pc_vec3* axis, float angle);
// The rotation of a quaternion that need not be a unit one; identity for a
// quaternion of (near) zero length.
void pc_mtx_quat(pc_mtx34 m, const pc_quat* q);
void pc_mtx_translation(pc_mtx34 m, float x, float y, float z);
// dst = src with (x, y, z) added to the translation column.
void pc_mtx_translate_apply(const pc_mtx34 src, pc_mtx34 dst, float x, float y, float z);
void pc_mtx_scale(pc_mtx34 m, float x, float y, float z);
// Rows 0, 1 and 2 of src times x, y and z (translation included).
void pc_mtx_scale_apply(const pc_mtx34 src, pc_mtx34 dst, float x, float y, float z);
// dst = M(point, 1).
void pc_mtx_mult_vec(const pc_mtx34 m, const pc_vec3* point, pc_vec3* dst);
// dst = the 3x3 part times the direction.
void pc_mtx_mult_dir(const pc_mtx34 m, const pc_vec3* dir, pc_vec3* dst);
// pc_mtx_mult_vec of each point.
void pc_mtx_mult_vec_array(const pc_mtx34 m, const pc_vec3* src, pc_vec3* dst, uint32_t count);
void pc_mtx_mult_dir_array(const pc_mtx34 m, const pc_vec3* src, pc_vec3* dst, uint32_t count);
// A view matrix looking from `camera` towards `target`.
void pc_mtx_look_at(pc_mtx34 m, const pc_vec3* camera, const pc_vec3* up, const pc_vec3* target);
// Texture projections (3x4).
void pc_mtx_light_perspective(pc_mtx34 m, float fov_deg, float aspect, float scale_s, float scale_t, float trans_s,
                              float trans_t);
void pc_mtx_light_ortho(pc_mtx34 m, float top, float bottom, float left, float right, float scale_s, float scale_t,
                        float trans_s, float trans_t);

// ---- 4x4 matrices ----
void pc_mtx44_copy(const pc_mtx44 src, pc_mtx44 dst);
void pc_mtx44_perspective(pc_mtx44 m, float fov_deg, float aspect, float near_z, float far_z);
void pc_mtx44_ortho(pc_mtx44 m, float top, float bottom, float left, float right, float near_z, float far_z);

// ---- vectors ----
void pc_vec_add(const pc_vec3* a, const pc_vec3* b, pc_vec3* dst);
void pc_vec_subtract(const pc_vec3* a, const pc_vec3* b, pc_vec3* dst);
// dst = src / |src|, or the zero vector when |src| < 1e-8.
void pc_vec_normalize(const pc_vec3* src, pc_vec3* dst);
float pc_vec_magnitude(const pc_vec3* v);
void pc_vec_cross(const pc_vec3* a, const pc_vec3* b, pc_vec3* dst);
