#include "QSystem/Q2D/Q2DAnmLoader.h"

#include <cstdint>

#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q3D/Q3DAnmLoader.h"
#include "QSystem/Q3D/Q3DTypes.h"
#include "pc_port/platform/bytes.h"

namespace {

constexpr uint32_t kHeaderSize = 32;

constexpr uint32_t kANF1 = Q3DKindCode("ANF1"), kANK1 = Q3DKindCode("ANK1");
constexpr uint32_t kPAF1 = Q3DKindCode("PAF1"), kPAK1 = Q3DKindCode("PAK1");
constexpr uint32_t kTRK1 = Q3DKindCode("TRK1"), kTTK1 = Q3DKindCode("TTK1");
constexpr uint32_t kTPT1 = Q3DKindCode("TPT1"), kVAF1 = Q3DKindCode("VAF1");
constexpr uint32_t kVCF1 = Q3DKindCode("VCF1"), kVCK1 = Q3DKindCode("VCK1");

// A converted block being read: its size, the end of its header (tables
// start at or past it) and the header fields that hold table offsets (the
// room of a table without a count runs to the nearest larger one of them).
struct Block {
    const uint8_t* b;
    uint32_t size;
    uint32_t headerSize;
    uint8_t offsetFields[2][2]; // ranges [first, last] of offset fields, step 4
    int rangeCount;

    uint16_t u16(uint32_t off) const { return off + 2 <= size ? Q3DRead16(b + off) : 0; }
    uint8_t u8(uint32_t off) const { return off < size ? b[off] : 0; }
    int64_t offsetAt(uint32_t field) const { return field + 4 <= size ? int32_t(Q3DRead32(b + field)) : 0; }

    // Bytes from the table at `field` to the nearest larger table offset of
    // the block, or to its end.
    uint32_t room(uint32_t field) const {
        const int64_t at = offsetAt(field);
        int64_t end = size;
        for (int r = 0; r < rangeCount; r++) {
            for (uint32_t f = offsetFields[r][0]; f <= offsetFields[r][1]; f += 4) {
                const int64_t o = offsetAt(f);
                if (o > at && o < end) end = o;
            }
        }
        return end > at ? uint32_t(end - at) : 0;
    }

    // The table at `field` when `bytes` of it fit the block after the
    // header, aligned for T; absent (null) otherwise. Its count is what the
    // bytes hold.
    template <typename T>
    Q2DAnmTable<const T> table(uint32_t field, uint64_t bytes) const {
        Q2DAnmTable<const T> t;
        const int64_t off = offsetAt(field);
        if (off <= 0 || off < int64_t(headerSize) || uint64_t(off) + bytes > size) return t;
        const uint8_t* p = b + off;
        if (reinterpret_cast<uintptr_t>(p) % alignof(T)) return t;
        t.data = reinterpret_cast<const T*>(p);
        t.count = uint32_t(bytes / sizeof(T));
        return t;
    }
    // A table without a count of its own: as much of it as its room holds.
    template <typename T>
    Q2DAnmTable<const T> tableToNext(uint32_t field) const {
        return table<T>(field, room(field) / sizeof(T) * sizeof(T));
    }
    // A table that runs up to the one at `next` (0: the block's end), and is
    // converted only while the two stand in that order: absent otherwise.
    template <typename T>
    Q2DAnmTable<const T> tableUpTo(uint32_t field, uint32_t next) const {
        const int64_t at = offsetAt(field), end = next ? offsetAt(next) : int64_t(size);
        if (at <= 0 || end <= 0 || end < at) return {};
        return table<T>(field, uint64_t(end - at) / sizeof(T) * sizeof(T));
    }
    // A material index table the binding rewrites in place.
    Q2DAnmTable<uint16_t> ids(uint32_t field, uint32_t count) const {
        const Q2DAnmTable<const uint16_t> t = table<uint16_t>(field, uint64_t(count) * 2);
        return {const_cast<uint16_t*>(t.data), t.count};
    }
    void names(uint32_t field, QUTNameTab& out) const {
        const Q2DAnmTable<const uint8_t> t = table<uint8_t>(field, 4);
        if (t) out.setResource(t.data, room(field));
    }
    // Loop mode, frame count and the frame back at the start.
    void common(Q2DAnmBase* anm, uint32_t frameField = 10) const {
        anm->mLoopMode = u8(8);
        anm->mFrameMax = int16_t(u16(frameField));
        anm->setFrame(0.0f);
    }
};

Block blockOf(uint32_t tag, const uint8_t* b, uint32_t size) {
    Block k{b, size, 8, {}, 0};
    const auto layout = [&k](uint32_t header, uint8_t first, uint8_t last) {
        k.headerSize = header;
        k.offsetFields[0][0] = first, k.offsetFields[0][1] = last;
        k.rangeCount = 1;
    };
    switch (tag) {
    case kANF1:
    case kANK1: layout(36, 20, 32); break;
    case kPAF1:
    case kPAK1: layout(52, 24, 48); break;
    case kTPT1: layout(32, 16, 28); break;
    case kTTK1:
        layout(96, 20, 48);
        k.offsetFields[1][0] = 60, k.offsetFields[1][1] = 88;
        k.rangeCount = 2;
        break;
    case kTRK1: layout(88, 32, 84); break;
    case kVAF1: layout(24, 16, 20); break;
    case kVCF1:
    case kVCK1: layout(64, 24, 60); break;
    default: break;
    }
    return k;
}

void readTransformKey(const Block& k, Q2DAnmTransformKey* a) {
    k.common(a);
    a->mRotationShift = k.u8(9);
    a->mPaneCount = k.u16(12);
    a->mTracks = k.table<Q3DAnmKeyTable>(20, a->mPaneCount * 54ull);
    a->mScaleValues = k.tableUpTo<float>(24, 28);
    a->mRotationValues = k.tableUpTo<int16_t>(28, 32);
    a->mTranslationValues = k.tableUpTo<float>(32, 0);
}

void readTransformFull(const Block& k, Q2DAnmTransformFull* a) {
    k.common(a);
    a->mPaneCount = k.u16(12);
    a->mTracks = k.table<Q3DAnmChannel>(20, a->mPaneCount * 36ull);
    a->mScaleValues = k.table<float>(24, k.u16(14) * 4ull);
    a->mRotationValues = k.table<int16_t>(28, k.u16(16) * 2ull);
    a->mTranslationValues = k.table<float>(32, k.u16(18) * 4ull);
}

// PAK1 and PAF1 hold their frame count at 12, not 10.
void readColorCommon(const Block& k, Q2DAnmColor* a) {
    k.common(a, 12);
    a->mMaterials.count = k.u16(14);
    a->mMaterials.ids = k.ids(28, a->mMaterials.count);
    k.names(32, a->mMaterials.names);
}

void readColorKey(const Block& k, Q2DAnmColorKey* a) {
    readColorCommon(k, a);
    for (int c = 0; c < 4; c++) a->mValueCounts[c] = k.u16(uint32_t(16 + 2 * c));
    a->mTracks = k.table<Q3DAnmKeyTable>(24, a->mMaterials.count * 24ull);
    for (uint32_t c = 0; c < 4; c++) a->mValues[c] = k.tableUpTo<int16_t>(36 + 4 * c, c < 3 ? 40 + 4 * c : 0);
}

void readColorFull(const Block& k, Q2DAnmColorFull* a) {
    readColorCommon(k, a);
    a->mTracks = k.table<Q3DAnmChannel>(24, a->mMaterials.count * 16ull);
    for (int c = 0; c < 4; c++) a->mValues[c] = k.tableToNext<uint8_t>(uint32_t(36 + 4 * c));
}

void readTexPattern(const Block& k, Q2DAnmTexPattern* a) {
    k.common(a);
    a->mMaterials.count = k.u16(12);
    a->mValueCount = k.u16(14);
    a->mTracks = k.table<Q3DAnmTexPatternEntry>(16, a->mMaterials.count * 8ull);
    a->mValues = k.table<uint16_t>(20, a->mValueCount * 2ull);
    a->mMaterials.ids = k.ids(24, a->mMaterials.count);
    k.names(28, a->mMaterials.names);
}

void readTextureSRT(const Block& k, Q2DAnmTextureSRTKey* a) {
    k.common(a);
    a->mRotationShift = k.u8(9);
    for (int s = 0; s < 2; s++) {
        Q2DAnmTextureSRTKey::Section& set = a->mSections[s];
        set = Q2DAnmTextureSRTKey::Section{};
        const uint32_t base = s ? 52 : 12, t = s ? 60 : 20;
        set.entryCount = k.u16(base);
        for (int v = 0; v < 3; v++) set.valueCounts[v] = k.u16(base + 2 + 2 * uint32_t(v));
        if (s && !set.entryCount) break;
        const uint32_t materials = set.entryCount / 3u;
        set.materials.count = uint16_t(materials);
        set.tracks = k.table<Q3DAnmKeyTable>(t, set.entryCount * 18ull);
        set.materials.ids = k.ids(t + 4, materials);
        if (k.offsetAt(t + 8)) k.names(t + 8, set.materials.names);
        set.texMtxIds = k.table<uint8_t>(t + 12, materials);
        set.centres = k.table<float>(t + 16, materials * 12ull);
        set.scaleValues = k.table<float>(t + 20, set.valueCounts[0] * 4ull);
        set.rotationValues = k.table<int16_t>(t + 24, set.valueCounts[1] * 2ull);
        set.translationValues = k.table<float>(t + 28, set.valueCounts[2] * 4ull);
    }
    a->mPostMode = k.offsetAt(92) == 1;
}

void readTevRegisters(const Block& k, Q2DAnmTevRegKey::Registers& r, int list) {
    r.count = k.u16(uint32_t(12 + 2 * list));
    for (int c = 0; c < 4; c++) r.valueCounts[c] = k.u16(uint32_t(16 + 8 * list + 2 * c));
    r.tracks = k.table<Q3DAnmTevRegEntry>(uint32_t(32 + 4 * list), r.count * 28ull);
    r.materials.count = r.count;
    r.materials.ids = k.ids(uint32_t(40 + 4 * list), r.count);
    for (int c = 0; c < 4; c++) r.values[c] = k.tableToNext<int16_t>(uint32_t(56 + 16 * list + 4 * c));
}

void readTevReg(const Block& k, Q2DAnmTevRegKey* a) {
    k.common(a);
    readTevRegisters(k, a->mColor, 0);
    readTevRegisters(k, a->mKonst, 1);
    k.names(48, a->mColor.materials.names);
    // The konst list may name the colour registers' table.
    k.names(k.offsetAt(52) == k.offsetAt(48) ? 48 : 52, a->mKonst.materials.names);
}

void readVisibility(const Block& k, Q2DAnmVisibilityFull* a) {
    k.common(a);
    a->mEntryCount = k.u16(12);
    a->mValueCount = k.u16(14);
    a->mTracks = k.table<Q3DAnmChannel>(16, a->mEntryCount * 4ull);
    a->mValues = k.table<uint8_t>(20, a->mValueCount);
}

// Per colour table: entry count, index records (count, first index) and the
// vertex colour indices.
void readVtxCommon(const Block& k, Q2DAnmVtxColor* a) {
    k.common(a);
    for (int t = 0; t < 2; t++) {
        a->mEntryCounts[t] = k.u16(uint32_t(12 + 2 * t));
        a->mIndexRecords[t] = k.table<Q3DAnmVtxIndexList>(uint32_t(32 + 4 * t), a->mEntryCounts[t] * 4ull);
        a->mIndexTables[t] = k.tableToNext<uint16_t>(uint32_t(40 + 4 * t));
    }
}

void readVtxColorKey(const Block& k, Q2DAnmVtxColorKey* a) {
    readVtxCommon(k, a);
    for (int t = 0; t < 2; t++)
        a->mTracks[t] = k.table<Q3DAnmKeyTable>(uint32_t(24 + 4 * t), a->mEntryCounts[t] * 24ull);
    for (int c = 0; c < 4; c++) a->mValues[c] = k.tableToNext<int16_t>(uint32_t(48 + 4 * c));
}

void readVtxColorFull(const Block& k, Q2DAnmVtxColorFull* a) {
    readVtxCommon(k, a);
    for (int t = 0; t < 2; t++)
        a->mTracks[t] = k.table<Q3DAnmChannel>(uint32_t(24 + 4 * t), a->mEntryCounts[t] * 16ull);
    for (int c = 0; c < 4; c++) a->mValues[c] = k.table<uint8_t>(uint32_t(48 + 4 * c), k.u16(uint32_t(16 + 2 * c)));
}

// The animation a file kind makes, and whether the key reader reads it.
Q2DAnmBase* createForKind(uint32_t kind, bool* key) {
    *key = true;
    switch (kind) {
    case Q3DKindCode("bck1"): return new Q2DAnmTransformKey;
    case Q3DKindCode("bpk1"): return new Q2DAnmColorKey;
    case Q3DKindCode("btk1"): return new Q2DAnmTextureSRTKey;
    case Q3DKindCode("brk1"): return new Q2DAnmTevRegKey;
    case Q3DKindCode("bxk1"): return new Q2DAnmVtxColorKey;
    default: break;
    }
    *key = false;
    switch (kind) {
    case Q3DKindCode("bca1"): return new Q2DAnmTransformFull;
    case Q3DKindCode("bpa1"): return new Q2DAnmColorFull;
    case Q3DKindCode("btp1"): return new Q2DAnmTexPattern;
    case Q3DKindCode("bva1"): return new Q2DAnmVisibilityFull;
    case Q3DKindCode("bxa1"): return new Q2DAnmVtxColorFull;
    default: return nullptr;
    }
}

// Reads one block into the animation when the class matches the reader's
// block of that tag.
template <typename A>
bool readAs(Q2DAnmBase* anm, const Block& k, void (*read)(const Block&, A*)) {
    A* a = dynamic_cast<A*>(anm);
    if (a) read(k, a);
    return a != nullptr;
}

} // namespace

void Q2DAnmLoader::readBlocksInto(Q2DAnmBase* anm, const void* data, uint32_t length) {
    if (!anm || !data || length < kHeaderSize) return;
    const auto* file = static_cast<const uint8_t*>(data);
    const uint32_t blocks = Q3DRead32(file + 12);
    uint32_t pos = kHeaderSize;
    for (uint32_t i = 0; i < blocks && length - pos >= 8; i++) {
        const uint8_t* b = file + pos;
        const uint32_t size = Q3DRead32(b + 4);
        // The conversion stopped at a block like these; so does the reading.
        if (size < 8 || size > length - pos) break;
        readBlock(anm, Q3DRead32(b), b, size);
        pos += size;
    }
}

bool Q2DAnmKeyLoader_v15::readBlock(Q2DAnmBase* anm, uint32_t tag, const uint8_t* block, uint32_t size) {
    const Block k = blockOf(tag, block, size);
    switch (anm->getKind()) {
    case Q2DAnmBase::KindTransform: return tag == kANK1 && readAs(anm, k, readTransformKey);
    case Q2DAnmBase::KindColor: return tag == kPAK1 && readAs(anm, k, readColorKey);
    case Q2DAnmBase::KindTexSRT: return tag == kTTK1 && readAs(anm, k, readTextureSRT);
    case Q2DAnmBase::KindTevReg: return tag == kTRK1 && readAs(anm, k, readTevReg);
    case Q2DAnmBase::KindVertexColor: return tag == kVCK1 && readAs(anm, k, readVtxColorKey);
    default: return false;
    }
}

bool Q2DAnmFullLoader_v15::readBlock(Q2DAnmBase* anm, uint32_t tag, const uint8_t* block, uint32_t size) {
    const Block k = blockOf(tag, block, size);
    switch (anm->getKind()) {
    case Q2DAnmBase::KindTransform: return tag == kANF1 && readAs(anm, k, readTransformFull);
    case Q2DAnmBase::KindColor: return tag == kPAF1 && readAs(anm, k, readColorFull);
    case Q2DAnmBase::KindTexPattern: return tag == kTPT1 && readAs(anm, k, readTexPattern);
    case Q2DAnmBase::KindVisibility: return tag == kVAF1 && readAs(anm, k, readVisibility);
    case Q2DAnmBase::KindVertexColor: return tag == kVCF1 && readAs(anm, k, readVtxColorFull);
    default: return false;
    }
}

Q2DAnmBase* Q2DAnmLoader::load(void* data, uint32_t length) {
    if (!data || length < kHeaderSize) return nullptr;
    // One conversion for the 2D and the 3D kinds: the blocks share their
    // layouts, and the mark keeps a buffer loaded twice from being swapped
    // back.
    if (!Q3DAnmConvertFile(data, length, Q3DAnmConvertBlock)) return nullptr;
    const auto* file = static_cast<const uint8_t*>(data);
    bool key = false;
    Q2DAnmBase* anm = createForKind(Q3DRead32(file + 4), &key);
    if (!anm) return nullptr;
    if (key) {
        Q2DAnmKeyLoader_v15(anm).readBlocks(data, length);
    } else {
        Q2DAnmFullLoader_v15(anm).readBlocks(data, length);
    }
    return anm;
}

Q2DAnmBase* Q2DAnmLoader::load(void* data) {
    if (!data) return nullptr;
    // The file size is never converted: it stays as the file has it.
    return load(data, pcplat::read_be32(static_cast<const uint8_t*>(data) + 8));
}
