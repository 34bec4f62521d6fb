/*
 * Gathers the vertices of one immediate-mode primitive and turns finished primitives into plain
 * triangles, lines or points for a batch. GXBegin opens the primitive in g_gx_imm, the typed calls
 * then fill its current vertex, and the next position call moves that vertex into the list. Data
 * that comes as bytes uses the raw half of the same state, which is set up here from the vertex
 * descriptor and format. Two queries compare the open primitive and the texture stages with the
 * screen and the copy textures, and one function describes the batch vertex to GL. Everything
 * works on shared globals without a lock, so the calls have to come in order from one thread.
 */
#include "pc_port/gx/gx_immediate.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_regs.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_vertex.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/hooks/texture.h"

// Holds both halves of the vertex input: prim for the typed calls and raw for vertices that arrive
// as bytes. They are set up together in pc_gx_begin_primitive, since the raw half depends on the
// format and raw_data flag of prim.
GXImmediateState g_gx_imm;

namespace {

// Gives the attributes a primitive may never send harmless values: a normal along +z, opaque
// white, zero texture coordinates and matrix slot 0. The position and tex_mtx_packed are left as
// they are, so a caller that needs them cleared must do that itself.
void reset_vertex_attributes(BatchVertex& v) {
    v.normal[0] = 0.0f;
    v.normal[1] = 0.0f;
    v.normal[2] = 1.0f;
    for (float& c : v.color) c = 1.0f;
    for (auto& tc : v.tex) tc[0] = tc[1] = 0.0f;
    v.mtx_slot = 0.0f;
}

// Vertex data arrives as bytes through the command stream when an attribute
// is indexed, or inline in a type the typed float calls cannot carry.
bool descriptor_sends_raw_data(uint32_t format) {
    // The mask keeps the index within the eight vertex formats, whatever else the caller's value
    // carries in its higher bits.
    const GXAttrFormat* fmt = g_gx_vtx_fmt.fmt[format & 7];
    // The scan starts at the position, so a matrix index sent ahead of it does not by itself make
    // the data raw.
    for (uint32_t a = GX_ATTR_POS; a <= GX_ATTR_TEX0 + 7; ++a) {
        const int32_t mode = g_gx_vtx_desc.mode[a];
        if (mode == GX_SEND_INDEX8 || mode == GX_SEND_INDEX16) return true;
        if (mode == GX_SEND_DIRECT && fmt[a].type != GX_COMP_F32) return true;
    }
    return false;
}

// Room for `extra` more vertices. The open batch is the usual `out`, and it
// grows by whole primitives: reserving the exact size would copy all of it on
// every merge, so the room at least doubles, in powers of two as a vector's
// own growth goes.
void reserve_more(BatchVertexList& out, size_t extra) {
    // With a capacity of 96, 90 vertices held and 9 more to come, need is 99; the larger of 99 and
    // 192 rounds up to a capacity of 256. When the room already suffices, nothing is reallocated
    // and pointers into the list stay valid.
    const size_t need = out.size() + extra;
    if (need > out.capacity()) out.reserve(std::bit_ceil(std::max(need, out.capacity() * 2)));
}

} // namespace

// The matrix is stored by columns: m[0..3] is the first column and m[12..15] the translation,
// which counts fully for a point with in[3] = 1. The input is read again for each output row, so
// in and out must not overlap.
void pc_gx_transform4(const float* m, const float in[4], float out[4]) {
    for (int r = 0; r < 4; ++r) out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
}

// Name 0 is GL's "no texture" and is refused first; otherwise an unused zero entry in the copies
// would match an unbound map.
bool pc_gx_is_copy_texture(uint32_t gl_name, const PcGxCopyTextures& copies) {
    if (gl_name == 0) return false;
    if (gl_name == copies.current) return true;
    // The count is held to 8 so that a larger one cannot lead the loop past the entries meant to
    // be read.
    const uint32_t n = copies.count < 8 ? copies.count : 8;
    for (uint32_t k = 0; k < n; ++k)
        if (copies.list[k] == gl_name) return true;
    return false;
}

// Prepares the byte-wise reader for the start of a vertex: default attributes, zeroed counters,
// and the first attribute to expect with its size in bytes. It reads prim.format and
// prim.raw_data, so both must be set beforehand. matrix_index is not touched.
void pc_gx_reset_raw_vertex() {
    BatchVertex& v = g_gx_imm.raw.vertex;
    v.pos[0] = v.pos[1] = v.pos[2] = 0.0f;
    reset_vertex_attributes(v);
    g_gx_imm.raw.byte_count = 0;
    g_gx_imm.raw.component_count = 0;
    // 21 with size 0 remains in place when the primitive is not raw or the descriptor sends no
    // attribute at all.
    g_gx_imm.raw.first_attribute = 21;
    g_gx_imm.raw.first_attribute_size = 0;
    g_gx_imm.raw.attribute = 21;
    g_gx_imm.raw.attribute_size = 0;
    if (!g_gx_imm.prim.raw_data) return;
    const GXAttrFormat* fmt = g_gx_vtx_fmt.fmt[g_gx_imm.prim.format & 7];
    // Attributes are taken in index order from 0, so a matrix index that precedes the position is
    // found as the first one. The search stops at the first attribute that is sent.
    for (uint32_t a = 0; a <= GX_ATTR_TEX0 + 7; ++a) {
        const int32_t mode = g_gx_vtx_desc.mode[a];
        if (mode == GX_SEND_NONE) continue;
        g_gx_imm.raw.first_attribute = a;
        // An indexed attribute occupies only its index in the stream, one or two bytes; a direct
        // one takes the size that its format gives.
        g_gx_imm.raw.first_attribute_size = mode == GX_SEND_INDEX8    ? 1
                                            : mode == GX_SEND_INDEX16 ? 2
                                                                      : pc_gx_attr_direct_size(a, fmt[a]);
        // The first attribute is stored twice: attribute and attribute_size start out equal to it,
        // while the first_ pair keeps the starting point.
        g_gx_imm.raw.attribute = a;
        g_gx_imm.raw.attribute_size = g_gx_imm.raw.first_attribute_size;
        return;
    }
}

void pc_gx_begin_primitive(uint32_t primitive, uint32_t format, uint32_t count) {
    g_gx_imm.frame_drew = true;
    g_gx_imm.prim.baked_texcoords = 0;
    // A primitive left open is ended before its format, count and vertex list are overwritten
    // below; otherwise its vertices would be lost.
    if (g_gx_imm.prim.open) GXEnd();
    pc_gx_apply_dirty_texture_maps();

    ImmediatePrimitive& p = g_gx_imm.prim;
    p.format = format;
    p.primitive = primitive;
    p.expected_count = count;
    // Clearing keeps the storage, so the reserve below allocates only when this primitive is
    // larger than the earlier ones. count is just a size hint here; the list can grow past it.
    p.vertices.clear();
    if (p.vertices.capacity() < count) p.vertices.reserve(count);

    p.open = true;
    p.pending = false;
    p.pretransformed = false;
    p.palette = false;
    reset_vertex_attributes(p.current); // position and packed matrix indices carry over
    // Must come after the format argument is known and before pc_gx_reset_raw_vertex, which leaves
    // the first attribute unset when this flag is false.
    p.raw_data = descriptor_sends_raw_data(format);

    g_gx_imm.raw.matrix_index = static_cast<uint8_t>(g_gx.cur_mtx & 0xFF);
    pc_gx_reset_raw_vertex();
}

void GXBegin(uint32_t primitive, uint32_t format, uint16_t count) { pc_gx_begin_primitive(primitive, format, count); }

// A vertex is finished only when the next position arrives, because its colour, normal and texture
// coordinate follow its position. The call therefore stores the previous vertex first and then
// starts the new one; the last vertex is still pending when this returns. Outside an open
// primitive the call does nothing.
void GXPosition3f(float x, float y, float z) {
    ImmediatePrimitive& p = g_gx_imm.prim;
    if (!p.open) return;
    // With a direct texture coordinate in the descriptor, position calls can alternate: the first
    // sets the position, the second gives s and t in x and y, and the third stores the vertex and
    // begins the next. If GXTexCoord2f has already supplied the coordinate, the second call is a
    // new position at once.
    if (p.pending) {
        if (p.texcoord_given) {
            p.texcoord_given = false;
        } else if (g_gx_vtx_desc.mode[GX_ATTR_TEX0] == GX_SEND_DIRECT) {
            // The call carries the pending vertex's texture coordinate.
            p.texcoord_given = true;
            p.current.tex[0][0] = x;
            p.current.tex[0][1] = y;
            return;
        }
        // Stores a copy, and current keeps its values: a colour or normal that is not sent again
        // also applies to the following vertices.
        p.vertices.push_back(p.current);
    } else {
        // No vertex is pending yet, so a texture coordinate flagged before the first position must
        // not count as that vertex's own.
        p.texcoord_given = false;
    }
    p.pending = true;
    p.current.pos[0] = x;
    p.current.pos[1] = y;
    p.current.pos[2] = z;
}

// Writes to the current vertex, so a normal sent after a position belongs to that position and
// stays in force until it is changed or the next primitive resets it.
void GXNormal3f(float x, float y, float z) {
    float* n = g_gx_imm.prim.current.normal;
    n[0] = x;
    n[1] = y;
    n[2] = z;
}

// Maps 0..255 to 0..1, so 255 gives exactly 1.0 and 51 gives 0.2.
void GXColor4u8(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    float* c = g_gx_imm.prim.current.color;
    c[0] = r / 255.0f;
    c[1] = g / 255.0f;
    c[2] = b / 255.0f;
    c[3] = a / 255.0f;
}

void GXTexCoord2f(float s, float t) {
    g_gx_imm.prim.current.tex[0][0] = s;
    g_gx_imm.prim.current.tex[0][1] = t;
    // Tells GXPosition3f that the pending vertex has its coordinate, so the next position call is
    // not taken for one.
    g_gx_imm.prim.texcoord_given = true;
}

void GXTexCoord2Int(int32_t s, int32_t t) {
    const GXAttrFormat& f = g_gx_vtx_fmt.fmt[g_gx_imm.prim.format & 7][GX_ATTR_TEX0];
    // The scale is 2 to the power of -frac: with 8 fraction bits it is 1/256, so an unsigned
    // 16-bit s of 384 becomes 1.5. The remainder keeps the exponent within 0..31.
    const float scale = std::ldexp(1.0f, -static_cast<int>(f.frac % 32));
    // Narrows the value to the format's component type first, as if only those bits had been sent:
    // 300 as U8 becomes 44, and 255 as S8 becomes -1. Other types keep the full integer, and the
    // scale still applies to them.
    auto convert = [&f](int32_t v) -> float {
        switch (f.type) {
        case GX_COMP_U8: return static_cast<float>(static_cast<uint8_t>(v));
        case GX_COMP_S8: return static_cast<float>(static_cast<int8_t>(v));
        case GX_COMP_U16: return static_cast<float>(static_cast<uint16_t>(v));
        case GX_COMP_S16: return static_cast<float>(static_cast<int16_t>(v));
        default: return static_cast<float>(v);
        }
    };
    g_gx_imm.prim.current.tex[0][0] = convert(s) * scale;
    g_gx_imm.prim.current.tex[0][1] = convert(t) * scale;
    g_gx_imm.prim.texcoord_given = true;
}

// Appends to out and leaves its earlier contents in place. v must not point into out, since
// growing the list can move its storage while v is still being read.
void pc_gx_expand_primitive(const BatchVertex* v, size_t n, uint32_t primitive, BatchVertexList& out) {
    switch (primitive) {
    case GX_PRIM_QUADS: {
        // Vertices beyond the last full group of four are dropped: 10 vertices make 2 quads and so
        // 12 output vertices. Both triangles of a quad share the corners 0 and 2 and keep its
        // winding.
        const size_t quads = n / 4;
        if (quads == 0) return;
        size_t at = out.size();
        out.resize(at + quads * 6);
        BatchVertex* o = out.data() + at;
        for (size_t q = 0; q < quads; ++q, v += 4, o += 6) {
            o[0] = v[0];
            o[1] = v[1];
            o[2] = v[2];
            o[3] = v[0];
            o[4] = v[2];
            o[5] = v[3];
        }
        return;
    }
    case GX_PRIM_TRIANGLES:
    case GX_PRIM_LINES:
    // These lists already have the batch's form and are copied whole, without trimming an
    // incomplete last triangle or line.
    case GX_PRIM_POINTS: out.insert(out.end(), v, v + n); return;
    case GX_PRIM_TRIANGLE_STRIP:
        if (n <= 2) return;
        reserve_more(out, (n - 2) * 3);
        // Five vertices give the triangles (0,1,2), (2,1,3) and (2,3,4), nine output vertices in
        // all.
        for (size_t i = 2; i < n; ++i) {
            // Odd triangles swap their first two corners, so every triangle
            // keeps the winding of the strip's first one.
            const bool even = (i % 2) == 0;
            out.push_back(even ? v[i - 2] : v[i - 1]);
            out.push_back(even ? v[i - 1] : v[i - 2]);
            out.push_back(v[i]);
        }
        return;
    case GX_PRIM_TRIANGLE_FAN:
        if (n <= 2) return;
        reserve_more(out, (n - 2) * 3);
        // Corner 0 is common to all triangles of the fan: five vertices give (0,1,2), (0,2,3) and
        // (0,3,4).
        for (size_t i = 2; i < n; ++i) {
            out.push_back(v[0]);
            out.push_back(v[i - 1]);
            out.push_back(v[i]);
        }
        return;
    case GX_PRIM_LINE_STRIP:
        if (n <= 1) return;
        reserve_more(out, (n - 1) * 2);
        // Inner points are written twice, as the end of one segment and the start of the next:
        // four vertices give three segments and six output vertices.
        for (size_t i = 1; i < n; ++i) {
            out.push_back(v[i - 1]);
            out.push_back(v[i]);
        }
        return;
    default: return; // 0x88 and unknown codes draw nothing
    }
}

// Projects the stored vertices and tests whether their bounding box spans nearly the whole screen.
// It looks at the box alone, not at the area the triangles cover. When pillarbox_condition is set
// and pc_gx_get_mapping_43() answers false, the result is false before a vertex is read.
bool pc_gx_is_fullscreen_primitive(bool pillarbox_condition) {
    if (pillarbox_condition && !pc_gx_get_mapping_43()) return false;
    const ImmediatePrimitive& p = g_gx_imm.prim;
    // Six vertices are enough for a quad or two separate triangles; larger primitives are refused
    // without projecting them. A vertex still pending in current is not counted.
    if (!p.open || p.vertices.empty() || p.vertices.size() > 6) return false;
    const float* model = g_gx.pos_mtx[g_gx.cur_mtx & 63].m;
    const float* proj = pc_gx_projection().m;
    float min_x = INFINITY, max_x = -INFINITY, min_y = INFINITY, max_y = -INFINITY;
    for (const BatchVertex& v : p.vertices) {
        const float in[4] = {v.pos[0], v.pos[1], v.pos[2], 1.0f};
        float eye[4], clip[4];
        pc_gx_transform4(model, in, eye);
        pc_gx_transform4(proj, eye, clip);
        // The division below needs a w clearly away from zero; one such vertex makes the whole
        // answer false.
        if (std::fabs(clip[3]) < 1e-6f) return false;
        const float x = clip[0] / clip[3], y = clip[1] / clip[3];
        min_x = std::fmin(min_x, x);
        max_x = std::fmax(max_x, x);
        min_y = std::fmin(min_y, y);
        max_y = std::fmax(max_y, y);
    }
    // Screen space runs from -1 to 1, so the limit leaves a margin of one percent of the width or
    // height at each edge. At a width of 640 that is 6.4 pixels: a rectangle from 4 to 636 spans
    // -0.9875 to 0.9875 and still passes.
    return min_x <= -0.98f && max_x >= 0.98f && min_y <= -0.98f && max_y >= 0.98f;
}

// Answers which texture coordinates sample a copy texture through a generated coordinate of the
// kinds tested below. Without copy textures or active stages the mask is 0 at once.
uint32_t pc_gx_screen_texgen_mask() {
    const PcGxCopyTextures& copies = pc_gx_copy_textures();
    if ((copies.current == 0 && copies.count == 0) || g_gx.tev_stage_count == 0) return 0;
    // By columns, m[11] is the factor of eye z in clip w. Non-zero means that w depends on depth,
    // as in a perspective projection.
    const bool perspective = pc_gx_projection().m[11] != 0.0f;
    uint32_t mask = 0;
    const uint32_t stages = g_gx.tev_stage_count < 16 ? g_gx.tev_stage_count : 16;
    for (uint32_t i = 0; i < stages; ++i) {
        const GXTevStage& s = g_gx.tev_stages[i];
        // The ranges are tested while the values are still signed, so a negative map or coordinate
        // is skipped before it is converted and used as an index.
        if (!s.tex_enabled || s.tex_map < 0 || s.tex_map > 7 || s.tex_coord < 0 || s.tex_coord > 7) continue;
        const uint32_t map = static_cast<uint32_t>(s.tex_map);
        if (!pc_gx_texture_map_loaded(map) || !pc_gx_is_copy_texture(pc_gx_texture_map_gl_name(map), copies)) continue;
        const uint32_t c = static_cast<uint32_t>(s.tex_coord);
        // Coordinates 0, 1 and 2 have bits of their own, and 3 to 7 share bit 3: coordinate 5 sets
        // the mask value 8. baked_texcoords is read with the same bit numbers.
        const uint32_t bit = c < 3 ? c : 3;
        const GXTexGen& g = g_gx.texgens[c];
        if (!g.enabled) continue;
        if (perspective) {
            if (g.src == GX_TG_SRC_POS && (g.func == GX_TG_MTX3x4 || (g_gx_imm.prim.baked_texcoords >> bit) & 1))
                mask |= 1u << bit;
        } else if (g.func == 4 && g.src == 60 && g.post_mtx == GX_POSTMTX_IDENTITY) {
            mask |= 1u << bit;
        }
    }
    return mask;
}

// Needs the vertex array and the vertex buffer bound beforehand: GL records the pointers in the
// bound vertex array, and the offsets count from the start of the bound buffer. It does nothing if
// one of the two entry points is null.
void pc_gx_bind_batch_vertex_layout() {
    if (!pc_gl.glEnableVertexAttribArray || !pc_gl.glVertexAttribPointer) return;
    struct Attribute {
        GLuint location;
        GLint components;
        size_t offset;
    };
    // The first number is the shader's attribute location, which does not follow the field order:
    // colour is 1 and normal 2. The locations must agree with the shaders, and since everything is
    // passed as GL_FLOAT, each field listed must hold floats.
    static const Attribute layout[] = {
        {0, 3, offsetof(BatchVertex, pos)},
        {2, 3, offsetof(BatchVertex, normal)},
        {1, 4, offsetof(BatchVertex, color)},
        {3, 2, offsetof(BatchVertex, tex[0])},
        {4, 2, offsetof(BatchVertex, tex[1])},
        {5, 2, offsetof(BatchVertex, tex[2])},
        {6, 2, offsetof(BatchVertex, tex[3])},
        {7, 1, offsetof(BatchVertex, mtx_slot)},
        {8, 1, offsetof(BatchVertex, tex_mtx_packed)},
    };
    for (const Attribute& a : layout) {
        pc_gl.glEnableVertexAttribArray(a.location);
        // With a buffer bound, GL takes the last argument as a byte offset and not as an address,
        // hence the cast. The stride is the whole vertex, so changes to BatchVertex carry through.
        pc_gl.glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                                    reinterpret_cast<const void*>(a.offset));
    }
}

// Puts the whole state back to its defaults, including the open flag and the raw half. An open
// primitive is dropped, not drawn.
void pc_gx_reset_immediate() {
    BatchVertexList keep;
    // The list is moved out before the assignment below, which would otherwise replace it with a
    // new empty one and give up its storage. It is emptied here, so no old vertex comes back with
    // the second swap.
    keep.swap(g_gx_imm.prim.vertices); // the capacity survives
    keep.clear();
    g_gx_imm = GXImmediateState{};
    g_gx_imm.prim.vertices.swap(keep);
}
