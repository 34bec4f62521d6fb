// Loading texture objects into the eight texture maps: framebuffer copies and
// the VR shadow mask stand in for game memory, changed objects are decoded
// and uploaded (small ones keep up to 16 content variants), pack textures
// replace the game's, and the binding lands in the texture-map table the
// draw path reads. Main thread only.
#pragma once

#include <cstdint>

#include "pc_port/texture/texture_registry.h"

struct PcTexMaps {
    uint8_t bound[8] = {};
    uint32_t texture[8] = {};
    uint64_t key[8] = {};
};
PcTexMaps& pc_tex_maps();

void pc_gx_load_tex_obj_key(uint64_t key, uint32_t map);
// Uploads a copy of a direct record into the key's texture; true when the
// key's texture now holds this image (decoded, or a pack texture for it).
bool pc_gx_upload_texture(uint64_t key, const PcTexRecord& record);
// A ready RGBA8 image as the key's texture (movie frames).
void pc_gx_insert_rgba_texture(uint64_t key, const uint8_t* pixels, uint16_t width, uint16_t height, uint32_t wrap_s,
                               uint32_t wrap_t);
// The name the key must use from now on: a new one when `texture` shows a
// pack texture, which the game's image must not overwrite.
uint32_t pc_gx_renew_texture_name(uint64_t key, uint32_t texture);
uint32_t pc_gx_create_rgba_texture(int width, int height, const uint8_t* pixels);
void pc_gx_delete_gl_texture(uint32_t texture);

// GL wrap mode of a console one.
int pc_tex_gl_wrap(uint32_t wrap);

struct PcTexLoadStats {
    uint64_t loads = 0;
    uint64_t decodes = 0; // decodes done by the load, this frame
    double decode_ms = 0.0;
    uint64_t kept_through_reupload = 0;
    uint32_t never_uploaded_warnings = 0;
    uint64_t direct_uploads = 0; // decodes that reached glTexImage2D (tests)
};
PcTexLoadStats& pc_tex_load_stats();

// Back to program start (tests).
void pc_tex_reset_upload();
