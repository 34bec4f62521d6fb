// Small helpers the pane kinds share: colour tests, the image checks of the
// layout readers, and the pane sub-block of second-version records.
#pragma once

#include <cstdint>

#include "pc_port/gx/gx.h"

class Q2DAnmVisibilityFull;
class Q2DAnmVtxColor;
class Q2DPane;
class QSURandomInputStream;
class QUTTexture;
struct QUTImageHeader;

bool is_white(GXColor c);
bool is_clear(GXColor c);

// The palette slot a texture's palette occupies.
int palette_slot_of(const QUTTexture* t);

// Every header field a pane reads is in host order once converted.
const QUTImageHeader* converted(const QUTImageHeader* image);

// An image the mounted volumes hold must fit the resource they hold it in;
// an image of the game's own memory is taken as it is.
bool image_fits_its_resource(const void* image);

// A second-version record holds a complete PAN2 block: it is read into
// `pane`, and the stream continues after it (never past `blockEnd`).
void q2d_read_pane_sub_block(Q2DPane& pane, Q2DPane* parent, QSURandomInputStream& stream, uint32_t blockEnd);

// Vertex format 0's texture coordinate 0 and position component types.
void set_tex_coord_format(int32_t type, uint8_t fraction);
void set_position_format(int32_t type);
// The resting one-stage shape: the vertex colour passed on.
void restore_passing_stage();
// A position (z 0) and its colour, sent directly.
void vertex(float x, float y, GXColor c);
// A textured quad: corners top-left, top-right, bottom-left, bottom-right,
// each with its colour `c[i]` and its 8.8 texture coordinate (st[2i],
// st[2i + 1]), sent clockwise; the coordinate format is left at rest after.
void textured_quad_s16(float x, float y, float width, float height, const GXColor c[4], const int16_t st[8]);

// The pane-level animations of the material-driven panes. A visibility index
// of 0xFFFF names no entry and leaves the pane as it is.
void animate_visibility(Q2DPane& pane, const Q2DAnmVisibilityFull* anm, uint16_t index);
// Bit i set when corner i's vertex colour index is listed by an entry of the
// animation's colour table 0.
uint8_t animated_corners(const Q2DAnmVtxColor* anm, const uint16_t indices[4]);
// Each marked corner takes the colour of the first table-0 entry listing it.
void animate_corner_colors(const Q2DAnmVtxColor* anm, uint8_t corners, const uint16_t indices[4], GXColor colors[4]);
