// The post settings on their own: which passes a set of settings turns on,
// whether two sets differ, and the settings the menu's quality levels stand
// for. No GL and no state.
#include "pc_port/present/post.h"

#include "pc_port/bramlow_stubs/env_switch.h"

// ---- Predicates ----

bool pc_gx_post_bloom_on(const PcGxPostSettings& s) { return s.bloom && s.bloomIntensity > 0.0f; }
// Zero intensity darkens nothing and a zero radius collapses the taps onto one pixel, so either
// keeps the pass off.
bool pc_gx_post_ssao_on(const PcGxPostSettings& s) { return s.ssao && s.aoIntensity > 0.0f && s.aoRadius > 0.0f; }
bool pc_gx_post_dof_on(const PcGxPostSettings& s) { return s.dof && s.dofStrength > 0.0f && s.dofPasses > 0; }
bool pc_gx_post_shadows_on(const PcGxPostSettings& s) { return s.shadows && s.shadowStrength > 0.0f; }
// Gamma 1, brightness 0 and saturation 1 leave colours as they are, so the switch alone does not
// count as a pass here. pc_gx_post_composite_source does go by the switch alone.
bool pc_gx_post_grading_effective(const PcGxPostSettings& s) {
    return s.grading && (s.gamma != 1.0f || s.brightness != 0.0f || s.saturation != 1.0f);
}
bool pc_gx_post_any_pass(const PcGxPostSettings& s) {
    return s.antialias || pc_gx_post_shadows_on(s) || pc_gx_post_ssao_on(s) || pc_gx_post_dof_on(s) ||
           pc_gx_post_bloom_on(s) || pc_gx_post_grading_effective(s);
}
// A new pass that reads depth must be added here, since the composite declares its depth sampler
// by this answer.
bool pc_gx_post_needs_depth(const PcGxPostSettings& s) {
    return pc_gx_post_ssao_on(s) || pc_gx_post_dof_on(s) || pc_gx_post_shadows_on(s);
}

// A field added to the record must be added here too, or a change to it goes unnoticed. A NaN in a
// float makes a record differ even from itself.
bool pc_gx_post_settings_equal(const PcGxPostSettings& a, const PcGxPostSettings& b) {
    return a.antialias == b.antialias && a.ssao == b.ssao && a.aoDebugView == b.aoDebugView &&
           a.aoRadius == b.aoRadius && a.aoIntensity == b.aoIntensity && a.bloom == b.bloom &&
           a.bloomThreshold == b.bloomThreshold && a.bloomIntensity == b.bloomIntensity && a.dof == b.dof &&
           a.dofStrength == b.dofStrength && a.dofSharp == b.dofSharp && a.dofFalloff == b.dofFalloff &&
           a.dofPasses == b.dofPasses && a.shadows == b.shadows && a.shadowStrength == b.shadowStrength &&
           a.shadowMapSize == b.shadowMapSize && a.shadowDistance == b.shadowDistance && a.grading == b.grading &&
           a.gamma == b.gamma && a.brightness == b.brightness && a.saturation == b.saturation;
}

// ---- Level presets ----

namespace {

struct LevelRow {
    float aoRadius, aoIntensity, bloomThreshold, bloomIntensity, dofStrength, dofSharp, dofFalloff;
    int32_t dofPasses;
    float shadowStrength;
};
// Filled by position, so the columns must stay in LevelRow's order. Row 0 is the off row, with
// zero strengths. From row 1 to row 3 the strengths rise while the bloom threshold, dofSharp and
// dofFalloff fall.
constexpr LevelRow kLevels[4] = {{40, 0, 0.75f, 0, 0, 0.3f, 1.0f, 1, 0},
                                 {28, 0.5f, 0.8f, 0.35f, 0.55f, 0.34f, 1.1f, 1, 0.25f},
                                 {40, 0.8f, 0.72f, 0.6f, 0.75f, 0.28f, 0.8f, 2, 0.38f},
                                 {55, 1.2f, 0.62f, 1.0f, 0.92f, 0.22f, 0.55f, 3, 0.5f}};

const PcEnvSwitch kAoDebug("ZIBBET_AO_DEBUG", PcEnvRule::Present);

// Uses the same range test as level_on, so switch and values agree: 3 reads the last row, 4 and -1
// read row 0.
const LevelRow& level_row(int32_t level) { return kLevels[level >= 1 && level <= 3 ? level : 0]; }
uint8_t level_on(int32_t level) { return level >= 1 && level <= 3 ? 1 : 0; }

} // namespace

// Each effect picks its row by its own level: ssao 3 with bloom 1 gives aoRadius 55 beside
// bloomThreshold 0.8.
PcGxPostSettings pc_gx_post_settings_for_levels(const PcGxPostLevels& l) {
    PcGxPostSettings s;
    s.antialias = l.antialiasing != 0;
    s.aoDebugView = kAoDebug.on();
    s.grading = l.colourGrading != 0;
    s.gamma = l.gamma;
    s.brightness = l.brightness;
    s.saturation = l.saturation;
    s.shadowMapSize = 2048;
    s.shadowDistance = 1400.0f;
    s.ssao = level_on(l.ssao);
    s.aoRadius = level_row(l.ssao).aoRadius;
    s.aoIntensity = level_row(l.ssao).aoIntensity;
    s.bloom = level_on(l.bloom);
    s.bloomThreshold = level_row(l.bloom).bloomThreshold;
    s.bloomIntensity = level_row(l.bloom).bloomIntensity;
    const LevelRow& d = level_row(l.dof);
    s.dof = level_on(l.dof);
    s.dofStrength = d.dofStrength;
    s.dofSharp = d.dofSharp;
    s.dofFalloff = d.dofFalloff;
    s.dofPasses = d.dofPasses;
    s.shadows = level_on(l.shadows);
    s.shadowStrength = level_row(l.shadows).shadowStrength;
    return s;
}
