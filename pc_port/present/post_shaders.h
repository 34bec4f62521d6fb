// The GLSL 3.30 sources of the post passes: one full-screen vertex shader,
// one depth function, the fixed fragment shaders and the composite, which is
// generated from the post settings so it holds only the enabled passes.
// Sources are built as text at run time (the composite and the occlusion
// kernel have generated parts).
#pragma once

#include <string>

struct PcGxPostSettings;

// Three vertices from the vertex number, no attributes: (0,0), (2,0), (0,2)
// in texture space, one triangle covering the viewport.
const char* pc_gx_post_fullscreen_vs_source();
// viewDepth(uv): the scene depth as a view distance (near at raw 0, far at
// raw 0.5 and for the background above it). Reads uDepth and uProjInfo,
// which the including source declares.
const char* pc_gx_post_view_depth_source();

std::string pc_gx_post_ssao_source();
std::string pc_gx_post_ao_blur_source();
std::string pc_gx_post_bright_pass_source();
std::string pc_gx_post_blur_source();
std::string pc_gx_post_dof_coverage_source();
std::string pc_gx_post_dof_blur_source();
std::string pc_gx_post_composite_source(const PcGxPostSettings& settings);

// The shadow step's own sources (the mask runs under the full-screen vertex
// shader).
const char* pc_gx_shadow_depth_vs_source();
const char* pc_gx_shadow_depth_fs_source();
std::string pc_gx_shadow_mask_fs_source();
