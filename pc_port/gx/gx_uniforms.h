// The one attribute layout and the one naming of uniforms every program of the
// translator shares; uniform writes through a cache that skips values already
// in the bound program; and the state key that tells the batching whether two
// consecutive primitives draw alike.
#pragma once

#include <cstddef>
#include <cstdint>

// Slots of the uniform-location table, in table order.
enum PcGxUniformSlot : int {
    kUProjMtx = 0,
    kUEyeProj = 1,
    kUVrNearFade = 2,
    kUVrEffectFade = 3,
    kUVrScreenTc = 4,
    kUVrDetail = 5,
    kUVrViewToWorld = 6,
    kUVrDetailTex = 7,
    kUVrClip = 8,
    kUVrClipTop = 9,
    kUPosMtx = 10,
    kUUsePalette = 11,
    kUPosPalette = 12,
    kUNrmPalette = 13,
    kUMaterialColor = 14,
    kUUseMaterialRgb = 15,
    kUUseMaterialAlpha = 16,
    kUAlphaComp0 = 17,
    kUAlphaComp1 = 18,
    kUAlphaOp = 19,
    kUAlphaRef0 = 20,
    kUAlphaRef1 = 21,
    kUOutTint = 22,
    kUDstAlpha = 23,
    kUPerPixel = 24,
    kUNumStages = 25,
    kUFastPath = 26,
    kUTevPrev = 27,
    kUTevReg0 = 28,  // .. kUTevReg2 = 30
    kUKonst0 = 31,   // .. kUKonst3 = 34
    kUTevKonst = 35, // 16
    kUIndMtx = 51,
    kUIndScale = 52,
    kUTevCSel = 53,       // 16
    kUTevASel = 69,       // 16
    kUTevCOps = 85,       // 16
    kUTevAOps = 101,      // 16
    kUTevTexInfo = 117,   // 16
    kUTevSwapTable = 133, // 4
    kUTevSwapSel = 137,   // 16
    kUTex = 153,          // 8
    kUNrmMtx = 161,
    kUNumLights = 162,
    kULightPos = 163,   // 4
    kULightColor = 167, // 4
    kULightK = 171,     // 4
    kULightDir = 175,   // 4
    kULightA = 179,     // 4
    kULightDir1 = 183,  // 4
    kULightA1 = 187,    // 4
    kUAmbColor = 191,
    kUChan0En = 192,
    kUChan1En = 193,
    kUChan0AttnFn = 194,
    kUChan1AttnFn = 195,
    kUNumLights1 = 196,
    kULightPos1 = 197,   // 4
    kULightColor1 = 201, // 4
    kULightK1 = 205,     // 4
    kUAmbColor1 = 209,
    kUMaterialColor1 = 210,
    kUUseMaterialRgb1 = 211,
    kUSpecHalf1 = 212,
    kUSpecAttn1 = 213,
    kUNumLightsA = 214,
    kUChanA0En = 215,
    kUChanA0AttnFn = 216,
    kUAmbAlpha0 = 217,
    kULightPosA = 218, // 4
    kULightAlphaA = 222,
    kULightKA = 223,   // 4
    kULightDirA = 227, // 4
    kULightAA = 231,   // 4
    kUFogParams = 235,
    kUFogColour = 236,
    kUTevChan = 237, // 16
    kUTcMode = 253,  // 8
    kUTcMtx = 261,   // 8
    kUTcProj = 269,
    kUTcPost = 270,
    kUTcPostOn = 271,
    kUTcNorm = 272,
    kUTc2x4 = 273,
    kUTexPalette = 274,
    kUniformSlotCount = 275,
};

// A program's uniform locations, -1 where the program lacks the uniform.
struct UniformLocations {
    int32_t loc[kUniformSlotCount];
};

// The GLSL name looked up for a slot.
const char* pc_gx_uniform_name(int slot);

// The bound program's locations (the draw copies a program's table in when it
// binds it).
extern UniformLocations g_gx_current_locations;

// Binds the attribute locations of the batch vertex; before linking.
void pc_gx_bind_attrib_locations(uint32_t program);
// Fills `table`, binds the program and points the samplers at units 0..7.
void pc_gx_fetch_uniform_locations(uint32_t program, UniformLocations* table);

// Cached writes to the bound program: no GL call when the location already
// holds the value under the current uniform generation (in the selected
// program's table, or the shared one after a bump); -1 does nothing.
void pc_gx_uniform1i(int32_t location, int32_t value);
void pc_gx_uniform1f(int32_t location, float value);
void pc_gx_uniform4f(int32_t location, float x, float y, float z, float w);
void pc_gx_uniform4i(int32_t location, int32_t x, int32_t y, int32_t z, int32_t w);
void pc_gx_uniform_mat4(int32_t location, const float m[16]);
// Same rule for the three kinds only the draw writes.
void pc_gx_uniform2i(int32_t location, int32_t x, int32_t y);
void pc_gx_uniform3f(int32_t location, float x, float y, float z);
void pc_gx_uniform_mat3(int32_t location, const float m[9]);
// A vec4 array of `count` elements (the array's first location), the same
// rule for arrays of up to 30 elements; longer ones always reach GL.
void pc_gx_uniform4fv(int32_t location, int count, const float* values);

// With ZIBBET_GL_CHECK: reports a GL error the last write raised, naming the
// uniform that really holds the location. `kind` is "1i", "1f", "4f", ...
void pc_gx_check_uniform_write(int32_t location, const char* kind);
// After the translator binds `program`: the cached writes that follow go to
// that program's own table (made or taken over when it has none), until the
// next bump of the uniform generation.
void pc_gx_select_program_uniforms(uint32_t program);
// The program the check names.
void pc_gx_set_checked_program(uint32_t program);
uint32_t pc_gx_uniform_rejections();

// Whether ZIBBET_NO_UNIFORM_CACHE sends every write straight to GL.
bool pc_gx_uniform_cache_off();

// The 64-bit key of the state a batch draws with.
uint64_t pc_gx_state_key();

// What a draw's settings uniforms (pixel, stage, lighting, fog and
// texture-coordinate ones) are made of beyond the state record's settings
// bytes: the same settings with equal inputs give the same values.
struct PcGxSettingsInputs {
    int32_t stages = 0;    // the stage count the shader runs
    int32_t fast_path = 0; // the fast-path code it takes
    uint32_t baked_texcoords = 0;
    bool dst_alpha_enabled = false;
    float dst_alpha_value = 0.0f;
    uint32_t texgen_matrix_changes[8] = {}; // of each generator's texture matrix
    uint32_t post_mtx_changes = 0;
    uint32_t tex_palette_changes = 0;
};

// The settings bytes the last state key read, as a number that names them
// (a different number each time they were read anew), while no setter has
// touched the state since; 0 when unknown.
uint64_t pc_gx_settings_serial();
// Whether the bound program's own table holds the settings uniforms of
// `serial` and `inputs`: its last draw uploaded them under the current
// generation and table owner. Never with the cache off or the shared table.
bool pc_gx_program_holds_settings(uint64_t serial, const PcGxSettingsInputs& inputs);
// After a draw uploaded its settings uniforms: the bound program's table
// holds those of `serial` and `inputs` (nothing is kept for serial 0).
void pc_gx_note_program_settings(uint64_t serial, const PcGxSettingsInputs& inputs);

// The key's mixing steps, for the other hashes of the translator.
uint64_t pc_gx_hash_value(uint64_t h, uint64_t value);
uint64_t pc_gx_hash_block(uint64_t h, const void* data, size_t size);

// Back to program start (tests).
void pc_gx_reset_uniforms();
