/*
 * Builds materials from binary MAT3, MAT2 and MDL3 blocks and reports how much memory a build
 * takes. In the table forms a material number leads to a record whose indices pick entries from
 * shared tables; Record decodes them, with a default for each absent entry, and the set functions
 * pass the results to the material's blocks. The counts are worked out first, because they decide
 * which block classes are created and how far the stage loops run. MDL3 materials carry finished
 * display lists instead, which are used where they lie, so that block has to outlive its
 * materials. The choices made in the create functions are repeated in calcSize and have to match.
 */
#include "QSystem/Q3D/Q3DMaterialFactory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QSystem/Q3D/Q3DColorBlock.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DPEBlock.h"
#include "QSystem/Q3D/Q3DSwapDisplayList.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "QSystem/Q3D/Q3DTexMatrix.h"
#include "QSystem/Q3D/Q3DTypes.h"

namespace {

using T = Q3DMatTableSet;

// ---- flags of the loader ----

constexpr uint32_t kFlagIndirect = 0x01000000;
// Covers two bits where kFlagIndirect covers one: a patched material gets a full indirect block if
// either is set.
constexpr uint32_t kFlagPatchedIndirect = 0x03000000;
constexpr uint32_t kFlagTexGenKind = 0x0C000000;
constexpr uint32_t kFlagPEKind = 0x30000000;
// The kind masks leave the bits in place, so a masked value can go straight to the create
// functions, which compare against unshifted constants.
constexpr uint32_t kFlagColorKind = 0xC0000000;
// Patched materials use this colour kind and the pixel-engine kind below whatever the loader flags
// say.
constexpr uint32_t kQ3DMaterialFactoryColorLightOn = 0x40000000;
constexpr uint32_t kQ3DMaterialFactoryPEFull = 0x10000000;

// Five bits from bit 16 up: 0x00030000 asks for 3 stages. The field can hold up to 31, so
// normalCounts caps the result at 16.
uint32_t flagStages(uint32_t flags) { return (flags >> 16) & 0x1F; }

// The texture-matrix index words of a material that names no matrices:
// every generator on the identity (60), the position slot 0.
constexpr uint32_t kDefaultMtxWord0 = 0x3CF3CF00;
// Six bits per id: 60 << 6 | 60 << 12 | 60 << 18 | 60 << 24 makes 0x3CF3CF00, and the same four
// ids starting from bit 0 make this word.
constexpr uint32_t kDefaultMtxWord1 = 0x00F3CF3C;
constexpr uint8_t kQ3DMaterialFactoryIdentityMatrix = 60;

// An index with all bits set means the record names no entry; it is not looked up and causes no
// report.
constexpr uint8_t kNone8 = 0xFF;
constexpr uint16_t kNone16 = 0xFFFF;

// ---- record layouts ----

struct RecordLayout {
    // Byte offsets of the index arrays within a record. Bytes 0 to 7 mean the same in both forms
    // and are read by fixed offset instead. The arrays follow one another: in MAT3 the sixteen
    // 2-byte TEV order indices at 188 end at 220, where the TEV colours start.
    uint32_t matColor, chan, amb; // amb 0: the form has none
    uint32_t texCoord, texMtx, texNo, konst, kcsel, kasel;
    uint32_t tevOrder, tevColor, tevStage, swapMode, swapTable;
    uint32_t fog, alphaComp, blend, nbt;
};

constexpr RecordLayout kMat3Layout = {8,   12,  20,  40,  72,  132, 148, 156, 172,
                                      188, 220, 228, 260, 292, 324, 326, 328, 330};
// The ambient offset is 0 here, so ambColor on this form would read the first record bytes as
// indices. The ambient flag in Build keeps it from being called.
constexpr RecordLayout kMat2Layout = {8,   12,  0,   20,  52,  112, 128, 136, 152,
                                      168, 200, 208, 240, 272, 304, 306, 308, 310};

// One material record and the tables its indices point into.
class Record {
public:
    // Keeps references and a pointer only, so the tables, the record and the layout must outlive
    // it. The record must not be null, which Q3DMatTableSet::record guarantees.
    Record(const T& tables, const uint8_t* rec, const RecordLayout& layout)
        : mTables(tables), mRec(rec), mLayout(layout) {}

    uint8_t mode() const { return mRec[0]; }
    uint16_t index16(uint32_t field, uint32_t i) const { return Q3DRead16(mRec + field + 2 * i); }

    // The entry an 8-bit index of the record names, or null for none.
    const uint8_t* at8(T::Table t, uint32_t field) const {
        uint8_t idx = mRec[field];
        return idx == kNone8 ? nullptr : mTables.entry(t, idx);
    }
    // The index array has 2-byte steps: TEV order 3 of a MAT3 record is read at 188 + 6 = 194.
    const uint8_t* at16(T::Table t, uint32_t field, uint32_t i) const {
        uint16_t idx = index16(field, i);
        return idx == kNone16 ? nullptr : mTables.entry(t, idx);
    }

    bool hasStageCount() const { return mRec[4] != kNone8; }
    // Tells a record without a count entry from one whose entry says 0; genCount() returns 0 for
    // both.
    bool hasGenCount() const { return mRec[3] != kNone8; }

    uint8_t cullMode() const {
        const uint8_t* e = at8(T::kCullModes, 1);
        // Only the last byte of the 4-byte entry is used.
        return e ? e[3] : 255;
    }
    uint8_t chanNum() const {
        const uint8_t* e = at8(T::kChanNums, 2);
        return e ? e[0] : 0;
    }
    uint32_t genCount() const {
        const uint8_t* e = at8(T::kTexGenNums, 3);
        return e ? e[0] : 0;
    }
    // The count the stage-count setter gets: 255 without an entry.
    uint8_t stageCountForSetter() const {
        const uint8_t* e = at8(T::kTevStageNums, 4);
        return e ? e[0] : 255;
    }
    // The same entry for calculations, where an absent one has to count as no stages; 255 would
    // push the maximum in normalCounts to its cap.
    uint32_t stageCount() const {
        const uint8_t* e = at8(T::kTevStageNums, 4);
        return e ? e[0] : 0;
    }
    uint8_t zCompLoc() const {
        const uint8_t* e = at8(T::kZCompLocs, 5);
        return e ? e[0] : 0;
    }
    // Packs compare enable, function and update as bit 4, bits 1 to 3 and bit 0. The default 23 is
    // 1 * 16 + 3 * 2 + 1.
    uint16_t zMode() const {
        const uint8_t* e = at8(T::kZModes, 6);
        return e ? uint16_t(e[0] * 16 + e[1] * 2 + e[2]) : 23;
    }
    uint8_t dither() const {
        const uint8_t* e = at8(T::kDithers, 7);
        return e ? e[0] : 1;
    }
    GXColor matColor(uint32_t i) const { return color(at16(T::kMatColors, mLayout.matColor, i), {255, 255, 255, 255}); }
    GXColor ambColor(uint32_t i) const { return color(at16(T::kAmbColors, mLayout.amb, i), {50, 50, 50, 50}); }
    GXColor konstColor(uint32_t i) const {
        return color(at16(T::kKonstColors, mLayout.konst, i), {255, 255, 255, 255});
    }
    Q3DColorChannel channel(uint32_t i) const;
    // The matrix id fills two members, because attaching a texture-matrix animation later
    // overwrites only one of them. The default generator uses the identity in both.
    Q3DTexCoordGen texCoord(uint32_t i) const {
        const uint8_t* e = at16(T::kTexCoords, mLayout.texCoord, i);
        if (!e) return {1, 4, kQ3DMaterialFactoryIdentityMatrix, 0, kQ3DMaterialFactoryIdentityMatrix};
        return {e[0], e[1], e[2], 0, e[2]};
    }
    const uint8_t* texMtx(uint32_t i) const { return at16(T::kTexMtxs, mLayout.texMtx, i); }
    // The index leads to a table entry that in turn holds the texture number, so there are two
    // 16-bit steps.
    uint16_t texNo(uint32_t i) const {
        const uint8_t* e = at16(T::kTexNos, mLayout.texNo, i);
        return e ? Q3DRead16(e) : kQ3DNoTexture;
    }
    // Counts the indices as written in the record without looking them up, so one that points
    // outside its table still counts and causes no report here.
    uint32_t textureIndexCount() const {
        uint32_t t = 0;
        for (uint32_t i = 0; i < 8; i++) t += index16(mLayout.texNo, i) != kNone16;
        return t;
    }
    Q3DTevOrder tevOrder(uint32_t i) const {
        const uint8_t* e = at16(T::kTevOrders, mLayout.tevOrder, i);
        return e ? Q3DTevOrder{e[0], e[1], e[2]} : Q3DTevOrder{255, 255, 255};
    }
    GXColorS10 tevColor(uint32_t i) const {
        const uint8_t* e = at16(T::kTevColors, mLayout.tevColor, i);
        if (!e) return {0, 0, 0, 0};
        // The components are signed, so 0xFFFF is read as -1.
        return {int16_t(Q3DRead16(e)), int16_t(Q3DRead16(e + 2)), int16_t(Q3DRead16(e + 4)), int16_t(Q3DRead16(e + 6))};
    }
    Q3DTevStage tevStage(uint32_t i) const;
    const uint8_t* swapMode(uint32_t i) const { return at16(T::kSwapModes, mLayout.swapMode, i); }
    // Two bits per channel with the first in the top pair. The default 0x1B is 0, 1, 2, 3, which
    // leaves the channels unswapped.
    uint8_t swapTable(uint32_t i) const {
        const uint8_t* e = at16(T::kSwapTables, mLayout.swapTable, i);
        return e ? uint8_t(e[0] << 6 | e[1] << 4 | e[2] << 2 | e[3]) : 0x1B;
    }
    Q3DFog fog() const {
        const uint8_t* e = at16(T::kFogs, mLayout.fog, 0);
        if (!e) return Q3DDefaultFog();
        Q3DFog f;
        // Copied as raw bytes, so Q3DFog has to keep the layout of the 44-byte entry.
        std::memcpy(&f, e, sizeof f);
        return f;
    }
    Q3DAlphaCompare alphaCompare() const {
        const uint8_t* e = at16(T::kAlphaComps, mLayout.alphaComp, 0);
        if (!e) return {kQ3DUnsetId, 0, 0};
        // The first comparison goes to bits 5 to 7, the operator to bits 3 and 4 and the second
        // comparison to bits 0 to 2: 7, 0, 7 gives 231. The two reference values stay separate.
        return {uint16_t(e[0] << 5 | e[2] << 3 | e[3]), e[1], e[4]};
    }
    Q3DBlend blend() const {
        const uint8_t* e = at16(T::kBlends, mLayout.blend, 0);
        return e ? Q3DBlend{e[0], e[1], e[2], e[3]} : Q3DBlend{1, 4, 5, 5};
    }
    Q3DNbtScale nbtScale() const {
        const uint8_t* e = at16(T::kNbtScales, mLayout.nbt, 0);
        if (!e) return {0, 1.0f, 1.0f, 1.0f};
        return {e[0], Q3DReadF32(e + 4), Q3DReadF32(e + 8), Q3DReadF32(e + 12)};
    }
    // Konst selections are stored in the record itself, one byte per stage, so there is no table
    // lookup.
    uint8_t konstColorSel(uint32_t i) const {
        uint8_t v = mRec[mLayout.kcsel + i];
        return v == kNone8 ? 12 : v;
    }
    uint8_t konstAlphaSel(uint32_t i) const {
        uint8_t v = mRec[mLayout.kasel + i];
        return v == kNone8 ? 28 : v;
    }
    // Counts the entries that can be found, which are the ones setGenerators allocates a matrix
    // for; calcSize depends on this match.
    uint32_t texMtxCount() const {
        uint32_t n = 0;
        for (uint32_t i = 0; i < 8; i++) n += texMtx(i) != nullptr;
        return n;
    }

private:
    static GXColor color(const uint8_t* e, GXColor fallback) { return e ? GXColor{e[0], e[1], e[2], e[3]} : fallback; }

    const T& mTables;
    const uint8_t* mRec;
    const RecordLayout& mLayout;
};

// The channel control from (lighting, material source, light mask, diffuse
// function, attenuation function, ambient source).
uint16_t packChannel(const uint8_t* e) {
    uint8_t enable = e[0], matSrc = e[1], mask = e[2], diffuse = e[3], atten = e[4], ambSrc = e[5];
    // The light mask is split: lights 0 to 3 go to bits 2 to 5 and lights 4 to 7 to bits 11 to 14,
    // since the bits between hold the ambient source and the functions.
    uint32_t v = (matSrc & 1u) | (enable & 1u) << 1 | (mask & 0xFu) << 2 | (ambSrc == 255 ? 0u : ambSrc & 1u) << 6 |
                 ((mask >> 4) & 0xFu) << 11;
    if (atten == 0) {
        v |= 0x200; // specular: no diffuse function
    } else if (atten == 2) {
        v |= uint32_t(diffuse & 3) << 7 | 0x400;
    } else {
        v |= uint32_t(diffuse & 3) << 7 | 0x600;
    }
    return uint16_t(v);
}

Q3DColorChannel Record::channel(uint32_t i) const {
    const uint8_t* e = at16(T::kChans, mLayout.chan, i);
    return {e ? packChannel(e) : kQ3DDefaultChannel};
}

// A combiner's byte A: output << 6 | clamp << 3 | (op & 1) << 2 | bias, plus
// scale << 4 for the add and subtract operations; the comparisons put bias 3
// and (op >> 1) & 3 there instead.
uint8_t combinerHead(uint8_t op, uint8_t bias, uint8_t scale, uint8_t clamp, uint8_t out) {
    uint32_t a = uint32_t(out) << 6 | uint32_t(clamp) << 3 | uint32_t(op & 1) << 2;
    if (op <= 1) {
        a |= bias | uint32_t(scale) << 4;
    } else {
        // The bias and scale arguments are ignored here. Op 10 gives 3 | 1 << 4 = 0x13, with its
        // low bit already placed above.
        a |= 3u | ((op >> 1) & 3u) << 4;
    }
    return uint8_t(a);
}

// A stage from its 20-byte entry: byte 0 unused; colour inputs a-d, op,
// bias, scale, clamp, output; the alpha ones; byte 19 unused.
Q3DTevStage packStage(const uint8_t* e) {
    // The colour half starts at byte 1 and the alpha half at byte 10, each with nine values in the
    // same order. Bytes 0 and 4 of the result stay 0.
    const uint8_t* c = e + 1;
    const uint8_t* a = e + 10;
    Q3DTevStage s{};
    s.bytes[1] = combinerHead(c[4], c[5], c[6], c[7], c[8]);
    s.bytes[2] = uint8_t(c[0] << 4 | c[1]);
    s.bytes[3] = uint8_t(c[2] << 4 | c[3]);
    s.bytes[5] = combinerHead(a[4], a[5], a[6], a[7], a[8]);
    // The third alpha input does not fit into this byte: its upper two bits go here and its lowest
    // bit to the top of byte 7. An input of 7 puts 3 here and 0x80 there.
    s.bytes[6] = uint8_t(a[0] << 5 | a[1] << 2 | a[2] >> 1);
    s.bytes[7] = uint8_t((a[2] & 1) << 7 | a[3] << 4); // swap selections 0, 0
    return s;
}

// Used for a stage without an entry. It packs to 0x08, 0xAF, 0xF0 in bytes 1 to 3 and 0x08, 0xBF,
// 0x80 in bytes 5 to 7.
constexpr uint8_t kDefaultStageEntry[20] = {4, 10, 15, 15, 0, 0, 0, 0, 1, 0, 5, 7, 7, 0, 0, 0, 0, 1, 0, 0};

Q3DTevStage Record::tevStage(uint32_t i) const {
    const uint8_t* e = at16(T::kTevStages, mLayout.tevStage, i);
    return packStage(e ? e : kDefaultStageEntry);
}

// The indirect word of a TEV stage from its 12-byte entry.
uint32_t packIndirectStage(const uint8_t* e) {
    uint32_t indStage = e[0], format = e[1], bias = e[2], matrix = e[3], wrapS = e[4], wrapT = e[5], addPrev = e[6],
             lod = e[7], alpha = e[8];
    return (indStage & 3) | (format & 3) << 2 | (bias & 7) << 4 | (alpha & 3) << 7 | (matrix & 15) << 9 |
           (wrapS & 7) << 13 | (wrapT & 7) << 16 | (lod & 1) << 19 | (addPrev & 1) << 20;
}

// ---- the indirect record of a material number ----

constexpr uint32_t kIndOrders = 4;
// The parts lie back to back: four 4-byte orders from 4, three 28-byte matrices from 20, four
// 4-byte scales from 104 and sixteen 12-byte stages from 120, which end at the record size of 312.
constexpr uint32_t kIndMatrices = 20;
constexpr uint32_t kIndScales = 104;
constexpr uint32_t kIndTevStages = 120;
constexpr uint8_t kZeroIndirectStage[12] = {};

struct IndirectRecord {
    const uint8_t* rec; // null: absent

    // Has to be checked before the other readers; apart from tevStage they use rec without a null
    // check. A first byte of 0 also means the record holds nothing to apply.
    bool present() const { return rec && rec[0] != 0; }
    uint32_t stageCount() const { return std::min<uint32_t>(rec[1], 4); }
    Q3DIndTexOrder order(uint32_t i) const { return {rec[kIndOrders + 4 * i], rec[kIndOrders + 4 * i + 1]}; }
    Q3DIndTexCoordScale scale(uint32_t i) const { return {rec[kIndScales + 4 * i], rec[kIndScales + 4 * i + 1]}; }
    Q3DIndTexMatrix matrix(uint32_t i) const {
        const uint8_t* m = rec + kIndMatrices + 28 * i;
        Q3DIndTexMatrix out;
        // Six floats in row order fill two rows of three: k = 4 lands in row 1, column 1. The
        // signed exponent follows them at byte 24.
        for (int k = 0; k < 6; k++) out.matrix[k / 3][k % 3] = Q3DReadF32(m + 4 * k);
        out.scaleExp = int8_t(m[24]);
        return out;
    }
    // An absent record yields zeros, which pack to an indirect word of 0, so stages are reset and
    // not left as they were.
    const uint8_t* tevStage(uint32_t i) const { return present() ? rec + kIndTevStages + 12 * i : kZeroIndirectStage; }
};

void setIndirectBlock(Q3DIndBlock* ind, const IndirectRecord& r) {
    if (!ind) return;
    if (!r.present()) {
        ind->setStageCount(0);
        return;
    }
    uint32_t n = r.stageCount();
    ind->setStageCount(uint8_t(n));
    for (uint32_t i = 0; i < n; i++) {
        ind->setOrder(i, r.order(i));
        ind->setCoordScale(i, r.scale(i));
    }
    // Up to four stages but only three matrices exist, so the fourth stage brings none of its own.
    for (uint32_t i = 0; i < n && i < 3; i++) ind->setMatrix(i, r.matrix(i));
}

// ---- steps shared by the normal materials of both forms and the patched ones ----

struct Build {
    // Passed by reference through the set functions below. It refers to the caller's Record and so
    // must not outlive that call.
    const Record& rec;
    Q3DMaterial* mat;
    uint32_t flags;
    bool patched;
    bool ambient;      // the form has ambient colours
    uint32_t tevCount; // the stages the loops run over
    bool perStage;     // flag stages or stages needed: the per-stage settings apply
};

void setColorBlock(const Build& b) {
    Q3DColorBlock* c = b.mat->colorBlock;
    // Null when the flags name no known colour kind; the other set functions test their block in
    // the same way.
    if (!c) return;
    c->setChannelCount(b.rec.chanNum());
    c->setCullMode(b.rec.cullMode());
}

void setTexGenBlockCounts(const Build& b, uint32_t genCount) {
    Q3DTexGenBlock* g = b.mat->texGenBlock;
    if (!g) return;
    g->setGeneratorCount(genCount);
    if (!b.patched) g->setNbtScale(b.rec.nbtScale());
}

void setPEBlock(const Build& b) {
    Q3DPEBlock* pe = b.mat->peBlock;
    if (!pe) return;
    pe->setFog(b.rec.fog());
    pe->setAlphaCompare(b.rec.alphaCompare());
    pe->setBlend(b.rec.blend());
    pe->setDepthMode(b.rec.zMode());
    pe->setDepthCompareEarly(b.rec.zCompLoc());
    pe->setDither(b.rec.dither());
}

void setStages(const Build& b) {
    Q3DTevBlock* tev = b.mat->tevBlock;
    if (!tev || !b.perStage) return;
    // Eight is the number of texture slots. A patched material fills them all whatever its stage
    // count; a normal one fills only as many as it has stages.
    uint32_t slots = b.patched ? 8 : std::min<uint32_t>(b.tevCount, 8);
    for (uint32_t i = 0; i < slots; i++) tev->setTexture(i, b.rec.texNo(i));
    for (uint32_t i = 0; i < b.tevCount; i++) {
        tev->setOrder(i, b.rec.tevOrder(i));
        tev->setStage(i, b.rec.tevStage(i));
        const uint8_t* swap = b.rec.swapMode(i);
        if (!swap) continue;
        if (Q3DTevStage* stored = tev->getStage(i)) {
            Q3DTevStage s = *stored;
            // setStage above stored the swap selections as 0, 0; this replaces the low four bits
            // and keeps the upper ones, which hold alpha inputs. Byte 0x80 with swap entry 1, 2
            // becomes 0x80 | 2 << 2 | 1 = 0x89.
            s.bytes[7] = uint8_t((s.bytes[7] & ~0xFu) | (swap[1] & 3u) << 2 | (swap[0] & 3u));
            tev->setStage(i, s);
        }
    }
}

void setTevColors(const Build& b) {
    Q3DTevBlock* tev = b.mat->tevBlock;
    if (!tev) return;
    for (uint32_t i = 0; i < 4; i++) tev->setKonstColor(i, b.rec.konstColor(i));
    for (uint32_t i = 0; i < 4; i++) tev->setColor(i, b.rec.tevColor(i));
    // Patched materials keep the swap tables their block came with.
    if (b.patched) return;
    for (uint32_t i = 0; i < 4; i++) tev->setSwapTable(i, b.rec.swapTable(i));
}

void setColors(const Build& b) {
    Q3DColorBlock* c = b.mat->colorBlock;
    if (!c) return;
    // False for MAT2, whose records have no ambient indices, and for patched materials, although
    // their MAT3 records do.
    if (b.ambient) {
        for (uint32_t i = 0; i < 2; i++) c->setAmbientColor(i, b.rec.ambColor(i));
    }
    for (uint32_t i = 0; i < 2; i++) c->setMaterialColor(i, b.rec.matColor(i));
    for (uint32_t i = 0; i < 4; i++) c->setChannel(i, b.rec.channel(i));
}

void setGenerators(const Build& b, uint32_t genCount) {
    Q3DTexGenBlock* g = b.mat->texGenBlock;
    if (!g) return;
    // genCount is already capped at 8 by normalCounts. The matrices below are handled for all
    // eight slots, since a generator can use a matrix slot other than its own number.
    for (uint32_t i = 0; i < genCount; i++) g->setGenerator(i, b.rec.texCoord(i));
    for (uint32_t i = 0; i < 8; i++) {
        const uint8_t* e = b.rec.texMtx(i);
        // Each matrix is a new object for this material alone; a slot without an entry is set to
        // null.
        g->setMatrix(i, e ? new Q3DTexMatrix(e) : nullptr);
    }
}

void setSelections(const Build& b) {
    Q3DTevBlock* tev = b.mat->tevBlock;
    if (!tev || !b.perStage) return;
    for (uint32_t i = 0; i < b.tevCount; i++) {
        tev->setKonstColorSel(i, b.rec.konstColorSel(i));
        if (!b.patched) tev->setKonstAlphaSel(i, b.rec.konstAlphaSel(i));
    }
}

void setIndirectStages(const Build& b, const IndirectRecord& ind) {
    setIndirectBlock(b.mat->indBlock, ind);
    Q3DTevBlock* tev = b.mat->tevBlock;
    if (!tev || !b.perStage) return;
    // Runs even if the indirect record is absent, so that each stage gets a defined word.
    for (uint32_t i = 0; i < b.tevCount; i++) tev->setIndirectStage(i, packIndirectStage(ind.tevStage(i)));
}

// What the counts of a normal material come to.
struct Counts {
    uint32_t stagesNeeded;
    uint32_t genCount;
    uint32_t texGenKind;
    uint32_t tevCount;
};

// Example: flags asking for 2 stages, a record with 1 stage and three texture indices give max(2,
// 1, 3) = 3 stages, which createTevBlock rounds up to the four-stage block.
Counts normalCounts(const Record& rec, uint32_t flags) {
    Counts c;
    uint32_t t = rec.textureIndexCount();
    c.stagesNeeded = rec.stageCount();
    // setStages fills one texture slot per stage, so a record with more textures than stages needs
    // the higher count.
    if (t != 0) c.stagesNeeded = std::max(c.stagesNeeded, t);
    uint32_t gens = rec.genCount();
    // The kind from the flags is honoured only for up to four generators or when the record gives
    // no count. With five or more the kind becomes 0, which selects the basic block.
    c.texGenKind = (!rec.hasGenCount() || gens <= 4) ? (flags & kFlagTexGenKind) : 0;
    c.genCount = std::min<uint32_t>(gens, 8);
    // Capped at 16, the most that createTevBlock accepts; a higher count would return null.
    c.tevCount = std::min<uint32_t>(std::max(flagStages(flags), c.stagesNeeded), 16);
    return c;
}

void setDefaultMtxWords(Q3DMaterial* m) {
    m->currentMtx[0] = kDefaultMtxWord0;
    m->currentMtx[1] = kDefaultMtxWord1;
}

// Steps 2-13 of a normal material over a record of either form.
Q3DMaterial* buildNormal(const Record& rec, Q3DMaterial* mat, uint16_t number, uint32_t flags, bool ambient,
                         const IndirectRecord* ind) {
    Counts c = normalCounts(rec, flags);
    // A material passed in is not initialised again: its blocks, index and mode are replaced
    // below, while its other members stay as they were.
    if (!mat) {
        mat = new Q3DMaterial();
        setDefaultMtxWords(mat);
        mat->initialize();
    }
    mat->colorBlock = Q3DMaterial::createColorBlock(flags & kFlagColorKind);
    mat->texGenBlock = Q3DMaterial::createTexGenBlock(c.texGenKind);
    mat->tevBlock = Q3DMaterial::createTevBlock(int(c.tevCount));
    mat->indBlock = Q3DMaterial::createIndBlock(flags & kFlagIndirect);
    // For kind 0 the block class depends on the record's mode, so the same flags can give
    // different blocks for different materials.
    mat->peBlock = Q3DMaterial::createPEBlock(flags & kFlagPEKind, rec.mode());
    mat->index = number;
    mat->materialMode = rec.mode();

    Build b{rec, mat, flags, false, ambient, c.tevCount, flagStages(flags) != 0 || c.stagesNeeded != 0};
    setColorBlock(b);
    setTexGenBlockCounts(b, c.genCount);
    setPEBlock(b);
    // Comes before the per-stage steps. The block gets the record's own count, which can be lower
    // than the number of stages it was created for.
    if (mat->tevBlock) mat->tevBlock->setStageCount(rec.stageCountForSetter());
    setStages(b);
    setTevColors(b);
    setColors(b);
    setGenerators(b, c.genCount);
    setSelections(b);
    // Skipped when the block has no indirect table; the indirect block then stays as it was
    // created.
    if (ind) setIndirectStages(b, *ind);
    return mat;
}

} // namespace

// ---- MAT3 and MDL3 ----

Q3DMaterialFactory::Q3DMaterialFactory(const void* mat3)
    : Q3DMaterialFactory(mat3, mat3 ? Q3DRead32(static_cast<const uint8_t*>(mat3) + 4) : 0) {}

// The tables point into the caller's block, which has to stay in memory as long as the factory is
// used.
Q3DMaterialFactory::Q3DMaterialFactory(const void* mat3, uint32_t size)
    : mTables(static_cast<const uint8_t*>(mat3), size, true) {
    mCount = mTables.materialCount();
}

// mLocked is set before the size check, so even a block that is too short sends normal requests to
// createLockedMaterial, where they get defaults. The 36 bytes are the 12-byte start and six offset
// words.
Q3DMaterialFactory::Q3DMaterialFactory(DisplayListBlock mdl3) : mLocked(true) {
    const auto* block = static_cast<const uint8_t*>(mdl3.block);
    if (!block || mdl3.size < 36) return;
    mDLBlock = block;
    mDLBlockSize = std::min(Q3DRead32(block + 4), mdl3.size);
    mCount = Q3DRead16(block + 8);
    // The six table offsets of the header; each table runs to the next one
    // or to the block's end.
    uint32_t offsets[6];
    for (int i = 0; i < 6; i++) offsets[i] = Q3DRead32(block + 12 + 4 * i);
    // Same extent rule as in Q3DMatTableSet: with offsets 64 and 96, 8-byte entries give a count
    // of 4. An offset of 0 or past the end gives an empty view.
    auto view = [&](int slot, uint32_t entrySize) {
        uint32_t off = offsets[slot];
        if (off == 0 || off >= mDLBlockSize) return Q3DMatTableView{};
        uint32_t stop = mDLBlockSize;
        for (uint32_t o : offsets) {
            if (o > off && o < stop) stop = o;
        }
        return Q3DMatTableView{block + off, (stop - off) / entrySize};
    };
    // Slots 4 and 5 get no view, but their offsets still limit how far the other tables reach.
    mDLEntries = view(0, 8);
    mPatchOffsets = view(1, 16);
    mTexMtxWords = view(2, 8);
    mModes = view(3, 1);
}

// Counts the record numbers that exceed all earlier ones: 0, 1, 1, 0, 2 gives 3. This is the
// number of distinct records when new ones first appear in ascending order.
int Q3DMaterialFactory::countUniqueMaterials() const {
    int unique = 0;
    int highest = -1;
    const Q3DMatTableView& index = mTables.table(T::kIndex);
    // The header's count may be larger than the index table that is really there, so the shorter
    // of the two limits the loop.
    uint32_t n = std::min<uint32_t>(mCount, index.count);
    for (uint32_t m = 0; m < n; m++) {
        int r = Q3DRead16(index.base + 2 * m);
        if (r > highest) {
            highest = r;
            unique++;
        }
    }
    return unique;
}

Q3DMaterial* Q3DMaterialFactory::create(Q3DMaterial* material, int kind, uint16_t number, uint32_t flags) const {
    switch (kind) {
    case kNormal: return createNormalMaterial(material, number, flags);
    case kLocked: return createLockedMaterial(material, number, flags);
    case kPatched: return createPatchedMaterial(material, number, flags);
    // An unknown kind gives back the argument, which may be null.
    default: return material;
    }
}

Q3DMaterial* Q3DMaterialFactory::createNormalMaterial(Q3DMaterial* material, uint16_t number, uint32_t flags) const {
    // An MDL3 block has no material records to read, so the normal path would produce only
    // defaults.
    if (mLocked) return createLockedMaterial(material, number, flags);
    Record rec(mTables, mTables.record(number), kMat3Layout);
    IndirectRecord ind{mTables.indirect(number)};
    return buildNormal(rec, material, number, flags, true, mTables.hasIndirect() ? &ind : nullptr);
}

// Builds a material whose block classes are fixed, apart from the indirect one, so that its list
// can be patched later. It handles at most eight stages.
Q3DMaterial* Q3DMaterialFactory::createPatchedMaterial(Q3DMaterial* material, uint16_t number, uint32_t flags) const {
    Record rec(mTables, mTables.record(number), kMat3Layout);
    Counts c = normalCounts(rec, flags);
    if (!material) {
        auto* patched = new Q3DPatchedMaterial();
        setDefaultMtxWords(patched);
        // The base members are cleared first and the derived class's own initialisation runs after
        // that.
        patched->Q3DMaterial::initialize();
        patched->initialize();
        material = patched;
    }
    material->colorBlock = Q3DMaterial::createColorBlock(kQ3DMaterialFactoryColorLightOn);
    material->texGenBlock = new Q3DTexGenBlockPatched;
    material->tevBlock = new Q3DTevBlockPatched;
    material->indBlock = Q3DMaterial::createIndBlock(flags & kFlagPatchedIndirect);
    material->peBlock = Q3DMaterial::createPEBlock(kQ3DMaterialFactoryPEFull, rec.mode());
    material->index = number;
    material->materialMode = rec.mode();

    material->tevBlock->setStageCount(rec.stageCountForSetter());
    // Read back from the block after setStageCount, so the loops follow the count the block holds;
    // swapping the two lines would use an old count.
    uint32_t n = std::min<uint32_t>(material->tevBlock->getStageCount(), 8);
    Build b{rec, material, flags, true, false, n, flagStages(flags) != 0 || c.stagesNeeded != 0};
    setColorBlock(b);
    setTexGenBlockCounts(b, c.genCount);
    setPEBlock(b);
    setStages(b);
    setTevColors(b);
    setColors(b);
    setGenerators(b, c.genCount);
    setSelections(b);
    // Needs both the flag and the table; with only the flag set the full indirect block is created
    // but not filled.
    if ((flags & kFlagPatchedIndirect) && mTables.hasIndirect()) {
        IndirectRecord ind{mTables.indirect(number)};
        setIndirectStages(b, ind);
    }
    return material;
}

// Prints once per factory, however many materials are affected.
void Q3DMaterialFactory::reportDisplayList(uint16_t number) const {
    if (mDLReported) return;
    mDLReported = true;
    std::printf(
        "[PC Port] MDL3 block %p: the tables of material %u lie outside the block; it gets defaults and an "
        "empty display list\n",
        static_cast<const void*>(mDLBlock), number);
    std::fflush(stdout);
}

Q3DMaterial* Q3DMaterialFactory::createLockedMaterial(Q3DMaterial* material, uint16_t number, uint32_t flags) const {
    (void)flags;
    // A number outside any one of the four tables is reported, but the steps below still use each
    // table that does contain it.
    bool inBlock = number < mDLEntries.count && number < mPatchOffsets.count && number < mTexMtxWords.count &&
                   number < mModes.count;
    if (!inBlock) reportDisplayList(number);
    // Null blocks, index and mode are set up for a new material only. One passed in keeps its own
    // and just receives the matrix words, the offsets and, if it has none, a display list.
    if (!material) {
        auto* locked = new Q3DLockedMaterial();
        setDefaultMtxWords(locked);
        locked->Q3DMaterial::initialize();
        locked->initialize();
        locked->colorBlock = new Q3DColorBlockNull;
        locked->texGenBlock = new Q3DTexGenBlockNull;
        locked->tevBlock = new Q3DTevBlockNull;
        locked->indBlock = new Q3DIndBlockNull;
        locked->peBlock = new Q3DPEBlockNull;
        locked->index = number;
        locked->materialMode = number < mModes.count ? mModes.base[number] : 1;
        material = locked;
    }
    // Replaces the default words with the two stored ones; the table's entry size of 8 matches
    // both words of currentMtx.
    if (number < mTexMtxWords.count) std::memcpy(material->currentMtx, mTexMtxWords.base + 8 * number, 8);

    if (number < mPatchOffsets.count) {
        // Six 16-bit offsets are taken from the 16-byte entry; its last four bytes are not read.
        const uint8_t* p = mPatchOffsets.base + 16 * number;
        if (material->colorBlock) {
            material->colorBlock->setMaterialColorOffset(Q3DRead16(p));
            material->colorBlock->setChannelOffset(Q3DRead16(p + 2));
        }
        if (material->texGenBlock) material->texGenBlock->setMatrixOffset(Q3DRead16(p + 4));
        if (material->tevBlock) {
            material->tevBlock->setTextureOffset(Q3DRead16(p + 6));
            material->tevBlock->setColorRegisterOffset(Q3DRead16(p + 8));
        }
        if (material->peBlock) material->peBlock->setFogOffset(Q3DRead16(p + 10));
    }

    // A list that is already there is kept, so a repeated call does not replace it.
    if (!material->sharedDisplayList) {
        auto* list = new Q3DSwapDisplayList();
        if (number < mDLEntries.count) {
            const uint8_t* entry = mDLEntries.base + 8 * number;
            // The stored offset counts from the entry itself, not from the block: an entry at 64
            // holding 100 puts the list at 164. The sum is 64 bits wide so that a huge offset
            // cannot wrap round and pass the check below.
            uint64_t start = uint64_t(entry - mDLBlock) + Q3DRead32(entry);
            uint32_t size = Q3DRead32(entry + 4);
            // The stored list is used where it lies, so it must lie inside the block.
            if (start + size <= mDLBlockSize) {
                list->setExternal(const_cast<uint8_t*>(mDLBlock + start), size);
            } else {
                // The material still receives a list object, which stays empty, so the pointer is
                // set either way.
                reportDisplayList(number);
            }
        }
        material->sharedDisplayList = list;
    }
    return material;
}

// Adds up the plain object sizes of what create() would allocate for the same arguments; heap
// overhead and alignment are not included. Passing an existing material leaves out the size of the
// material itself.
uint32_t Q3DMaterialFactory::calcSize(Q3DMaterial* material, int kind, uint16_t number, uint32_t flags) const {
    // Mirrors the redirection in createNormalMaterial, so that the size fits the material that is
    // really built.
    if (kind == kNormal && mLocked) kind = kLocked;
    switch (kind) {
    case kNormal: {
        Record rec(mTables, mTables.record(number), kMat3Layout);
        Counts c = normalCounts(rec, flags);
        uint32_t size =
            Q3DMaterial::calcSizeColorBlock(flags & kFlagColorKind) + Q3DMaterial::calcSizeTexGenBlock(c.texGenKind) +
            Q3DMaterial::calcSizeTevBlock(int(c.tevCount)) + Q3DMaterial::calcSizeIndBlock(flags & kFlagIndirect) +
            Q3DMaterial::calcSizePEBlock(flags & kFlagPEKind, rec.mode());
        size += rec.texMtxCount() * uint32_t(sizeof(Q3DTexMatrix));
        if (!material) size += sizeof(Q3DMaterial);
        return size;
    }
    case kLocked: {
        uint32_t size = sizeof(Q3DSwapDisplayList);
        // The null blocks belong to this condition too, because createLockedMaterial makes them
        // only together with a new material.
        if (!material) {
            size += sizeof(Q3DLockedMaterial) + sizeof(Q3DColorBlockNull) + sizeof(Q3DTexGenBlockNull) +
                    sizeof(Q3DTevBlockNull) + sizeof(Q3DIndBlockNull) + sizeof(Q3DPEBlockNull);
        }
        return size;
    }
    case kPatched: {
        Record rec(mTables, mTables.record(number), kMat3Layout);
        uint32_t size = Q3DMaterial::calcSizeColorBlock(kQ3DMaterialFactoryColorLightOn) +
                        sizeof(Q3DTexGenBlockPatched) + sizeof(Q3DTevBlockPatched) +
                        Q3DMaterial::calcSizeIndBlock(flags & kFlagPatchedIndirect) +
                        Q3DMaterial::calcSizePEBlock(kQ3DMaterialFactoryPEFull, rec.mode());
        size += rec.texMtxCount() * uint32_t(sizeof(Q3DTexMatrix));
        if (!material) size += sizeof(Q3DPatchedMaterial);
        return size;
    }
    default: return 0;
    }
}

// Derives the matrix words from the record alone, so it works before or without a
// texture-generator block. The material must not be null.
void Q3DMaterialFactory::setTexMtxIndices(Q3DMaterial* material, uint16_t number) const {
    Record rec(mTables, mTables.record(number), kMat3Layout);
    uint32_t gens = std::min<uint32_t>(rec.genCount(), 8);
    uint32_t id[8];
    // Generators past the count get the identity even if the record names entries for them, and so
    // does a generator without an entry.
    for (uint32_t i = 0; i < 8; i++) id[i] = i < gens ? rec.texCoord(i).matrix : kQ3DMaterialFactoryIdentityMatrix;
    // The same packing as Q3DMaterial::calcCurrentMtx; the two have to stay alike, as both fill
    // the same words.
    material->currentMtx[0] = id[0] << 6 | id[1] << 12 | id[2] << 18 | id[3] << 24;
    material->currentMtx[1] = id[4] | id[5] << 6 | id[6] << 12 | id[7] << 18;
}

// ---- MAT2 ----

Q3DMaterialFactory_v21::Q3DMaterialFactory_v21(const void* mat2)
    : Q3DMaterialFactory_v21(mat2, mat2 ? Q3DRead32(static_cast<const uint8_t*>(mat2) + 4) : 0) {}

// The false selects the MAT2 slot list and its 312-byte records; the layout passed to Record below
// has to be the matching one.
Q3DMaterialFactory_v21::Q3DMaterialFactory_v21(const void* mat2, uint32_t size)
    : mTables(static_cast<const uint8_t*>(mat2), size, false) {}

Q3DMaterial* Q3DMaterialFactory_v21::createNormalMaterial(Q3DMaterial* material, uint16_t number,
                                                          uint32_t flags) const {
    Record rec(mTables, mTables.record(number), kMat2Layout);
    // This form has neither ambient colours nor an indirect table, so both steps are switched off
    // in the shared builder.
    return buildNormal(rec, material, number, flags, false, nullptr);
}
