// The effect archives of the sample disc and of the tests: one resource for
// every emitter id of the list below, each a billboard in its own flat
// colour, so that a screenshot tells which effect it shows.
#pragma once

#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "tests/support/anm_file_writer.h"
#include "tests/support/effect_id_list.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/qpc_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc.h"
#include "tests/support/yaz_writer.h"

namespace zbtest::effects {

inline constexpr const char* kGamePath = "user/Quillory/effect/game.qpc";
inline constexpr const char* kScreenPath = "user/Quillory/effect/eff2d_game2d.qpc";
inline constexpr const char* kWorldMapPath = "user/Quillory/effect/eff2d_world_map.qpc";
inline constexpr const char* kModelEffectsPath = "user/Tervane/effect/modeleffect.szs";

// The emitter ids the game's effects start, with the flags their resources
// carry for the world's manager (group, tint, culling) and their colour.
struct EffectId {
    uint16_t id;
    uint32_t flags;
    uint8_t r, g, b;
};

// The effects that the end-to-end runs look for, in colours of their own:
// the pluck's puff, the enemy's death burst, the whistle ring's dots and the
// ship's spot.
inline constexpr EffectId kPluckPuff[2] = {{326, 0, 255, 96, 0}, {327, 0, 255, 96, 0}};
inline constexpr EffectId kEnemyDeadBurst = {82, 0, 0, 96, 255};
inline constexpr EffectId kWhistleRing[3] = {{25, 0, 128, 255, 0}, {26, 0, 128, 255, 0}, {27, 0, 128, 255, 0}};
// The spot the ship shines while the captain is in its reach.
inline constexpr EffectId kShipSpotActivity[2] = {{458, 0, 150, 255, 255}, {459, 0, 150, 255, 255}};
// The active light column an Onion shines while the captain is in its reach
// (two ids each for the blue, red and yellow Onion), in a colour of each
// Onion's own.
inline constexpr EffectId kActiveLightColumns[3][2] = {{{248, 0, 0, 0, 200}, {249, 0, 0, 0, 200}},
                                                       {{250, 0, 255, 40, 160}, {251, 0, 255, 40, 160}},
                                                       {{252, 0, 200, 255, 120}, {253, 0, 200, 255, 120}}};

// The glow every Onion keeps over itself (one id by its type: blue, red,
// yellow), and the snow the first area keeps over its course, in colours of
// their own.
inline constexpr EffectId kOnionGlows[3] = {{261, 0, 70, 130, 30}, {262, 0, 230, 60, 20}, {263, 0, 150, 40, 110}};
inline constexpr EffectId kTutorialSnow = {626, 0, 240, 240, 255};

// The sample frog's drops as it lands on the ground, in a colour of their
// own.
inline constexpr EffectId kFrogLanddrop[2] = {{96, 0, 255, 255, 60}, {97, 0, 255, 255, 60}};

// The fire tank's breath (its three jets and its glow, and the blaze its
// ended particles burst into), in one colour of its own; its emitters stay
// alive while the beast breathes (no last frame).
inline constexpr EffectId kTankFire[5] = {{432, 0, 90, 255, 255},
                                          {433, 0, 90, 255, 255},
                                          {434, 0, 90, 255, 255},
                                          {435, 0, 90, 255, 255},
                                          {436, 0, 90, 255, 255}};

// The smoke the BlackMan's tyre trails (two emitters of one id) while it
// rolls out of water, in a colour of its own; it emits while the tyre rolls.
inline constexpr EffectId kTyreSmoke = {672, 0, 200, 255, 0};

// The work items' effects that the end-to-end runs look for, each in a
// colour of its own: a plain down floor's puffs as it wobbles and sinks
// (dry and in water), a barrel's burst, and a geyser's spout, which emits
// for as long as the geyser keeps it.
inline constexpr EffectId kDownFloorPuffs[4] = {
    {55, 0, 10, 255, 140}, {56, 0, 10, 255, 140}, {57, 0, 10, 255, 140}, {58, 0, 10, 255, 140}};
inline constexpr EffectId kBarrelBurst[3] = {{5, 0, 255, 40, 255}, {6, 0, 255, 40, 255}, {7, 0, 255, 40, 255}};
// The MiniHoudai's volley: the shot at its mouth (three emitters) and the
// trail following each shell in flight, in colours of their own.
inline constexpr EffectId kMiniHoudaiShot[3] = {{570, 0, 255, 0, 160}, {571, 0, 255, 0, 160}, {572, 0, 255, 0, 160}};
inline constexpr EffectId kMiniHoudaiShell = {569, 0, 250, 220, 170};
inline constexpr EffectId kGeyserSpout[3] = {{127, 0, 180, 255, 255}, {128, 0, 180, 255, 255}, {129, 0, 180, 255, 255}};

// The screens' puff of smoke where something changes at once (a completed
// category of the encyclopedia, a picture swapped), in a grey of its own.
inline constexpr EffectId kChangeSmoke = {7, 0, 200, 200, 210};

// The challenge select's glow on the chosen panel while the squad drops in
// and its burst when the leap is over.
inline constexpr EffectId kChallengeDiveGlow = {13, 0, 255, 220, 120};
inline constexpr EffectId kChallengeDiveEnd = {14, 0, 255, 150, 40};

// The ready / go banner's burst over "go": a battle's three, a
// challenge's two.
inline constexpr EffectId kGoBurst[] = {
    {60, 0, 255, 240, 60}, {61, 0, 255, 180, 40}, {62, 0, 255, 255, 200}, {63, 0, 120, 255, 120}, {64, 0, 60, 200, 255},
};

// The appraisal's sparkle behind a treasure with a description: five ids
// from 29, one colour.
inline constexpr uint16_t kAppraisalSparkleFirst = 29;
inline constexpr int kAppraisalSparkles = 5;
inline constexpr uint8_t kAppraisalSparkle[3] = {255, 200, 255};

// The world map's own effects (the ids of its archive), each in a colour
// of its own: the rocket's puffs, trail and glow, the flare, the two
// shooting stars, the new-area burst, the onions' sparkle, the counters'
// sparkle and the change smoke. The kept ones emit while the map keeps them.
inline constexpr EffectId kWorldMapEffects[] = {{40, 0, 255, 150, 40},  {41, 0, 255, 110, 20},  {42, 0, 255, 230, 150},
                                                {43, 0, 120, 255, 240}, {44, 0, 250, 250, 120}, {45, 0, 250, 220, 60},
                                                {46, 0, 90, 255, 90},   {47, 0, 90, 255, 90},   {48, 0, 255, 130, 255},
                                                {49, 0, 255, 255, 200}, {50, 0, 170, 170, 170}};
inline constexpr uint16_t kWorldMapKept[] = {41, 42, 43, 44, 48, 49};
inline constexpr EffectId kWorldMapFlare = kWorldMapEffects[3];
inline constexpr EffectId kWorldMapCountSparkle = kWorldMapEffects[9];

// The creatures' other effect ids; each gets a flat colour made from its id.
inline constexpr uint16_t kCreatureIds[] = {
    362, 363, 365, 361, 364, 641, 347, 375, 368, 369, 338, 380, 381, 353, 354, 366, 376, 340, 341, 343, 339,
    342, 357, 358, 359, 360, 334, 335, 348, 349, 378, 379, 345, 346, 336, 355, 377, 344, 337, 126, 658, 659,
    370, 371, 372, 373, 374, 367, 330, 331, 332, 333, 356, 118, 119, 122, 123, 16,  431, 629, 630, 484, 657,
    688, 687, 74,  75,  76,  77,  78,  79,  80,  81,  89,  90,  87,  88,  558, 559, 428, 430, 427, 429, 83,
    84,  85,  86,  105, 103, 104, 106, 291, 294, 222, 225, 292, 293, 223, 224, 289, 290, 69,  67,  690, 68};

inline EffectId creatureColour(uint16_t id) {
    return {id, 0, uint8_t(40 + (id * 37) % 200), uint8_t(30 + (id * 59) % 180), uint8_t(60 + (id * 83) % 190)};
}

// The one list: the fights' sparks, the courses' ambient effects, the
// sprouts' glows, the work items' effects and the creatures' effects.
inline const std::vector<EffectId>& gameIds() {
    static const std::vector<EffectId> ids = [] {
        std::vector<EffectId> all = {
            {328, 0, 255, 0, 255},   // the Zibbi's damage spark: magenta
            {329, 0, 255, 128, 0},   // the doped attack's spark
            {621, 0, 0, 255, 255},   // the captain's punch
            {91, 0, 255, 160, 200},  // blossom
            {636, 0, 200, 80, 0},    // autumn leaves
            {350, 0, 255, 255, 128}, // the growth glow
            {351, 0, 255, 255, 160}, {352, 0, 255, 255, 192}, {485, 0, 100, 200, 60}, // the weed pull
        };
        all.push_back(kTutorialSnow);
        all.insert(all.end(), std::begin(kOnionGlows), std::end(kOnionGlows));
        all.insert(all.end(), std::begin(kFrogLanddrop), std::end(kFrogLanddrop));
        all.insert(all.end(), std::begin(kPluckPuff), std::end(kPluckPuff));
        all.push_back(kEnemyDeadBurst);
        all.insert(all.end(), std::begin(kWhistleRing), std::end(kWhistleRing));
        all.insert(all.end(), std::begin(kShipSpotActivity), std::end(kShipSpotActivity));
        all.insert(all.end(), std::begin(kTankFire), std::end(kTankFire));
        all.push_back(kTyreSmoke);
        all.insert(all.end(), std::begin(kDownFloorPuffs), std::end(kDownFloorPuffs));
        all.insert(all.end(), std::begin(kBarrelBurst), std::end(kBarrelBurst));
        all.insert(all.end(), std::begin(kGeyserSpout), std::end(kGeyserSpout));
        all.insert(all.end(), std::begin(kMiniHoudaiShot), std::end(kMiniHoudaiShot));
        all.push_back(kMiniHoudaiShell);
        for (const auto& onion : kActiveLightColumns) all.insert(all.end(), std::begin(onion), std::end(onion));
        for (uint16_t id : kCreatureIds) all.push_back(creatureColour(id));
        return all;
    }();
    return ids;
}

inline const std::vector<EffectId>& screenIds() {
    // The cursor sparkles (0, 1), the battle's spray set (34, 35), the
    // appraisal's sparkle (29-33), the screens' change smoke (7), the
    // challenge select's dive glow and end (13, 14) and the ready / go
    // banner's burst (60-64).
    static const std::vector<EffectId> ids = [] {
        std::vector<EffectId> all = {{0, 0, 255, 255, 255}, {1, 0, 255, 255, 0}, {34, 0, 255, 120, 80},
                                     {35, 0, 255, 60, 60},  kChangeSmoke,        kChallengeDiveGlow,
                                     kChallengeDiveEnd};
        all.insert(all.end(), std::begin(kGoBurst), std::end(kGoBurst));
        for (uint16_t id = kAppraisalSparkleFirst; id < kAppraisalSparkleFirst + kAppraisalSparkles; ++id)
            all.push_back({id, 0, kAppraisalSparkle[0], kAppraisalSparkle[1], kAppraisalSparkle[2]});
        return all;
    }();
    return ids;
}

// A billboard resource of rate 1 and lifetime 10 over 5 frames, base size
// 0.2 (a quad of 10 units: a spark, not a curtain over the creature), in a flat
// colour that the colour preset 5 (the register's colour only) shows as it
// is, over everything; its texture table of two entries names the archive's one texture
// (and keeps the texture entries 4-byte aligned).
inline qpc::Resource flatBillboard(const EffectId& e) {
    qpc::Block bem = qpc::emitter();
    bem.u32(0x0C, e.flags).f32(qpc::kRate, 1.0f).s16(qpc::kLifetime, 10).s16(qpc::kMaxFrame, 5);
    qpc::Resource r = qpc::resource(e.id, std::move(bem), {qpc::textureTable({0, 0})});
    r.blocks[1].u32(0x08, 2u | (5u << 15) | (1u << 18)).rgba(0x26, e.r, e.g, e.b, 255).rgba(0x2A, e.r, e.g, e.b, 255);
    // Both alpha comparisons "always" (an archive's zero would be "never"
    // and let no pixel through); no blending, no depth test.
    r.blocks[1].u8(0x1A, 0xE7).f32(0x10, 0.2f).f32(0x14, 0.2f);
    return r;
}

// Those that emit for as long as their effect keeps them: the breath, the
// Onions' glows, the geyser's spout, the snow, the tyre's smoke and the screens' cursor sparkle of the screens
// that run at 60 frames a second (the save window's answer, the world
// map's questions), which stands at the chosen answer for as long as a
// question shows. The 30-frame screens' cursor (0) lasts its five frames,
// clear of the figures it would stand on.
inline constexpr uint16_t kKeptCursorSparkle = 1;
inline bool emitsWhileKept(uint16_t id) {
    if (id == kKeptCursorSparkle) return true;
    for (const EffectId& e : kTankFire)
        if (e.id == id) return true;
    for (const EffectId& e : kOnionGlows)
        if (e.id == id) return true;
    for (const EffectId& e : kGeyserSpout)
        if (e.id == id) return true;
    for (uint16_t kept : kWorldMapKept)
        if (kept == id) return true;
    return id == kTutorialSnow.id || id == kTyreSmoke.id;
}

// The world map's archive stands in for the screens' one while the map is
// shown: the screens' effects (its questions' cursor) and its own.
inline const std::vector<EffectId>& worldMapIds() {
    static const std::vector<EffectId> ids = [] {
        std::vector<EffectId> all = screenIds();
        all.insert(all.end(), std::begin(kWorldMapEffects), std::end(kWorldMapEffects));
        return all;
    }();
    return ids;
}

inline std::vector<uint8_t> archive(const std::vector<EffectId>& ids) {
    std::vector<qpc::Resource> resources;
    for (const EffectId& e : ids) {
        resources.push_back(flatBillboard(e));
        if (emitsWhileKept(e.id)) resources.back().blocks[0].s16(qpc::kMaxFrame, 0);
    }
    return qpc::write(resources, {qpc::Texture{"flat"}});
}

// The tests' archive: a billboard for every id of the effect list, each in
// a colour made from its id (no group, tint or culling flags).
inline std::vector<uint8_t> testArchive() {
    std::vector<EffectId> ids;
    for (uint16_t id : allEffectIds())
        ids.push_back({id, 0, uint8_t(id * 37u), uint8_t(id * 91u), uint8_t(id * 53u | 1u)});
    return archive(ids);
}

// The model effects' archive: the Onion spot's model (one triangle), its
// scrolling texture and its three colours.
inline std::vector<uint8_t> modelEffects() {
    RarcWriter arc("modeleffect");
    arc.root().file("onyonspot.bmd", buildModelFile(oneTriangleModel()).bytes);
    arc.root().file("onyonspot.btk", loopingTexMtxAnimation());
    for (const char* name : {"onyonspot_blue.brk", "onyonspot_red.brk", "onyonspot_yellow.brk"})
        arc.root().file(name, tevColourAnimation(20));
    return yaz0_compress(arc.build());
}

inline std::vector<std::pair<const char*, std::vector<uint8_t>>> discFiles() {
    return {
        {kGamePath, archive(gameIds())},
        {kScreenPath, archive(screenIds())},
        {kWorldMapPath, archive(worldMapIds())},
        {kModelEffectsPath, modelEffects()},
    };
}

// A bare archive of one plain emitter (rate 1, lifetime 20) for each id: a
// screen test that only asks whether its effects' emitters were made.
inline std::vector<uint8_t> plainEmitters(const std::vector<uint16_t>& ids) {
    std::vector<qpc::Resource> resources;
    for (uint16_t id : ids) {
        qpc::Block emitter = qpc::emitter();
        emitter.f32(qpc::kRate, 1.0f).s16(qpc::kLifetime, 20);
        resources.push_back(qpc::resource(id, std::move(emitter)));
    }
    return qpc::write(resources);
}

} // namespace zbtest::effects
