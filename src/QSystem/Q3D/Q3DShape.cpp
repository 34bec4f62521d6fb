/*
 * Builds shapes from a shape block and draws them. Q3DShapeBuilder::init checks the block's
 * tables, allocVertexSetups makes the setup buffers, and create then makes one shape per call, or
 * returns null when its records do not fit. bindVertexData writes each shape's vertex setup as a
 * display list, after which shareVertexSetups points equal setups at one buffer, so that comparing
 * pointers is enough to skip a reload. When drawing, a shape puts its matrices and flags into
 * q3dSys and q3dDraw, where the group matrix loads pick them up just before each group's display
 * list runs.
 */
#include "QSystem/Q3D/Q3DShape.h"

#include <cstring>
#include <new>

#include "QSystem/Q3D/GDBase.h"
#include "QSystem/Q3D/Q3DFifo.h"
#include "QSystem/Q3D/Q3DJointTree.h"
#include "QSystem/Q3D/Q3DShapeMtx.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/gx/gx.h"

namespace {

constexpr uint32_t kIndexA = 0x3cf3cf00;
constexpr uint32_t kIndexB = 0x00f3cf3c;
constexpr uint32_t kAttrMtxIndex = 0, kQ3DShapeAttrPos = 9, kQ3DShapeAttrNbt = 25;

const GDAttrFormat kNoFormats[] = {{GD_ATTR_END, 0, 0, 0, {}}};

// One CP register load: a command byte, the register and a 32-bit value.
void fifoCP(uint8_t reg, uint32_t value) {
    GXWriteFifoU8(GD_CP_LOAD);
    GXWriteFifoU8(reg);
    GXWriteFifoU32(value);
}

// Null when the list is null or reaches its end mark without the attribute.
const GDAttrFormat* formatOf(const GDAttrFormat* list, uint32_t attr) {
    for (const GDAttrFormat* f = list; f && f->attr != GD_ATTR_END; f++) {
        if (f->attr == attr) return f;
    }
    return nullptr;
}

// The list and stride of array slot `slot` (attribute 9 + slot).
struct ArraySlot {
    const void* base;
    uint8_t stride;
};

ArraySlot arraySlot(const Q3DVertexData& v, uint32_t slot, bool nbt) {
    const uint32_t attr = kQ3DShapeAttrPos + slot;
    const GDAttrFormat* f = formatOf(v.formats, attr);
    // An attribute with no format entry counts as not float, so positions then step 6 bytes
    // instead of 12.
    const bool isFloat = f && f->type == 4;
    if (slot == 0) return {v.positions, uint8_t(isFloat ? 12 : 6)};
    if (slot == 1) {
        uint8_t stride = isFloat ? 12 : 6;
        // An NBT entry holds three vectors, so its stride is 36 bytes for floats and 18 otherwise.
        return nbt ? ArraySlot{v.nbt, uint8_t(3 * stride)} : ArraySlot{v.normals, stride};
    }
    if (slot == 2 || slot == 3) return {v.colors[slot - 2], 4};
    // Slots 4 to 11 are the eight texture coordinate arrays, two components each.
    return {v.texCoords[slot - 4], uint8_t(isFloat ? 8 : 4)};
}

// Holds the interrupt lock and stops the scheduler while a list is written.
struct WriteLock {
    // As a member initialiser this runs before the constructor's body, so interrupts are off
    // before the scheduler stops. The destructor undoes the two in reverse.
    int saved = pc_os_disable_interrupts();
    WriteLock() { pc_os_scheduler_off(); }
    ~WriteLock() {
        pc_os_scheduler_on();
        pc_os_restore_interrupts(saved);
    }
};

} // namespace

void Q3DShapeDraw::draw() const { GXCallDisplayList(displayList, size); }

void Q3DShape::initialize() {
    material = nullptr;
    // Stands for no index until create() sets the real one.
    index = 0xFFFF;
    groupCount = 0;
    flags = 0;
    radius = 0;
    for (int i = 0; i < 3; i++) boundsMin[i] = boundsMax[i] = 0;
    vertexSetup = nullptr;
    vertexDescriptors = nullptr;
    hasNbt = 0;
    shapeMtx = nullptr;
    draws = nullptr;
    matrixIndexA = kIndexA;
    matrixIndexB = kIndexB;
    setsMatrixIndices = 0;
    vertexData = nullptr;
    drawMatrixData = nullptr;
    scaleFlags = nullptr;
    drawMatrixArrays = nullptr;
    normalMatrixArrays = nullptr;
    // currentView can be followed even before prepareDraw points it at a matrix buffer's view.
    static const uint32_t kViewZero = 0;
    currentView = &kViewZero;
    bumpIndex = 0;
}

void Q3DShape::makeVertexSetup() {
    if (!vertexSetup) return;
    static const GDAttrDesc kNoDescriptors[] = {{GD_ATTR_END, 0}};
    const GDAttrDesc* descs = vertexDescriptors ? vertexDescriptors : kNoDescriptors;
    for (const GDAttrDesc* d = descs; d->attr != GD_ATTR_END; d++) {
        // Both flags are only raised here, and initialize clears them. hasNbt must be settled
        // before the array loop, which picks the normal or NBT array and its stride by it.
        if (d->attr == kAttrMtxIndex && d->type) setsMatrixIndices = 1;
        if (d->attr == kQ3DShapeAttrNbt && d->type) hasNbt = 1;
    }
    static const Q3DVertexData kNoData;
    const Q3DVertexData& v = vertexData ? *vertexData : kNoData;

    WriteLock lock;
    GDList list;
    // GDCurrentList is global, so it is swapped while the lock is held and put back before the
    // lock goes.
    GDList* previous = GDCurrentList;
    GDInitDisplayList(&list, vertexSetup, int(kQ3DVertexSetupSize));
    GDCurrentList = &list;
    GDSetVertexDescList(descs);
    for (uint32_t slot = 0; slot < 12; slot++) {
        ArraySlot a = arraySlot(v, slot, hasNbt);
        if (a.base) {
            GDSetVertexArray(kQ3DShapeAttrPos + slot, a.base, a.stride);
        } else {
            // A missing array still writes its slot, with base 0, so the base of a shape drawn
            // earlier does not linger.
            GDSetVertexArrayRaw(kQ3DShapeAttrPos + slot, 0, a.stride);
        }
    }
    GDSetVertexAttrFormatList(0, v.formats ? v.formats : kNoFormats, hasNbt);
    GDPadCurrentTo32Bytes();
    GDFlushCurrentList();
    GDCurrentList = previous;
}

// Two shapes without a setup count as the same, one with and one without do not. Otherwise the
// bytes decide, and these include the array addresses, so equal layouts over different arrays
// differ.
bool Q3DShape::isSameVertexSetup(const Q3DShape& other) const {
    if (!vertexSetup || !other.vertexSetup) return vertexSetup == other.vertexSetup;
    return std::memcmp(vertexSetup, other.vertexSetup, kQ3DVertexSetupSize) == 0;
}

// CP and XF each keep a copy of the two index words, and both must get the same values.
void Q3DShape::writeMatrixIndices() const {
    fifoCP(0x30, matrixIndexA);
    fifoCP(0x40, matrixIndexB);
    GXWriteFifoU8(GD_XF_LOAD);
    // XF counts are one less than the number of words, so 1 announces the two that follow.
    GXWriteFifoU16(1);
    GXWriteFifoU16(0x1018);
    GXWriteFifoU32(matrixIndexA);
    GXWriteFifoU32(matrixIndexB);
}

// Skips the setup when the same buffer was the last one loaded, but sends the matrix indices every
// time, since they are not part of that check.
void Q3DShape::loadVertexSetup() {
    if (vertexSetup && q3dDraw.lastVertexSetup != vertexSetup) GXCallDisplayList(vertexSetup, kQ3DVertexSetupSize);
    q3dDraw.lastVertexSetup = vertexSetup;
    writeMatrixIndices();
}

// Must follow the vertex setup, which loads the same base registers; the arrays in q3dSys take
// their place.
void Q3DShape::setArrayBases() const {
    fifoCP(0xA0, pc_host_to_vt_phys(q3dSys.positionArray));
    // normalArray holds plain normals, so an NBT shape keeps the base its own setup loaded.
    if (!hasNbt) fifoCP(0xA1, pc_host_to_vt_phys(q3dSys.normalArray));
    fifoCP(0xA2, pc_host_to_vt_phys(q3dSys.colorArray));
}

// Points position and normal matrix loads at the current view's arrays: 48 bytes for a 3x4 float
// matrix, 36 for a 3x3. A null array leaves the earlier one in force.
void Q3DShape::useMatrixArrays() const {
    const uint32_t view = currentView ? *currentView : 0;
    if (drawMatrixArrays) {
        q3dSys.positionMatrixArray = drawMatrixArrays[view];
        GXSetVertexArray(21, drawMatrixArrays[view], 48);
    }
    if (normalMatrixArrays) {
        q3dSys.normalMatrixArray = normalMatrixArrays[view];
        GXSetVertexArray(22, normalMatrixArrays[view], 36);
    }
}

void Q3DShape::drawGroups() const {
    for (uint32_t g = 0; g < groupCount; g++) {
        if (draws && draws[g]) draws[g]->draw();
    }
}

// Trusts nothing loaded before: the setup and indices always go out. drawCached then finds the
// pointer it has just stored and does not send the setup again.
void Q3DShape::draw() {
    q3dDraw.lastVertexSetup = nullptr;
    if (vertexSetup) {
        GXCallDisplayList(vertexSetup, kQ3DVertexSetupSize);
        q3dDraw.lastVertexSetup = vertexSetup;
    }
    writeMatrixIndices();
    drawCached();
}

void Q3DShape::drawCached() {
    if (vertexSetup && q3dDraw.lastVertexSetup != vertexSetup) {
        GXCallDisplayList(vertexSetup, kQ3DVertexSetupSize);
        q3dDraw.lastVertexSetup = vertexSetup;
    }
    // matrixIndicesChanged still describes the shape drawn before. If that one's vertices carried
    // their own matrix indices and this one's do not, the fixed indices must be restored. The test
    // therefore has to come before the flag is overwritten below.
    if (q3dDraw.matrixIndicesChanged && !setsMatrixIndices) writeMatrixIndices();
    q3dDraw.pipeline = (flags & kPipelineMask) >> 2;
    setArrayBases();
    useMatrixArrays();
    q3dDraw.scaleFlags = scaleFlags;
    q3dDraw.nbt = hasNbt;
    q3dDraw.matrixIndicesChanged = setsMatrixIndices;
    q3dDraw.texMtxLoad = flags & kTexMtxLoadMask;
    q3dDraw.drawMtxData = drawMatrixData;
    // One base matrix in slot 0 serves all groups, and the groups' own matrices are not loaded.
    if (flags & kBaseMatrixOnly) {
        if (q3dDraw.baseMatrix) {
            Q3DFifoLoadPositionMatrix(q3dDraw.baseMatrix, 0);
            Q3DFifoLoadNormalMatrix(q3dDraw.baseMatrix, 0);
        }
        drawGroups();
        return;
    }
    // The slots may hold another shape's matrices, so nothing may be reused across shapes.
    if (q3dDraw.reuseSlots) Q3DShapeMtx::resetSlotCache();
    // Group order matters: a group may keep slots that an earlier group filled, marked by
    // kQ3DKeepSlot.
    for (uint32_t g = 0; g < groupCount; g++) {
        if (shapeMtx && shapeMtx[g]) shapeMtx[g]->load();
        if (draws && draws[g]) draws[g]->draw();
    }
}

// Draws with whatever matrices are already in matrix memory; no group loads its own.
void Q3DShape::drawWithoutMatrices() {
    q3dDraw.lastVertexSetup = nullptr;
    if (vertexSetup) {
        GXCallDisplayList(vertexSetup, kQ3DVertexSetupSize);
        q3dDraw.lastVertexSetup = vertexSetup;
    }
    writeMatrixIndices();
    q3dDraw.pipeline = (flags & kPipelineMask) >> 2;
    setArrayBases();
    drawGroups();
}

// Unlike drawWithoutMatrices it leaves q3dDraw.pipeline alone, and it sends setup and indices only
// when they are out of date.
void Q3DShape::drawWithoutMatricesCached() {
    if (vertexSetup && q3dDraw.lastVertexSetup != vertexSetup) {
        GXCallDisplayList(vertexSetup, kQ3DVertexSetupSize);
        q3dDraw.lastVertexSetup = vertexSetup;
    }
    if (q3dDraw.matrixIndicesChanged && !setsMatrixIndices) writeMatrixIndices();
    setArrayBases();
    drawGroups();
}

// Groups may name the same matrix. That does no harm while src and dst are separate, since the
// result is written afresh from src each time and scales do not pile up.
void Q3DShape::calcNbtScale(const float scale[3], const Q3DMtx33* src, Q3DMtx33* dst) const {
    for (uint32_t g = 0; g < groupCount; g++) {
        if (shapeMtx && shapeMtx[g]) shapeMtx[g]->calcNbtScale(scale, src, dst);
    }
}

uint32_t Q3DShape::countMatrices() const {
    uint32_t n = 0;
    for (uint32_t g = 0; g < groupCount; g++) {
        if (shapeMtx && shapeMtx[g]) n += shapeMtx[g]->matrixCount();
    }
    return n;
}

// ---- shape table ----

void Q3DShapeTable::bindVertexData(const Q3DDrawMtxData* drawMatrixData, const Q3DVertexData* vertexData) {
    for (uint32_t i = 0; i < count; i++) {
        Q3DShape* s = shapes[i];
        if (!s) continue;
        s->drawMatrixData = drawMatrixData;
        s->vertexData = vertexData;
        // Reads vertexData, so it comes after the assignment. It also writes into the setup
        // buffer, so binding belongs before shareVertexSetups.
        s->makeVertexSetup();
    }
}

// Each shape takes the buffer of the earliest equal one: if 0, 2 and 5 match, 2 and 5 both end up
// with 0's pointer. Nothing is freed, because the setups are slices of a single allocation.
void Q3DShapeTable::shareVertexSetups() {
    for (uint32_t i = 1; i < count; i++) {
        if (!shapes[i]) continue;
        for (uint32_t j = 0; j < i; j++) {
            if (shapes[j] && shapes[i]->isSameVertexSetup(*shapes[j])) {
                shapes[i]->vertexSetup = shapes[j]->vertexSetup;
                break;
            }
        }
    }
}

// ---- shape builder ----

namespace {

// The order is that of the offsets in the block's header, and the size rule in init depends on it.
// kTables is the count, 8.
enum { kRecords, kIndex, kNames, kDescs, kMtxTable, kLists, kGroups, kDraws, kTables };

} // namespace

// Starts by emptying the builder and fills it after the last check, so a false return leaves it
// empty and record() then finds nothing.
bool Q3DShapeBuilder::init(const uint8_t* block, uint32_t size) {
    *this = Q3DShapeBuilder{};
    // The header takes 12 bytes plus 8 offsets of 4, which makes 44.
    if (!block || size < 44) return false;
    uint32_t off[kTables];
    for (int i = 0; i < kTables; i++) off[i] = Q3DRead32(block + 12 + 4 * i);
    for (uint32_t o : off) {
        if (o > size) return false;
    }
    // A table runs to the one listed after it (an empty one shares its
    // offset), else to the nearest larger offset or the block's end.
    auto bytes = [&](int t) -> uint32_t {
        // Offset 0 means the table is absent.
        if (!off[t]) return 0;
        // With offsets 100, 100 and 300 in a row, the first table is empty and the second has 200
        // bytes.
        if (t + 1 < kTables && off[t + 1] >= off[t]) return off[t + 1] - off[t];
        uint32_t stop = size;
        for (uint32_t o : off) {
            if (o > off[t] && o < stop) stop = o;
        }
        return stop - off[t];
    };
    uint16_t n = Q3DRead16(block + 8);
    if (n && (!off[kRecords] || !off[kIndex])) return false;
    // Records take 40 bytes and index entries 2. The sums are 64-bit so that a large offset cannot
    // wrap round and pass.
    if (uint64_t(off[kRecords]) + 40ull * n > size || uint64_t(off[kIndex]) + 2ull * n > size) return false;
    mBlock = block;
    mSize = size;
    mCount = n;
    mRecords = off[kRecords] ? block + off[kRecords] : nullptr;
    mIndex = off[kIndex] ? block + off[kIndex] : nullptr;
    mDescs = off[kDescs] ? block + off[kDescs] : nullptr;
    mDescBytes = bytes(kDescs);
    mMtxTable = off[kMtxTable] ? block + off[kMtxTable] : nullptr;
    mMtxTableCount = bytes(kMtxTable) / 2;
    mLists = off[kLists] ? block + off[kLists] : nullptr;
    mListBytes = bytes(kLists);
    mGroups = off[kGroups] ? block + off[kGroups] : nullptr;
    mGroupCount = bytes(kGroups) / 8;
    mDraws = off[kDraws] ? block + off[kDraws] : nullptr;
    // The draw table is counted to the block's end rather than to the next offset.
    mDrawCount = off[kDraws] ? (size - off[kDraws]) / 8 : 0;
    return true;
}

// Must run before create(), which refuses an index at or beyond this count.
void Q3DShapeBuilder::allocVertexSetups(uint32_t count) {
    mVertexSetupCount = count;
    if (!count) return;
    // Display lists must start on a 32-byte boundary.
    mVertexSetups = new (std::align_val_t(32)) uint8_t[count * kQ3DVertexSetupSize];
    // Setups are replayed and compared at full size, so the unused tail must be fixed bytes; 0 is
    // a no-op in the command stream.
    std::memset(mVertexSetups, 0, count * kQ3DVertexSetupSize);
}

// Goes through the index table, so a shape index and its record number can differ. Both are
// checked against mCount, and with a count of 0 neither table is touched.
const uint8_t* Q3DShapeBuilder::record(uint16_t index) const {
    if (index >= mCount) return nullptr;
    uint16_t r = Q3DRead16(mIndex + 2 * index);
    return r < mCount ? mRecords + 40 * r : nullptr;
}

// 0xFF for a bad index falls into the default case of calcShapeMtxSize and gives 0.
uint8_t Q3DShapeBuilder::matrixType(uint16_t index) const {
    const uint8_t* r = record(index);
    return r ? r[0] : 0xFF;
}

Q3DShapeMtx* Q3DShapeBuilder::createShapeMtx(uint32_t flags, uint16_t index, uint32_t group) const {
    const uint8_t* r = record(index);
    if (!r || !mGroups) return nullptr;
    // The record holds its first group's number, and `group` counts on from there. A record
    // starting at 5 finds its group 2 at entry 7.
    uint32_t g = uint32_t(Q3DRead16(r + 6)) + group;
    if (g >= mGroupCount) return nullptr;
    const uint8_t* rec = mGroups + 8 * g;
    uint16_t single = Q3DRead16(rec);
    uint16_t n = Q3DRead16(rec + 2);
    uint32_t first = Q3DRead32(rec + 4);
    // Flag 0x10 picks the classes that multiply by the view on the CPU. Without it, kinds 1 and 2
    // become plain single-matrix groups.
    const bool concat = flags & 0x10;
    switch (r[0]) {
    case 0: return concat ? new Q3DShapeMtxConcatView(single) : new Q3DShapeMtx(single);
    case 1:
        return concat ? static_cast<Q3DShapeMtx*>(new Q3DShapeMtxBBoardConcatView(single)) : new Q3DShapeMtx(single);
    case 2:
        return concat ? static_cast<Q3DShapeMtx*>(new Q3DShapeMtxYBBoardConcatView(single)) : new Q3DShapeMtx(single);
    case 3: {
        // `first` counts 16-bit entries, not bytes, as mMtxTableCount does.
        if (!mMtxTable || uint64_t(first) + n > mMtxTableCount) return nullptr;
        auto* list = reinterpret_cast<const uint16_t*>(mMtxTable + 2 * uint64_t(first));
        if (concat) return new Q3DShapeMtxMultiConcatView(single, n, list);
        return new Q3DShapeMtxMulti(single, n, list);
    }
    default: return nullptr;
    }
}

Q3DShapeDraw* Q3DShapeBuilder::createShapeDraw(uint16_t index, uint32_t group) const {
    const uint8_t* r = record(index);
    if (!r || !mDraws || !mLists) return nullptr;
    uint32_t d = uint32_t(Q3DRead16(r + 8)) + group;
    if (d >= mDrawCount) return nullptr;
    uint32_t size = Q3DRead32(mDraws + 8 * d);
    uint32_t at = Q3DRead32(mDraws + 8 * d + 4);
    // The list must end inside its table: 64 bytes at 0x1C0 need at least 0x200.
    if (uint64_t(at) + size > mListBytes) return nullptr;
    return new Q3DShapeDraw(size, mLists + at);
}

namespace {

// A shape whose records turned out not to fit goes again with what was made
// for its first `groups` groups.
void discard(Q3DShape* s, uint32_t groups) {
    // Both arrays start zeroed, so a slot whose creation failed is null and deleting it does
    // nothing. The vertex setup is not the shape's to free.
    for (uint32_t g = 0; g < groups; g++) {
        delete s->shapeMtx[g];
        delete s->draws[g];
    }
    delete[] s->shapeMtx;
    delete[] s->draws;
    delete s;
}

} // namespace

Q3DShape* Q3DShapeBuilder::create(uint16_t index, uint32_t flags) const {
    const uint8_t* r = record(index);
    if (!r || index >= mVertexSetupCount || !mDescs) return nullptr;
    // The descriptor list must end inside its table, and lie on the grain
    // of the pairs the shape reads in place (a list off it is a damaged
    // file).
    uint32_t descAt = Q3DRead16(r + 4);
    if (reinterpret_cast<uintptr_t>(mDescs + descAt) % alignof(GDAttrDesc) != 0) return nullptr;
    bool ended = false;
    for (uint64_t at = descAt; at + 8 <= mDescBytes; at += 8) {
        if (Q3DRead32(mDescs + at) == GD_ATTR_END) {
            ended = true;
            break;
        }
    }
    if (!ended) return nullptr;
    auto* s = new Q3DShape();
    s->groupCount = Q3DRead16(r + 2);
    // Points into the block itself, so the block must outlive the shape.
    s->vertexDescriptors = reinterpret_cast<const GDAttrDesc*>(mDescs + descAt);
    s->radius = Q3DReadF32(r + 12);
    for (int i = 0; i < 3; i++) {
        s->boundsMin[i] = Q3DReadF32(r + 16 + 4 * i);
        s->boundsMax[i] = Q3DReadF32(r + 28 + 4 * i);
    }
    s->vertexSetup = mVertexSetups + uint32_t(index) * kQ3DVertexSetupSize;
    // At least one slot even without groups, and all null to begin with.
    s->shapeMtx = new Q3DShapeMtx*[s->groupCount ? s->groupCount : 1]();
    s->draws = new Q3DShapeDraw*[s->groupCount ? s->groupCount : 1]();
    bool kindWithMatrices = r[0] <= 3;
    for (uint32_t g = 0; g < s->groupCount; g++) {
        s->shapeMtx[g] = createShapeMtx(flags, index, g);
        s->draws[g] = createShapeDraw(index, g);
        // Every group's records must be there; only kinds of 4 and more have
        // no matrices by design.
        if ((kindWithMatrices && !s->shapeMtx[g]) || !s->draws[g]) {
            discard(s, g + 1);
            return nullptr;
        }
    }
    // The index asked for, not the record number it led to.
    s->index = index;
    return s;
}

// Kinds 0 to 3 take the size of a concat class whatever flags create() is given.
uint32_t Q3DShapeBuilder::calcShapeMtxSize(uint16_t index) const {
    switch (matrixType(index)) {
    case 0:
    case 1:
    case 2: return sizeof(Q3DShapeMtxConcatView);
    case 3: return sizeof(Q3DShapeMtxMultiConcatView);
    default: return 0;
    }
}

// What create() allocates, in this host's object sizes.
uint32_t Q3DShapeBuilder::calcShapeSize(uint16_t index, uint32_t flags) const {
    (void)flags;
    const uint8_t* r = record(index);
    uint32_t groups = r ? Q3DRead16(r + 2) : 0;
    uint32_t slots = groups ? groups : 1;
    // Two pointer arrays, one slot per group: 2 groups add 4 pointers. The vertex setup is left
    // out, as allocVertexSetups makes it.
    uint32_t size = sizeof(Q3DShape) + 2 * slots * uint32_t(sizeof(void*));
    return size + groups * (calcShapeMtxSize(index) + uint32_t(sizeof(Q3DShapeDraw)));
}
