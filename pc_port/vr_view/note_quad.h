// What the headset's small notes share: a card picture drawn as one
// textured quad with a program of its own (premultiplied alpha, depth off),
// the card's place standing in the room in front of the player, and the
// eye's room-space transform. The skip note and the co-op notes draw through
// it, each with its own quad record, texture and log lines.
#pragma once

#include <cstdint>

#include "pc_port/vr/vr_vec3.h"
#include "pc_port/vr_view/note_gl.h"

#ifndef APIENTRY
#define APIENTRY
#endif

struct NoteQuadGl {
#define NOTE_GL_SLOT(ret, name, params, args) ret(APIENTRY* name) params = nullptr;
    NOTE_GL_ENTRY_POINTS(NOTE_GL_SLOT)
    NOTE_GL_PLAIN_ENTRY_POINTS(NOTE_GL_SLOT)
#undef NOTE_GL_SLOT
};

// The lines a note's owner logs when its GL set-up fails: a format taking
// the missing entry point's name without its "gl", and the link's failure.
struct NoteQuadLog {
    const char* missingFormat;
    const char* linkFailed;
};

struct NoteQuad {
    NoteQuadGl gl;
    GLuint program = 0, vao = 0, vbo = 0;
    GLint uMvp = -1, uTex = -1, uAlpha = -1;
    bool initialised = false;
    bool ready = false;
};

// Looks the entry points up and builds the program at the first call only;
// later calls give the first answer. The first missing entry point, or a
// program that does not link, is logged once.
bool bw_note_quad_ready(NoteQuad& quad, void* (*lookup)(const char*), const NoteQuadLog& log);

// Uploads an RGBA8 picture (rows bottom first) into the texture, made when
// it is 0: mipmapped, linear, clamped at the edges.
void bw_note_quad_upload(const NoteQuad& quad, GLuint& texture, const std::uint8_t* rgba, int width, int height);

// Draws the texture through six vertices (x, y, z, u, v each) with the
// row-major transform at the alpha. Depth test, depth writes off, blending
// on; the vertex array and the texture unbound after.
void bw_note_quad_draw(const NoteQuad& quad, GLuint texture, const float mvp[16], float alpha,
                       const float vertices[30]);

// A card's four corners in the room: its frame's centre plus its X and Y
// axes times the half width and half height (bottom left, bottom right, top
// right, top left: x, y, z each).
void bw_note_card_corners(const pcvr::Mat34& frame, float halfWidth, float halfHeight, float corners[12]);

// The four corners (bottom left, bottom right, top right, top left: x, y, z
// each) as the quad's six vertices with their texture coordinates.
void bw_note_quad_vertices(const float corners[12], float vertices[30]);

// A card frame standing in front of the head: `ahead` metres along the head's
// forward on the floor (the room's -z when the head looks straight down),
// `below` metres under the eyes, facing the player. Columns X, Y, Z and the
// centre.
pcvr::Mat34 bw_note_face_player(const pcvr::Mat34& head, float ahead, float below);

// The eye's projection (near 0.05 m, far 100 m) times its view from the
// frame state, room space in metres, row-major.
void bw_note_eye_transform(int eye, float out[16]);
