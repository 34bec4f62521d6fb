// The pieces every overlay of the eye is drawn from: the overlay vertex list
// and its one draw, the two quad builders, the full-view passes (helmet
// visor, the player's shadow over the world, the steady view rebuilt from
// the left eye) and the hands' controller models. None of them restores the
// GL state it changes: each caller sets what it needs. Main thread, context
// current.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc_port/vr/pcvr.h"

struct PresentRequest;

// Seven floats a vertex (x, y, z, then four attribute floats: a colour, or a
// texture coordinate and two zeros); every three vertices one triangle.
using OverlayVertexList = std::vector<float>;
inline constexpr size_t kOverlayFloats = 7;

// Uploads the list into the shared stream buffer and draws its triangles;
// the caller has bound the program and set its uniforms and textures.
void bw_render_draw_vertex_list(const float* floats, size_t count);
inline void bw_render_draw_vertex_list(const OverlayVertexList& list) {
    bw_render_draw_vertex_list(list.data(), list.size());
}

// Depth test and depth writes off, no culling, premultiplied blending: the
// state of a flat overlay drawn over the whole eye.
void bw_render_flat_overlay_state();

// A canvas rectangle with v measured down from the picture's top (v0 is its
// upper edge).
struct OverlayTexRect {
    float u0, v0, u1, v1;
};

// A quad centred on the pose's position, a along its x axis and b along y.
void bw_render_add_centred_quad(OverlayVertexList& list, const pcvr::Mat34& pose, float a, float b);
// A quad from (x0, y0) to (x1, y1) in the pose's plane at depth z, with a
// texture rectangle, or the colour (r, g, b, a) when `tex` is null.
void bw_render_add_rect_quad(OverlayVertexList& list, const pcvr::Mat34& pose, float x0, float y0, float x1, float y1,
                             float z, const OverlayTexRect* tex, const float colour[4]);

// The helmet visor of this frame, in the field order the visor draw uploads.
struct VisorState {
    uint8_t enabled = 0;
    float strength = 0.0f;
    float sphere[4] = {0.0f, -0.04f, 0.03f, 0.26f};
    float sunHead[3] = {0.0f, 1.0f, 0.0f};
    float daylight = 0.0f;
    float lightColour[3] = {1.0f, 1.0f, 1.0f};
    float brightness = 1.0f;
    float fog = 0.0f;
};
VisorState& bw_render_visor_state();

// The collar's upper edge in degrees for an eye whose lower view edge has
// that tangent: 14 degrees above the edge, never above 35 below ahead.
float bw_render_visor_collar_degrees(float lowerTangent);
void bw_render_draw_visor(int eye);

// The player's own shadow as its draw left it for this headset frame.
struct OwnShadow {
    float strength = 0.0f;
    float tint[3] = {1.0f, 1.0f, 1.0f};
    uint64_t frame = 0;
};
void bw_render_draw_shadow_compose(int eye, const PresentRequest& request);

// The steady view's output tangents (left, right, lower, upper) for eye 0's
// tangents and a viewport of aspect k.
void bw_render_steady_out_tangents(const pcvr::EyeInfo& eye0, float k, float out[4]);
void bw_render_draw_steady_view(int32_t x, int32_t y, int32_t width, int32_t height);

// A hand's controller render model as the runtime hands it over (read only).
struct VrHandRenderModel {
    bool loaded = false;
    const float* positions = nullptr; // 3 a vertex, metres, the controller's space
    const float* normals = nullptr;   // 3 a vertex, or none
    const float* texCoords = nullptr; // 2 a vertex, or none
    uint32_t vertexCount = 0;
    const uint16_t* indices = nullptr; // three a triangle
    uint32_t indexCount = 0;
    const uint8_t* rgba = nullptr; // texture pixels, or none
    uint32_t textureWidth = 0, textureHeight = 0;
};

struct ControllerModelSlot {
    uint32_t vertexArray = 0, vertexBuffer = 0, indexBuffer = 0, texture = 0;
    int32_t indexCount = 0;
    const void* uploadedFrom = nullptr;
    bool fallback = false; // the box stands in
};
const ControllerModelSlot& bw_render_controller_slot(int hand);

// True when every index names a vertex and the sizes fit the upload: a model
// that fails this shows the box, since GL would read past its buffer.
bool bw_render_controller_model_sound(const VrHandRenderModel& model);
// One vertex of 8 floats a model vertex: position, normal ((0, 1, 0) without
// normals), texture coordinate ((0, 0) without).
void bw_render_interleave_controller_model(const VrHandRenderModel& model, std::vector<float>& out);
void bw_render_upload_controller_model(int hand);
// The eye pass's controller layer: the hand's model at its pose, in the
// world (game units) or the room (metres).
void bw_render_draw_controller(int hand, const float viewProjection[16], bool worldView);

// Forgets the GL names (the context may be gone) and the visor; tests only.
void bw_render_overlays_reset_for_tests();
