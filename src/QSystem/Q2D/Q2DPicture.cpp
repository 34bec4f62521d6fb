// Pictures: textures in blend order with their ratios and ownership, the
// palette slots of colour-indexed images, texture coordinates from edge
// bindings, the TEV set-up of each draw, the draw variants with their restore
// lists, the VR button replacement and the PIC1 record.
#include "QSystem/Q2D/Q2DPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/Q2D/hooks/watch.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "src/QSystem/Q2D/Q2DRecordReader.h"
#include "src/QSystem/Q2D/Q2DShared.h"

namespace {

constexpr uint32_t kQ2DPictureTypeTIMG = 0x54494D47; // 'TIMG'
constexpr uint32_t kTypeTLUT = 0x544C5554;           // 'TLUT'
constexpr uint8_t kAllEdges = 0x0F;

// Replacement images handed out by the button hook, and the texture object
// made once for each; shared by all pictures for the whole run.
struct ButtonImages {
    // A null image marks a free slot, and the object with the same index belongs to that image.
    // Slots fill from the front and are not given back one by one.
    const void* image[Q2DPicture::kReplacementSlots] = {};
    GXTexObj object[Q2DPicture::kReplacementSlots] = {};
} g_buttons;

// One axis of calcTexCoords: the pair (a0, a1) for a box length against a
// texture length with the start and end edges bound or not.
void axis_pair(bool start, bool end, float boxLength, float texLength, float* a0, float* a1) {
    // A box of 32 against a texture of 64 gives a ratio of 0.5. Start bound alone shows 0 to 0.5,
    // end bound alone 0.5 to 1, neither edge the middle from 0.25 to 0.75, and both stretch the
    // whole texture over the box.
    const float ratio = boxLength / texLength;
    if (start && end) {
        *a0 = 0.0f, *a1 = 1.0f;
    } else if (start) {
        *a0 = 0.0f, *a1 = ratio;
    } else if (end) {
        *a0 = 1.0f - ratio, *a1 = 1.0f;
    } else {
        *a0 = 0.5f - boxLength / (2.0f * texLength), *a1 = 0.5f + boxLength / (2.0f * texLength);
    }
}

// The clamp comes before the cut, so large values stop at the 16-bit limits. The cut goes towards
// zero: 3.7 gives 3 and -3.7 gives -3.
float trunc_s16(float v) { return std::trunc(std::clamp(v, -32768.0f, 32767.0f)); }

} // namespace

// Forgets the images and their texture objects together, so the next replacement builds its object
// again in the first slot.
void Q2DPicture::resetReplacementTable() { g_buttons = ButtonImages{}; }

// ---- construction ----

void Q2DPicture::setDefaultsOfPicture() {
    mKindTag = kKindPIC1;
    static constexpr int16_t kDefaultCoords[8] = {0, 0, 256, 0, 0, 256, 256, 256};
    // Coordinates are fixed point with 8 fraction bits, so 256 is 1.0. The pairs run top left, top
    // right, bottom left, bottom right, the same order as the corner colours.
    std::memcpy(mTexCoords, kDefaultCoords, sizeof mTexCoords);
    for (int i = 0; i < kMaxTextures; ++i) mColorRatio[i] = mAlphaRatio[i] = 1.0f;
    // White at full and black at zero are the neutral pair, for which setupTev adds no mapping
    // stage.
    mWhite = {255, 255, 255, 255};
    mBlack = {0, 0, 0, 0};
    for (GXColor& c : mCornerColors) c = {255, 255, 255, 255};
    updateBlendKonst();
}

Q2DPicture::Q2DPicture() { setDefaultsOfPicture(); }

Q2DPicture::Q2DPicture(const QUTImageHeader* image) {
    setDefaultsOfPicture();
    insertTexture(image, 0, 1.0f);
}

// A name that finds nothing reaches insertTexture as null and is refused there. The picture is
// then left without a texture, and its draw calls return early.
Q2DPicture::Q2DPicture(const char* name) {
    setDefaultsOfPicture();
    insertTexture(static_cast<const QUTImageHeader*>(Q2DScreen::findResource(name)), 0, 1.0f);
}

// The texture is borrowed: the insertTexture overload for ready objects leaves the slot's owned
// bit clear, so the caller must keep it alive as long as the picture uses it.
Q2DPicture::Q2DPicture(QUTTexture* texture) {
    setDefaultsOfPicture();
    insertTexture(texture, 0, 1.0f);
}

Q2DPicture::Q2DPicture(uint64_t tag, const Q2DBox& box) : Q2DPane(tag, box) { setDefaultsOfPicture(); }

Q2DPicture::Q2DPicture(Q2DPane* parent, QSURandomInputStream& stream, QKRArchive* archive) {
    setDefaultsOfPicture();
    const Q2DBlockHeader block = q2dPeekBlockHeader(stream);
    const uint32_t end = block.end;
    if (block.size >= 8) stream.skip(8);
    readPic1(parent, stream, archive, end);
    // The stream goes to the block's end however many fields were read, so the next block is found
    // after short records and after those with extra data.
    stream.seek(int32_t(end), 0);
}

Q2DPicture::Q2DPicture(Q2DPane* parent, QSURandomInputStream& stream, Q2DMaterial* materials, uint32_t materialCount) {
    setDefaultsOfPicture();
    const Q2DBlockHeader block = q2dPeekBlockHeader(stream);
    const uint32_t end = block.end;
    if (block.size >= 8) stream.skip(8);
    const uint16_t index = readPic2(parent, stream, end);
    stream.seek(int32_t(end), 0);
    mKindTag = kKindPIC1;
    // Index 0xFFFF stands for no material. It and an index past the table both lead to the null
    // path of takeFromMaterial, which gives full alpha and no textures.
    const bool named = index != 0xFFFF && materials && index < materialCount;
    takeFromMaterial(named ? &materials[index] : nullptr);
}

uint16_t Q2DPicture::readPic2(Q2DPane* parent, QSURandomInputStream& stream, uint32_t blockEnd, uint16_t* visibilityOut,
                              uint16_t* vertexColorOut) {
    // The pane block inside, then the picture's fields after it.
    q2d_read_pane_sub_block(*this, parent, stream, blockEnd);

    // The reader is made after the pane block has been consumed, because the picture's own fields
    // start where that leaves the stream.
    Q2DRecordReader r(stream, blockEnd);
    uint16_t unused = 0, visibilityAnm = 0xFFFF, index = 0xFFFF;
    r.u16(unused);
    r.u16(visibilityAnm);
    r.u16(index);
    r.u16(unused);
    for (int i = 0; i < 4; ++i) {
        uint16_t vertexColorAnm = 0xFFFF;
        r.u16(vertexColorAnm);
        // The four vertex colour animation indices must be read even when the caller does not want
        // them, as the texture coordinates and corner colours follow them in the stream.
        if (vertexColorOut) vertexColorOut[i] = vertexColorAnm;
    }
    if (visibilityOut) *visibilityOut = visibilityAnm;
    for (int16_t& c : mTexCoords) r.s16(c);
    for (GXColor& c : mCornerColors) r.color(c);
    return index;
}

void Q2DPicture::takeFromMaterial(Q2DMaterial* material) {
    // The picture's alpha comes from the first material colour, not from the pane record just
    // read.
    mAlpha = material ? material->getColorBlock()->getMatColor(0)->a : uint8_t(255);
    mWhite = {255, 255, 255, 255};
    mBlack = {0, 0, 0, 0};
    mTextureCount = 0;
    mPalette = nullptr;
    // Only the proportions between ratios matter to blend_konst, so 255 each is the same equal mix
    // as 1 each. The scale fits the konst bytes copied below.
    for (int i = 0; i < kMaxTextures; ++i) mColorRatio[i] = mAlphaRatio[i] = 255.0f;
    Q2DTevBlock* block = material ? material->getTevBlock() : nullptr;
    if (block) {
        // The number of generated coordinates serves as the texture count. One texture with one
        // stage, or two with three stages, is standard; one with two stages or two with four takes
        // its black and white from the registers.
        const uint32_t n = material->getTexGenBlock()->getTexGenNum();
        const uint32_t m = block->getTevStageCount();
        // Unless the stages are the standard ones for the textures, the block
        // maps between two of its colour registers.
        if (!((n == 1 && m == 1) || (n != 1 && m == n + 1))) {
            // The cast keeps the low 8 bits of each component without clamping. A register the
            // block does not have counts as all zeros.
            const auto cut = [](const Q2DTevColor* c) {
                return c ? GXColor{uint8_t(c->r), uint8_t(c->g), uint8_t(c->b), uint8_t(c->a)} : GXColor{};
            };
            mBlack = cut(block->getTevColor(0));
            mWhite = cut(block->getTevColor(1));
        }
        // The count can exceed the textures that exist, because the slots are filled from the
        // block separately and may be null. Code that walks the counted slots therefore has to
        // test each pointer.
        mTextureCount = uint8_t(std::min<uint32_t>(n, kMaxTextures));
        mOwned = 0;
        for (int i = 0; i < kMaxTextures; ++i) {
            mTextures[i] = block->getTexture(uint32_t(i));
            // Only what the block owned is taken over: a second picture over
            // the same material borrows the textures.
            if (mTextures[i] && block->isTextureOwned(uint32_t(i))) mOwned = uint8_t(mOwned | 1 << i);
        }
        // This has to follow the loop, which reads the ownership bits. Were the block to keep its
        // low four bits, both it and the picture would claim the same textures.
        block->maskTextureOwnership(0xF0);
        // The ratios are the konst bytes in reverse order.
        if (const GXColor* k = block->getTevKonstColor(3)) {
            // When the block lacks this register the colour ratios stay at 255 each, an equal mix.
            // The alpha ratios below work the same way.
            mColorRatio[0] = k->a, mColorRatio[1] = k->b, mColorRatio[2] = k->g, mColorRatio[3] = k->r;
        }
        if (const GXColor* k = block->getTevKonstColor(1)) {
            mAlphaRatio[0] = k->a, mAlphaRatio[1] = k->b, mAlphaRatio[2] = k->g, mAlphaRatio[3] = k->r;
        }
    }
    // Needs the final count as well as the ratios, so it comes last.
    updateBlendKonst();
}

Q2DPicture::~Q2DPicture() {
    // A set bit in mOwned means the picture must delete that slot's object. Borrowed textures have
    // a clear bit and are left to their owner.
    for (int i = 0; i < kMaxTextures; ++i)
        if ((mOwned >> i & 1) && mTextures[i]) delete mTextures[i];
    // The palette goes after the textures, since an owned texture may have been given it through
    // setPalette.
    delete mPalette;
}

void Q2DPicture::readPic1(Q2DPane* parent, QSURandomInputStream& stream, QKRArchive* archive, uint32_t blockEnd) {
    readPan1(parent, stream, blockEnd);
    mKindTag = kKindPIC1;
    Q2DRecordReader r(stream, blockEnd);
    // The preset of 3 covers just the two references and the binding, so a record without a count
    // asks for no later fields.
    uint8_t count = 3;
    r.u8(count);
    // The references are read in stream order, image first and palette second, and each call moves
    // the stream on to the next field.
    void* image = readResourceReference(stream, kQ2DPictureTypeTIMG, archive, blockEnd);
    void* palette = readResourceReference(stream, kTypeTLUT, archive, blockEnd);
    // A record cut before its binding shows the whole image, as a picture
    // made in code does.
    uint8_t binding = kAllEdges, mirror = 0, unused = 0;
    r.u8(binding);
    // The count includes the two references and the binding; held in a byte,
    // a count below three wraps and asks for every later field.
    uint8_t remaining = uint8_t(count - 3);
    // Each call spends one field of the count. A count of 6 leaves 3, so the mirror byte, the
    // unused byte and the black colour are read, while white and the corners keep their defaults.
    const auto next = [&remaining]() {
        if (remaining == 0) return false;
        --remaining;
        return true;
    };
    if (next()) r.u8(mirror);
    if (next()) r.u8(unused);
    if (next()) r.color(mBlack);
    if (next()) r.color(mWhite);
    for (GXColor& c : mCornerColors)
        if (next()) r.color(c);

    if (image && !image_fits_its_resource(image)) image = nullptr;
    mTextureCount = 0;
    // The bit is set even when no image follows. The destructor also tests the pointer, so an
    // empty slot is passed over.
    mOwned = 1;
    if (image) {
        mTextures[0] = new QUTTexture(converted(static_cast<const QUTImageHeader*>(image)), 0);
        mTextureCount = 1;
    }
    if (palette) {
        // The palette is made for slot 0, the same slot the texture was given above. The picture
        // owns it and deletes it in the destructor.
        mPalette = new QUTPalette(0, palette);
        if (mTextures[0]) mTextures[0]->setPalette(mPalette);
    }
    // Comes after the texture is made because its size enters the sum. The low two mirror bits
    // flip vertically (1) and horizontally (2), and bit 4 turns the image by 90 degrees.
    calcTexCoords(mTextures[0], binding, mirror & 3, (mirror & 4) != 0);
    setBlendRatio(1, 1, 1, 1, 1, 1, 1, 1);
}

// ---- pane operations ----

void Q2DPicture::drawSelf(float x, float y) {
    pc_mtx34 identity;
    pc_mtx_identity(identity);
    drawSelf(x, y, identity);
}

void Q2DPicture::drawSelf(float x, float y, const pc_mtx34& contextMtx) {
    if (!mTextures[0] || mTextureCount == 0) return;
    // drawFullSet ignores these two position arguments; the place on screen comes from mGlobalMtx
    // and the box.
    drawFullSet(x + mGlobalBox.x0, y + mGlobalBox.y0, mBox.width(), mBox.height(), contextMtx);
}

bool Q2DPicture::isUsingImage(const QUTImageHeader* image) const {
    for (int i = 0; i < std::min<int>(mTextureCount, kMaxTextures); ++i)
        if (mTextures[i] && mTextures[i]->getHeader() == image) return true;
    return Q2DPane::isUsingImage(image);
}

// ---- textures ----

void Q2DPicture::initFromImage(const QUTImageHeader* image, const void* paletteResource) {
    // Works only on a picture that counts no textures yet; otherwise nothing changes, the palette
    // included.
    if (mTextureCount != 0) return;
    if (image) {
        // An object the picture owns in slot 0, such as one from prepareTextures, is filled again.
        // A borrowed one is swapped for a new object, so its owner's texture is not overwritten.
        if (!mTextures[0] || !(mOwned & 1)) mTextures[0] = new QUTTexture();
        mTextures[0]->storeImage(converted(image), uint8_t(0));
        mTextureCount = 1;
        mOwned |= 1;
    }
    // The picture owns its palette: one made before is not left behind.
    delete mPalette;
    mPalette = nullptr;
    if (paletteResource) {
        mPalette = new QUTPalette(0, paletteResource);
        if (mTextures[0]) mTextures[0]->setPalette(mPalette);
    }
    // Tests the slot rather than the image, so a prepared object already in slot 0 also sets the
    // size when no image was given.
    if (mTextures[0]) placeAtImageSize();
    updateBlendKonst();
}

bool Q2DPicture::prepareTextures(uint8_t count) {
    // Fills empty slots without raising mTextureCount, so these objects are not drawn until an
    // image goes into them. A count above kMaxTextures still prepares the slots there are, and
    // then returns false.
    for (int i = 0; i < std::min<int>(count, kMaxTextures); ++i) {
        if (mTextures[i]) continue;
        mTextures[i] = new QUTTexture();
        mOwned = uint8_t(mOwned | 1 << i);
    }
    return count <= kMaxTextures;
}

bool Q2DPicture::appendTexture(const QUTImageHeader* image, float ratio) {
    // The current count is the first free position. With all slots in use insertTexture returns
    // false and the picture is unchanged.
    return insertTexture(image, mTextureCount, ratio);
}
bool Q2DPicture::appendTexture(const QUTImageHeader* image, QUTPalette* palette, float ratio) {
    return insertTexture(image, palette, mTextureCount, ratio);
}
bool Q2DPicture::appendTexture(const char* name, float ratio) { return insertTexture(name, mTextureCount, ratio); }
bool Q2DPicture::appendTexture(const char* name, QUTPalette* palette, float ratio) {
    return insertTexture(name, palette, mTextureCount, ratio);
}
bool Q2DPicture::appendTexture(QUTTexture* texture, float ratio) {
    return insertTexture(texture, mTextureCount, ratio);
}
// Position 0 moves the existing textures up by one. The new one becomes the base of the blend
// chain and the one whose size the plain draw call uses.
bool Q2DPicture::prependTexture(const QUTImageHeader* image, float ratio) { return insertTexture(image, 0, ratio); }
bool Q2DPicture::prependTexture(const QUTImageHeader* image, QUTPalette* palette, float ratio) {
    return insertTexture(image, palette, 0, ratio);
}
bool Q2DPicture::prependTexture(const char* name, float ratio) { return insertTexture(name, 0, ratio); }
bool Q2DPicture::prependTexture(const char* name, QUTPalette* palette, float ratio) {
    return insertTexture(name, palette, 0, ratio);
}
bool Q2DPicture::prependTexture(QUTTexture* texture, float ratio) { return insertTexture(texture, 0, ratio); }

bool Q2DPicture::insertTexture(const QUTImageHeader* image, uint8_t pos, float ratio) {
    return insertTexture(image, nullptr, pos, ratio);
}

bool Q2DPicture::insertTexture(const char* name, uint8_t pos, float ratio) {
    return insertTexture(name, nullptr, pos, ratio);
}

bool Q2DPicture::insertTexture(const char* name, QUTPalette* palette, uint8_t pos, float ratio) {
    return insertTexture(static_cast<const QUTImageHeader*>(Q2DScreen::findResource(name)), palette, pos, ratio);
}

bool Q2DPicture::fillTexture(QUTTexture* texture, const QUTImageHeader* image, QUTPalette* palette) {
    // With a palette given, the texture uses that one. Otherwise a colour-indexed image gets a
    // slot the counted textures do not use; passing mTextureCount excludes none of them, as it
    // lies just past the last.
    if (palette)
        texture->storeImage(image, palette);
    else
        texture->storeImage(image, image->paletteFlag ? findFreePaletteSlot(mTextureCount) : uint8_t(0));
    return true;
}

void Q2DPicture::makeRoomAt(uint8_t pos) {
    // Slots pos .. count-1 move up by one with their ratios and owned bits;
    // prepared objects above the count keep their slots and bits.
    for (int i = mTextureCount; i > pos; --i) {
        // The walk goes from the top down so that no slot is overwritten before it has been
        // copied. There must be a free slot above the count, which the caller has checked.
        mTextures[i] = mTextures[i - 1];
        mColorRatio[i] = mColorRatio[i - 1];
        mAlphaRatio[i] = mAlphaRatio[i - 1];
        const uint8_t bit = uint8_t(1 << i);
        // Copies the owned bit from the slot below. With two textures, bits 01 and position 0, bit
        // 2 takes bit 1 (0), then bit 1 takes bit 0 (1). Bit 0 keeps its old value until the
        // caller sets it.
        mOwned = uint8_t((mOwned & ~bit) | ((mOwned >> (i - 1) & 1) << i));
    }
}

bool Q2DPicture::insertTexture(const QUTImageHeader* image, QUTPalette* palette, uint8_t pos, float ratio) {
    // A position equal to the count is allowed and appends; a higher one would leave a gap and is
    // refused.
    if (!image || mTextureCount >= kMaxTextures || pos > mTextureCount) return false;
    // The result is dropped and the same pointer is used afterwards, so what counts is the effect
    // on the header itself. It must come before fillTexture reads the palette flag.
    converted(image);
    // A prepared object waiting in the next slot is used before a new one.
    QUTTexture* texture = mTextures[mTextureCount];
    // A borrowed object in that slot is not reused, because storing an image in it would change
    // somebody else's texture.
    if (!texture || !(mOwned >> mTextureCount & 1)) texture = new QUTTexture();
    fillTexture(texture, image, palette);
    mOwned = uint8_t(mOwned & ~(1 << mTextureCount));
    makeRoomAt(pos);
    mTextures[pos] = texture;
    mOwned = uint8_t(mOwned | 1 << pos);
    mColorRatio[pos] = mAlphaRatio[pos] = ratio;
    // Only the first texture moves and sizes the pane. The test needs the count from before the
    // increment.
    if (mTextureCount == 0) placeAtImageSize();
    ++mTextureCount;
    // Runs after the increment, since the number of konst bytes depends on the count.
    updateBlendKonst();
    return true;
}

bool Q2DPicture::insertTexture(QUTTexture* texture, uint8_t pos, float ratio) {
    // On refusal nothing has changed. On success the picture borrows the object, unlike the image
    // overloads, where it makes and owns one.
    if (!texture || mTextureCount >= kMaxTextures || pos > mTextureCount) return false;
    // The last slot makes room: a prepared object there goes.
    if ((mOwned & 0x8) && mTextures[3]) {
        delete mTextures[3];
        mTextures[3] = nullptr;
    }
    mOwned = uint8_t(mOwned & ~0x8);
    // All slots up to the last shift, including prepared objects above the count, which is why the
    // last slot was emptied first.
    for (int i = 3; i > pos; --i) {
        mTextures[i] = mTextures[i - 1];
        mColorRatio[i] = mColorRatio[i - 1];
        mAlphaRatio[i] = mAlphaRatio[i - 1];
    }
    // Bits below the position stay and the rest move up by one, leaving a clear bit for the
    // borrowed texture. Owned bits 0011 with position 1 become 0101: slot 0 stays owned, slot 1 is
    // borrowed, and the former slot 1 is owned in slot 2.
    const uint8_t below = uint8_t(mOwned & ((1 << pos) - 1));
    mOwned = uint8_t((below | (mOwned >> pos << (pos + 1))) & 0xF);
    mTextures[pos] = texture;
    mColorRatio[pos] = mAlphaRatio[pos] = ratio;
    if (mTextureCount == 0) placeAtImageSize();
    ++mTextureCount;
    updateBlendKonst();
    return true;
}

void Q2DPicture::placeAtImageSize() {
    // Slot 0 must already hold a texture with an image. The box goes to the origin, so an earlier
    // position is lost.
    place(Q2DBox{0.0f, 0.0f, float(mTextures[0]->getWidth()), float(mTextures[0]->getHeight())});
    static constexpr int16_t kDefaultCoords[8] = {0, 0, 256, 0, 0, 256, 256, 256};
    std::memcpy(mTexCoords, kDefaultCoords, sizeof mTexCoords);
}

bool Q2DPicture::removeTexture(uint8_t pos) {
    // The last remaining texture cannot be removed; a picture with one stays as it is and the call
    // returns false.
    if (pos >= mTextureCount || mTextureCount == 1) return false;
    if ((mOwned >> pos & 1) && mTextures[pos]) delete mTextures[pos];
    // Moves the later textures down with their ratios and owned bits, so each bit still describes
    // the object it came with.
    for (int i = pos; i + 1 < mTextureCount; ++i) {
        mTextures[i] = mTextures[i + 1];
        mColorRatio[i] = mColorRatio[i + 1];
        mAlphaRatio[i] = mAlphaRatio[i + 1];
        const uint8_t bit = uint8_t(1 << i);
        mOwned = uint8_t((mOwned & ~bit) | ((mOwned >> (i + 1) & 1) << i));
    }
    // The vacated slot is cleared because its pointer now also stands one slot lower. Left in
    // place, it could be taken for a prepared object by the next insert.
    mTextures[mTextureCount - 1] = nullptr;
    mOwned = uint8_t(mOwned & ~(1 << (mTextureCount - 1)));
    --mTextureCount;
    updateBlendKonst();
    return true;
}

// With no textures the subtraction wraps to 255, which removeTexture refuses as past the count.
bool Q2DPicture::removeLastTexture() { return removeTexture(uint8_t(mTextureCount - 1)); }

bool Q2DPicture::removeTexture(QUTTexture* texture) {
    if (mTextureCount <= 1) return false;
    // Takes the first slot holding this object. If the picture owns it, it is deleted, so the
    // caller's pointer is then no longer valid.
    for (uint8_t i = 0; i < mTextureCount; ++i)
        if (mTextures[i] == texture) return removeTexture(i);
    return false;
}

const QUTImageHeader* Q2DPicture::replaceTexture(const QUTImageHeader* image, uint8_t index) {
    if (!image || index > mTextureCount || index > 3) return nullptr;
    // An index just past the last texture appends instead. Null is returned here as well as on
    // refusal, so a null result alone does not tell the caller that it failed.
    if (index == mTextureCount) {
        appendTexture(image, 1.0f);
        return nullptr;
    }
    // A counted slot without an object (a material that named fewer textures
    // than it generates coordinates for) has nothing to replace.
    QUTTexture* texture = getTexture(index);
    if (!texture) return nullptr;
    // Has to be read before storeImage puts the new header in its place.
    const QUTImageHeader* previous = texture->getHeader();
    converted(image);
    // The slot of the texture being replaced is left out of the search, so its own palette slot
    // can be used again. The count, ratios and ownership stay as they were.
    texture->storeImage(image, image->paletteFlag ? findFreePaletteSlot(index) : uint8_t(0));
    return previous;
}

const QUTImageHeader* Q2DPicture::replaceTexture(const char* name, uint8_t index) {
    return replaceTexture(static_cast<const QUTImageHeader*>(Q2DScreen::findResource(name)), index);
}

const QUTImageHeader* Q2DPicture::replaceTexture(const QUTImageHeader* image, uint8_t index, QUTPalette* palette) {
    if (!image || index > mTextureCount || index > 3) return nullptr;
    if (index == mTextureCount) {
        appendTexture(image, palette, 1.0f);
        return nullptr;
    }
    QUTTexture* texture = getTexture(index);
    if (!texture) return nullptr;
    const QUTImageHeader* previous = texture->getHeader();
    converted(image);
    int slot = 0;
    if (image->paletteFlag) {
        slot = findFreePaletteSlot(index);
        // A palette of more than 256 entries goes to one of the large slots, numbered 16 to 19:
        // free slot 2 becomes 18.
        if (image->paletteCount > 256) slot = (slot & 3) | 0x10;
    }
    texture->storeImage(image, palette, slot);
    return previous;
}

const QUTImageHeader* Q2DPicture::replaceTexture(const char* name, uint8_t index, QUTPalette* palette) {
    return replaceTexture(static_cast<const QUTImageHeader*>(Q2DScreen::findResource(name)), index, palette);
}

QUTTexture* Q2DPicture::getTexture(uint8_t index) const { return index < kMaxTextures ? mTextures[index] : nullptr; }

uint8_t Q2DPicture::findFreePaletteSlot(uint8_t except) const {
    bool used[4] = {};
    for (int i = 0; i < std::min<int>(mTextureCount, kMaxTextures); ++i) {
        const QUTTexture* t = mTextures[i];
        if (i == except || !t || !t->getHeader() || !t->getHeader()->paletteFlag) continue;
        int slot = palette_slot_of(t);
        // Large slots count against the small slot of the same number, so 18 marks 2 as used. This
        // undoes the offset replaceTexture adds.
        if (slot > 15) slot -= 16;
        if (slot < 4) used[slot] = true;
    }
    for (uint8_t slot = 0; slot < 4; ++slot)
        if (!used[slot]) return slot;
    // The calls in these methods leave at most three other textures to compare, so one of the four
    // slots is free for them. Zero is the fallback for a call that finds all four taken.
    return 0;
}

void Q2DPicture::loadTexture(uint8_t map, uint8_t index) {
    // A missing texture loads nothing, and the map keeps whatever was bound to it before.
    if (index < mTextureCount && index < kMaxTextures && mTextures[index]) mTextures[index]->load(map);
}

void Q2DPicture::loadTexture(uint8_t index) { loadTexture(index, index); }

// ---- colours and ratios ----

void Q2DPicture::setBlendRatio(float r0, float r1, float r2, float r3, float r4, float r5, float r6, float r7) {
    setBlendColorRatio(r0, r1, r2, r3, r4, r5, r6, r7);
    setBlendAlphaRatio(r0, r1, r2, r3, r4, r5, r6, r7);
}

void Q2DPicture::setBlendColorRatio(float r0, float r1, float r2, float r3, float, float, float, float) {
    // Only four ratios are stored; the last four parameters have no effect.
    mColorRatio[0] = r0, mColorRatio[1] = r1, mColorRatio[2] = r2, mColorRatio[3] = r3;
    updateBlendKonst();
}

void Q2DPicture::setBlendAlphaRatio(float r0, float r1, float r2, float r3, float, float, float, float) {
    mAlphaRatio[0] = r0, mAlphaRatio[1] = r1, mAlphaRatio[2] = r2, mAlphaRatio[3] = r3;
    updateBlendKonst();
}

namespace {

// The konst bytes (0, k2, k1, k0) of a chain of interpolations that mixes
// the textures in by their ratios.
void blend_konst(const float ratio[4], uint8_t count, uint8_t out[4]) {
    // With fewer than two textures there is nothing to mix, and all four bytes stay zero.
    out[0] = out[1] = out[2] = out[3] = 0;
    if (count < 2) return;
    const auto k = [](float part, float sum) {
        // Gives the share of the newcomer: ratios 1 and 3 give 1 - 1/4 = 0.75, which is cut to
        // 191. A zero sum gives 0, which keeps the earlier mix and avoids the division.
        return sum != 0.0f ? uint8_t(int32_t((1.0f - part / sum) * 255.0f)) : uint8_t(0);
    };
    const float s1 = ratio[0] + ratio[1];
    out[3] = k(ratio[0], s1);
    if (count >= 3) {
        // Each step weighs the next texture against the sum of all before it. Ratios 1, 1, 2, 4
        // give sums of 2, 4 and 8 and a byte of 127 each time, so the textures end up with about
        // 1/8, 1/8, 1/4 and 1/2.
        const float s2 = s1 + ratio[2];
        out[2] = k(s1, s2);
        if (count >= 4) {
            const float s3 = s2 + ratio[3];
            out[1] = k(s2, s3);
        }
    }
}

} // namespace

void Q2DPicture::updateBlendKonst() {
    // setupTev reads these bytes and not the ratios, so a change to the ratios or the count shows
    // only after this has run.
    blend_konst(mColorRatio, mTextureCount, mColorKonst);
    blend_konst(mAlphaRatio, mTextureCount, mAlphaKonst);
}

bool Q2DPicture::setBlack(GXColor black) {
    // No further update is needed, because setupTev reads black and white afresh at each draw.
    mBlack = black;
    return true;
}

bool Q2DPicture::setWhite(GXColor white) {
    mWhite = white;
    return true;
}

bool Q2DPicture::setBlackWhite(GXColor black, GXColor white) {
    mBlack = black;
    mWhite = white;
    return true;
}

void Q2DPicture::setCornerColor(GXColor topLeft, GXColor topRight, GXColor bottomLeft, GXColor bottomRight) {
    mCornerColors[0] = topLeft;
    mCornerColors[1] = topRight;
    mCornerColors[2] = bottomLeft;
    mCornerColors[3] = bottomRight;
}

// memmove allows the source to overlap the picture's own coordinates.
void Q2DPicture::setTexCoords(const int16_t coords[8]) { std::memmove(mTexCoords, coords, sizeof mTexCoords); }

void Q2DPicture::calcTexCoords(const QUTTexture* texture, uint8_t binding, uint8_t mirror, bool rotate90,
                               int16_t* out) {
    const float boxW = mBox.width();
    const float boxH = mBox.height();
    // Without a texture or header the box's own size is used. The ratio is then 1 and the result
    // is the full range whichever edges are bound.
    const float texW = texture && texture->getHeader() ? float(texture->getWidth()) : boxW;
    const float texH = texture && texture->getHeader() ? float(texture->getHeight()) : boxH;
    // One bit per edge; kAllEdges sets all four and fits the whole image to the box whatever the
    // sizes.
    const bool bottom = binding & 1, top = binding & 2, right = binding & 4, left = binding & 8;
    const bool mirrorV = mirror & 1, mirrorH = mirror & 2;
    float h0, h1, v0, v1;
    if (!rotate90) {
        // Mirroring swaps which edge counts as the start, so the image stays attached to the bound
        // side. Box 32, texture 64, left edge bound and mirrored: the pair is 0.5 to 1, and the
        // swap below puts 256 at the left and 128 at the right.
        axis_pair(mirrorH ? right : left, mirrorH ? left : right, boxW, texW, &h0, &h1);
        axis_pair(mirrorV ? bottom : top, mirrorV ? top : bottom, boxH, texH, &v0, &v1);
    } else {
        // Turned by 90 degrees, the texture's width runs along the box's height, so the lengths
        // and the edges trade places.
        axis_pair(mirrorH ? bottom : top, mirrorH ? top : bottom, boxH, texW, &h0, &h1);
        axis_pair(mirrorV ? left : right, mirrorV ? right : left, boxW, texH, &v0, &v1);
    }
    const int16_t l = toFixed(mirrorH ? h1 : h0, 8), r = toFixed(mirrorH ? h0 : h1, 8);
    const int16_t t = toFixed(mirrorV ? v1 : v0, 8), b = toFixed(mirrorV ? v0 : v1, 8);
    // A caller's buffer lets draw work out coordinates for one call without touching the stored
    // ones.
    int16_t* c = out ? out : mTexCoords;
    if (!rotate90) {
        const int16_t v[8] = {l, t, r, t, l, b, r, b};
        std::memcpy(c, v, sizeof v);
    } else {
        // The turned layout: the horizontal coordinate now changes from top to bottom, and the
        // vertical one from right to left.
        const int16_t v[8] = {l, b, l, t, r, b, r, t};
        std::memcpy(c, v, sizeof v);
    }
}

// ---- drawing ----

void Q2DPicture::getCornerColors(GXColor out[4]) const {
    for (int i = 0; i < 4; ++i) {
        out[i] = mCornerColors[i];
        // Alpha is scaled in integers and rounded down: a corner of 200 with a draw alpha of 128
        // gives 25600 / 255 = 100. The stored corner colour stays as it is.
        if (mDrawAlpha != 255) out[i].a = uint8_t(out[i].a * mDrawAlpha / 255);
    }
}

void Q2DPicture::setupTev() {
    const int count = std::min<int>(mTextureCount, kMaxTextures);
    const auto textureAlpha = [this](int i) {
        const QUTTexture* t = mTextures[i];
        // An image without transparency takes its alpha from register 3, set to 255 below, so its
        // stage is opaque whatever alpha the texture yields.
        return t && t->getHeader() && t->getHeader()->transparency ? 4u : 3u;
    };
    for (int i = 0; i < count; ++i) GXSetTevOrder(i, i, i, 255);
    GXSetTevColor(3, GXColor{255, 255, 255, 255});
    GXSetTevColorInputs(0, 8, 15, 15, 15);
    GXSetTevAlphaInputs(0, textureAlpha(0), 7, 7, 7);
    GXSetTevKonstColor(0, GXColor{mColorKonst[0], mColorKonst[1], mColorKonst[2], mColorKonst[3]});
    GXSetTevKonstColor(2, GXColor{mAlphaKonst[0], mAlphaKonst[1], mAlphaKonst[2], mAlphaKonst[3]});
    // Stage i mixes texture i in by k(i-1): konst 0's alpha, blue and green
    // bytes for colour, konst 2's for alpha.
    static constexpr uint32_t kColorSel[3] = {0x1C, 0x18, 0x14};
    static constexpr uint32_t kAlphaSel[3] = {0x1E, 0x1A, 0x16};
    for (int i = 1; i < count; ++i) {
        GXSetTevKonstColorSel(i, kColorSel[i - 1]);
        GXSetTevKonstAlphaSel(i, kAlphaSel[i - 1]);
        // The stage output is previous * (1 - k) + texture * k. With a k of 127 the two are mixed
        // about half and half.
        GXSetTevColorInputs(i, 0, 8, 14, 15);
        GXSetTevAlphaInputs(i, 0, textureAlpha(i), 6, 7);
    }
    uint32_t stages = uint32_t(std::max(count, 1));
    // This stage maps the mixed result between two colours, 0 to mBlack and 255 to mWhite, for
    // alpha as well. The neutral pair would change nothing, so the stage is then left out.
    if (!is_clear(mBlack) || !is_white(mWhite)) {
        GXSetTevOrder(stages, 255, 255, 255);
        GXSetTevColor(1, mBlack);
        GXSetTevColor(2, mWhite);
        GXSetTevColorInputs(stages, 2, 4, 0, 15);
        GXSetTevAlphaInputs(stages, 1, 2, 0, 7);
        ++stages;
    }
    const GXColor& c0 = mCornerColors[0];
    const GXColor& c1 = mCornerColors[1];
    const GXColor& c2 = mCornerColors[2];
    const GXColor& c3 = mCornerColors[3];
    // A channel of the combined value is 255 only if it is 255 in all four corners, so a single
    // tinted corner is enough to call for the vertex colour stage.
    const GXColor all = {uint8_t(c0.r & c1.r & c2.r & c3.r), uint8_t(c0.g & c1.g & c2.g & c3.g),
                         uint8_t(c0.b & c1.b & c2.b & c3.b), uint8_t(c0.a & c1.a & c2.a & c3.a)};
    // The draw alpha is tested on its own because it reaches the hardware through the vertex
    // colours from getCornerColors, while the test above uses the stored corners. The stage
    // multiplies the result by the vertex colour.
    if (mDrawAlpha != 255 || !is_white(all)) {
        GXSetTevOrder(stages, 255, 255, 4);
        GXSetTevColorInputs(stages, 15, 0, 10, 15);
        GXSetTevAlphaInputs(stages, 7, 0, 5, 7);
        ++stages;
    }
    // Waits until the optional stages have been counted, so that they get the same plain operation
    // as the texture stages.
    for (uint32_t s = 0; s < stages; ++s) {
        GXSetTevColorOp(s, 0, 0, 0, 1, 0);
        GXSetTevAlphaOp(s, 0, 0, 0, 1, 0);
    }
    GXSetTevStageCount(stages);
    GXSetBlendMode(1, 4, 5, 15);
    // Each generated coordinate comes from the same incoming TEX0, so one coordinate per vertex
    // serves all the layers.
    for (int i = 0; i < count; ++i) GXSetTexCoordGen(i, 1, 4, 60, 0, 125);
    GXSetColorChannelCount(1);
    GXSetChannelControl(4, 0, 0, 1, 0, 0, 2);
    GXSetIndStageCount(0);
    // Clears all sixteen stages, not just those in use, so indirect texturing set by an earlier
    // draw does not carry over.
    for (uint32_t s = 0; s < 16; ++s) GXSetTevDirect(s);
}

void Q2DPicture::bindButtonReplacement(const QUTTexture* texture, float x, float y, float width, float height) {
    if (!texture) return;
    const void* rgba = nullptr;
    int32_t w = 0, h = 0;
    if (!bw_watch_picture_chip(texture->getHeader(), x, y, width, height, &rgba, &w, &h) || !rgba) return;
    // The sizes are cast to 16 bits below, and a larger value would wrap to a wrong size.
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF) return;
    for (int k = 0; k < kReplacementSlots; ++k) {
        // Stops at the first slot that is free or already holds this image, with the pixel pointer
        // as the key. If all slots belong to other images the loop ends and the picture's own
        // texture stays bound.
        if (g_buttons.image[k] && g_buttons.image[k] != rgba) continue;
        if (!g_buttons.image[k]) {
            g_buttons.image[k] = rgba;
            GXInitTexObj(&g_buttons.object[k], const_cast<void*>(rgba), uint16_t(w), uint16_t(h), 6, 0, 0, 0);
            GXInitTexObjFilter(&g_buttons.object[k], 1, 1, 0.0f, 0.0f, 0.0f, 0, 0, 0);
        }
        // Replaces what was loaded on map 0; the picture's other layers keep their maps.
        GXLoadTexObj(&g_buttons.object[k], 0);
        return;
    }
}

void Q2DPicture::beginDraw(float x, float y, float width, float height, GXColor corners[4]) {
    // The picture's textures are loaded first, because the replacement on the next line has to
    // overwrite map 0. The position and size given here are used just for that lookup.
    for (uint8_t i = 0; i < std::min<int>(mTextureCount, kMaxTextures); ++i) loadTexture(i);
    bindButtonReplacement(mTextures[0], x, y, width, height);
    GXSetTexCoordGenCount(mTextureCount);
    getCornerColors(corners);
    setupTev();
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, 1);
    GXSetVertexDesc(GX_ATTR_CLR0, 1);
    GXSetVertexDesc(GX_ATTR_TEX0, 1);
    // Positions are sent as floats, so a caller has to set the format back to 16-bit after its
    // quad.
    set_position_format(GX_COMP_F32);
}

void Q2DPicture::draw(float x, float y, bool mirrorX, bool mirrorY, bool rotate90) {
    // The cast selects the overload that takes a texture index.
    draw(x, y, uint8_t(0), mirrorX, mirrorY, rotate90);
}

void Q2DPicture::draw(float x, float y, uint8_t index, bool mirrorX, bool mirrorY, bool rotate90) {
    // The index chooses only whose size is used; all the layers are drawn in any case.
    if (index >= mTextureCount || index >= kMaxTextures || !mTextures[index]) return;
    draw(x, y, float(mTextures[index]->getWidth()), float(mTextures[index]->getHeight()), mirrorX, mirrorY, rotate90);
}

void Q2DPicture::draw(float x, float y, float width, float height, bool mirrorX, bool mirrorY, bool rotate90) {
    if (!mVisible || mTextureCount == 0 || !mTextures[0]) return;
    // A direct draw uses the picture's own alpha, replacing whatever draw alpha was held before.
    mDrawAlpha = mAlpha;
    makeMatrix(x, y, 0.0f, 0.0f);
    GXLoadPositionMatrix(mMtx, GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
    int16_t tc[8];
    // All edges bound fits the whole image to the given size. Bit 2 flips horizontally and bit 1
    // vertically.
    calcTexCoords(mTextures[0], kAllEdges, uint8_t((mirrorX ? 2 : 0) | (mirrorY ? 1 : 0)), rotate90, tc);
    GXColor c[4];
    beginDraw(x, y, width, height, c);
    // The quad starts at zero because the matrix loaded above already carries the position.
    textured_quad_s16(0.0f, 0.0f, width, height, c, tc);
    // Back to the resting 2D shape, positions included.
    set_position_format(GX_COMP_S16);
    restore_passing_stage();
    pc_mtx34 identity;
    pc_mtx_identity(identity);
    GXLoadPositionMatrix(identity, GX_PNMTX0);
    GXSetChannelControl(4, 0, 0, 1, 0, 0, 2);
    GXSetVertexDesc(GX_ATTR_TEX0, 0);
}

void Q2DPicture::drawOut(float x, float y, float width, float height, float texX, float texY) {
    if (!mTextures[0]) return;
    // Without a size, the texture rectangle takes the pixel size of the first texture, so the
    // image is shown at its own scale.
    drawOut(Q2DBox{x, y, x + width, y + height},
            Q2DBox{texX, texY, texX + float(mTextures[0]->getWidth()), texY + float(mTextures[0]->getHeight())});
}

void Q2DPicture::drawOut(float x, float y, float width, float height, float texX, float texY, float texWidth,
                         float texHeight) {
    drawOut(Q2DBox{x, y, x + width, y + height}, Q2DBox{texX, texY, texX + texWidth, texY + texHeight});
}

void Q2DPicture::drawOut(const Q2DBox& p, const Q2DBox& t) {
    if (!mVisible || mTextureCount == 0 || !mTextures[0]) return;
    // A texture rectangle without width or height maps to no coordinates.
    const float tw = t.width(), th = t.height();
    if (tw == 0.0f || th == 0.0f || !std::isfinite(tw) || !std::isfinite(th)) return;
    mDrawAlpha = mAlpha;
    // The second box says where one copy of the image lies and the first what is drawn. Drawing 0
    // to 100 with the image at 25 to 75 gives -0.5 to 1.5, so coordinates run past the image on
    // both sides.
    const float s0 = (p.x0 - t.x0) / tw, s1 = (p.x1 - t.x1) / tw + 1.0f;
    const float t0 = (p.y0 - t.y0) / th, t1 = (p.y1 - t.y1) / th + 1.0f;
    GXColor c[4];
    // No matrix is loaded in this method, so the corners are taken in the space of the current
    // one.
    beginDraw(p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0, c);
    set_tex_coord_format(GX_COMP_F32, 0);
    // Only the positions are cut to whole numbers; the texture coordinates above come from the
    // uncut box.
    const float x0 = trunc_s16(p.x0), y0 = trunc_s16(p.y0), x1 = trunc_s16(p.x1), y1 = trunc_s16(p.y1);
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    vertex(x0, y0, c[0]);
    GXTexCoord2f(s0, t0);
    vertex(x1, y0, c[1]);
    GXTexCoord2f(s1, t0);
    // The quad runs round its outline, so bottom right (3) comes before bottom left (2), unlike
    // the stored corner order.
    vertex(x1, y1, c[3]);
    GXTexCoord2f(s1, t1);
    vertex(x0, y1, c[2]);
    GXTexCoord2f(s0, t1);
    GXEnd();
    // Puts back the 16-bit formats, the pass-through stage and the vertex layout without texture
    // coordinates, which beginDraw and the float format above had changed.
    set_position_format(GX_COMP_S16);
    set_tex_coord_format(GX_COMP_U16, 15);
    restore_passing_stage();
    GXSetChannelControl(4, 0, 0, 1, 0, 0, 2);
    GXSetVertexDesc(GX_ATTR_TEX0, 0);
}

void Q2DPicture::drawFullSet(float, float, float width, float height, const pc_mtx34& mtx) {
    if (!mTextures[0] || mTextureCount == 0) return;
    const int16_t* c = mTexCoords;
    // Uses the local box origin, because mGlobalMtx moves it into place in drawTexCoord; adding
    // the global box as well would shift the picture twice.
    drawTexCoord(mBox.x0, mBox.y0, width, height, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], mtx);
}

void Q2DPicture::drawTexCoord(float x, float y, float width, float height, int16_t s0, int16_t t0, int16_t s1,
                              int16_t t1, int16_t s2, int16_t t2, int16_t s3, int16_t t3, const pc_mtx34& mtx) {
    if (mTextureCount == 0) return;
    pc_mtx34 m;
    // The pane's global matrix applies first and the context's matrix on top of it.
    pc_mtx_concat(mtx, mGlobalMtx, m);
    GXLoadPositionMatrix(m, GX_PNMTX0);
    GXColor c[4];
    // The global translation plus the offset gives the button lookup its position; the quad itself
    // is placed by the matrix.
    beginDraw(mGlobalMtx[0][3] + x, mGlobalMtx[1][3] + y, width, height, c);
    const int16_t st[8] = {s0, t0, s1, t1, s2, t2, s3, t3};
    textured_quad_s16(x, y, width, height, c, st);
    set_position_format(GX_COMP_S16);
}
