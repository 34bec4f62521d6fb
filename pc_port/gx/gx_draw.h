// The draw preparation: makes GL ready to draw one primitive under the
// current state (program, every uniform, the textures the stages read). It
// draws nothing; the vertices go into the batch afterwards.
#pragma once

#include <cstdint>

// `timing`: the caller times the preparation; `start_ms` its timestamp.
void pc_gx_draw(bool timing, double start_ms);

// Which single-stage set-up may skip the stage loop: 1 texture alone, 2
// rasterised colour alone, 3 both multiplied, 0 none.
int pc_gx_fast_path_code();

// The transform, lighting, texture-coordinate and fog uniforms. The
// transform and normal matrices change draw by draw; the lighting and
// texture-coordinate ones follow the settings and the inputs below.
void pc_gx_upload_transform_uniforms();
void pc_gx_upload_normal_matrix();
void pc_gx_upload_lighting_and_texgen_uniforms();
// Fills the lighting and texture-coordinate part of `inputs`; false when
// those uniforms depend on more than the settings and the inputs (the
// sampled debug lines), so the draw must upload.
struct PcGxSettingsInputs;
bool pc_gx_lighting_and_texgen_inputs(PcGxSettingsInputs* inputs);

// The generation mode the vertex shader runs for a generator (`baked`: the
// display-list path baked its coordinate into the vertices).
struct GXTexGen;
int pc_gx_texgen_mode(const GXTexGen& generator, bool baked);

// The matrix palette's size, set by the display-list path (21 at start), and
// how often the palette went to GL.
void pc_gx_set_palette_size(int size);
int pc_gx_palette_size();
uint64_t pc_gx_palette_uploads();

// Back to program start (tests).
void pc_gx_reset_draw();
void pc_gx_reset_transform_uniforms();
