/*
 * Writes the TEV part of a material into the current GD list: textures, stage orders, coordinate
 * scales, colour registers, combiners and indirect words. The load methods append the commands and
 * remember where the texture and colour groups begin; the patch methods seek back to those offsets
 * and overwrite in place, which holds only while each group keeps its size. diff writes just the
 * groups its flags select, and reset copies values from another block. storeTextureIndices puts
 * texture numbers into the list, and resolveTextureIndices turns them back into loads. A GD list
 * must be open for all of these except reset.
 */
#include "QSystem/Q3D/Q3DTevBlock.h"

#include <initializer_list>

#include "QSystem/Q3D/GDBase.h"
#include "QSystem/Q3D/GDTev.h"
#include "QSystem/Q3D/GDTexture.h"
#include "QSystem/Q3D/Q3DRegWriter.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTexLoad.h"
#include "pc_port/bramlow_stubs/os/os_stubs.h"
#include "pc_port/platform/bytes.h"

namespace {

// Diff flags of the TEV block.
constexpr uint32_t kDiffTextures = 0xF0000;
constexpr uint32_t kDiffStages = 0xF00000;
constexpr uint32_t kDiffColorRegisters = 0x1000000;
constexpr uint32_t kDiffCoordScales = 0x4000000;
constexpr uint32_t kDiffIndirectStages = 0x8000000;

constexpr uint32_t kStageRoom = 15;     // both combiners and the indirect word
constexpr uint32_t kCombinerRoom = 10;  // both combiners
constexpr uint32_t kIndirectRoom = 5;   // the indirect word
constexpr uint32_t kSelectionRoom = 40; // the eight konst-selection registers
constexpr uint32_t kBlock1Room = 105;

// 255 in each field stands for none. Where a coordinate is masked with 7, it becomes 7.
constexpr Q3DTevOrder kNoOrder = {255, 255, 255};
// The default words hold the 24 value bits only; initStages adds the register id in front.
constexpr uint32_t kDefaultColorValue = 0x08AFF0;
constexpr uint32_t kDefaultAlphaValue = 0x08BF80;
constexpr GXColorS10 kWhiteS16 = {255, 255, 255, 255};
constexpr GXColor kQ3DTevBlockWhite = {255, 255, 255, 255};
constexpr uint8_t kDefaultKonstColorSel = 0x0C;
constexpr uint8_t kDefaultKonstAlphaSel = 0x1C;
constexpr uint8_t kIdentitySwapTable = 0x1B;

// ---- stage records ----

void initStages(Q3DTevStage* stages, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) {
        uint8_t* b = stages[i].bytes;
        b[0] = uint8_t(0xC0 + 2 * i);
        b[1] = uint8_t(kDefaultColorValue >> 16);
        b[2] = uint8_t(kDefaultColorValue >> 8);
        b[3] = uint8_t(kDefaultColorValue);
        b[4] = uint8_t(0xC1 + 2 * i);
        b[5] = uint8_t(kDefaultAlphaValue >> 16);
        b[6] = uint8_t(kDefaultAlphaValue >> 8);
        b[7] = uint8_t(kDefaultAlphaValue);
    }
}

// The low four bits of the alpha word hold ras in bits 0-1 and tex in bits 2-3, so ras 1 and tex 2
// give 9. The upper half of the byte belongs to the alpha combiner and is kept.
void mergeSwapSel(Q3DTevStage& stage, uint32_t ras, uint32_t tex) {
    stage.bytes[7] = uint8_t((stage.bytes[7] & ~0xFu) | (((tex << 2) | ras) & 0xFu));
}

// ---- command groups shared by the kinds ----

// The coordinate scale of an order's coordinate, sized by the texture last
// loaded on its map.
void writeCoordScale(uint32_t coord, uint8_t map) {
    // The size is looked up at the time of writing, so a new texture has to be loaded before its
    // scale is written.
    const Q3DTexSizeRecord& t = Q3DCurrentTexSize(map);
    GDSetTexCoordScale(coord, t.width, t.sFlag == 1, 0, t.height, t.tFlag == 1, 0);
}

// Texture slot i always goes to texture map i, so an empty slot leaves a gap
// in the maps but not in the list.
void writeTextures(const uint16_t* texNo, uint32_t slots) {
    for (uint32_t i = 0; i < slots; i++) {
        if (texNo[i] != kQ3DNoTexture) loadTexNo(i, texNo[i]);
    }
}

void writeOrderPair(uint32_t stage, const Q3DTevOrder& a, const Q3DTevOrder& b) {
    GDSetTevOrder(stage, a.coord, a.map, a.channel, b.coord, b.map, b.channel);
}

// Orders of stage pairs below the count (an odd count also writes the
// partner), each followed by the scales of both coordinates.
void writeOrderPairs(const Q3DTevOrder* orders, uint32_t stageCount, bool withOrders) {
    // Three stages write the pairs 0-1 and 2-3, so the array must have an entry behind an odd last
    // stage.
    for (uint32_t i = 0; i < stageCount; i += 2) {
        if (withOrders) writeOrderPair(i, orders[i], orders[i + 1]);
        writeCoordScale(orders[i].coord & 7u, orders[i].map);
        writeCoordScale(orders[i + 1].coord & 7u, orders[i + 1].map);
    }
}

// Issues the same calls in the same order whatever the colours are, which is what lets a patch
// overwrite the group.
void writeColorRegisters(const GXColorS10 colors[4], const GXColor konst[4]) {
    // Register 0 holds the previous stage's result: colours 0-2 go to 1-3.
    for (uint32_t i = 0; i < 3; i++) GDSetTevColorSigned(i + 1, colors[i]);
    for (uint32_t k = 0; k < 4; k++) GDSetTevKonstColor(k, konst[k]);
}

void writeCombiners(const Q3DTevStage& stage) {
    Q3DWriteBPCommand(stage.colorWord());
    Q3DWriteBPCommand(stage.alphaWord());
}

void writeIndirect(uint32_t stage, uint32_t word) { GDWriteBPReg(uint8_t(0x10 + stage), word); }

// Leaves out the indirect words that load puts after each stage's combiners. The result suits a
// fresh list and cannot be laid over a loaded one.
void diffCombiners(const Q3DTevStage* stages, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) {
        GDCheckRoom(kCombinerRoom);
        writeCombiners(stages[i]);
    }
}

void diffIndirects(const uint32_t* words, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) {
        GDCheckRoom(kIndirectRoom);
        writeIndirect(i, words[i]);
    }
}

void flushFrom(uint32_t offset) {
    uint8_t* start = GDCurrentList->begin + offset;
    uint8_t* now = GDGetCurrPointer();
    // If the writer stands before the start, the length becomes 0 instead of wrapping round to a
    // huge unsigned value.
    pc_cache_stub_c(start, now > start ? uint32_t(now - start) : 0);
}

// The stored form: each texture's first command (its image-address load)
// holds the texture number; the groups keep their sizes.
void storeIndices(uint32_t texOffset, const uint16_t* texNo) {
    // Offset of the current texture's group. It advances by the size of a full load, not of the
    // short command written, so the next number lands on the next group's first command. An empty
    // slot adds nothing, just as writeTextures wrote nothing for it.
    uint32_t d = 0;
    for (uint32_t i = 0; i < 8; i++) {
        if (texNo[i] == kQ3DNoTexture) continue;
        GDSetCurrOffset(texOffset + d);
        Q3DWriteTexNoImage(i, texNo[i]);
        d += kQ3DTexLoadSize + (Q3DTexHasPalette(texNo[i]) ? kQ3DTexPaletteLoadSize : 0);
    }
    flushFrom(texOffset);
}

// The map an image-address register names, or -1 for another register.
int imageAddressMap(uint8_t reg) {
    // The register is compared with that of each map in turn, because the registers of maps 0-3
    // and 4-7 do not form one continuous run.
    for (uint32_t m = 0; m < 8; m++) {
        if (GDTexMapRegister(GD_TEX_IMAGE_ADDR, m) == reg) return int(m);
    }
    return -1;
}

} // namespace

// ---- stage records ----

uint32_t Q3DTevStage::colorWord() const { return pcplat::read_be32(bytes); }

// Bytes 4 to 7 are the alpha command, with its register id in the top byte as Q3DWriteBPCommand
// receives it.
uint32_t Q3DTevStage::alphaWord() const { return pcplat::read_be32(bytes + 4); }

void Q3DTevStage::setValues(const Q3DTevStage& other) {
    // Bytes 0 and 4 are skipped because they name the stage's own registers. Copying them from
    // another stage would send this stage's values to that one.
    for (int i : {1, 2, 3, 5, 6, 7}) bytes[i] = other.bytes[i];
}

// ---- shared base ----

void Q3DTevBlock::diff(uint32_t flags) {
    // Textures come first, because the scales written next use the sizes of the textures now on
    // the maps.
    if (flags & kDiffTextures) diffTextures(flags);
    if (flags & kDiffCoordScales) diffCoordScales();
    if (flags & kDiffStages) {
        diffStages();
        // The indirect flag counts only together with a stage flag; on its own it writes nothing.
        if (flags & kDiffIndirectStages) diffIndirectStages();
    }
    if (flags & kDiffColorRegisters) diffColorRegisters();
}

// Each texture group of a list built by load starts with its image-address
// load, whose register names the map: the map comes from there, so a slot
// left empty before a texture keeps that texture on its own map. At most
// eight groups are read, and never past the list's end.
void Q3DTevBlock::resolveTextureIndices() {
    GDSetCurrOffset(uint32_t(mTexOffset));
    for (uint32_t m = 0; m < 8; m++) {
        const uint8_t* pos = GDGetCurrPointer();
        // Reading a number needs one whole command of five bytes. Any other command marks the end
        // of the texture groups.
        if (GDCurrentList->end - pos < 5 || !Q3DIsTextureCommand(pos)) break;
        int map = imageAddressMap(pos[1]);
        // The load replaces the group under the writer and leaves it at the next group. The loop
        // counter serves as the map only if the register is not an image address.
        loadTexNo(map >= 0 ? uint32_t(map) : m, Q3DReadTextureCommandNumber(pos));
    }
    flushFrom(uint32_t(mTexOffset));
}

// ---- one stage ----

Q3DTevBlock1::Q3DTevBlock1() : mTexNo{kQ3DNoTexture}, mOrder{kNoOrder}, mIndStage{0} { initStages(mStage, 1); }

void Q3DTevBlock1::writeOrderAndScale() const {
    // One order register covers two stages, so the missing second stage is written as none.
    writeOrderPair(0, mOrder[0], kNoOrder);
    writeCoordScale(mOrder[0].coord, mOrder[0].map); // the coordinate as stored
}

void Q3DTevBlock1::load() {
    // Room for the whole block is requested once, so the writes below do not ask again.
    GDCheckRoom(kBlock1Room);
    mTexOffset = int32_t(GDGetCurrOffset());
    writeTextures(mTexNo, 1);
    writeOrderAndScale();
    writeCombiners(mStage[0]);
    writeIndirect(0, mIndStage[0]);
}

void Q3DTevBlock1::reset(Q3DTevBlock* other) {
    mTexNo[0] = other->getTexture(0);
    // A source block returns null for data it does not have, and this block then keeps its own
    // value.
    if (const Q3DTevOrder* o = other->getOrder(0)) mOrder[0] = *o;
    if (const Q3DTevStage* s = other->getStage(0)) mStage[0].setValues(*s);
    if (const uint32_t* w = other->getIndirectStage(0)) mIndStage[0] = *w;
}

void Q3DTevBlock1::diffTextures(uint32_t flags) {
    (void)flags;
    writeTextures(mTexNo, 1);
}

void Q3DTevBlock1::diffCoordScales() { writeCoordScale(mOrder[0].coord, mOrder[0].map); }

void Q3DTevBlock1::diffStages() { diffCombiners(mStage, 1); }

void Q3DTevBlock1::diffIndirectStages() { diffIndirects(mIndStage, 1); }

void Q3DTevBlock1::patch() {
    patchTextures();
    flushFrom(uint32_t(mTexOffset));
}

// The new texture must take as much space as the one loaded before. One with a palette in place of
// one without would run over the order that follows.
void Q3DTevBlock1::patchTextures() {
    GDSetCurrOffset(uint32_t(mTexOffset));
    writeTextures(mTexNo, 1);
}

void Q3DTevBlock1::patchTexturesAndScales() {
    patchTextures();
    // The writer already stands where load put the order, directly behind the texture.
    writeOrderAndScale();
}

// ---- two, four and sixteen stages ----

template <uint32_t TexCap, uint32_t StageCap>
Q3DTevBlockStages<TexCap, StageCap>::Q3DTevBlockStages() : mStageCount(1), mColorRegOffset(0) {
    for (uint16_t& t : mTexNo) t = kQ3DNoTexture;
    for (Q3DTevOrder& o : mOrder) o = kNoOrder;
    for (uint32_t i = 0; i < 3; i++) mColor[i] = kWhiteS16;
    mColor[3] = {0, 0, 0, 0}; // never written into a list
    // Fills all stages the kind can hold, not just the one counted at first, so raising the count
    // later exposes valid register ids.
    initStages(mStage, StageCap);
    for (GXColor& k : mKonstColor) k = kQ3DTevBlockWhite;
    for (uint8_t& s : mKonstColorSel) s = kDefaultKonstColorSel;
    for (uint8_t& s : mKonstAlphaSel) s = kDefaultKonstAlphaSel;
    for (uint8_t& t : mSwapTable) t = kIdentitySwapTable;
    for (uint32_t& w : mIndStage) w = 0;
}

template <uint32_t TexCap, uint32_t StageCap>
void Q3DTevBlockStages<TexCap, StageCap>::writeTextures() const {
    ::writeTextures(mTexNo, TexCap);
}

// The two-stage kind always writes both stages' order and scales, its first
// coordinate as stored; the others write the pairs below the stage count.
template <uint32_t TexCap, uint32_t StageCap>
void Q3DTevBlockStages<TexCap, StageCap>::writeOrdersAndScales() const {
    if constexpr (StageCap == 2) {
        writeOrderPair(0, mOrder[0], mOrder[1]);
        writeCoordScale(mOrder[0].coord, mOrder[0].map);
        writeCoordScale(mOrder[1].coord & 7u, mOrder[1].map);
    } else {
        writeOrderPairs(mOrder, mStageCount, true);
    }
}

template <uint32_t TexCap, uint32_t StageCap>
void Q3DTevBlockStages<TexCap, StageCap>::writeScales() const {
    if constexpr (StageCap == 2) {
        writeCoordScale(mOrder[0].coord, mOrder[0].map);
        writeCoordScale(mOrder[1].coord & 7u, mOrder[1].map);
    } else {
        writeOrderPairs(mOrder, mStageCount, false);
    }
}

template <uint32_t TexCap, uint32_t StageCap>
void Q3DTevBlockStages<TexCap, StageCap>::writeColorRegisters() const {
    ::writeColorRegisters(mColor, mKonstColor);
}

template <uint32_t TexCap, uint32_t StageCap>
void Q3DTevBlockStages<TexCap, StageCap>::writeStage(uint32_t i) const {
    // Three commands of five bytes: colour, alpha and indirect.
    GDCheckRoom(kStageRoom);
    writeCombiners(mStage[i]);
    writeIndirect(i, mIndStage[i]);
}

// Registers 0xF6-0xFD: per swap table t the table's selectors and the konst
// selections of four stages. Kinds with fewer stages repeat their own
// stages' selections in the registers of stages they do not have.
template <uint32_t TexCap, uint32_t StageCap>
void Q3DTevBlockStages<TexCap, StageCap>::writeSelections() const {
    GDCheckRoom(kSelectionRoom);
    for (uint32_t k = 0; k < 16; k += 4) {
        // The stages whose selections go into this pair of registers. For k = 4 that is 4, 5, 6, 7
        // with sixteen stages, 0, 1, 2, 3 with four, and 0, 1, 0, 1 with two.
        uint32_t s[4];
        for (uint32_t j = 0; j < 4; j++) {
            if constexpr (StageCap == 16) {
                s[j] = k + j;
            } else if constexpr (StageCap == 4) {
                s[j] = j;
            } else {
                s[j] = j & 1;
            }
        }
        const uint8_t* sw = q3dSys.swapTable[mSwapTable[k / 4]];
        auto sels = [this](uint32_t a, uint32_t b) {
            // Four fields of five bits above the two swap selectors, so a selection must stay
            // below 32 or it carries into the next field. The defaults 0x0C and 0x1C for both
            // stages give 0xE338C0.
            return (uint32_t(mKonstColorSel[a]) << 4) + (uint32_t(mKonstAlphaSel[a]) << 9) +
                   (uint32_t(mKonstColorSel[b]) << 14) + (uint32_t(mKonstAlphaSel[b]) << 19);
        };
        // k / 2 moves on by two registers per table, so k = 12 reaches 0xFC and 0xFD. The identity
        // table puts 4 in the low bits of the first and 0xE in those of the second.
        GDWriteBPReg(uint8_t(0xF6 + k / 2), uint32_t(sw[0]) + (uint32_t(sw[1]) << 2) + sels(s[0], s[1]));
        GDWriteBPReg(uint8_t(0xF7 + k / 2), uint32_t(sw[2]) + (uint32_t(sw[3]) << 2) + sels(s[2], s[3]));
    }
}

template <uint32_t TexCap, uint32_t StageCap>
void Q3DTevBlockStages<TexCap, StageCap>::load() {
    mTexOffset = int32_t(GDGetCurrOffset());
    writeTextures();
    writeOrdersAndScales();
    // The position depends on how many textures and stage pairs were written before it, so it has
    // to be recorded on each load.
    mColorRegOffset = int32_t(GDGetCurrOffset());
    writeColorRegisters();
    for (uint32_t i = 0; i < mStageCount; i++) writeStage(i);
    writeSelections();
}

template <uint32_t TexCap, uint32_t StageCap>
void Q3DTevBlockStages<TexCap, StageCap>::reset(Q3DTevBlock* other) {
    // The count must not exceed StageCap, because load and the diff methods index the stage arrays
    // up to it.
    setStageCount(other->getStageCount());
    for (uint32_t i = 0; i < TexCap; i++) mTexNo[i] = other->getTexture(i);
    for (uint32_t i = 0; i < StageCap; i++) {
        if (const Q3DTevStage* st = other->getStage(i)) mStage[i].setValues(*st);
        if (const uint32_t* w = other->getIndirectStage(i)) mIndStage[i] = *w;
        if (const Q3DTevOrder* o = other->getOrder(i)) mOrder[i] = *o;
        // Selections come back by value, so there is no null to signal a missing stage and the
        // copy is unconditional.
        mKonstColorSel[i] = other->getKonstColorSel(i);
        mKonstAlphaSel[i] = other->getKonstAlphaSel(i);
    }
    for (uint32_t i = 0; i < 4; i++) {
        if (const GXColorS10* c = other->getColor(i)) mColor[i] = *c;
        if (const GXColor* k = other->getKonstColor(i)) mKonstColor[i] = *k;
        if (const uint8_t* t = other->getSwapTable(i)) mSwapTable[i] = *t;
    }
}

template <uint32_t TexCap, uint32_t StageCap>
void Q3DTevBlockStages<TexCap, StageCap>::setSwapSel(uint32_t index, const Q3DTevSwapSel* sel) {
    mergeSwapSel(mStage[index], sel->ras & 3u, sel->tex & 3u);
}

template <uint32_t TexCap, uint32_t StageCap>
void Q3DTevBlockStages<TexCap, StageCap>::setSwapSel(uint32_t index, uint16_t sel) {
    // The low byte is ras and the high byte tex: 0x0201 sets ras 1 and tex 2. The low byte must be
    // 0 to 3, or its upper bits mix with those of tex.
    mergeSwapSel(mStage[index], sel & 0xFFu, sel >> 8);
}

template <uint32_t TexCap, uint32_t StageCap>
void Q3DTevBlockStages<TexCap, StageCap>::diffTextures(uint32_t flags) {
    (void)flags;
    // The whole set is written whichever texture flag is raised.
    writeTextures();
}

template <uint32_t TexCap, uint32_t StageCap>
void Q3DTevBlockStages<TexCap, StageCap>::diffColorRegisters() {
    writeColorRegisters();
}

template <uint32_t TexCap, uint32_t StageCap>
void Q3DTevBlockStages<TexCap, StageCap>::diffCoordScales() {
    writeScales();
}

template <uint32_t TexCap, uint32_t StageCap>
void Q3DTevBlockStages<TexCap, StageCap>::diffStages() {
    diffCombiners(mStage, mStageCount);
}

template <uint32_t TexCap, uint32_t StageCap>
void Q3DTevBlockStages<TexCap, StageCap>::diffIndirectStages() {
    diffIndirects(mIndStage, mStageCount);
}

template <uint32_t TexCap, uint32_t StageCap>
void Q3DTevBlockStages<TexCap, StageCap>::patch() {
    patchTextures();
    // Flushed before the colour patch moves the writer, because flushFrom measures up to the
    // current position.
    flushFrom(uint32_t(mTexOffset));
    patchColorRegisters();
}

template <uint32_t TexCap, uint32_t StageCap>
void Q3DTevBlockStages<TexCap, StageCap>::patchTextures() {
    GDSetCurrOffset(uint32_t(mTexOffset));
    writeTextures();
}

template <uint32_t TexCap, uint32_t StageCap>
void Q3DTevBlockStages<TexCap, StageCap>::patchColorRegisters() {
    // Valid only after load has set the offset in this same list layout. Changing the texture set
    // or the stage count calls for a new load.
    GDSetCurrOffset(uint32_t(mColorRegOffset));
    writeColorRegisters();
}

template <uint32_t TexCap, uint32_t StageCap>
void Q3DTevBlockStages<TexCap, StageCap>::patchTexturesAndScales() {
    // Orders follow the textures directly in the loaded list, so the writer is not moved between
    // the two calls.
    patchTextures();
    writeOrdersAndScales();
}

// The template bodies are in this source file, so a further size needs its own line here to be
// usable elsewhere.
template class Q3DTevBlockStages<2, 2>;
template class Q3DTevBlockStages<4, 4>;
template class Q3DTevBlockStages<8, 16>;

void Q3DTevBlock16::storeTextureIndices() { storeIndices(uint32_t(mTexOffset), mTexNo); }

// ---- patched ----

Q3DTevBlockPatched::Q3DTevBlockPatched() : mStageCount(1), mColorRegOffset(0) {
    for (uint16_t& t : mTexNo) t = kQ3DNoTexture;
    for (Q3DTevOrder& o : mOrder) o = kNoOrder;
    initStages(mStage, 8);
    for (uint32_t& w : mIndStage) w = 0;
    for (uint32_t i = 0; i < 3; i++) mColor[i] = kWhiteS16;
    mColor[3] = {0, 0, 0, 0};
    for (GXColor& k : mKonstColor) k = kQ3DTevBlockWhite;
    for (uint8_t& s : mKonstColorSel) s = kDefaultKonstColorSel;
}

void Q3DTevBlockPatched::reset(Q3DTevBlock* other) {
    // The same limit applies here with eight stages. Orders and konst selections are not copied,
    // so scales written afterwards go by the orders this block already holds.
    setStageCount(other->getStageCount());
    for (uint32_t i = 0; i < 8; i++) {
        mTexNo[i] = other->getTexture(i);
        if (const Q3DTevStage* st = other->getStage(i)) mStage[i].setValues(*st);
        if (const uint32_t* w = other->getIndirectStage(i)) mIndStage[i] = *w;
    }
    for (uint32_t i = 0; i < 4; i++) {
        if (const GXColorS10* c = other->getColor(i)) mColor[i] = *c;
        if (const GXColor* k = other->getKonstColor(i)) mKonstColor[i] = *k;
    }
}

void Q3DTevBlockPatched::diffTextures(uint32_t flags) {
    (void)flags;
    writeTextures(mTexNo, 8);
}

void Q3DTevBlockPatched::diffColorRegisters() { writeColorRegisters(mColor, mKonstColor); }

// Passing false leaves out the order commands and writes the scales alone.
void Q3DTevBlockPatched::diffCoordScales() { writeOrderPairs(mOrder, mStageCount, false); }

void Q3DTevBlockPatched::diffStages() { diffCombiners(mStage, mStageCount); }

void Q3DTevBlockPatched::diffIndirectStages() { diffIndirects(mIndStage, mStageCount); }

void Q3DTevBlockPatched::patch() {
    patchTextures();
    // The range has to be flushed here, while the writer still stands at the end of the textures.
    flushFrom(uint32_t(mTexOffset));
    patchColorRegisters();
}

void Q3DTevBlockPatched::patchTextures() {
    GDSetCurrOffset(uint32_t(mTexOffset));
    writeTextures(mTexNo, 8);
}

void Q3DTevBlockPatched::patchColorRegisters() {
    GDSetCurrOffset(uint32_t(mColorRegOffset));
    writeColorRegisters(mColor, mKonstColor);
}

void Q3DTevBlockPatched::patchTexturesAndScales() {
    patchTextures();
    // Passing true writes each order pair before its two scales, the sequence load uses for the
    // four- and sixteen-stage kinds.
    writeOrderPairs(mOrder, mStageCount, true);
}

// The texture numbers must be the ones the list was laid out for, since their palettes decide how
// far apart the groups are.
void Q3DTevBlockPatched::storeTextureIndices() { storeIndices(uint32_t(mTexOffset), mTexNo); }
