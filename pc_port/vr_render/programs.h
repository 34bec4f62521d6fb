// The compositor's own GLSL programs, their uniforms and shared vertex
// objects, the reprojection program of the steady view, the tileable noise
// texture and the player-shadow switch. Main thread, context current.
#pragma once

#include <cstdint>
#include <vector>

#include <SDL_opengl.h>

enum VrProgram : int {
    kTexturedQuad = 0, // 1: a texture with opacity and alpha
    kSky,              // 2: the sky behind the world
    kVisor,            // 3: the helmet visor
    kShadowCompose,    // 4: the player's shadow over the world
    kTexturedLit,      // 5: the controller models
    kVertexColour,     // 6: the gloves
    kColour,           // 7: lines and marks, premultiplied vertex colour
    kProgramCount
};

// Uniform locations in the order each program looks them up; -1 absent.
struct VrProgramUniforms {
    static constexpr int kMax = 14;
    GLint loc[kMax];
};

struct CompositorPrograms {
    GLuint program[kProgramCount] = {};
    VrProgramUniforms uniforms[kProgramCount] = {};
    GLuint gloveVertexArray = 0, gloveVertexBuffer = 0, gloveIndexBuffer[2] = {};
    GLuint overlayVertexArray = 0, overlayVertexBuffer = 0;
};

struct ReprojectionProgram {
    GLuint program = 0;
    // uOutTan, uToEye0, uToEye1, uEyeTan0, uEyeTan1, uEye0, uEye1
    GLint loc[7] = {-1, -1, -1, -1, -1, -1, -1};
    bool tried = false;
};

// The uniform names of a compositor program, in lookup order.
const std::vector<const char*>& bw_render_program_uniform_names(VrProgram which);

GLuint bw_render_compile_shader(GLenum type, const char* source);
// The linked program, or 0 when a stage did not compile or the link failed
// (the failed object is deleted, so that the passes that need it skip).
GLuint bw_render_link_compositor_program(const char* vertexSource, const char* fragmentSource);
// True once the textured quad and colour programs both linked.
bool bw_render_build_compositor_programs();
bool bw_render_build_reprojection_program();
const CompositorPrograms& bw_render_programs();
const ReprojectionProgram& bw_render_reprojection();

// The noise texture's 256 x 256 RGBA bytes (rows from y = 0), four octaves of
// tileable gradient noise, one per channel.
std::vector<uint8_t> bw_render_noise_pixels();
GLuint bw_render_make_noise_texture();

// The fragment source a compositor program is built from (the multiview sky
// shares the sky's).
const char* bw_render_program_fragment_source(VrProgram which);

bool bw_render_player_shadow_off();

// Tests: replace one program's fragment source before the build (-1 clears;
// kProgramCount is the reprojection program).
void bw_render_programs_override_fragment(int which, const char* source);
// Forgets the programs (names only: the context may be gone); tests only.
void bw_render_programs_reset_for_tests();
