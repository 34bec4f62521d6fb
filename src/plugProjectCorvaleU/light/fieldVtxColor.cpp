/*
 * Fades circles of a model's vertex colours in and out through their alpha bytes. The constructor
 * walks the shapes' display lists to pair positions with colour entries, and keeps the pairs whose
 * alpha is not zero. addInfo then links the kept vertices inside a circle to it. calc steps the
 * circles' levels and moves the alphas of a vertex buffer toward the result, while applyNow writes
 * the end state into the model's own colours. Links point into the vertex table, so the table must
 * not move once a circle exists.
 */
#include <cmath>
#include <cstdlib>

#include "Game/FieldVtxColorMgr.h"
#include "QSystem/Q3D/GDGeometry.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "pc_port/bramlow_stubs/os/os_stubs.h"
#include "pc_port/platform/bytes.h"

namespace Game {

namespace {

constexpr const char* kFieldVtxColorSource = "vtxAnm";
constexpr uint32_t kAttrPosition = 9;
constexpr uint32_t kAttrColour = 11;
constexpr uint32_t kAttrEnd = 255;
constexpr uint32_t kTypeIndex16 = 3;
constexpr uint8_t kStrip = 0x98;
constexpr uint8_t kFan = 0xA0;
constexpr uint8_t kPrimitiveMask = 0xF8;
// Indices are 16 bits: no more positions than these can be named.
constexpr uint32_t kMaxPositions = 0x10000;

[[noreturn]] void fail(int line) { QUTException::panic(kFieldVtxColorSource, line, "vtxAnm"); }

// Where the position and colour indices sit inside one vertex of a shape.
struct VertexLayout {
    uint32_t size = 0;
    // Both offsets stay -1 until the descriptors name the attribute; scanShape panics if one is
    // still -1 on a shape it walks.
    int positionOffset = -1;
    int colourOffset = -1;
    bool indexed16 = true; // both are 16-bit indices
};

uint32_t attributeBytes(uint32_t type) {
    static constexpr uint32_t kBytes[4] = {0, 1, 1, 2}; // none, direct, 8-bit, 16-bit index
    return kBytes[type];
}

// Offsets are the running sum of the sizes before them. A one-byte direct attribute followed by a
// 16-bit position and a 16-bit colour gives offsets 1 and 3 and a size of 5. A null descriptor
// list gives a size of 0.
VertexLayout readLayout(const GDAttrDesc* desc) {
    VertexLayout layout;
    for (; desc && desc->attr != kAttrEnd; ++desc) {
        const bool watched = desc->attr == kAttrPosition || desc->attr == kAttrColour;
        if (watched) {
            if (desc->type != kTypeIndex16) layout.indexed16 = false;
            (desc->attr == kAttrPosition ? layout.positionOffset : layout.colourOffset) = int(layout.size);
        }
        // Larger types have no entry in kBytes, so they must not reach attributeBytes. For a
        // position or colour the size is then short, which does no harm: indexed16 is already
        // false and scanShape drops the layout.
        if (desc->type > kTypeIndex16) {
            if (!watched) fail(__LINE__);
            continue; // a position or colour of another form leaves the shape out
        }
        layout.size += attributeBytes(desc->type);
    }
    return layout;
}

// One draw's display list with the limits its indices must keep. The table is shared by every list
// walked, so pairs found in earlier draws and shapes carry over.
struct ListWalk {
    const uint8_t* list;
    uint32_t size;
    const VertexLayout& layout;
    uint32_t positionCount;
    uint32_t colourCount;
    FieldVtxColorMgr::Vertex* table;

    uint16_t index(const uint8_t* vertex, int offset) const { return pcplat::read_be16(vertex + offset); }

    // Runs over the whole primitive before takeColours writes. The position index addresses the
    // table, and the colour index is later used on the colour array with no further check, so both
    // must be in range here.
    void checkIndices(const uint8_t* first, uint32_t count) const {
        for (uint32_t v = 0; v < count; ++v) {
            const uint8_t* vertex = first + v * layout.size;
            if (index(vertex, layout.positionOffset) >= positionCount) fail(__LINE__);
            if (index(vertex, layout.colourOffset) >= colourCount) fail(__LINE__);
        }
    }

    void takeColours(const uint8_t* first, uint32_t count) const {
        for (uint32_t v = 0; v < count; ++v) {
            const uint8_t* vertex = first + v * layout.size;
            FieldVtxColorMgr::Vertex& record = table[index(vertex, layout.positionOffset)];
            // The first colour met for a position wins. If a position comes with colour 5 and
            // later with colour 9, its record keeps 5.
            if (record.colourIndex == FieldVtxColorMgr::kNoColour)
                record.colourIndex = index(vertex, layout.colourOffset);
        }
    }

    void run() const {
        uint32_t pos = 0;
        while (pos < size) {
            const uint8_t command = list[pos];
            // A zero byte where a command should stand ends the list, so zero padding after the
            // last primitive is not read.
            if (command == 0) return;
            // The low three bits are dropped before the comparison: 0x99 counts as the strip
            // command 0x98.
            const uint8_t primitive = command & kPrimitiveMask;
            if (primitive != kStrip && primitive != kFan) fail(__LINE__);
            if (size - pos < 3) fail(__LINE__);
            const uint32_t count = pcplat::read_be16(list + pos + 1);
            if (count <= 2) fail(__LINE__);
            // The count is held against what is left before any vertex is read.
            const uint32_t left = size - pos - 3;
            // The product is taken in 64 bits so that it cannot wrap and pass the test. It also
            // bounds the step below: four vertices of 5 bytes move pos by 3 + 20 = 23, at most to
            // the end of the list.
            if (uint64_t(count) * layout.size > left) fail(__LINE__);
            const uint8_t* first = list + pos + 3;
            checkIndices(first, count);
            takeColours(first, count);
            pos += 3 + count * layout.size;
        }
    }
};

void scanShape(const Q3DShape& shape, uint32_t positionCount, uint32_t colourCount, FieldVtxColorMgr::Vertex* table) {
    const VertexLayout layout = readLayout(shape.vertexDescriptors);
    // Must come before the checks that panic: a shape whose position or colour is not a 16-bit
    // index is passed over quietly and adds no pairs.
    if (!layout.indexed16) return;
    if (shape.groupCount == 0 || !shape.draws) return;
    if (!shape.draws[0] || !shape.draws[0]->displayList) fail(__LINE__);
    if (layout.size == 0 || layout.positionOffset < 0 || layout.colourOffset < 0) fail(__LINE__);
    if (uint32_t(layout.positionOffset) + 2 > layout.size || uint32_t(layout.colourOffset) + 2 > layout.size)
        fail(__LINE__);
    for (uint32_t g = 0; g < shape.groupCount; ++g) {
        const Q3DShapeDraw* draw = shape.draws[g];
        if (!draw) fail(__LINE__);
        if (draw->size == 0) continue;
        if (!draw->displayList) fail(__LINE__);
        ListWalk{draw->displayList, draw->size, layout, positionCount, colourCount, table}.run();
    }
}

// 255 x distance / radius to the nearest whole number, halves up.
uint8_t thresholdOf(float distance, float radius) { return uint8_t(std::floor(255.0f * distance / radius + 0.5f)); }

// current x 255, halves away from zero, as a byte. Levels lie in 0..1; one
// written out of all range (or not a number) must still give a byte.
uint8_t levelByte(float level) {
    const float scaled = level * 255.0f;
    // The test is negated so that a NaN, which fails every comparison, also returns 0. The bound
    // keeps the cast to int below within range. A level of 0.5 gives 127.5 and so 128.
    if (!(std::fabs(scaled) < 1.0e9f)) return 0;
    return uint8_t(int(std::round(scaled)));
}

} // namespace

FieldVtxColorMgr::FieldVtxColorMgr(Q3DModelData* modelData) : mModelData(modelData) {
    Q3DVtxColorCalc::flags = kEnabled;
    name = "FieldVtxColorMgr";
    initVertexTable();
}

// The table, circles and links go with the heap of the section that made
// them.
FieldVtxColorMgr::~FieldVtxColorMgr() {}

uint8_t* FieldVtxColorMgr::modelColours() const {
    // The const is cast away because initVertexTable and applyNow write into this array. The
    // result is null when the model has no colours.
    return static_cast<uint8_t*>(const_cast<void*>(mModelData->vertexData.colors[0]));
}

void FieldVtxColorMgr::initVertexTable() {
    mVertexCount = 0;
    const Q3DVertexData& data = mModelData->vertexData;
    const uint32_t positions = data.vertexCount < kMaxPositions ? data.vertexCount : kMaxPositions;
    uint8_t* colours = modelColours();
    // Without a colour array the limit is 0, so checkIndices panics on any primitive before a pair
    // is recorded. The loops below therefore never use a null array.
    const uint32_t colourCount = colours ? data.colorCount : 0;
    // The first form lives only for this scan: from the heap's tail.
    Vertex* temp = new (-4) Vertex[positions];
    for (uint32_t i = 0; i < positions; ++i) temp[i].positionIndex = uint16_t(i);
    for (uint32_t s = 0; s < mModelData->shapeTable.count; ++s) {
        if (const Q3DShape* shape = mModelData->shapeTable.getShape(s)) scanShape(*shape, positions, colourCount, temp);
    }
    int32_t counted = 0;
    for (uint32_t i = 0; i < positions; ++i) {
        if (temp[i].colourIndex == kNoColour) continue;
        uint8_t* c = colours + temp[i].colourIndex * 4;
        // A colour that starts with alpha 0 is whitened like the others but gets no record, so its
        // alpha is never faded. Alpha itself is left alone here because the filling loop tests it
        // again; both loops must agree or the table would be the wrong size.
        if (c[3] != 0) ++counted;
        c[0] = c[1] = c[2] = 255;
    }
    mVertices = counted ? new Vertex[size_t(counted)] : nullptr;
    for (uint32_t i = 0; i < positions; ++i) {
        if (temp[i].colourIndex == kNoColour || colours[temp[i].colourIndex * 4 + 3] == 0) continue;
        mVertices[mVertexCount] = temp[i];
        mVertices[mVertexCount++].wantedAlpha = 0;
    }
    delete[] temp;
}

// Appends a circle to the list and links its vertices. The returned Info stays in the list, and
// calc starts a fade when its targetLevel differs from its currentLevel.
FieldVtxColorMgr::Info* FieldVtxColorMgr::addInfo(const Vector3f& centre, float radius, float level) {
    Info* info = new Info;
    if (mLastInfo) {
        mLastInfo->next = info;
    } else {
        mInfos = info;
    }
    mLastInfo = info;
    setInfo(*info, centre, radius, level);
    return info;
}

void FieldVtxColorMgr::setInfo(Info& info, const Vector3f& centre, float radius, float level) {
    info.centre = centre;
    info.radius = radius;
    info.targetLevel = level;
    const float* positions = static_cast<const float*>(mModelData->vertexData.positions);
    for (int32_t i = 0; i < mVertexCount; ++i) {
        const float* p = positions + mVertices[i].positionIndex * 3;
        const float dx = p[0] - centre.x, dy = p[1] - centre.y, dz = p[2] - centre.z;
        const float s = dx * dx + dy * dy + dz * dz;
        uint8_t threshold = 0;
        // A vertex exactly at the centre skips the division and keeps threshold 0. A NaN distance
        // fails this test and the one for zero, and is left out.
        if (s > 0.0f) {
            const float distance = std::sqrt(s);
            if (!(distance < radius)) continue;
            threshold = thresholdOf(distance, radius);
        } else if (!(s == 0.0f && radius > 0.0f)) {
            continue;
        }
        Link* link = new Link;
        link->vertex = &mVertices[i];
        link->threshold = threshold;
        if (info.lastLink) {
            info.lastLink->next = link;
        } else {
            info.links = link;
        }
        info.lastLink = link;
    }
}

void FieldVtxColorMgr::stepCircles() {
    for (Info* info = mInfos; info; info = info->next) {
        const float gap = info->targetLevel - info->currentLevel;
        // Less than one step away, the level takes the target itself. This prevents overshoot and
        // makes the exact comparison in calc come out equal.
        if (std::fabs(gap) < mSpeed) {
            info->currentLevel = info->targetLevel;
        } else {
            info->currentLevel += gap > 0.0f ? mSpeed : -mSpeed;
        }
        const uint8_t level = levelByte(info->currentLevel);
        for (Link* link = info->links; link; link = link->next) {
            // Circles only ever raise the wish to 255, so where they overlap one that reaches the
            // vertex is enough. Callers must clear wantedAlpha first, or vertices of a shrinking
            // circle would stay wanted.
            if (link->threshold <= level) link->vertex->wantedAlpha = 255;
        }
    }
}

bool FieldVtxColorMgr::fadeAlphas(uint8_t* colours) {
    bool changed = false;
    for (int32_t i = 0; i < mVertexCount; ++i) {
        uint8_t& alpha = colours[mVertices[i].colourIndex * 4 + 3];
        const int wanted = mVertices[i].wantedAlpha;
        if (alpha == wanted) continue;
        const int diff = wanted - alpha;
        // The last, shorter step lands on the wanted value, so the byte cannot run past 0 or 255.
        // With a step of 10, an alpha of 250 goes to 255 and not to 260, which would wrap to 4.
        alpha = std::abs(diff) < kAlphaStep ? uint8_t(wanted) : uint8_t(alpha + (diff > 0 ? kAlphaStep : -kAlphaStep));
        changed = true;
    }
    return changed;
}

void FieldVtxColorMgr::calc(Q3DVertexBuffer* buffer) {
    // While idle, a call only looks for a circle that is off its target. The call that finds one
    // sets the flag and returns, so the first step is taken on the next call.
    if (!(mFlags & kAnimating)) {
        for (Info* info = mInfos; info; info = info->next) {
            if (info->currentLevel != info->targetLevel) {
                mFlags |= kAnimating;
                break;
            }
        }
        return;
    }
    for (int32_t i = 0; i < mVertexCount; ++i) mVertices[i].wantedAlpha = 0;
    stepCircles();
    uint8_t* colours = static_cast<uint8_t*>(buffer->colors[0]);
    const bool changed = colours && fadeAlphas(colours);
    if (colours) pc_cache_stub_c(colours, mModelData->vertexData.colorCount * 4);
    buffer->currentColors = colours;
    // The flag goes down as soon as a call changes no alpha, even if a level is still on its way;
    // the idle branch then raises it again.
    if (!changed) mFlags &= ~kAnimating;
}

void FieldVtxColorMgr::applyNow() {
    const float speed = mSpeed;
    // Levels lie in 0..1, so a step of 1 brings every circle to its target in one pass. The old
    // speed is put back at the end because calc uses the same field.
    mSpeed = 1.0f;
    for (int32_t i = 0; i < mVertexCount; ++i) mVertices[i].wantedAlpha = 0;
    stepCircles();
    uint8_t* colours = modelColours();
    for (int32_t i = 0; i < mVertexCount; ++i) {
        uint8_t* c = colours + mVertices[i].colourIndex * 4;
        c[0] = c[1] = c[2] = 255;
        c[3] = mVertices[i].wantedAlpha;
    }
    if (colours) pc_cache_stub_c(colours, mModelData->vertexData.colorCount * 4);
    mSpeed = speed;
}

} // namespace Game
