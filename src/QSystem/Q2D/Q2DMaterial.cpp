/*
 * Keeps the GX state of a 2D material in separate blocks for colour, texture coordinates, TEV,
 * indirect texturing and pixel output, and sends them together in Q2DMaterial::load. The animation
 * setters search an animation's material lists once and note which entries belong to this
 * material. Each animate call then reads those entries and writes the values into the blocks, so
 * it has to run before load for a frame to show them. The material owns its TEV block, indirect
 * block and animation record, but holds the animations by plain pointer and does not delete one
 * when it is replaced.
 */
#include "QSystem/Q2D/Q2DMaterial.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTTexture.h"

// ---- Colour block ----

void Q2DColorBlock::initialize() {
    mMatColor[0] = mMatColor[1] = {255, 255, 255, 255};
    mChannelCount = 2;
    // load passes on only the lowest bit of a control, so this 3 reaches GX as 1.
    for (uint16_t& c : mChannelControl) c = 3;
    mCullMode = 0;
}

void Q2DColorBlock::load() const {
    GXSetChannelMaterialColor(4, mMatColor[0]);
    GXSetChannelMaterialColor(5, mMatColor[1]);
    GXSetColorChannelCount(mChannelCount);
    // Controls are kept colour 0, alpha 0, colour 1, alpha 1; the channel ids
    // put both colours before both alphas.
    static constexpr uint32_t kChannelId[4] = {0, 2, 1, 3};
    // Each channel has a colour and an alpha control, and the cap keeps the loop inside the
    // four-entry table. A count of 1 sets ids 0 and 2, which are colour 0 and alpha 0.
    const uint32_t controls = std::min<uint32_t>(2u * mChannelCount, 4u);
    for (uint32_t i = 0; i < controls; ++i) GXSetChannelControl(kChannelId[i], 0, 0, mChannelControl[i] & 1u, 0, 0, 2);
    GXSetCullMode(mCullMode);
}

// ---- Texture matrices and generators ----

void Q2DTexMtx::calc() {
    const Q2DTexMtxInfo& d = mInfo;
    // Other modes leave mMtx as it was.
    if (d.calcMode > 1) return;
    const float theta = 3.1415927f * d.rotation / 180.0f;
    const float s = float(std::sin(double(theta)));
    const float c = float(std::cos(double(theta)));
    const float sx = d.scale[0], sy = d.scale[1];
    const float cx = d.center[0], cy = d.center[1];
    const float tx = d.translation[0], ty = d.translation[1];
    // Mode 0 scales and rotates about the given centre and then translates. With scale 2, no
    // rotation and a centre of 0.5, the offset is -1 + 0.5 = -0.5, so the coordinate 0.5 maps to
    // itself.
    if (d.calcMode == 0) {
        const float m[3][4] = {{sx * c, -sx * s, 0.0f, -(sx * c) * cx + (sx * s) * cy + cx + tx},
                               {sy * s, sy * c, 0.0f, -(sy * s) * cx - (sy * c) * cy + cy + ty},
                               {0.0f, 0.0f, 1.0f, 0.0f}};
        std::copy(&m[0][0], &m[0][0] + 12, &mMtx[0][0]);
    } else {
        // Mode 1 ignores the given centre and works around a fixed 0.5. With scale 1 and no
        // rotation the offsets come to tx and -ty, so the vertical translation runs opposite to
        // mode 0.
        const float m[3][4] = {{sx * c, sy * s, 0.0f, (tx - 0.5f) * c - (ty - 0.5f + sy) * s + 0.5f},
                               {-sx * s, sy * c, 0.0f, -(tx - 0.5f) * s - (ty - 0.5f + sy) * c + 0.5f},
                               {0.0f, 0.0f, 1.0f, 0.0f}};
        std::copy(&m[0][0], &m[0][0] + 12, &mMtx[0][0]);
    }
}

// Matrix ids lie three apart, starting at 30, so index 2 loads as 36. animateTexSRT uses the same
// formula to point a generator at its matrix, and the two must stay in step.
void Q2DTexMtx::load(uint32_t i) const { GXLoadTexMatrix(mMtx, 30 + 3 * i, mInfo.loadType); }

Q2DTexGenBlock::~Q2DTexGenBlock() {
    for (Q2DTexMtx*& m : mTexMtx) {
        delete m;
        m = nullptr;
    }
}

// Resets the generators only. Matrices already allocated stay in place until the destructor
// deletes them.
void Q2DTexGenBlock::initialize() {
    mTexGenNum = 0;
    for (Q2DTexCoord& c : mTexCoords) c = Q2DTexCoord{};
}

void Q2DTexGenBlock::load() const {
    GXSetTexCoordGenCount(uint8_t(mTexGenNum));
    const uint32_t n = std::min<uint32_t>(mTexGenNum, 8);
    for (uint32_t i = 0; i < n; ++i)
        GXSetTexCoordGen(i, mTexCoords[i].func, mTexCoords[i].src, mTexCoords[i].mtx, 0, 125);
    // Matrices are sent whether or not a generator uses them, and empty slots are skipped.
    for (uint32_t i = 0; i < kMaxTexMtx; ++i)
        if (mTexMtx[i]) mTexMtx[i]->load(i);
}

// An existing matrix object is updated in place and a missing one is allocated, which the block
// then owns. The index is not checked here, so it must be below kMaxTexMtx.
void Q2DTexGenBlock::setTexMtx(uint32_t i, const Q2DTexMtxInfo& info) {
    if (mTexMtx[i])
        mTexMtx[i]->getInfo() = info;
    else
        mTexMtx[i] = new Q2DTexMtx(info);
    // load only sends the finished matrix, so it has to be worked out again after each change of
    // the description.
    mTexMtx[i]->calc();
}

void Q2DTexGenBlock::getTexMtx(uint32_t i, Q2DTexMtxInfo& out) const {
    // Without a matrix the output is left untouched. animatedTexMtx relies on this to start from a
    // default description.
    if (mTexMtx[i]) out = mTexMtx[i]->getInfo();
}

// ---- Indirect block ----

void Q2DIndTexOrder::load(uint8_t stage) const { GXSetIndTexOrder(stage, texCoord, texMap); }
// GX numbers its indirect matrices from 1, so index 0 goes out as 1.
void Q2DIndTexMtx::load(uint8_t i) const { GXSetIndTexMatrix(i + 1u, mtx, scaleExp); }
void Q2DIndTexCoordScale::load(uint8_t stage) const { GXSetIndTexCoordScale(stage, scaleS, scaleT); }

void Q2DIndBlockFull::initialize() {
    mStageCount = 0;
    for (Q2DIndTexOrder& o : mOrders) o = Q2DIndTexOrder{};
    for (Q2DIndTexMtx& m : mMatrices) m = Q2DIndTexMtx{};
    for (Q2DIndTexCoordScale& s : mScales) s = Q2DIndTexCoordScale{};
}

void Q2DIndBlockFull::load() {
    GXSetIndStageCount(mStageCount);
    // The count must still reach GX when it is 0, since that is what switches off the stages of an
    // earlier material.
    if (mStageCount == 0) return;
    const uint8_t n = std::min<uint8_t>(mStageCount, 4);
    // There is one matrix fewer than there are stages: a count of 4 loads three matrices, then
    // four scales and four orders.
    for (uint8_t i = 0; i < std::min<uint8_t>(n, 3); ++i) mMatrices[i].load(i);
    for (uint8_t i = 0; i < n; ++i) mScales[i].load(i);
    for (uint8_t i = 0; i < n; ++i) mOrders[i].load(i);
}

// ---- Pixel block ----

void Q2DPEBlock::initialize() {
    // load splits this value into 7, 0 and 7.
    mAlphaComp = 0x00E7;
    mRef0 = mRef1 = 0;
    setBlend(1, 4, 5, 5);
    mDither = 0;
}

void Q2DPEBlock::setAlphaComp(uint16_t packed, uint8_t ref0, uint8_t ref1) {
    mAlphaComp = packed;
    mRef0 = ref0;
    mRef1 = ref1;
}

void Q2DPEBlock::setBlend(uint8_t type, uint8_t src, uint8_t dst, uint8_t logic) {
    mBlend[0] = type, mBlend[1] = src, mBlend[2] = dst, mBlend[3] = logic;
}

void Q2DPEBlock::load() const {
    // Bits 5 to 7 hold the first comparison, bits 3 and 4 the operation that joins the two, and
    // bits 0 to 2 the second comparison.
    GXSetAlphaCompare(mAlphaComp >> 5 & 7u, mRef0, mAlphaComp >> 3 & 3u, mAlphaComp & 7u, mRef1);
    GXSetBlendMode(mBlend[0], mBlend[1], mBlend[2], mBlend[3]);
    GXSetDither(mDither);
}

// ---- Material ----

Q2DMaterialAnm::Q2DMaterialAnm() {
    // Zero is a valid position in an animation's list, so unbound slots need the separate mark
    // 0xFFFF.
    std::fill(std::begin(texMtxEntry), std::end(texMtxEntry), uint16_t(0xFFFF));
    std::fill(std::begin(textureEntry), std::end(textureEntry), uint16_t(0xFFFF));
    std::fill(std::begin(colorRegEntry), std::end(colorRegEntry), uint16_t(0xFFFF));
    std::fill(std::begin(konstRegEntry), std::end(konstRegEntry), uint16_t(0xFFFF));
}

Q2DMaterial::Q2DMaterial(uint32_t materialFlags) {
    // The mask is applied before the shift, so the other flag bits cannot leak into the stage
    // count. The block may be null when the heap is full, which is why load and animate test it.
    mTevBlock = createTevBlock(int32_t((materialFlags & kStageCountMask) >> 16), true);
    mIndBlock = createIndBlock((materialFlags & kFullIndirect) != 0, true);
    mVertexAlpha = 1;
}

Q2DMaterial::~Q2DMaterial() {
    delete mTevBlock;
    delete mIndBlock;
    delete mAnm;
}

// Takes ownership of the block and deletes the old one. The comparison matters when the current
// block is passed in again, as it would otherwise be deleted and then kept. Null is accepted, and
// load then skips the TEV part.
void Q2DMaterial::setTevBlock(Q2DTevBlock* block) {
    if (block != mTevBlock) delete mTevBlock;
    mTevBlock = block;
}

void Q2DMaterial::setIndBlock(Q2DIndBlock* block) {
    if (block != mIndBlock) delete mIndBlock;
    mIndBlock = block;
}

namespace {

// Blocks that only live while a layout loads come from the heap's tail, so
// the head stays in one piece for what the screen keeps. The heap answers
// null when it is full; the block is only constructed in memory it gave.
// The head's block comes through the nothrow form: the plain one promises
// never to answer null, and an optimiser takes the check below out.
template <class Block>
Block* makeBlock(bool permanent) {
    void* memory = permanent ? ::operator new(sizeof(Block), std::nothrow) : ::operator new(sizeof(Block), -4);
    return memory ? new (memory) Block() : nullptr;
}

template <class Block>
Q2DTevBlock* makeTevBlock(bool permanent) {
    return makeBlock<Block>(permanent);
}

template <class Block>
Q2DIndBlock* makeIndBlock(bool permanent) {
    return makeBlock<Block>(permanent);
}

} // namespace

// Rounds the stage count up to the next block size: 3 stages get the block for 4, 5 get the one
// for 8, and 9 or more the one for 16. Zero and negative counts get the smallest block.
Q2DTevBlock* Q2DMaterial::createTevBlock(int32_t stageCount, bool permanent) {
    if (stageCount <= 1) return makeTevBlock<Q2DTevBlock1>(permanent);
    if (stageCount == 2) return makeTevBlock<Q2DTevBlock2>(permanent);
    if (stageCount <= 4) return makeTevBlock<Q2DTevBlock4>(permanent);
    if (stageCount <= 8) return makeTevBlock<Q2DTevBlock8>(permanent);
    return makeTevBlock<Q2DTevBlock16>(permanent);
}

Q2DIndBlock* Q2DMaterial::createIndBlock(bool full, bool permanent) {
    return full ? makeIndBlock<Q2DIndBlockFull>(permanent) : makeIndBlock<Q2DIndBlockNull>(permanent);
}

void Q2DMaterial::load() {
    // A disabled material sends nothing, so GX keeps the state of whatever was loaded before.
    if (mEnable == 0) return;
    mColorBlock.load();
    mTexGenBlock.load();
    if (mTevBlock) mTevBlock->load();
    if (mIndBlock) mIndBlock->load();
    mPEBlock.load();
}

void Q2DMaterial::makeAnmRecord() {
    // Created on first use and kept from then on. Clearing an animation only empties its fields.
    if (!mAnm) mAnm = new Q2DMaterialAnm();
}

// Animations name materials by their index in the screen's table; entries
// whose name the screen lacks hold 0xFFFF, which no material answers to (a
// material outside a table carries that index too).
namespace {

constexpr uint16_t kNoEntry = 0xFFFF;

template <size_t N>
void unbind(uint16_t (&entries)[N]) {
    std::fill(std::begin(entries), std::end(entries), kNoEntry);
}

// Every position q of a material list that names `index` binds the entry the
// slot of q picks (a later position overwrites an earlier one); slots past
// the entries name nothing.
template <size_t N, class IdOf, class SlotOf>
void bindSlots(uint16_t (&entries)[N], uint16_t index, uint32_t count, IdOf idOf, SlotOf slotOf) {
    if (index == kNoEntry) return;
    // If positions 2 and 5 both name this material with slot 0, entries[0] ends up as 5.
    for (uint32_t q = 0; q < count; ++q) {
        if (idOf(uint16_t(q)) != index) continue;
        const uint32_t slot = slotOf(uint16_t(q));
        if (slot < N) entries[slot] = uint16_t(q);
    }
}

// The texture-matrix description an SRT frame gives: the record's own one
// (or the default when it has none) with the animated scale, rotation and
// translation.
Q2DTexMtxInfo animatedTexMtx(const Q2DTexGenBlock& gen, uint32_t i, const Q2DTexSRTInfo& srt) {
    Q2DTexMtxInfo info;
    gen.getTexMtx(i, info);
    info.scale[0] = srt.scaleS;
    info.scale[1] = srt.scaleT;
    info.translation[0] = srt.translationS;
    info.translation[1] = srt.translationT;
    // The cast reads the 16-bit angle as unsigned, so negative angles become their positive equal:
    // -16384 turns into 49152, about 270 degrees. The divisor makes 65535 exactly 360.
    info.rotation = float(uint16_t(srt.rotation)) * 360.0f / 65535.0f;
    return info;
}

// A colour-indexed image is drawn through the animation's palette in the
// texture's own slot (a large palette in one of the four large slots);
// others need none.
void showPatternImage(QUTTexture* texture, uint32_t slot, const QUTImageHeader* image, QUTPalette* palette) {
    if (image && image->paletteFlag) {
        // Only palettes of more than 256 entries go to the large slots. In texture slot 5 such a
        // palette uses 16 + 5 % 4 = 17, the same one as slot 1, while a palette of 256 entries
        // stays in slot 5.
        const bool large = palette && palette->getCount() > 256;
        texture->storeImage(image, palette, large ? int(16 + slot % 4) : int(slot));
    } else {
        texture->storeImage(image, nullptr, 0);
    }
}

// Red ends up in the top byte: 0x11, 0x22, 0x33, 0x44 gives 0x11223344.
uint32_t packRGBA(const GXColor& c) { return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a; }

} // namespace

void Q2DMaterial::setColorAnimation(Q2DAnmColor* anm) {
    // Clearing an animation on a material that never had one returns here, so no record is
    // allocated for nothing.
    if (!anm && !mAnm) return;
    makeAnmRecord();
    mAnm->color = anm;
    // Reset before the search, because a position found in the old animation means nothing in the
    // new one.
    mAnm->colorEntry = kNoEntry;
    if (!anm || mIndex == kNoEntry) return;
    for (uint16_t q = 0; q < anm->getUpdateMaterialNum(); ++q) {
        if (anm->getUpdateMaterialID(q) != mIndex) continue;
        // The first match wins here, while bindSlots lets the last one win.
        mAnm->colorEntry = q;
        return;
    }
}

void Q2DMaterial::setTexSRTAnimation(Q2DAnmTextureSRTKey* anm) {
    if (!anm && !mAnm) return;
    makeAnmRecord();
    // Runs before the null test, so passing null also drops the old bindings.
    unbind(mAnm->texMtxEntry);
    mAnm->texSRT = anm;
    if (!anm) return;
    bindSlots(
        mAnm->texMtxEntry, mIndex, anm->getUpdateMaterialNum(),
        [anm](uint16_t q) { return anm->getUpdateMaterialID(q); },
        [anm](uint16_t q) { return anm->getUpdateTexMtxID(q); });
}

void Q2DMaterial::setTexPatternAnimation(Q2DAnmTexPattern* anm) {
    if (!anm && !mAnm) return;
    makeAnmRecord();
    // The old positions must go before the new pattern animation is searched, or slots it does not
    // name would read its lists at positions meant for another.
    unbind(mAnm->textureEntry);
    mAnm->texPattern = anm;
    if (!anm) return;
    bindSlots(
        mAnm->textureEntry, mIndex, anm->getUpdateMaterialNum(),
        [anm](uint16_t q) { return anm->getUpdateMaterialID(q); }, [anm](uint16_t q) { return anm->getTexSlot(q); });
}

void Q2DMaterial::setTevRegAnimation(Q2DAnmTevRegKey* anm) {
    if (!anm && !mAnm) return;
    makeAnmRecord();
    unbind(mAnm->colorRegEntry);
    unbind(mAnm->konstRegEntry);
    mAnm->tevReg = anm;
    if (!anm) return;
    // Colour and konst registers have separate material lists in the animation, so a position in
    // one says nothing about the other and each list is searched by itself.
    bindSlots(
        mAnm->colorRegEntry, mIndex, anm->getCRegUpdateMaterialNum(),
        [anm](uint16_t q) { return anm->getCRegUpdateMaterialID(q); },
        [anm](uint16_t q) { return anm->getColorRegisterId(q); });
    bindSlots(
        mAnm->konstRegEntry, mIndex, anm->getKRegUpdateMaterialNum(),
        [anm](uint16_t q) { return anm->getKRegUpdateMaterialID(q); },
        [anm](uint16_t q) { return anm->getKonstRegisterId(q); });
}

// Writes the current animation values into the blocks and sends nothing itself; load does that.
void Q2DMaterial::animate() {
    if (!mAnm) return;
    animateColor();
    animateTexSRT();
    // Patterns and registers live in the TEV block.
    if (!mTevBlock) return;
    animateTexPattern();
    animateTevRegisters();
}

void Q2DMaterial::animateColor() {
    if (!mAnm->color || mAnm->colorEntry == kNoEntry) return;
    // Starts from the current colour, so a component that getColor does not write keeps its value.
    // Only material colour 0 is animated.
    GXColor c = *mColorBlock.getMatColor(0);
    mAnm->color->getColor(mAnm->colorEntry, &c);
    mColorBlock.setMatColor(0, c);
}

void Q2DMaterial::animateTexSRT() {
    if (!mAnm->texSRT) return;
    for (uint32_t i = 0; i < Q2DTexGenBlock::kMaxTexMtx; ++i) {
        const uint16_t entry = mAnm->texMtxEntry[i];
        if (entry == kNoEntry) continue;
        Q2DTexSRTInfo srt;
        mAnm->texSRT->getTransform(entry, &srt);
        // The description is read back from the same slot, so centre, calculation mode and load
        // type carry over from frame to frame while scale, rotation and translation are replaced.
        // The first frame creates the matrix if the slot is empty.
        mTexGenBlock.setTexMtx(i, animatedTexMtx(mTexGenBlock, i, srt));
        // Points generator i at the matrix just set, for example 33 for i = 1. Without this, a
        // generator set to another matrix would not show the animation.
        mTexGenBlock.getTexCoord(i)->mtx = uint8_t(30 + 3 * i);
    }
}

void Q2DMaterial::animateTexPattern() {
    Q2DAnmTexPattern* anm = mAnm->texPattern;
    if (!anm) return;
    for (uint32_t i = 0; i < 8; ++i) {
        const uint16_t entry = mAnm->textureEntry[i];
        // Null covers both a slot the animation does not drive and a slot the TEV block has no
        // texture for.
        QUTTexture* texture = entry == kNoEntry ? nullptr : mTevBlock->getTexture(i);
        if (!texture) continue;
        // The number is updated even on frames where the image stays the same.
        mTevBlock->setTexNumber(i, anm->getTexNumber(entry, nullptr));
        // A frame that keeps its image leaves the texture (and its palette
        // load) alone.
        const QUTImageHeader* image = anm->getImage(entry);
        if (image != texture->getHeader()) showPatternImage(texture, i, image, anm->getPalette(entry));
    }
}

void Q2DMaterial::animateTevRegisters() {
    Q2DAnmTevRegKey* anm = mAnm->tevReg;
    if (!anm) return;
    for (uint32_t c = 0; c < 4; ++c) {
        if (mAnm->colorRegEntry[c] == kNoEntry) continue;
        // Starts from zero and not from the register's present value, unlike animateColor.
        Q2DTevColor value{};
        anm->getColorRegister(mAnm->colorRegEntry[c], &value);
        mTevBlock->setTevColor(c, value);
    }
    for (uint32_t k = 0; k < 4; ++k) {
        if (mAnm->konstRegEntry[k] == kNoEntry) continue;
        GXColor value{255, 255, 255, 255};
        anm->getKonstRegister(mAnm->konstRegEntry[k], &value);
        // The TEV block takes the konst colour as one packed word, so the four bytes are joined
        // first.
        mTevBlock->setTevKonstColor(k, packRGBA(value));
    }
}
