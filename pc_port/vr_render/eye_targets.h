// The GL objects one headset frame is drawn into: the two-layer world
// arrays, the world framebuffer, and per eye the world layer, the submitted
// eye image and its compose framebuffer (the eye image with the eye's world
// depth). Made on first use, rebuilt when the eye size changes.
#pragma once

#include <cstdint>

#include <SDL_opengl.h>

struct EyeTargets {
    int32_t width = 0;
    int32_t height = 0;
    bool multiview = false;
    GLuint colourArray = 0;
    GLuint depthArray = 0;
    GLuint worldFramebuffer = 0;
    GLuint eyeLayerFramebuffer[2] = {};
    GLuint eyeTexture[2] = {};
    GLuint composeFramebuffer[2] = {};
};

const EyeTargets& bw_render_targets();
// The eye size the settings rule makes of the runtime's recommendation.
void bw_render_wanted_eye_size(int32_t* width, int32_t* height);
bool bw_render_ensure_eye_targets();
// A new RGBA8 texture of that size without data, linear filters, clamped,
// left bound to GL_TEXTURE_2D: an eye image, or a copy of one.
void bw_render_make_image_texture(GLuint& name, int32_t w, int32_t h);
// Deletes every eye-target object that exists and zeroes the record.
void bw_render_delete_eye_targets();
