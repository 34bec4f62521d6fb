// The shape drawers at the end of the particle draw steps: quads placed by a
// matrix built per particle, points, lines and stripes sent as immediate
// vertices; and the test switch that hides resources in the world's draws.
#pragma once

#include <cstdint>

#include "QSystem/QParticle/QPAEmitter.h"

// The vertex format of the shapes' immediate vertices (float position and
// texture coordinate).
inline constexpr std::uint32_t qpaShapeFormat = 1;

enum QPAShapeKind : std::uint32_t {
    kQpaPoint,
    kQpaLine,
    kQpaBillboard,
    kQpaDirection,
    kQpaDirectionCross,
    kQpaStripe,
    kQpaStripeCross,
    kQpaRotation,
    kQpaRotationCross,
    kQpaDirectionalBillboard,
    kQpaYBillboard,
};

inline bool qpaIsStripe(std::uint32_t shape) { return shape == kQpaStripe || shape == kQpaStripeCross; }

// The work record's particle size of a shape: points 1.02 times the size,
// lines 1.02 times along and 0.4 times across.
void qpaSetShapeSizes(QPAWorkRecord* work, float sizeX, float sizeY, std::uint32_t shape);
// Direction, rotation, plane, quad and projection kinds from a shape block's
// flags, and whether the turning variants are used.
void qpaSetShapeKinds(QPAWorkRecord* work, std::uint32_t flags, bool turning);
void qpaDrawShape(QPAWorkRecord* work, std::uint32_t shape, QPABaseParticle* particle);
// The strip over the whole list being drawn; the cross adds a second one.
void qpaDrawStripe(QPAWorkRecord* work, bool cross);
// Where a texture animation matrix puts its translation: in the fourth
// column for texture coordinates, in the third for projected positions,
// where the projection's depth scales it.
enum class QpaTexTranslation { kFourthColumn, kThirdColumn };
// The texture coordinate animation of a "BSP1" (it must have one) at time
// t: scale, rotation and translation about the centre of the (tiled)
// texture.
void qpaTextureAnimationMatrix(const QPABaseShapeBlock& bsp, float t, QpaTexTranslation at, pc_mtx34 out);
// The quad vertex table: 27 quads of 4 vertices.
const std::int8_t (*qpaQuadTable())[4][3];

// Whether the world's draws skip this user index (`BRIMWATER_TEST_HIDE_PTCL`).
bool qpaHiddenResource(std::uint16_t userIndex);
// The list parsed from a text as the switch gives it; tests only.
void qpaSetHiddenResourcesForTest(const char* text);
