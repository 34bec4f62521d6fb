/*
 * Keeps the TEV state of a 2D material together with its textures, palettes and font, and load()
 * sends the drawing state to GX. One template serves five sizes, with S stages and T texture
 * slots. A slot is described in four places that must shift together: object pointer, palette
 * pointer, number and a bit of mOwnership. Image headers become textures the block owns, while
 * texture objects handed in are borrowed, and the font follows the same split. Replacing or
 * destroying deletes what is owned and merely forgets what is borrowed.
 */
#include "QSystem/Q2D/Q2DTevBlock.h"

#include <algorithm>

#include "QSystem/QUtility/QUTResFont.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "src/QSystem/Q2D/Q2DShared.h"

namespace {

// Palette slots a colour-indexed image may be given: inserting looks over
// the kind's whole range, setting over at most four.
constexpr uint8_t insertRange(uint8_t textures) { return textures; }
constexpr uint8_t setRange(uint8_t textures) { return textures < 4 ? textures : 4; }

// An object without a header counts as empty, so a slot can hold a texture object and still be
// free for an insertion.
bool showsImage(const QUTTexture* t) { return t && t->getHeader(); }

bool isColorIndexed(const QUTImageHeader* image) { return image && image->paletteFlag != 0; }

// Large-palette slots 16 and up count as the slot 16 below.
uint8_t paletteSlotOf(const QUTTexture* t) {
    // Slot 17 comes out as 1, so a large palette and a small one can compete for the same number
    // in choosePaletteSlot().
    const int slot = palette_slot_of(t);
    return uint8_t(slot > 15 ? slot - 16 : slot);
}

} // namespace

Q2DTevBlock::~Q2DTevBlock() = default;

// Colour inputs rasterised, zero, zero, previous; alpha inputs rasterised,
// zero, zero, previous; both operations add with clamp into previous.
uint64_t Q2DTevBlock::defaultStage(uint32_t stage) {
    // Bytes 0 and 4 rise by two per stage: stage 3 gets 0xC6 and 0xC7, and stage 15 still fits
    // with 0xDE and 0xDF.
    const uint8_t bytes[8] = {uint8_t(0xC0 + 2 * stage), 0x08, 0xAF, 0xF0, uint8_t(0xC1 + 2 * stage), 0x08, 0xBF, 0x80};
    uint64_t packed = 0;
    // Byte 0 ends in the lowest eight bits, the order in which the constructor and setTevStage()
    // take the value apart. Stage 0 packs to 0x80BF08C1F0AF08C0.
    for (int b = 7; b >= 0; --b) packed = packed << 8 | bytes[b];
    return packed;
}

// Bias 3 marks a compare operation, whose number is built from the scale bits and the subtract
// bit. Byte 0x1F has bias 3, scale 1 and the subtract bit set, so op is 8 + 2 + 1 = 11; byte 0x08
// is a plain add with clamp.
Q2DTevStage::Op Q2DTevStage::unpackOp(uint8_t byte) {
    Op o{};
    o.bias = byte & 3u;
    o.scale = byte >> 4 & 3u;
    o.clamp = byte >> 3 & 1u;
    o.out = byte >> 6;
    const uint32_t sub = byte >> 2 & 1u;
    o.op = o.bias == 3 ? 8 + 2 * o.scale + sub : sub;
    return o;
}

// Colour inputs take four bits each, alpha inputs three, so the third alpha input straddles bytes
// 6 and 7. Alpha inputs 7, 4, 5, 7 give 0xF2 in byte 6 and 0xF in the upper half of byte 7.
void Q2DTevStage::setInputs(const uint8_t color[4], const uint8_t alpha[4], bool clamp) {
    const uint8_t op = clamp ? 0x08 : 0x00;
    bytes[1] = op;
    bytes[2] = uint8_t(color[0] << 4 | (color[1] & 15));
    bytes[3] = uint8_t(color[2] << 4 | (color[3] & 15));
    bytes[5] = op;
    bytes[6] = uint8_t((alpha[0] & 7) << 5 | (alpha[1] & 7) << 2 | (alpha[2] & 7) >> 1);
    // The low four bits hold the swap selection written by setTevSwapMode() and must survive a
    // change of inputs.
    bytes[7] = uint8_t((alpha[2] & 1) << 7 | (alpha[3] & 7) << 4 | (bytes[7] & 15));
}

// The fields are not passed in bit order: the matrix selection comes from bits 16 to 19, ahead of
// the two wraps in bits 8 to 13. A word of 0, as initialize() leaves it, passes zero for each
// field.
void Q2DIndTevStage::load(uint8_t stage) const {
    const uint32_t w = word;
    GXSetTevIndirect(stage, w & 3u, w >> 2 & 3u, w >> 4 & 7u, w >> 16 & 15u, w >> 8 & 7u, w >> 11 & 7u,
                     uint8_t(w >> 20 & 1u), uint8_t(w >> 21 & 1u), w >> 22 & 3u);
}

template <uint8_t S, uint8_t T, uint32_t Type>
Q2DTevBlockOf<S, T, Type>::Q2DTevBlockOf() {
    // initialize() rewrites only bytes 0 and 4 of a stage, so the operations and inputs have to be
    // filled in here first.
    for (uint32_t i = 0; i < S; ++i) {
        const uint64_t d = defaultStage(i);
        for (int b = 0; b < 8; ++b) mStages[i].bytes[b] = uint8_t(d >> (8 * b));
    }
    for (GXColor& k : mKonstColors) k = {255, 255, 255, 255};
    for (uint8_t& s : mSwapTables) s = 0x1B;
    initialize();
}

template <uint8_t S, uint8_t T, uint32_t Type>
Q2DTevBlockOf<S, T, Type>::~Q2DTevBlockOf() {
    // The texture goes before its palette, so freePalette() no longer meets the deleted object. It
    // does look at the textures left in the later slots, so borrowed ones there must still be
    // alive.
    for (uint32_t i = 0; i < T; ++i) {
        dropTexture(i);
        freePalette(i);
    }
    deleteFont();
}

// Resets the numbers, orders, colours and selections and gives up palettes and font, but leaves
// the texture objects and the stages' operations and inputs alone. It deletes through mPalettes
// and mFont, so those must be null or valid on entry.
template <uint8_t S, uint8_t T, uint32_t Type>
void Q2DTevBlockOf<S, T, Type>::initialize() {
    for (uint16_t& n : mTexNumbers) n = 0xFFFF;
    mFontNumber = 0xFFFF;
    for (Q2DTevOrder& o : mOrders) o = Q2DTevOrder{};
    for (uint32_t i = 0; i < S; ++i) {
        mStages[i].bytes[0] = uint8_t(0xC0 + 2 * i);
        mStages[i].bytes[4] = uint8_t(0xC1 + 2 * i);
    }
    mStageCount = 1;
    for (Q2DTevColor& c : mColors) c = {255, 255, 255, 255};
    for (GXColor& k : mKonstColors) k = {255, 255, 255, 255};
    // 0xFF stands for no selection; load() sends 0 in its place.
    for (uint32_t i = 0; i < S; ++i) mKonstColorSel[i] = mKonstAlphaSel[i] = 0xFF;
    for (uint8_t& s : mSwapTables) s = 0x1B;
    for (Q2DIndTevStage& w : mIndStages) w.word = 0;
    for (uint32_t i = 0; i < T; ++i) freePalette(i);
    deleteFont();
}

// A slot past the end or without an image is passed over, and the texture map keeps what was
// loaded there before.
template <uint8_t S, uint8_t T, uint32_t Type>
void Q2DTevBlockOf<S, T, Type>::loadTexture(uint8_t map, uint32_t slot) {
    if (slot >= T) return;
    if (showsImage(mTextures[slot])) mTextures[slot]->load(map);
}

// Sends state for the first n stages only. The loops index the per-stage arrays without a check
// and rely on setTevStageCount() having limited the count to S.
template <uint8_t S, uint8_t T, uint32_t Type>
void Q2DTevBlockOf<S, T, Type>::load() {
    const uint8_t n = getTevStageCount();
    for (uint32_t k = 0; k < T; ++k) loadTexture(uint8_t(k), k);
    for (uint32_t i = 0; i < n; ++i) GXSetTevOrder(i, mOrders[i].texCoord, mOrders[i].texMap, mOrders[i].channel);
    // Colours 0 to 2 feed registers 1 to 3; colour 3 is the previous-stage
    // register.
    static constexpr uint32_t kRegisterOf[4] = {1, 2, 3, 0};
    for (uint32_t c = 0; c < 4; ++c) {
        const Q2DTevColor& v = mColors[c];
        GXSetTevColorSigned(kRegisterOf[c], GXColorS10{v.r, v.g, v.b, v.a});
    }
    GXSetTevStageCount(n);
    for (uint32_t i = 0; i < n; ++i) {
        const Q2DTevStage& s = mStages[i];
        GXSetTevColorInputs(i, s.colorA(), s.colorB(), s.colorC(), s.colorD());
        GXSetTevAlphaInputs(i, s.alphaA(), s.alphaB(), s.alphaC(), s.alphaD());
        const Q2DTevStage::Op c = s.colorOp(), a = s.alphaOp();
        GXSetTevColorOp(i, c.op, c.bias, c.scale, uint8_t(c.clamp), c.out);
        GXSetTevAlphaOp(i, a.op, a.bias, a.scale, uint8_t(a.clamp), a.out);
        GXSetTevKonstColorSel(i, mKonstColorSel[i] == 0xFF ? 0u : mKonstColorSel[i]);
        GXSetTevKonstAlphaSel(i, mKonstAlphaSel[i] == 0xFF ? 0u : mKonstAlphaSel[i]);
    }
    for (uint32_t k = 0; k < 4; ++k) GXSetTevKonstColor(k, mKonstColors[k]);
    for (uint32_t i = 0; i < n; ++i) GXSetTevSwapMode(i, mStages[i].rasSwap(), mStages[i].texSwap());
    for (uint32_t t = 0; t < 4; ++t) {
        // Two bits per component, the first one on top: the resting value 0x1B unpacks to 0, 1, 2,
        // 3, which leaves the components in place.
        const uint8_t v = mSwapTables[t];
        GXSetTevSwapTable(t, v >> 6, v >> 4 & 3u, v >> 2 & 3u, v & 3u);
    }
    for (uint32_t i = 0; i < n; ++i) mIndStages[i].load(uint8_t(i));
}

// The lowest byte is the coordinate, then the map, then the channel: 0x040000 means coordinate 0,
// map 0, channel 4. The stage is not checked, so callers keep it below S.
template <uint8_t S, uint8_t T, uint32_t Type>
void Q2DTevBlockOf<S, T, Type>::setTevOrder(uint32_t stage, uint32_t packed) {
    mOrders[stage] = {uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16)};
}

// Red sits in the top byte: 0x11223344 gives red 0x11 and alpha 0x44.
template <uint8_t S, uint8_t T, uint32_t Type>
void Q2DTevBlockOf<S, T, Type>::setTevKonstColor(uint32_t i, uint32_t rgba) {
    mKonstColors[i] = {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
}

// Records carry counts up to 255; more stages than the block holds would
// run the loads past its arrays.
template <uint8_t S, uint8_t T, uint32_t Type>
void Q2DTevBlockOf<S, T, Type>::setTevStageCount(uint8_t count) {
    // A block with one stage ignores the call and keeps the count of 1 set by initialize().
    if constexpr (S > 1) mStageCount = std::min(count, S);
}

// Bytes 0 and 4 are left out because they belong to the slot: a packed stage 2 stored in slot 0
// still carries 0xC0 and 0xC1 there.
template <uint8_t S, uint8_t T, uint32_t Type>
void Q2DTevBlockOf<S, T, Type>::setTevStage(uint32_t stage, uint64_t packed) {
    for (int b : {1, 2, 3, 5, 6, 7}) mStages[stage].bytes[b] = uint8_t(packed >> (8 * b));
}

// Bits 8 and up of `packed` go to bits 2 and 3, the low byte to bits 0 and 1: 0x0102 gives 6. Both
// values must be 0 to 3, or they spill into the alpha inputs held in the upper half.
template <uint8_t S, uint8_t T, uint32_t Type>
void Q2DTevBlockOf<S, T, Type>::setTevSwapMode(uint32_t stage, uint32_t packed) {
    uint8_t& b = mStages[stage].bytes[7];
    b = uint8_t((b & 0xF0) | (packed >> 8 & 0xFF) * 4 | (packed & 0xFF));
}

template <uint8_t S, uint8_t T, uint32_t Type>
void Q2DTevBlockOf<S, T, Type>::setOwned(uint32_t slot, bool owned) {
    const uint8_t bit = uint8_t(1u << slot);
    mOwnership = uint8_t(owned ? mOwnership | bit : mOwnership & ~bit);
}

// Without a separate flag the font shares mOwnership with the textures and takes bit 7, which is
// why shiftTextureOwnership() must leave that bit in place.
template <uint8_t S, uint8_t T, uint32_t Type>
void Q2DTevBlockOf<S, T, Type>::setFontOwned(bool owned) {
    if constexpr (kSeparateFontFlag)
        mFontOwned = owned ? 1 : 0;
    else
        mOwnership = uint8_t(owned ? mOwnership | 0x80 : mOwnership & 0x7F);
}

template <uint8_t S, uint8_t T, uint32_t Type>
void Q2DTevBlockOf<S, T, Type>::deleteFont() {
    if (ownsFont()) delete mFont;
    mFont = nullptr;
    setFontOwned(false);
}

// Destroys the slot's object when owned, forgets it otherwise.
template <uint8_t S, uint8_t T, uint32_t Type>
void Q2DTevBlockOf<S, T, Type>::dropTexture(uint32_t slot) {
    if (ownsTexture(slot)) delete mTextures[slot];
    mTextures[slot] = nullptr;
    setOwned(slot, false);
}

// The textures are searched before the delete, so those still in a slot let go of the palette
// while it exists. Callers that delete a texture have to null its slot first, or the search would
// read a dead object.
template <uint8_t S, uint8_t T, uint32_t Type>
void Q2DTevBlockOf<S, T, Type>::freePalette(uint32_t slot) {
    QUTPalette* p = mPalettes[slot];
    if (!p) return;
    // A texture drawing through it goes back to its own palette.
    for (QUTTexture* t : mTextures)
        if (t && t->getPaletteInUse() == p) t->setPalette(nullptr);
    delete p;
    mPalettes[slot] = nullptr;
}

// Picks the lowest palette slot below `range` that no colour-indexed image in the first `last`
// texture slots uses, leaving out slot `skip`. With images on palette slots 0 and 2 the answer is
// 1. Images without a palette get 0, and so does one that finds the whole range taken, which then
// shares slot 0.
template <uint8_t S, uint8_t T, uint32_t Type>
uint8_t Q2DTevBlockOf<S, T, Type>::choosePaletteSlot(const QUTImageHeader* image, uint32_t last, uint32_t skip,
                                                     uint8_t range) const {
    if (!isColorIndexed(image)) return 0;
    for (uint8_t slot = 0; slot < range; ++slot) {
        bool used = false;
        for (uint32_t i = 0; i < last && !used; ++i) {
            const QUTTexture* t = mTextures[i];
            used = i != skip && showsImage(t) && isColorIndexed(t->getHeader()) && paletteSlotOf(t) == slot;
        }
        if (!used) return slot;
    }
    return 0;
}

// Returns T when each slot shows an image; the insertions read that as full.
template <uint8_t S, uint8_t T, uint32_t Type>
uint32_t Q2DTevBlockOf<S, T, Type>::firstFreeSlot() const {
    for (uint32_t i = 0; i < T; ++i)
        if (!showsImage(mTextures[i])) return i;
    return T;
}

// Entries [from, to) move up by one slot; what was at `to` is overwritten.
template <uint8_t S, uint8_t T, uint32_t Type>
void Q2DTevBlockOf<S, T, Type>::moveEntriesUp(uint32_t from, uint32_t to) {
    // Runs from the top down so that an entry is copied before it is overwritten. Slot `from`
    // keeps a stale copy that the caller must replace, and the ownership bits are moved
    // separately.
    for (uint32_t j = to; j > from; --j) {
        mTextures[j] = mTextures[j - 1];
        mPalettes[j] = mPalettes[j - 1];
        mTexNumbers[j] = mTexNumbers[j - 1];
    }
}

// Opens a clear bit at `slot` when going up, or closes the gap there when going down, leaving the
// bits below alone. With bits 0101 and slot 1, up gives 1001 and down gives 0011.
template <uint8_t S, uint8_t T, uint32_t Type>
void Q2DTevBlockOf<S, T, Type>::shiftTextureOwnership(uint8_t slot, bool up) {
    if constexpr (T == 1) {
        (void)slot, (void)up;
        mOwnership = uint8_t(mOwnership & 0xFE);
    } else {
        // Only texture bits take part; a font bit in position 7 is put back unchanged at the end.
        const uint32_t moving = kSeparateFontFlag ? 0xFFu : 0x7Fu;
        const uint32_t bits = mOwnership & moving;
        const uint32_t below = bits & ((1u << slot) - 1u);
        const uint32_t moved = up ? (bits >> slot) << (slot + 1) : (bits >> (slot + 1)) << slot;
        mOwnership = uint8_t(((below | moved) & moving) | (mOwnership & ~moving));
    }
}

// The one-slot form of insertion: nothing can shift, so it works only while slot 0 shows no image,
// and an empty object already there is reused.
template <uint8_t S, uint8_t T, uint32_t Type>
bool Q2DTevBlockOf<S, T, Type>::insertImage1(uint32_t slot, const QUTImageHeader* image, QUTPalette* palette) {
    if (slot != 0 || !image || showsImage(mTextures[0])) return false;
    if (!mTextures[0]) mTextures[0] = new QUTTexture();
    if (palette)
        mTextures[0]->storeImage(image, palette);
    else
        mTextures[0]->storeImage(image, uint8_t(0));
    // The cast above picks the overload taking a palette slot; a bare 0 could also be read as a
    // null palette pointer.
    setOwned(0, true);
    freePalette(0);
    mTexNumbers[0] = 0xFFFF;
    return true;
}

// Makes room at `slot` and puts a texture of the image there, owned by the block. It refuses when
// all slots show images, or when `slot` lies past the first free one, which would leave a hole.
template <uint8_t S, uint8_t T, uint32_t Type>
bool Q2DTevBlockOf<S, T, Type>::insertTexture(uint32_t slot, const QUTImageHeader* image, QUTPalette* palette) {
    if constexpr (T == 1) return insertImage1(slot, image, palette);
    if (slot >= T || !image) return false;
    const uint32_t f = firstFreeSlot();
    if (f == T || slot > f) return false;
    // Runs before anything shifts, so choosePaletteSlot() sees the old arrangement. It stops short
    // of the last slot, and its skip value T excludes none.
    const auto fill = [&](QUTTexture* t) {
        if (palette)
            t->storeImage(image, palette);
        else
            t->storeImage(image, choosePaletteSlot(image, T - 1, T, insertRange(T)));
    };
    if (QUTTexture* spare = mTextures[f]) {
        // The spare object in the first free slot takes the image and moves
        // down to the slot asked for.
        fill(spare);
        // The move below overwrites this palette pointer, so the palette has to be released first.
        freePalette(f);
        // Only slots up to `f` shift on this path; entries above the reused object stay put. Going
        // downwards reads each bit before it is replaced.
        for (uint32_t j = f; j > slot; --j) setOwned(j, ownsTexture(j - 1));
        moveEntriesUp(slot, f);
        mTextures[slot] = spare;
        setOwned(slot, true);
    } else {
        auto* t = new QUTTexture();
        fill(t);
        // The last slot falls off the end.
        dropTexture(T - 1);
        // Dropping the last slot first also clears its ownership bit, so the upward shift cannot
        // carry it beyond the block's slots.
        freePalette(T - 1);
        moveEntriesUp(slot, T - 1);
        shiftTextureOwnership(uint8_t(slot), true);
        mTextures[slot] = t;
        setOwned(slot, true);
    }
    // Cleared without a delete: the palette that was here now belongs to the next slot, or was
    // already freed.
    mPalettes[slot] = nullptr;
    mTexNumbers[slot] = 0xFFFF;
    return true;
}

template <uint8_t S, uint8_t T, uint32_t Type>
bool Q2DTevBlockOf<S, T, Type>::insertTexture(uint32_t slot, const QUTImageHeader* image) {
    return insertTexture(slot, image, nullptr);
}

// One-slot insertion of a borrowed object. An empty object in the slot is dropped first, unless it
// is the very object being inserted.
template <uint8_t S, uint8_t T, uint32_t Type>
bool Q2DTevBlockOf<S, T, Type>::insertObject1(uint32_t slot, QUTTexture* texture) {
    if (slot != 0 || !texture || showsImage(mTextures[0])) return false;
    if (mTextures[0] != texture) dropTexture(0);
    mTextures[0] = texture;
    setOwned(0, false);
    freePalette(0);
    mTexNumbers[0] = 0xFFFF;
    return true;
}

// Takes the same refusals as the image version, but the object stays the caller's and must live as
// long as the block refers to it. An empty object in a free slot is not reused here; it shifts up
// with the rest.
template <uint8_t S, uint8_t T, uint32_t Type>
bool Q2DTevBlockOf<S, T, Type>::insertTexture(uint32_t slot, QUTTexture* texture) {
    if constexpr (T == 1) return insertObject1(slot, texture);
    if (slot >= T || !texture) return false;
    const uint32_t f = firstFreeSlot();
    if (f == T || slot > f) return false;
    // The last slot falls off the end: an owned object there dies with it.
    dropTexture(T - 1);
    freePalette(T - 1);
    moveEntriesUp(slot, T - 1);
    shiftTextureOwnership(uint8_t(slot), true);
    mTextures[slot] = texture;
    setOwned(slot, false);
    mPalettes[slot] = nullptr;
    mTexNumbers[slot] = 0xFFFF;
    return true;
}

// Null empties the slot. An owned texture object is refilled in place, while a borrowed one is
// left to its owner and replaced by a new, owned object.
template <uint8_t S, uint8_t T, uint32_t Type>
bool Q2DTevBlockOf<S, T, Type>::setTexture(uint32_t slot, const QUTImageHeader* image) {
    if (slot >= T) return false;
    if (!image) {
        dropTexture(slot);
    } else if (mTextures[slot] && ownsTexture(slot)) {
        // The slot being refilled is skipped in the search, so its old image does not keep a
        // palette slot from the new one.
        mTextures[slot]->storeImage(image, choosePaletteSlot(image, T, slot, setRange(T)));
    } else {
        const bool fresh = !mTextures[slot];
        mTextures[slot] = new QUTTexture();
        mTextures[slot]->storeImage(image, fresh ? choosePaletteSlot(image, T, slot, setRange(T)) : uint8_t(0));
        setOwned(slot, true);
    }
    freePalette(slot);
    mTexNumbers[slot] = 0xFFFF;
    return true;
}

template <uint8_t S, uint8_t T, uint32_t Type>
bool Q2DTevBlockOf<S, T, Type>::setTexture(uint32_t slot, QUTTexture* texture) {
    if (slot >= T) return false;
    // Setting the object the slot already holds only gives up its ownership.
    if (mTextures[slot] != texture) dropTexture(slot);
    mTextures[slot] = texture;
    setOwned(slot, false);
    freePalette(slot);
    mTexNumbers[slot] = 0xFFFF;
    return true;
}

template <uint8_t S, uint8_t T, uint32_t Type>
bool Q2DTevBlockOf<S, T, Type>::removeTexture(uint32_t slot) {
    if (slot >= T) return false;
    // Deleted and nulled ahead of freePalette(), which walks all the slots. The ownership bit is
    // still needed here and is shifted out last.
    if (ownsTexture(slot)) delete mTextures[slot];
    mTextures[slot] = nullptr;
    freePalette(slot);
    for (uint32_t j = slot; j + 1 < T; ++j) {
        mTextures[j] = mTextures[j + 1];
        mPalettes[j] = mPalettes[j + 1];
        mTexNumbers[j] = mTexNumbers[j + 1];
    }
    mTextures[T - 1] = nullptr;
    mPalettes[T - 1] = nullptr;
    mTexNumbers[T - 1] = 0xFFFF;
    shiftTextureOwnership(uint8_t(slot), false);
    return true;
}

// The new font is built before the old one goes, so a constructor that throws leaves the block as
// it was.
template <uint8_t S, uint8_t T, uint32_t Type>
bool Q2DTevBlockOf<S, T, Type>::setFont(const void* resource) {
    if (!resource) return false;
    auto* font = new QUTResFont(resource, nullptr);
    deleteFont();
    mFont = font;
    setFontOwned(true);
    return true;
}

template <uint8_t S, uint8_t T, uint32_t Type>
bool Q2DTevBlockOf<S, T, Type>::setFont(QUTFont* font) {
    if (!font) return false;
    // Handing back the font already held only gives up its ownership; deleting it here would leave
    // the pointer dangling.
    if (font != mFont) deleteFont();
    mFont = font;
    setFontOwned(false);
    return true;
}

// A null resource frees the slot's palette and counts as success. An existing palette object is
// refilled rather than replaced, so textures already pointing at it stay valid.
template <uint8_t S, uint8_t T, uint32_t Type>
bool Q2DTevBlockOf<S, T, Type>::setPalette(uint32_t slot, const void* resource) {
    if (slot >= T) return false;
    if (!resource) {
        freePalette(slot);
        return true;
    }
    if (mPalettes[slot])
        mPalettes[slot]->storeTLUT(0, resource);
    else
        mPalettes[slot] = new QUTPalette(uint8_t(slot), resource);
    if (mTextures[slot]) mTextures[slot]->setPalette(mPalettes[slot]);
    return true;
}

// Fills null slots with empty, owned objects that later insertions and settings can reuse. Asking
// a four-slot block for six creates what fits and returns false.
template <uint8_t S, uint8_t T, uint32_t Type>
bool Q2DTevBlockOf<S, T, Type>::prepareTextures(uint8_t count) {
    if (count == 0) return true;
    const uint32_t n = std::min<uint32_t>(count, T);
    for (uint32_t i = 0; i < n; ++i) {
        if (mTextures[i]) continue;
        mTextures[i] = new QUTTexture();
        setOwned(i, true);
    }
    return count <= T;
}

// The members are defined in this source file, so a size used elsewhere has to be instantiated
// here or it will not link.
template class Q2DTevBlockOf<1, 1, Q2DTevBlock::kTypeTVB1>;
template class Q2DTevBlockOf<2, 2, Q2DTevBlock::kTypeTVB2>;
template class Q2DTevBlockOf<4, 4, Q2DTevBlock::kTypeTVB4>;
template class Q2DTevBlockOf<8, 8, Q2DTevBlock::kTypeTVB8>;
template class Q2DTevBlockOf<16, 8, Q2DTevBlock::kTypeTV16>;
