/*
 * Builds a drawable model, or a bare material table, from a model file held in memory. The static
 * entry points convert the file to host byte order in place, pick a loader by the file's kind and
 * hand it the same memory. The loader walks the blocks in file order, each reader filling its part
 * of the shared model data, and finish then checks indices across blocks and links joints,
 * materials and shapes. Hierarchy, vertex arrays, envelopes and names stay pointers into the file,
 * so its memory must outlive the model. The model data methods at the end prepare display lists
 * and set global drawing state.
 */
#include "QSystem/Q3D/Q3DModelLoader.h"

#include <atomic>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "QSystem/Q3D/GDBase.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialAnm.h"
#include "QSystem/Q3D/Q3DMaterialFactory.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelFile.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/Q3D/Q3DSwapDisplayList.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/Q3D/Q3DTexLoad.h"
#include "QSystem/Q3D/Q3DTexture.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "Q3DModelLoaderLocal.h"

namespace {

// A list of `stride`-byte entries ended by attribute 255 must end inside
// its block.
bool endsWithin(const uint8_t* at, const uint8_t* end, uint32_t stride) {
    // The end entry must fit as a whole, not just its attribute word: with a stride of 16 and 12
    // bytes left the list counts as unended. Loops over an accepted list can then stop on the end
    // attribute without a bounds check of their own.
    for (; at + stride <= end; at += stride) {
        if (Q3DRead32(at) == GD_ATTR_END) return true;
    }
    return false;
}

// Zeroed, and at least one element long, so an empty table still gets a real array.
uint16_t* newU16(uint32_t n) { return new uint16_t[n ? n : 1](); }

// Loads may run on the loader thread and the main thread at once.
std::atomic<uint32_t> gIdCounter{1};

} // namespace

// The base fills the upper half of an id and leaves the low 16 bits for a record index: counter
// value 3 gives 0x30000, and record 5 of that load gets 0x30005. The remainder keeps the base at
// or below 0x3FFF0000. A remainder of 0 becomes 0x10000, so a base is never zero; bases repeat
// once the counter has gone round.
uint32_t Q3DModelLoader::takeIdBase() {
    uint32_t v = gIdCounter.fetch_add(1) % 16384;
    return v ? v << 16 : 0x10000;
}

// The next load takes exactly this value: after setting 5, its base is 0x50000.
void Q3DModelLoader::setIdCounter(uint32_t value) { gIdCounter = value; }

bool Q3DModelLoader::fail(const char* what) {
    // Only the first failure is printed. Readers report the precise reason and readBlocks calls
    // this again with a general one, which then stays silent. The result is always false, so
    // callers can return it directly.
    if (!mFailed) {
        std::printf("[PC Port] model file %p: %s; not loaded\n",
                    static_cast<const void*>(mData ? mData->file : nullptr), what);
        std::fflush(stdout);
    }
    mFailed = true;
    return false;
}

// ---- entry points ----

Q3DModelData* Q3DModelLoader::load(const void* file, uint32_t flags) {
    // The size word at byte 8 is the one header word the conversion leaves big-endian, so the
    // length reads the same from a fresh file and from one converted earlier. A null file gives
    // length 0 and is refused by the other overload.
    return load(const_cast<void*>(file), Q3DModelFileSize(file), flags);
}

// Conversion must come before the kind is read, since that word is in host order only afterwards.
// loadModel converts again, which is harmless: the magic is already in host order, so the second
// call only checks the header length.
Q3DModelData* Q3DModelLoader::load(void* file, uint32_t length, uint32_t flags) {
    if (!file || !Q3DConvertModelFile(file, length)) return nullptr;
    uint32_t kind = Q3DRead32(static_cast<const uint8_t*>(file) + 4);
    if (kind == kQ3DKindBmd2) return Q3DModelLoader_v21().loadModel(file, length, flags);
    if (kind == kQ3DKindBmd3) return Q3DModelLoader_v26().loadModel(file, length, flags);
    return nullptr;
}

Q3DModelData* Q3DModelLoader::loadDisplayList(void* file, uint32_t flags) {
    return loadDisplayList(file, Q3DModelFileSize(file), flags);
}

// Accepts just the two display-list kinds, both built by the same loader; the plain kinds go
// through load instead.
Q3DModelData* Q3DModelLoader::loadDisplayList(void* file, uint32_t length, uint32_t flags) {
    if (!file || !Q3DConvertModelFile(file, length)) return nullptr;
    uint32_t kind = Q3DRead32(static_cast<const uint8_t*>(file) + 4);
    if (kind != kQ3DKindBdl3 && kind != kQ3DKindBdl4) return nullptr;
    return Q3DModelLoader_v26().loadDisplayListModel(file, length, flags);
}

// The file's kind is not looked at here; loadMaterials goes by the block tags it meets.
Q3DMaterialTable* Q3DModelLoader::loadMaterialTable(void* file, uint32_t length) {
    return Q3DModelLoader_v26().loadMaterials(file, length);
}

Q3DModelData* Q3DModelLoader::loadModel(void* file, uint32_t length, uint32_t flags) {
    if (!file || !Q3DConvertModelFile(file, length)) return nullptr;
    mData = new Q3DModelData();
    mData->file = static_cast<const uint8_t*>(file);
    mData->fileLength = length;
    mData->jointTree.modelKind = 0;
    // The material readers write through this pointer, so the same code fills a model's own table
    // here and a free-standing one in loadMaterials.
    mMaterialTable = &mData->materialTable;
    if (!readBlocks(flags, false) || !finish(flags)) return nullptr;
    if (flags & Q3DModelData::kNoEnvelopes) {
        // Runs after finish, when the shapes exist. Slots of shapes that the hierarchy does not
        // name are null and are passed over.
        for (uint32_t i = 0; i < mData->shapeTable.count; i++) {
            if (Q3DShape* s = mData->shapeTable.shapes[i]) s->flags |= Q3DShape::kBaseMatrixOnly;
        }
    }
    return mData;
}

Q3DModelData* Q3DModelLoader::loadDisplayListModel(void* file, uint32_t length, uint32_t flags) {
    if (!file || !Q3DConvertModelFile(file, length)) return nullptr;
    mData = new Q3DModelData();
    mData->file = static_cast<const uint8_t*>(file);
    mData->fileLength = length;
    mData->jointTree.modelKind = 1;
    mMaterialTable = &mData->materialTable;
    if (!readBlocks(flags, true) || !finish(flags)) return nullptr;
    // Waits until the blocks are read, because it needs both the materials and the texture table,
    // and the texture block may come after the material blocks.
    mData->patchTextureCommands();
    return mData;
}

// No model data is made, so mData stays null and only material and texture blocks are read. The
// cross-block checks of finish do not apply, as there are no joints or shapes to link.
Q3DMaterialTable* Q3DModelLoader::loadMaterials(void* file, uint32_t length) {
    if (!file || !Q3DConvertModelFile(file, length)) return nullptr;
    auto* table = new Q3DMaterialTable();
    mMaterialTable = table;
    Q3DModelBlockWalker walker(file, length);
    for (Q3DModelBlock b; walker.next(b);) {
        bool ok = true;
        if (b.tag == kQ3DTagMAT3) ok = readMaterialTableBlock(b.data, b.size, kTableFactoryFlags);
        if (b.tag == kQ3DTagMAT2) ok = readOldMaterialTableBlock(b.data, b.size, kTableFactoryFlags);
        if (b.tag == kQ3DTagTEX1) ok = readTEX1(b.data, b.size, *table);
        if (!ok) return nullptr;
    }
    // A file without a texture block still gets a texture table, an empty one, so users of the
    // table need not test for null.
    if (!table->texture) table->texture = new Q3DTexture(0, nullptr);
    return table;
}

// Works on a converted file only: for any other the walker yields no block and the answer is 0.
// Ten bytes are enough to reach the 16-bit count at byte 8. A MAT2 block is not counted.
uint16_t Q3DModelLoader::countMaterials(const void* file, uint32_t length) {
    Q3DModelBlockWalker walker(file, length);
    for (Q3DModelBlock b; walker.next(b);) {
        if (b.tag == kQ3DTagMAT3 && b.size >= 10) return Q3DRead16(b.data + 8);
    }
    return 0;
}

// ---- blocks ----

bool Q3DModelLoader::readBlocks(uint32_t flags, bool displayList) {
    // File order matters, because some readers use what earlier ones stored: shapes are created
    // from INF1's hierarchy, DRW1 subtracts EVP1's envelope count, and MDL3 looks at what MAT3
    // left in the table. Unknown tags are skipped, as are MAT2 in a display-list load and MDL3 in
    // a plain one.
    Q3DModelBlockWalker walker(mData->file, mData->fileLength);
    for (Q3DModelBlock blk; walker.next(blk);) {
        const uint8_t* b = blk.data;
        const uint32_t n = blk.size;
        bool ok = true;
        switch (blk.tag) {
        case kQ3DTagINF1: ok = readINF1(b, n, flags); break;
        case kQ3DTagVTX1: ok = readVTX1(b, n); break;
        case kQ3DTagEVP1: ok = readEVP1(b, n); break;
        case kQ3DTagDRW1: ok = readDRW1(b, n); break;
        case kQ3DTagJNT1: ok = readJNT1(b, n); break;
        case kQ3DTagSHP1: ok = readSHP1(b, n, flags); break;
        case kQ3DTagMAT3:
            ok = displayList ? readDisplayListMAT3(b, n, flags) : readMaterialBlock(b, n, flags & kFactoryPassFlags);
            break;
        case kQ3DTagMAT2:
            if (!displayList) ok = readOldMaterialBlock(b, n, flags & kFactoryPassFlags);
            break;
        case kQ3DTagMDL3:
            if (displayList) ok = readMDL3(b, n, flags);
            break;
        case kQ3DTagTEX1: ok = readTEX1(b, n, mData->materialTable); break;
        default: break;
        }
        if (!ok || mFailed) return fail("a block does not fit its tables");
    }
    return true;
}

bool Q3DModelLoader::readINF1(const uint8_t* b, uint32_t size, uint32_t flags) {
    if (size < 24) return fail("INF1 is shorter than its header");
    Q3DModelData& d = *mData;
    // The file's own flags are added to the caller's, so a caller can switch flags on but cannot
    // clear one that the file sets.
    d.flags = flags | Q3DRead16(b + 8);
    d.jointTree.flags = d.flags;
    d.jointTree.calc = Q3DMtxCalcNoAnmCreate(d.flags & Q3DModelData::kConventionMask);
    d.vertexData.groupCount = Q3DRead32(b + 12);
    d.vertexData.vertexCount = Q3DRead32(b + 16);
    uint32_t hier = Q3DRead32(b + 20);
    if (const char* fault = hierarchyFault(b, size, hier)) return fail(fault);
    d.jointTree.hierarchy = reinterpret_cast<const Q3DHierarchyEntry*>(b + hier);
    // Rounded down to whole 4-byte entries: a hierarchy at 24 in a block of 50 bytes ends at 48.
    // readSHP1 and finish use this as the limit of their walks.
    mHierarchyEnd = b + hier + (size - hier) / 4 * 4;
    return true;
}

bool Q3DModelLoader::readVTX1(const uint8_t* b, uint32_t size) {
    if (size < 64) return fail("VTX1 is shorter than its header");
    Q3DVertexData& v = mData->vertexData;
    uint32_t off[14];
    // Slot 0 is the format list and slots 1 to 13 are the arrays. An offset of 0 means the table
    // is absent, and one equal to the block size still passes.
    for (int i = 0; i < 14; i++) {
        off[i] = Q3DRead32(b + 8 + 4 * i);
        if (off[i] > size) return fail("a VTX1 table lies outside it");
    }
    if (off[0]) {
        if (!endsWithin(b + off[0], b + size, 16)) return fail("the vertex format list has no end");
        if (!startsAligned<GDAttrFormat>(b + off[0]))
            return fail("VTX1's vertex format list does not start on a 4-byte boundary");
        v.formats = reinterpret_cast<const GDAttrFormat*>(b + off[0]);
    }
    auto at = [&](int i) -> const void* { return off[i] ? b + off[i] : nullptr; };
    v.positions = at(1);
    v.normals = at(2);
    v.nbt = at(3);
    v.colors[0] = at(4);
    v.colors[1] = at(5);
    for (int i = 0; i < 8; i++) v.texCoords[i] = at(6 + i);
    // Relies on the end check above to stop. Without a format list the loop does not run and the
    // types keep the values they already had.
    for (const GDAttrFormat* f = v.formats; f && f->attr != GD_ATTR_END; f++) {
        if (f->attr == 9) v.positionType = f->type, v.positionFrac = f->frac;
        if (f->attr == 10) v.normalType = f->type, v.normalFrac = f->frac;
    }
    // Each count is one more than the whole elements in the array's span.
    auto span = [&](uint32_t from, std::initializer_list<int> nexts) {
        // Takes the first listed table that starts after this one, not the nearest of them. An
        // absent table has offset 0, which is never larger, so it drops out by itself; if none
        // follows, the span runs to the block's end.
        for (int n : nexts) {
            if (off[n] > from) return off[n] - from;
        }
        return size > from ? size - from : 0;
    };
    // Three float components take 12 bytes (type 4), three 16-bit ones 6. Float normals at 64 with
    // no NBT array and colours at 184 span 120 bytes, giving 120 / 12 + 1 = 11.
    const uint32_t c = v.normalType != 4 ? 6 : 12;
    v.normalCount = off[2] ? span(off[2], {3, 4, 6}) / c + 1 : 0;
    v.colorCount = off[4] ? span(off[4], {5, 6}) / 4 + 1 : 0;
    v.texCoordCount = off[6] ? (size - off[6]) / 8 + 1 : 0;
    return true;
}

bool Q3DModelLoader::readEVP1(const uint8_t* b, uint32_t size) {
    if (size < 28) return fail("EVP1 is shorter than its header");
    Q3DJointTree& t = mData->jointTree;
    uint16_t e = Q3DRead16(b + 8);
    uint32_t off[4];
    for (int i = 0; i < 4; i++) off[i] = Q3DRead32(b + 12 + 4 * i);
    uint64_t s = 0;
    if (e) {
        if (!fits(size, off[0], e, 1)) return fail("the envelope joint counts do not fit EVP1");
        // The joint and weight tables store no length of their own; it is the sum of the
        // per-envelope counts. Envelopes of 2 and 3 joints give 5 entries, so 10 bytes of indices
        // and 20 bytes of weights must fit.
        for (uint32_t i = 0; i < e; i++) s += b[off[0] + i];
        if (s && (!fits(size, off[1], s, 2) || !fits(size, off[2], s, 4)))
            return fail("the envelope joints or weights do not fit EVP1");
        if (s && (!startsAligned<uint16_t>(b + off[1]) || !startsAligned<float>(b + off[2])))
            return fail("EVP1's joints or weights do not start on their boundaries");
    }
    // Missing inverse binds are accepted at this point. finish refuses the model later if an
    // envelope entry needs one.
    const bool hasInverseBinds = off[3] && off[3] <= size;
    if (hasInverseBinds && !startsAligned<pc_mtx34>(b + off[3]))
        return fail("EVP1's inverse bind matrices do not start on a 4-byte boundary");
    t.envelopeCount = e;
    t.envelopeSizes = e ? b + off[0] : nullptr;
    t.envelopeJoints = s ? reinterpret_cast<const uint16_t*>(b + off[1]) : nullptr;
    t.envelopeWeights = s ? reinterpret_cast<const float*>(b + off[2]) : nullptr;
    t.envelopeEntryCount = uint32_t(s);
    if (hasInverseBinds) {
        t.inverseBinds = reinterpret_cast<const pc_mtx34*>(b + off[3]);
        // The block gives no count, so it is taken as the whole 48-byte matrices up to the block's
        // end. That makes it an upper bound, not proof that each one is meant as a matrix.
        t.inverseBindCount = (size - off[3]) / 48;
    }
    return true;
}

bool Q3DModelLoader::readDRW1(const uint8_t* b, uint32_t size) {
    if (size < 20) return fail("DRW1 is shorter than its header");
    Q3DJointTree& t = mData->jointTree;
    uint16_t total = Q3DRead16(b + 8);
    uint32_t kinds = Q3DRead32(b + 12), indices = Q3DRead32(b + 16);
    if (total && (!fits(size, kinds, total, 1) || !fits(size, indices, total, 2)))
        return fail("the draw-matrix tables do not fit DRW1");
    // Guards the subtraction below: the table's total includes one entry per envelope, and a
    // smaller total would wrap round in 16 bits. With a total of 10 and 3 envelopes, 7 draw
    // matrices remain. EVP1 must have been read by now.
    if (total < t.envelopeCount) return fail("DRW1 holds fewer entries than there are envelopes");
    // The indices are read in place, so they must start on their alignment.
    if (total && !startsAligned<uint16_t>(b + indices)) return fail("DRW1's indices do not start on a 2-byte boundary");
    Q3DDrawMtxData& d = t.drawMtxData;
    d.count = uint16_t(total - t.envelopeCount);
    d.kinds = total ? b + kinds : nullptr;
    d.indices = total ? reinterpret_cast<const uint16_t*>(b + indices) : nullptr;
    // Starts as the whole count and drops to the position of the first entry of kind 1, an
    // envelope: kinds 0, 0, 0, 1, 1 give 3, while kinds that are all 0 keep the full count.
    d.fullWeightCount = d.count;
    for (uint32_t i = 0; i < d.count; i++) {
        if (d.kinds[i] == 1) {
            d.fullWeightCount = uint16_t(i);
            break;
        }
    }
    // One zeroed array, reached from both the joint tree and the draw-matrix data, so it must be
    // released through only one of them.
    t.dominantJoints = newU16(d.count);
    d.dominantJoints = t.dominantJoints;
    return true;
}

bool Q3DModelLoader::readJNT1(const uint8_t* b, uint32_t size) {
    if (size < 24) return fail("JNT1 is shorter than its header");
    Q3DJointTree& t = mData->jointTree;
    uint16_t n = Q3DRead16(b + 8);
    if (n && (!fits(size, Q3DRead32(b + 12), n, 64) || !fits(size, Q3DRead32(b + 16), n, 2)))
        return fail("the joint records do not fit JNT1");
    // Names are optional: an offset of 0 or one outside the block leaves the pointer as it was and
    // does not fail the load. The other readers treat their name tables the same way.
    if (uint32_t names = Q3DRead32(b + 20); names && names < size) t.jointNames = b + names;
    Q3DJointFactory factory(b, size);
    t.jointCount = n;
    t.joints = new Q3DJoint*[n ? n : 1]();
    for (uint16_t i = 0; i < n; i++) t.joints[i] = factory.create(i);
    return true;
}

bool Q3DModelLoader::readSHP1(const uint8_t* b, uint32_t size, uint32_t flags) {
    // Kept for markBillboardJoints, which reads the matrix types again once joints and shapes are
    // linked.
    mSHP1 = b;
    mSHP1Size = size;
    Q3DShapeBuilder builder;
    if (!builder.init(b, size)) return fail("the shape tables do not fit SHP1");
    Q3DShapeTable& st = mData->shapeTable;
    st.count = builder.shapeCount();
    if (uint32_t names = Q3DRead32(b + 20); names && names < size) st.names = b + names;
    // Cleared, so that a shape no hierarchy entry names stays null rather
    // than a stray pointer.
    st.shapes = new Q3DShape*[st.count ? st.count : 1]();
    builder.allocVertexSetups(st.count);
    const Q3DHierarchyEntry* h = mData->jointTree.hierarchy;
    // The walk stops at the end code 0 or at the last whole entry. Only entries of type 0x12 name
    // a shape, and an index past the shape count is ignored. Without a hierarchy the table keeps
    // its size but holds only null shapes.
    for (; h && reinterpret_cast<const uint8_t*>(h + 1) <= mHierarchyEnd && h->type != 0; h++) {
        if (h->type != 0x12 || h->index >= st.count) continue;
        Q3DShape* s = builder.create(h->index, flags);
        if (!s) return fail("a shape's records do not fit SHP1");
        st.shapes[h->index] = s;
    }
    return true;
}

bool Q3DModelLoader::readTEX1(const uint8_t* b, uint32_t size, Q3DMaterialTable& table) {
    if (size < 20) return fail("TEX1 is shorter than its header");
    uint16_t n = Q3DRead16(b + 8);
    uint32_t headers = Q3DRead32(b + 12);
    if (n && !fits(size, headers, n, 32)) return fail("the texture headers do not fit TEX1");
    if (uint32_t names = Q3DRead32(b + 16); names && names < size) table.textureNames = b + names;
    table.texture = new Q3DTexture(n, n ? reinterpret_cast<const Q3DTexHeader*>(b + headers) : nullptr);
    return true;
}

// ---- materials ----

bool Q3DModelLoader::readMaterialBlock(const uint8_t*, uint32_t, uint32_t) { return true; }
// These defaults accept a block without reading it, so a block form that a loader does not handle
// is passed over and does not fail the load.
bool Q3DModelLoader::readOldMaterialBlock(const uint8_t*, uint32_t, uint32_t) { return true; }
bool Q3DModelLoader::readMaterialTableBlock(const uint8_t*, uint32_t, uint32_t) { return true; }
bool Q3DModelLoader::readOldMaterialTableBlock(const uint8_t*, uint32_t, uint32_t) { return true; }

// Material i takes the id base + its record index; `idsFromBase` false gives
// every material the id that never matches.
bool Q3DModelLoader::readMaterials(const uint8_t* block, uint32_t size, uint32_t factoryFlags, bool mat3,
                                   bool idsFromBase, bool instances, Q3DMaterialTable& table) {
    if (size < 20) return fail("a material block is shorter than its header");
    const uint32_t base = takeIdBase();
    const uint16_t m = Q3DRead16(block + 8);
    const uint32_t index = Q3DRead32(block + 16);
    if (m && !fits(size, index, m, 2)) return fail("the material index table does not fit its block");
    auto recordOf = [&](uint32_t i) { return Q3DRead16(block + index + 2 * i); };
    Q3DMaterialFactory mat3Factory(block, size);
    Q3DMaterialFactory_v21 mat2Factory(block, size);
    auto make = [&](Q3DMaterial* into, uint16_t i) {
        return mat3 ? mat3Factory.create(into, Q3DMaterialFactory::kNormal, i, factoryFlags)
                    : mat2Factory.createNormalMaterial(into, i, factoryFlags);
    };
    uint16_t unique = 0;
    int highest = -1;
    for (uint32_t i = 0; i < m; i++) {
        // Counts each new highest record index, so indices 0, 1, 1, 2 give 3. The highest index is
        // kept apart because it, not the count, sets the size of the instance array: indices 0 and
        // 2 need three slots.
        if (int(recordOf(i)) > highest) highest = recordOf(i), unique++;
    }
    table.count = m;
    table.uniqueCount = unique;
    if (uint32_t names = Q3DRead32(block + 20); names && names < size) table.names = block + names;
    table.materials = new Q3DMaterial*[m ? m : 1]();
    if (instances) {
        // One instance per distinct record, each made from the first material
        // that names it.
        const uint32_t records = uint32_t(highest + 1);
        // Slots are addressed by record index, so a record that no material names leaves its slot
        // uninitialised by the loop below. Storage from the aligned operator new must go back
        // through the matching aligned delete.
        table.instances = new (std::align_val_t(32)) Q3DMaterial[records ? records : 1];
        // On the stack: a model loads into a solid heap, which cannot take
        // a working list back.
        std::bitset<kMaxMaterialRecords> made;
        for (uint16_t i = 0; i < m; i++) {
            uint16_t r = recordOf(i);
            if (made[r]) continue;
            made[r] = true;
            table.instances[r].initialize();
            make(&table.instances[r], i);
            table.instances[r].diffId = base + r;
        }
    }
    for (uint16_t i = 0; i < m; i++) {
        Q3DMaterial* mat = make(nullptr, i);
        // Materials that share a record share an id, and with instances they also match the id of
        // their instance. Without instances, idsFromBase alone decides.
        mat->diffId = idsFromBase || instances ? base + recordOf(i) : kNeverEqualId;
        if (instances) mat->baseMaterial = &table.instances[recordOf(i)];
        table.materials[i] = mat;
    }
    return true;
}

bool Q3DModelLoader_v26::readMaterialBlock(const uint8_t* block, uint32_t size, uint32_t flags) {
    // Instances are made only for a model that asks for them; the null test covers a loader
    // without model data.
    return readMaterials(block, size, flags, true, true, mData && (mData->flags & Q3DModelData::kInstances),
                         *mMaterialTable);
}

bool Q3DModelLoader_v21::readOldMaterialBlock(const uint8_t* block, uint32_t size, uint32_t flags) {
    // Passes idsFromBase as false, so these materials get the id that never matches unless the
    // model asks for instances.
    return readMaterials(block, size, flags, false, false, mData && (mData->flags & Q3DModelData::kInstances),
                         *mMaterialTable);
}

bool Q3DModelLoader_v26::readMaterialTableBlock(const uint8_t* block, uint32_t size, uint32_t flags) {
    return readMaterials(block, size, flags, true, true, false, *mMaterialTable);
}

bool Q3DModelLoader_v21::readOldMaterialTableBlock(const uint8_t* block, uint32_t size, uint32_t flags) {
    // Unlike the model form above, a free-standing table takes its ids from the base and never has
    // instances.
    return readMaterials(block, size, flags, false, true, false, *mMaterialTable);
}

bool Q3DModelLoader::readDisplayListMAT3(const uint8_t* b, uint32_t size, uint32_t flags) {
    mMAT3 = b;
    mMAT3Size = size;
    const uint32_t use = flags & kMat3Use;
    // The use bits choose between three outcomes: zero builds full materials, the patched value
    // builds patched ones, and anything else leaves the table empty so that readMDL3 makes the
    // materials from its own block. The block is remembered in each case.
    if (use == 0)
        return readMaterials(b, size, (flags & kFactoryPassFlags) | kDisplayListFactoryFlags, true, true, false,
                             *mMaterialTable);
    if (use != kMat3Patched) return true;
    if (size < 20) return fail("MAT3 is shorter than its header");
    const uint32_t base = takeIdBase();
    Q3DMaterialFactory factory(b, size);
    Q3DMaterialTable& t = *mMaterialTable;
    const uint16_t m = factory.getMaterialCount();
    const uint32_t index = Q3DRead32(b + 16);
    if (m && !fits(size, index, m, 2)) return fail("the material index table does not fit its block");
    t.count = m;
    t.uniqueCount = uint16_t(factory.countUniqueMaterials());
    if (uint32_t names = Q3DRead32(b + 20); names && names < size) t.names = b + names;
    t.materials = new Q3DMaterial*[m ? m : 1]();
    for (uint16_t i = 0; i < m; i++) {
        t.materials[i] = factory.create(nullptr, Q3DMaterialFactory::kPatched, i, flags & kFactoryPassFlags);
        t.materials[i]->diffId = base + Q3DRead16(b + index + 2 * i);
    }
    return true;
}

bool Q3DModelLoader::readMDL3(const uint8_t* b, uint32_t size, uint32_t flags) {
    Q3DMaterialFactory factory(Q3DMaterialFactory::DisplayListBlock{b, size});
    Q3DMaterialTable& t = *mMaterialTable;
    // A filled table means MAT3 has already made the materials, so they are turned into locked
    // ones here. An empty table means they are created from this block alone.
    if (t.count) {
        // Each material becomes a display-list material: its blocks and
        // values stay, but it never writes its list again (the list is the
        // file's own now).
        for (uint16_t i = 0; i < t.count; i++) {
            if (!t.materials[i]) continue;
            auto* locked = new Q3DLockedMaterial();
            static_cast<Q3DMaterial&>(*locked) = *t.materials[i];
            // The assignment above copied the old material's list pointer. It is cleared before
            // the factory runs, so the new material does not carry on with the other one's list.
            locked->sharedDisplayList = nullptr;
            // Replacing the pointer is possible only because joints are linked to materials later,
            // in finish; after that they could still hold the old object.
            t.materials[i] = factory.create(locked, Q3DMaterialFactory::kLocked, i, 0);
        }
    } else {
        // The name offset at byte 32 is the last header word read here, which makes 36 bytes the
        // least that will do.
        if (size < 36) return fail("MDL3 is shorter than its header");
        const uint16_t m = factory.getMaterialCount();
        t.count = t.uniqueCount = m;
        t.displayListOnly = 1;
        if (uint32_t names = Q3DRead32(b + 32); names && names < size) t.names = b + names;
        t.materials = new Q3DMaterial*[m ? m : 1]();
        for (uint16_t i = 0; i < m; i++) {
            t.materials[i] = factory.create(nullptr, Q3DMaterialFactory::kLocked, i, 0);
            t.materials[i]->diffId = kNeverEqualId;
        }
    }
    // Must follow the loops above, since the indices go into the final material objects. mMAT3 is
    // null when no MAT3 block came first, and the step is then skipped.
    if ((flags & kMat3Use) == kMat3Patched && mMAT3) {
        Q3DMaterialFactory mat3(mMAT3, mMAT3Size);
        for (uint16_t i = 0; i < t.count; i++) mat3.setTexMtxIndices(t.materials[i], i);
    }
    return true;
}

// ---- after the blocks ----

bool Q3DModelLoader::finish(uint32_t flags) {
    (void)flags;
    Q3DModelData& d = *mData;
    Q3DJointTree& t = d.jointTree;
    // Every index the matrix buffer and the shapes follow must name something.
    const Q3DDrawMtxData& dm = t.drawMtxData;
    for (uint32_t i = 0; i < dm.count; i++) {
        // Kind 1 indexes the envelopes, other kinds the joints: with 3 envelopes, a kind 1 entry
        // may name 0 to 2. The check waits until here because the counts come from different
        // blocks.
        uint32_t limit = dm.kinds[i] == 1 ? t.envelopeCount : t.jointCount;
        if (dm.indices[i] >= limit) return fail("a draw matrix names a joint or envelope that is not there");
    }
    for (uint32_t k = 0; k < t.envelopeEntryCount; k++) {
        if (t.envelopeJoints[k] >= t.jointCount) return fail("an envelope names a joint that is not there");
        // The matrix is looked up by joint index, so the count must exceed the highest joint used,
        // not merely the number of envelopes.
        if (!t.inverseBinds || t.envelopeJoints[k] >= t.inverseBindCount)
            return fail("an envelope joint has no inverse bind matrix");
    }
    t.drawMtxData.inverseBinds = t.inverseBinds;
    t.drawMtxData.inverseBindCount = t.inverseBindCount;
    if (t.hierarchy) {
        // The cursor carries the hierarchy's end along with its start. This step gives the joints
        // their materials and shapes, which markBillboardJoints depends on further down.
        Q3DHierarchyCursor cursor{t.hierarchy, reinterpret_cast<const Q3DHierarchyEntry*>(mHierarchyEnd)};
        t.buildHierarchy(nullptr, cursor, &d.materialTable, &d.shapeTable);
    }
    d.shapeTable.bindVertexData(&t.drawMtxData, &d.vertexData);
    d.shapeTable.shareVertexSetups();
    t.findDominantJoints();
    markBillboardJoints();
    return true;
}

void Q3DModelLoader::markBillboardJoints() {
    Q3DJointTree& t = mData->jointTree;
    Q3DShapeBuilder builder;
    // A model without a usable shape block keeps its joint kinds as they were read.
    if (!mSHP1 || !builder.init(mSHP1, mSHP1Size)) return;
    for (uint32_t i = 0; i < t.jointCount; i++) {
        Q3DJoint* j = t.joints[i];
        if (!j || !j->materials || !j->materials->shape) continue;
        uint8_t type = builder.matrixType(j->materials->shape->index);
        if (type == 1 || type == 2) {
            // The upper half of the kind holds the billboard form and the lower half is kept: kind
            // 0x05 becomes 0x15 for matrix type 1 and 0x25 for type 2. Types 0 and 3 clear the
            // upper half, and any other type leaves the joint alone. Only the first material's
            // shape decides.
            j->kind = uint8_t((j->kind & 0x0F) | (type == 1 ? 0x10 : 0x20));
            mData->hasBillboards = 1;
        } else if (type == 0 || type == 3) {
            j->kind &= 0x0F;
        }
    }
}

// ---- model data ----

void Q3DModelData::createSharedDisplayLists(uint32_t f) {
    for (uint32_t i = 0; i < materialTable.count; i++) {
        Q3DMaterial* m = materialTable.materials[i];
        if (!m) continue;
        // The size is measured from the material as it stands, with a fixed margin added, so
        // materials should have their final blocks before this is called.
        uint32_t size = m->countDisplayListSize() + kSharedMargin;
        if (f & kSingleShared) {
            m->newSingleSharedDisplayList(size);
        } else {
            m->newSharedDisplayList(size);
        }
    }
}

void Q3DModelData::makeSharedDisplayLists() {
    // The model's own texture table and size records, so that a load on the
    // loader thread leaves the main thread's draw state alone.
    Q3DTexScope scope;
    // The scope must be declared before its guard: locals are destroyed in reverse order, so it is
    // still alive when the guard ends.
    scope.table = materialTable.texture;
    Q3DTexScopeGuard guard(scope);
    for (uint32_t i = 0; i < materialTable.count; i++) {
        if (Q3DMaterial* m = materialTable.materials[i]) m->makeSharedDisplayList();
    }
}

void Q3DModelData::applySysFlags() const {
    // Both branches are needed: the system flags are global, and without the clearing one a model
    // would inherit the setting of the model handled before it.
    if (flags & kPostTexMtx) {
        q3dSys.flags |= Q3DSys::kPostTexMtx;
    } else {
        q3dSys.flags &= ~Q3DSys::kPostTexMtx;
    }
}

// The shapes take their array bases from the system's current arrays, which
// the last model drawn left pointing at its own vertices.
void Q3DModelData::useOwnVertexArrays() const {
    q3dSys.positionArray = vertexData.positions;
    q3dSys.normalArray = vertexData.normals;
    q3dSys.colorArray = vertexData.colors[0];
}

void Q3DModelData::calcJointMaterials(uint16_t joint, const float (*m)[4]) {
    applySysFlags();
    if (joint >= jointTree.jointCount || !jointTree.joints[joint]) return;
    // Follows the joint's chain of materials. The animation runs before the material's own
    // calculation, so that calculation works on the animated values.
    for (Q3DMaterial* mat = jointTree.joints[joint]->materials; mat; mat = mat->next) {
        if (mat->materialAnm) mat->materialAnm->calc(mat);
        mat->calc(m);
    }
}

void Q3DModelData::patchTextureCommands() {
    Q3DTexScope scope;
    scope.table = materialTable.texture;
    Q3DTexScopeGuard guard(scope);
    // GDCurrentList is global and points at a local writer during the loop, so interrupts and
    // scheduling are held off. They are restored in reverse order, and the loop has no early
    // return that would skip this.
    int saved = pc_os_disable_interrupts();
    pc_os_scheduler_off();
    for (uint32_t i = 0; i < materialTable.count; i++) {
        Q3DMaterial* m = materialTable.materials[i];
        Q3DSwapDisplayList* list = m ? m->sharedDisplayList : nullptr;
        if (!m || !m->tevBlock || !list || !list->front || !list->size) continue;
        GDList writer;
        // The writer covers the existing list, so the texture commands are overwritten where they
        // lie and the rest of the list stays as the file has it.
        GDInitDisplayList(&writer, list->front, int(list->size));
        GDList* previous = GDCurrentList;
        GDCurrentList = &writer;
        // A texture offset past the list leaves it as it is.
        if (m->tevBlock->getTextureOffset() < list->size) m->tevBlock->resolveTextureIndices();
        // Put back in each round, because the writer goes out of scope here and the global would
        // be left pointing at a dead object.
        GDCurrentList = previous;
    }
    pc_os_scheduler_on();
    pc_os_restore_interrupts(saved);
}
