/*
 * Turns the material block of a layout file into filled-in 2D materials. Q2DConvertMat1 first
 * swaps the block in place from big-endian to host order; the constructor then works out where
 * each table starts and ends, so it must see a block converted exactly once. create() follows a
 * material number through the index table to a shared record, whose fields are again indices into
 * the value tables, and the fill helpers copy what they find into the material's blocks. A missing
 * record, index or table gives null or "none" on the way, and the helpers answer that with a
 * default or by leaving the setting alone.
 */
#include "QSystem/Q2D/Q2DMaterialFactory.h"

#include <algorithm>
#include <cstring>

#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/Q2D/Q2DTevBlock.h"
#include "QSystem/Q2D/hooks/watch.h"
#include "QSystem/Q3D/Q3DTypes.h"
#include "QSystem/QUtility/QUTResourceRef.h"
#include "pc_port/platform/bytes.h"

namespace {

constexpr uint32_t kRecordSize = 232;
constexpr uint32_t kIndirectSize = 296;
// The stored marks for "no entry". index16 and index8 also return them for a material without a
// record, so callers treat both cases alike.
constexpr uint16_t kNone16 = 0xFFFF;
constexpr uint8_t kNone8 = 0xFF;

// ---- block framing ----

uint32_t host32(const uint8_t* p) {
    // Copied bytewise, so a field may sit at any alignment in the block.
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint16_t host16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
float hostF32(const uint8_t* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}
void swap16(uint8_t* p) { std::swap(p[0], p[1]); }
void swap32(uint8_t* p) {
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}
// The offsets follow a 12-byte head, so table 2 has its offset at byte 20. The value is right only
// after the offsets have been swapped to host order.
uint32_t tableOffset(const uint8_t* block, int table) { return host32(block + 12 + 4 * table); }

// Where a table ends: the smallest of the 23 offsets above its own, or the
// block's end.
uint32_t tableEnd(const uint8_t* block, uint32_t size, uint32_t offset) {
    // With offsets 100, 180 and 260 in a block of 400 bytes, the table at 180 ends at 260 and the
    // one at 260 ends at 400. Absent tables, with offset 0, are never above another and so never
    // cut one short.
    uint32_t end = size;
    for (int t = 0; t < Q2DMaterialFactory::kTableCount; t++) {
        const uint32_t o = tableOffset(block, t);
        if (o > offset && o < end) end = o;
    }
    return end;
}

// The 16-bit fields of a material record: bytes 8 to 81 and 114 to 231.
bool recordHalf(uint32_t at) { return (at >= 8 && at < 82) || at >= 114; }

// The record count is not stored, so it is taken from the highest index in use. The scan reads the
// indices as big-endian, which is why they are swapped last. Each record is swapped once, however
// many materials share it.
void convertRecords(uint8_t* block, uint32_t size, uint16_t count) {
    const uint32_t records = tableOffset(block, Q2DMaterialFactory::kRecords);
    const uint32_t indices = tableOffset(block, Q2DMaterialFactory::kIndices);
    if (!records || !indices || records >= indices || uint64_t(indices) + 2ull * count > size) return;
    // The highest record any material uses, as stored.
    int32_t last = -1;
    // Indices 0, 2, 2 and "none" give last = 2, so records 0 to 2 are converted, including record
    // 1 that no material names.
    for (uint32_t i = 0; i < count; i++) {
        const uint16_t r = pcplat::read_be16(block + indices + 2 * i);
        if (r != kNone16 && r > last) last = r;
    }
    for (int32_t r = 0; r <= last; r++) {
        const uint64_t start = records + uint64_t(r) * kRecordSize;
        if (start >= indices) break;
        // Bytes 0 to 7 and 82 to 113 are single-byte fields and stay as they are. The index
        // table's start is the limit for the records.
        for (uint32_t at = 8; at + 2 <= kRecordSize; at += 2) {
            if (recordHalf(at) && start + at + 2 <= indices) swap16(block + start + at);
        }
    }
    for (uint32_t i = 0; i < count; i++) swap16(block + indices + 2 * i);
}

// A table of records of `stride` bytes whose words at `words` (byte ranges
// [from, to) of 32-bit words) or halves are converted, each only when it
// lies before the table's end.
struct Range {
    uint16_t from, to;
    uint8_t width;
};

// Only whole records are converted: a stride of 8 in a table of 20 bytes gives two records, and
// the last four bytes are left alone as padding.
void convertTable(uint8_t* block, uint32_t size, int table, uint32_t stride, std::initializer_list<Range> ranges) {
    const uint32_t offset = tableOffset(block, table);
    if (!offset || offset >= size) return;
    const uint32_t end = tableEnd(block, size, offset);
    for (uint64_t rec = offset; rec + stride <= end; rec += stride) {
        for (const Range& r : ranges) {
            // A range of {12, 36, 4} covers the six words at 12, 16, 20, 24, 28 and 32.
            for (uint32_t at = r.from; at + r.width <= r.to; at += r.width)
                r.width == 2 ? swap16(block + rec + at) : swap32(block + rec + at);
        }
    }
}

// ---- packing ----

uint64_t packStage(const Q2DTevStageInfo& e, uint32_t stage) {
    // Operations 0 and 1 use bias and scale. Higher ones are comparisons: the bias field is set to
    // 3 and the scale field takes part of the operation instead. Operation 10 with clamp 1 and
    // output 0 gives 1 * 16 + 8 + 0 + 3 = 27.
    const auto op = [](uint8_t operation, uint8_t bias, uint8_t scale, uint8_t clamp, uint8_t out) {
        if (operation <= 1) return uint8_t(out * 64 + scale * 16 + clamp * 8 + operation * 4 + bias);
        return uint8_t(out * 64 + ((operation / 2) & 3) * 16 + clamp * 8 + (operation & 1) * 4 + 3);
    };
    uint8_t bytes[8] = {};
    // Bytes 0 and 4 keep the stage's default value; the other six are overwritten below.
    const uint64_t base = Q2DTevBlock::defaultStage(stage);
    for (int b = 0; b < 8; b++) bytes[b] = uint8_t(base >> (8 * b));
    bytes[1] = op(e.colorOp, e.colorBias, e.colorScale, e.colorClamp, e.colorOut);
    bytes[2] = uint8_t(e.colorIn[0] * 16 + e.colorIn[1]);
    bytes[3] = uint8_t(e.colorIn[2] * 16 + e.colorIn[3]);
    bytes[5] = op(e.alphaOp, e.alphaBias, e.alphaScale, e.alphaClamp, e.alphaOut);
    // The third alpha input is split over two bytes: its upper bits end byte 6 and its lowest bit
    // tops byte 7. Inputs 7, 7, 5, 7 give 224 + 28 + 2 = 254 and 128 + 112 = 240.
    bytes[6] = uint8_t(e.alphaIn[0] * 32 + e.alphaIn[1] * 4 + e.alphaIn[2] / 2);
    bytes[7] = uint8_t((e.alphaIn[2] & 1) * 128 + e.alphaIn[3] * 16);
    uint64_t packed = 0;
    for (int b = 0; b < 8; b++) packed |= uint64_t(bytes[b]) << (8 * b);
    return packed;
}

// The source bytes are not in bit order: byte 3 goes to bit 16, above bytes 4 and 5 at bits 8 and
// 11. Bytes 1, 0, 2, 3 followed by zeros give 1 + 32 + 196608 = 196641. Nothing is masked, so a
// byte too large for its field would spill into the next.
uint32_t packIndStage(const uint8_t* s) {
    return uint32_t(s[0]) + uint32_t(s[1]) * 4 + uint32_t(s[2]) * 16 + uint32_t(s[4]) * 256 + uint32_t(s[5]) * 2048 +
           uint32_t(s[3]) * 65536 + uint32_t(s[6]) * (1u << 20) + uint32_t(s[7]) * (1u << 21) +
           uint32_t(s[8]) * (1u << 22);
}

// Four two-bit selectors, the first one on top: 0, 1, 2, 3 gives 16 + 8 + 3 = 0x1B, the default
// that fillColors uses.
uint8_t packSwapTable(const uint8_t* e) { return uint8_t(e[0] * 64 + e[1] * 16 + e[2] * 4 + e[3]); }

// A resource of the layout's table: in the archive, then in every mounted
// one.
void* resolve(const Q2DResourceTable* table, uint16_t number, uint32_t type, QKRArchive* archive) {
    const uint8_t* e = table ? table->getEntry(number) : nullptr;
    if (!e) return nullptr;
    QUTResourceRef ref;
    void* found = ref.getResource(e, type, archive);
    // Without an archive the first call already searched with null, so a second one would only
    // repeat it.
    if (!found && archive) found = ref.getResource(e, type, nullptr);
    return found;
}

} // namespace

// Works in place and must run once per block, since a second run would swap the values back. The
// count and the offsets come first because the steps after them read both in host order.
void Q2DConvertMat1(uint8_t* block, uint32_t size) {
    if (!block || size < kQ2DMat1HeaderSize) return;
    swap32(block + 4);
    swap16(block + 8);
    for (int t = 0; t < Q2DMaterialFactory::kTableCount; t++) swap32(block + 12 + 4 * t);
    convertRecords(block, size, host16(block + 8));
    using F = Q2DMaterialFactory;
    // Three matrices, 28 bytes apart: six floats each, then a single-byte exponent at 36, 64 and
    // 92 that must not be swapped.
    convertTable(block, size, F::kIndirect, kIndirectSize, {{12, 36, 4}, {40, 64, 4}, {68, 92, 4}});
    convertTable(block, size, F::kCullModes, 4, {{0, 4, 4}});
    convertTable(block, size, F::kTexMatrices, 36, {{2, 4, 2}, {4, 36, 4}});
    convertTable(block, size, F::kTexNumbers, 2, {{0, 2, 2}});
    convertTable(block, size, F::kFontNumbers, 2, {{0, 2, 2}});
    // The konst colours are missing from this list on purpose of their reader: fillColors reads
    // them as big-endian, so swapping them here would reverse their components.
    convertTable(block, size, F::kTevColors, 8, {{0, 8, 2}});
}

// ---- the factory's view ----

Q2DMaterialFactory::Q2DMaterialFactory(const uint8_t* block, uint32_t size) : mBlock(block), mSize(size) {
    if (!block || size < kQ2DMat1HeaderSize) return;
    mCount = host16(block + 8);
    for (int t = 0; t < kTableCount; t++) {
        const uint32_t o = tableOffset(block, t);
        // A zero or out-of-block offset is skipped; entry() takes a start of zero as an absent
        // table.
        if (o == 0 || o >= size) continue;
        mStart[t] = o;
        mEnd[t] = tableEnd(block, size, o);
    }
    // An indirect table right after a 4-byte name table head is none.
    const uint32_t names = tableOffset(block, kNames);
    // The subtraction is unsigned, so a table placed before the names wraps to a large number and
    // is kept: names at 500 and the table at 504 differ by 4 and clear it, while a table at 300
    // gives 4294967096.
    if (mStart[kIndirect] && uint32_t(tableOffset(block, kIndirect) - names) <= 4) mStart[kIndirect] = 0;
    // The index table holds one entry per material, or is absent.
    if (mStart[kIndices] && uint64_t(mStart[kIndices]) + 2ull * mCount > size) mStart[kIndices] = 0;
}

// The pointer leads into the block itself, so it is valid only as long as the block is.
const uint8_t* Q2DMaterialFactory::entry(Table table, uint32_t index, uint32_t size) const {
    if (!mStart[table]) return nullptr;
    const uint64_t at = mStart[table] + uint64_t(index) * size;
    // The entry must end inside its table. In a table from 100 to 180 with entries of 36 bytes,
    // index 1 ends at 172 and is returned, while index 2 would end at 208 and gives null.
    return at + size <= mEnd[table] ? mBlock + at : nullptr;
}

const uint8_t* Q2DMaterialFactory::record(int32_t i) const {
    if (i < 0 || i >= mCount || !mStart[kIndices]) return nullptr;
    const uint16_t r = host16(mBlock + mStart[kIndices] + 2 * uint32_t(i));
    return r == kNone16 ? nullptr : entry(kRecords, r, kRecordSize);
}

// `offset` is the byte where the field's array starts and `k` the element in it: offset 56 with k
// = 3 reads bytes 62 and 63.
uint16_t Q2DMaterialFactory::index16(int32_t i, uint32_t offset, uint32_t k) const {
    const uint8_t* r = record(i);
    return r ? host16(r + offset + 2 * k) : kNone16;
}

uint8_t Q2DMaterialFactory::index8(int32_t i, uint32_t offset) const {
    const uint8_t* r = record(i);
    return r ? r[offset] : kNone8;
}

// Byte 4 of the record is an index into the count table, not the count itself. "None" reads as 0
// here, whereas fillScalars puts the texture count in its place.
uint8_t Q2DMaterialFactory::getTevStageCount(int32_t i) const {
    const uint8_t index = index8(i, 4);
    const uint8_t* e = index == kNone8 ? nullptr : entry(kTevStageCounts, index, 1);
    return e ? *e : 0;
}

uint8_t Q2DMaterialFactory::getTextureCount(int32_t i) const {
    uint8_t t = 0;
    for (uint32_t k = 0; k < 8; k++) t = uint8_t(t + (index16(i, 56, k) != kNone16));
    return t;
}

// One stage with three textures needs 3, so that the block is made large enough for either.
uint8_t Q2DMaterialFactory::getRequiredStageCount(int32_t i) const {
    const uint8_t c = getTevStageCount(i), t = getTextureCount(i);
    return t > 0 ? std::max(c, t) : c;
}

namespace {

// The entry a record's 8- or 16-bit index names, or null for none.
const uint8_t* at8(const Q2DMaterialFactory& f, int32_t i, uint32_t field, Q2DMaterialFactory::Table t, uint32_t size) {
    const uint8_t index = f.index8(i, field);
    return index == kNone8 ? nullptr : f.entry(t, index, size);
}
const uint8_t* at16(const Q2DMaterialFactory& f, int32_t i, uint32_t field, uint32_t k, Q2DMaterialFactory::Table t,
                    uint32_t size) {
    const uint16_t index = f.index16(i, field, k);
    return index == kNone16 ? nullptr : f.entry(t, index, size);
}

using F = Q2DMaterialFactory;

// The material's scalars and its pixel settings.
void fillScalars(const F& f, int32_t i, Q2DMaterial* m, Q2DTevBlock* tev, uint8_t textures) {
    // A material without a record still passes through here: each lookup then gives null and the
    // default beside it is set.
    const uint8_t* r = f.record(i);
    m->setIndex(uint16_t(i));
    m->setFlag(r ? r[0] : 1);
    const uint8_t* channels = at8(f, i, 2, F::kChannelCounts, 1);
    m->getColorBlock()->setChannelCount(channels ? *channels : 0);
    const uint8_t* cull = at8(f, i, 1, F::kCullModes, 4);
    m->getColorBlock()->setCullMode(cull ? uint8_t(host32(cull)) : 0xFF);
    const uint8_t* gens = at8(f, i, 3, F::kTexGenCounts, 1);
    m->getTexGenBlock()->setTexGenNum(gens ? *gens : 0);
    const uint8_t* ac = at16(f, i, 226, 0, F::kAlphaCompares, 8);
    if (ac) {
        // The two comparisons and the operation share one value; the default 0xE7 is 7 * 32 + 0 *
        // 8 + 7.
        m->getPEBlock()->setAlphaComp(uint16_t(ac[0] * 32 + ac[2] * 8 + ac[3]), ac[1], ac[4]);
    } else {
        m->getPEBlock()->setAlphaComp(0xE7, 0, 0);
    }
    const uint8_t* blend = at16(f, i, 228, 0, F::kBlends, 4);
    if (blend) {
        m->getPEBlock()->setBlend(blend[0], blend[1], blend[2], blend[3]);
    } else {
        m->getPEBlock()->setBlend(1, 4, 5, 5);
    }
    const uint8_t* dither = at8(f, i, 5, F::kDithers, 1);
    m->getPEBlock()->setDither(dither ? *dither : 0);
    // A stage count of "none" keeps as many stages as the material has
    // textures, within the block's capacity.
    const uint8_t* stages = at8(f, i, 4, F::kTevStageCounts, 1);
    const uint8_t capacity = tev->getMaxStageCount();
    // No textures still give one stage; three textures give three, or two if the block holds no
    // more.
    tev->setTevStageCount(stages ? *stages : std::min<uint8_t>(std::max<uint8_t>(textures, 1), capacity));
    m->setVertexAlpha(r ? r[6] : 0);
}

void fillTextures(const F& f, int32_t i, Q2DTevBlock* tev, uint8_t n, const Q2DResourceTable* textures,
                  QKRArchive* archive) {
    // The record has eight texture indices from byte 56 on; a ninth would read byte 72, the font
    // index.
    for (uint32_t k = 0; k < std::min<uint32_t>(n, 8); k++) {
        const uint8_t* e = at16(f, i, 56, k, F::kTexNumbers, 2);
        const uint16_t number = e ? host16(e) : kNone16;
        const auto* image = static_cast<const QUTImageHeader*>(resolve(textures, number, Q3DKindCode("TIMG"), archive));
        tev->insertTexture(k, image);
        tev->setTexNumber(k, number);
        // An image was found only if `textures` is not null, so the table needs no test of its own
        // here.
        if (image) bw_watch_replace_button_picture(image, textures->getName(number));
    }
}

void fillFont(const F& f, int32_t i, Q2DTevBlock* tev, const Q2DResourceTable* fonts, QKRArchive* archive) {
    const uint8_t* e = at16(f, i, 72, 0, F::kFontNumbers, 2);
    const uint16_t number = e ? host16(e) : kNone16;
    tev->setFontNumber(number);
    if (void* font = resolve(fonts, tev->getFontNumber(), Q3DKindCode("FONT"), archive))
        tev->setFont(static_cast<const void*>(font));
}

void fillStages(const F& f, int32_t i, Q2DTevBlock* tev, uint8_t n) {
    for (uint32_t s = 0; s < n; s++) {
        const uint8_t* o = at16(f, i, 114, s, F::kTevOrders, 4);
        // Bytes 1, 2 and 4 give 1 + 512 + 262144 = 262657. The order indices fill bytes 114 to
        // 145, enough for the sixteen stages to which create() limits n.
        tev->setTevOrder(s, o ? uint32_t(o[0]) + uint32_t(o[1]) * 256 + uint32_t(o[2]) * 65536 : 0xFFFFFFu);
    }
    for (uint32_t s = 0; s < n; s++) {
        const uint8_t* e = at16(f, i, 154, s, F::kTevStages, 20);
        Q2DTevStageInfo info;
        // The copy takes the size of the struct, which must not exceed the 20 bytes that the
        // lookup has checked.
        if (e) std::memcpy(&info, e, sizeof info);
        tev->setTevStage(s, e ? packStage(info, s) : Q2DTevBlock::defaultStage(s));
        if (const uint8_t* swap = at16(f, i, 186, s, F::kSwapModes, 4)) tev->setTevSwapMode(s, swap[0] | swap[1] << 8);
    }
}

void fillColors(const F& f, int32_t i, Q2DTevBlock* tev) {
    for (uint32_t k = 0; k < 4; k++) {
        const uint8_t* konst = at16(f, i, 74, k, F::kKonstColors, 4);
        // Read as big-endian, so the first byte ends up on top: 255, 128, 0, 255 gives 0xFF8000FF
        // in either host order.
        tev->setTevKonstColor(k, konst ? pcplat::read_be32(konst) : 0xFFFFFFFFu);
        const uint8_t* c = at16(f, i, 146, k, F::kTevColors, 8);
        Q2DTevColor colour;
        if (c) colour = {int16_t(host16(c)), int16_t(host16(c + 2)), int16_t(host16(c + 4)), int16_t(host16(c + 6))};
        tev->setTevColor(k, colour);
        const uint8_t* swap = at16(f, i, 218, k, F::kSwapTables, 4);
        tev->setTevSwapTable(k, swap ? packSwapTable(swap) : 0x1B);
    }
}

void fillColorAndTexGen(const F& f, int32_t i, Q2DMaterial* m) {
    Q2DColorBlock* colour = m->getColorBlock();
    for (uint32_t k = 0; k < 2; k++) {
        const uint8_t* c = at16(f, i, 8, k, F::kMatColors, 4);
        colour->setMatColor(k, c ? GXColor{c[0], c[1], c[2], c[3]} : GXColor{255, 255, 255, 255});
    }
    for (uint32_t k = 0; k < 4; k++) {
        const uint8_t* c = at16(f, i, 12, k, F::kChannelControls, 4);
        colour->setChannelControl(k, c ? c[1] : 3);
    }
    Q2DTexGenBlock* gen = m->getTexGenBlock();
    for (uint32_t k = 0; k < 8; k++) {
        const uint8_t* g = at16(f, i, 20, k, F::kTexGens, 4);
        gen->setTexCoord(k, g ? Q2DTexCoord{g[0], g[1], g[2]} : Q2DTexCoord{});
    }
    for (uint32_t k = 0; k < 8; k++) {
        const uint8_t* t = at16(f, i, 36, k, F::kTexMatrices, 36);
        // A slot without a matrix is left as the block had it, unlike the coordinates above, which
        // are reset to a default.
        if (!t) continue;
        Q2DTexMtxInfo info;
        info.loadType = t[0];
        info.calcMode = t[1];
        for (int c = 0; c < 3; c++) info.center[c] = hostF32(t + 4 + 4 * c);
        info.scale[0] = hostF32(t + 16), info.scale[1] = hostF32(t + 20);
        info.rotation = hostF32(t + 24);
        info.translation[0] = hostF32(t + 28), info.translation[1] = hostF32(t + 32);
        gen->setTexMtx(k, info);
    }
}

void fillIndirect(const F& f, int32_t i, Q2DMaterial* m, Q2DTevBlock* tev, uint8_t n, bool hasTable) {
    // This table is indexed by the material number itself, not through the shared record.
    const uint8_t* r = f.entry(F::kIndirect, uint32_t(i), kIndirectSize);
    const bool data = r && r[0] == 1;
    Q2DIndBlock* ind = m->getIndBlock();
    if (!data) {
        ind->setIndStageCount(0);
    } else {
        const uint8_t stages = std::min<uint8_t>(r[1], 4);
        ind->setIndStageCount(stages);
        // An entry has room for four stages but only three matrices, hence the separate limit.
        for (uint32_t q = 0; q < std::min<uint32_t>(stages, 3); q++) {
            Q2DIndTexMtx mtx;
            // Word 4 goes to row 1, column 1. For q = 1 the floats start at byte 40 and the
            // exponent is byte 64.
            for (int e = 0; e < 6; e++) mtx.mtx[e / 3][e % 3] = hostF32(r + 12 + 28 * q + 4 * uint32_t(e));
            mtx.scaleExp = int8_t(r[12 + 28 * q + 24]);
            ind->setIndTexMatrix(q, mtx);
        }
        for (uint32_t q = 0; q < stages; q++) ind->setIndTexOrder(q, Q2DIndTexOrder{r[4 + 2 * q], r[5 + 2 * q]});
        for (uint32_t q = 0; q < stages; q++)
            ind->setIndTexCoordScale(q, Q2DIndTexCoordScale{r[96 + 2 * q], r[97 + 2 * q]});
    }
    // With neither a table nor a full indirect block the stage words are not touched. Otherwise
    // they are written, as 0 if the entry holds no data. Sixteen stages of 12 bytes from byte 104
    // end at 296, the entry's size.
    if (!hasTable && ind->getType() != Q2DIndBlock::kTypeIBLF) return;
    for (uint32_t s = 0; s < n; s++) tev->setIndTevStage(s, data ? packIndStage(r + 104 + 12 * s) : 0);
}

} // namespace

// Fills the caller's material and returns the same pointer, also when the blocks could not be
// made. Null comes back only for a null material.
Q2DMaterial* Q2DMaterialFactory::create(Q2DMaterial* material, int32_t index, uint32_t flags,
                                        const Q2DResourceTable* textures, const Q2DResourceTable* fonts,
                                        QKRArchive* archive) const {
    if (!material) return nullptr;
    // Stage counts past the largest block's sixteen stages are clamped.
    const uint8_t requested = uint8_t((flags & Q2DMaterial::kStageCountMask) >> 16);
    // A request for 4 stages on a material that needs 6 gives 6. Sixteen is also the length of the
    // record's per-stage arrays, so the loops below stay inside them.
    const uint8_t n = std::min<uint8_t>(std::max(requested, getRequiredStageCount(index)), 16);
    // Any requested stage count makes the blocks permanent; the full indirect flag has an effect
    // only together with one.
    const bool permanent = requested != 0;
    material->setTevBlock(Q2DMaterial::createTevBlock(n, permanent));
    material->setIndBlock(Q2DMaterial::createIndBlock(permanent && (flags & Q2DMaterial::kFullIndirect), permanent));
    Q2DTevBlock* tev = material->getTevBlock();
    // A full heap leaves the material with the defaults and without blocks.
    if (!tev || !material->getIndBlock()) {
        // Both are cleared, so a material never keeps one block without the other.
        material->setTevBlock(nullptr);
        material->setIndBlock(nullptr);
        return material;
    }
    fillScalars(*this, index, material, tev, getTextureCount(index));
    fillTextures(*this, index, tev, n, textures, archive);
    fillFont(*this, index, tev, fonts, archive);
    fillStages(*this, index, tev, n);
    fillColors(*this, index, tev);
    fillColorAndTexGen(*this, index, material);
    // The selectors are plain bytes, colour at 82 to 97 and alpha at 98 to 113, the gap that the
    // record conversion leaves out.
    for (uint32_t s = 0; s < n; s++) {
        const uint8_t* r = record(index);
        tev->setTevKonstColorSel(s, r ? r[82 + s] : 0);
    }
    for (uint32_t s = 0; s < n; s++) {
        const uint8_t* r = record(index);
        tev->setTevKonstAlphaSel(s, r ? r[98 + s] : 0);
    }
    fillIndirect(*this, index, material, tev, n, mStart[kIndirect] != 0);
    return material;
}
