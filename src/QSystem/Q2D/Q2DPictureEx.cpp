// Material-driven pictures: the blending programme written into the
// material's TEV block, texture insertion, removal and replacement through
// the block, black and white in the block's registers, and the draws that
// let the material set the graphics state.
#include "QSystem/Q2D/Q2DPictureEx.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "src/QSystem/Q2D/Q2DRecordReader.h"
#include "src/QSystem/Q2D/Q2DShared.h"

namespace {

// Stage kinds of the programme: colour inputs, alpha inputs, clamp.
struct StageKind {
    // Each array holds the four TEV inputs a, b, c and d in the order setInputs takes them. A
    // stage yields d plus the mix of a and b weighted by c.
    uint8_t color[4], alpha[4];
    bool clamp;
};
// Read through GX's input numbers, kind 0 is zero, texture, vertex colour, zero, which gives
// texture times vertex colour. Clamping is off in the kinds whose result a later stage takes up,
// and on where the result may be final. writeProgramme picks entries by position, so the order
// here must stay in step with the numbers used there.
constexpr StageKind kKinds[8] = {
    {{15, 8, 10, 15}, {7, 4, 5, 7}, true},  // single texture
    {{15, 8, 10, 15}, {5, 7, 7, 7}, true},  // single intensity texture without alpha
    {{15, 8, 14, 15}, {7, 4, 6, 7}, false}, // first of several, weighted by konst
    {{15, 8, 14, 0}, {7, 4, 6, 0}, false},  // further textures added on
    {{15, 10, 0, 15}, {7, 5, 0, 7}, true},  // times the vertex colour
    {{2, 4, 8, 15}, {1, 2, 4, 7}, true},    // single texture mapped black to white
    {{2, 4, 8, 15}, {7, 7, 7, 2}, true},    // the same for an intensity texture
    {{2, 4, 0, 15}, {1, 2, 0, 7}, false},   // mapping after several textures
};

// Orders packed as coordinate | map << 8 | channel << 16.
constexpr uint32_t kNoTextureNoChannel = 0xFFFFFF;
// Coordinate and map are both 0xFF, meaning no texture, and the channel byte is 4.
constexpr uint32_t kVertexColorOnly = 0x04FFFF;

// A missing texture or header answers false. GX samples intensity formats with alpha equal to the
// intensity, so such a texture needs a stage kind that takes its alpha from elsewhere.
bool isIntensityWithoutAlpha(const QUTTexture* t) {
    return t && t->getHeader() && t->getHeader()->format < 2 && t->getHeader()->transparency == 0;
}

// Overwrites the matrix in GX_PNMTX0, the slot the draws below load their own matrix into.
void loadIdentity() {
    pc_mtx34 identity;
    pc_mtx_identity(identity);
    GXLoadPositionMatrix(identity, GX_PNMTX0);
}

// After this, every vertex must send position, colour and one texture coordinate, in that order.
// restoreAfterDirectDraw switches the texture coordinate off again.
void sendPositionColorTexCoord() {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, 1);
    GXSetVertexDesc(GX_ATTR_CLR0, 1);
    GXSetVertexDesc(GX_ATTR_TEX0, 1);
}

// The standard stage count for n textures; more means a mapping stage.
uint8_t standardStages(uint32_t n) { return n <= 1 ? 1 : uint8_t(n + 1); }

} // namespace

// ---- construction ----

void Q2DPictureEx::setDefaultsOfEx() {
    // Touches no material, so the constructors can run it first. mTextureCount stays 0 here
    // because getTextureCount asks the material's generator block instead.
    mKindTag = kKindPIC2;
    mTextureCount = 0;
    std::fill(std::begin(mColorRatio8), std::end(mColorRatio8), 1.0f);
    std::fill(std::begin(mAlphaRatio8), std::end(mAlphaRatio8), 1.0f);
    syncRatios();
}

// The ownership mark makes the destructor delete this material. The stream constructor never calls
// this, because its material belongs to the caller's table.
void Q2DPictureEx::makeOwnMaterial(uint32_t flags) {
    mMaterial = new Q2DMaterial(flags);
    mOwnsMaterial = 1;
}

Q2DPictureEx::Q2DPictureEx() {
    setDefaultsOfEx();
    makeOwnMaterial(kDefaultMaterialFlags);
}

// The material has to exist before the insertion, which works on its TEV and generator blocks. A
// null image leaves a picture without textures.
Q2DPictureEx::Q2DPictureEx(const QUTImageHeader* image, uint32_t materialFlags) {
    setDefaultsOfEx();
    makeOwnMaterial(materialFlags);
    if (image) insertTexture(image, nullptr, 0, 1.0f);
}

Q2DPictureEx::Q2DPictureEx(uint64_t tag, const Q2DBox& box, const QUTImageHeader* image, uint32_t materialFlags)
    : Q2DPicture(tag, box) {
    setDefaultsOfEx();
    makeOwnMaterial(materialFlags);
    if (image) insertTexture(image, nullptr, 0, 1.0f);
}

// When the resource lookup returns null, the delegated constructor simply skips the insertion.
Q2DPictureEx::Q2DPictureEx(const char* name, uint32_t materialFlags)
    : Q2DPictureEx(static_cast<const QUTImageHeader*>(Q2DScreen::findResource(name)), materialFlags) {}

Q2DPictureEx::Q2DPictureEx(uint64_t tag, const Q2DBox& box, const char* name, uint32_t materialFlags)
    : Q2DPictureEx(tag, box, static_cast<const QUTImageHeader*>(Q2DScreen::findResource(name)), materialFlags) {}

// Reads one block from the stream and links the picture to an entry of the material table. The
// entry is borrowed, so the table must outlive the picture.
Q2DPictureEx::Q2DPictureEx(Q2DPane* parent, QSURandomInputStream& stream, uint32_t, Q2DMaterial* materials,
                           uint32_t materialCount) {
    setDefaultsOfEx();
    const Q2DBlockHeader header = q2dPeekBlockHeader(stream);
    if (header.size >= 8) stream.skip(8);
    const uint16_t index = readPic2(parent, stream, header.end, &mVisibilityIndex, mVertexColorIndex);
    // The position is forced to the block's end, however much readPic2 consumed, so the next block
    // is read from its own start. The clamp keeps a header that claims too much from seeking past
    // the stream.
    stream.seek(int32_t(std::min<int64_t>(header.end, stream.getLength())), 0);
    mKindTag = kKindPIC2;
    // An index past the table names no entry: read as none.
    const bool named = materials && index < materialCount;
    // 0xFFFF records that there is no material. For example, index 5 in a table of 5 entries is
    // stored as 0xFFFF and mMaterial becomes null.
    mMaterialIndex = named ? index : uint16_t(0xFFFF);
    mMaterial = named ? &materials[index] : nullptr;
    if (mMaterial) mMaterial->setPane(this);
    // The material holds the alpha for loaded pictures; without one the picture is opaque.
    mAlpha = mMaterial ? mMaterial->getAlpha() : uint8_t(255);
}

Q2DPictureEx::~Q2DPictureEx() {
    if (mOwnsMaterial) delete mMaterial;
}

// Null without a material, so callers test the result before use.
Q2DTevBlock* Q2DPictureEx::block() const { return mMaterial ? mMaterial->getTevBlock() : nullptr; }

// Counts texture coordinate generators, not texture objects, so getTexture can still return null
// for an index below this count.
uint8_t Q2DPictureEx::getTextureCount() const {
    return mMaterial ? uint8_t(mMaterial->getTexGenBlock()->getTexGenNum()) : uint8_t(0);
}

QUTTexture* Q2DPictureEx::getTexture(uint8_t index) const { return block() ? block()->getTexture(index) : nullptr; }

// The mapping stage is not stored anywhere but inferred from the stage count. Two textures
// normally take three stages, so a count of four means mapping. Ask before changing either the
// texture count or the stage count, as insertWith and removeTexture do; afterwards the comparison
// mixes old and new values.
bool Q2DPictureEx::hasMappingStage() const {
    const Q2DTevBlock* b = block();
    return b && b->getTevStageCount() != standardStages(getTextureCount());
}

// The lists of eight are the ones writeKonst reads; their first kMaxTextures entries are copied to
// the shorter lists. Call it after every change to the lists of eight, or the two sets drift
// apart.
void Q2DPictureEx::syncRatios() {
    for (int i = 0; i < kMaxTextures; ++i) mColorRatio[i] = mColorRatio8[i], mAlphaRatio[i] = mAlphaRatio8[i];
}

// ---- pane operations ----

void Q2DPictureEx::setCullMode(uint8_t mode) {
    // The material sets the culling state when it loads, so the mode has to reach its colour block
    // as well as the pane.
    if (mMaterial) mMaterial->getColorBlock()->setCullMode(mode);
    Q2DPane::setCullMode(mode);
}

// Alpha is kept in the picture and in the material. rewriteAlpha copies it the other way, for when
// the material's value has changed.
void Q2DPictureEx::setAlpha(uint8_t alpha) {
    mAlpha = alpha;
    if (mMaterial) mMaterial->setAlpha(alpha);
}

void Q2DPictureEx::rewriteAlpha() {
    if (mMaterial) mAlpha = mMaterial->getAlpha();
}

// Like the three setters after it, this hands the animation to the material and keeps no copy;
// without a material the call has no effect.
void Q2DPictureEx::setColorAnimation(Q2DAnmColor* anm) {
    if (mMaterial) mMaterial->setColorAnimation(anm);
}
void Q2DPictureEx::setTexPatternAnimation(Q2DAnmTexPattern* anm) {
    if (mMaterial) mMaterial->setTexPatternAnimation(anm);
}
void Q2DPictureEx::setTexSRTAnimation(Q2DAnmTextureSRTKey* anm) {
    if (mMaterial) mMaterial->setTexSRTAnimation(anm);
}
void Q2DPictureEx::setTevRegAnimation(Q2DAnmTevRegKey* anm) {
    if (mMaterial) mMaterial->setTevRegAnimation(anm);
}

// The animation is kept only if it moves at least one corner of this picture; otherwise the
// pointer is cleared and animationPane passes null on.
void Q2DPictureEx::setVertexColorAnimation(Q2DAnmVtxColor* anm) {
    mAnimatedCorners = animated_corners(anm, mVertexColorIndex);
    mVertexColorAnm = mAnimatedCorners ? anm : nullptr;
}

void Q2DPictureEx::animationPane(const Q2DAnmTransform* anm) {
    animate_visibility(*this, mVisibilityAnm, mVisibilityIndex);
    animate_corner_colors(mVertexColorAnm, mAnimatedCorners, mVertexColorIndex, mCornerColors);
    Q2DPicture::animationPane(anm);
}

// Compares header addresses, not contents, over all eight slots rather than just the counted
// textures.
bool Q2DPictureEx::isUsingImage(const QUTImageHeader* image) const {
    if (const Q2DTevBlock* b = block())
        for (uint32_t i = 0; i < 8; ++i)
            if (const QUTTexture* t = b->getTexture(i); t && t->getHeader() == image) return true;
    return Q2DPane::isUsingImage(image);
}

// ---- the programme ----

void Q2DPictureEx::writeKonst(uint8_t n) {
    // Turns the blend ratios into bytes of the four konst colours. The block must exist and n must
    // not exceed 8, the length of the ratio lists.
    Q2DTevBlock* b = block();
    // The single-texture stage kinds read no konst input, so the registers stay as they are.
    if (n == 1) return;
    if (n == 0) {
        for (uint32_t k = 0; k < 4; ++k) b->setTevKonstColor(k, 0xFFFFFFFFu);
        return;
    }
    // Scales the first n ratios so that they add up to about 255. Ratios 2 and 1 give 170 and 85,
    // while 1 and 1 give 127 each, since fractions are cut off. A sum of zero gives weights of
    // zero, and the clamp catches negative ratios. Places from n on get 255.
    const auto weights = [n](const float* ratio, uint8_t w[8]) {
        float sum = 0.0f;
        for (int i = 0; i < n; ++i) sum += ratio[i];
        for (int i = 0; i < 8; ++i) {
            const float v = i < n && sum != 0.0f ? std::trunc(ratio[i] * 255.0f / sum) : 0.0f;
            w[i] = i < n ? uint8_t(std::clamp(v, 0.0f, 255.0f)) : uint8_t(255);
        }
    };
    // Red holds the highest index: (w3, w2, w1, w0) and (w7, w6, w5, w4).
    const auto pack = [](const uint8_t* w) {
        return uint32_t(w[3]) << 24 | uint32_t(w[2]) << 16 | uint32_t(w[1]) << 8 | w[0];
    };
    uint8_t c[8], a[8];
    weights(mColorRatio8, c);
    weights(mAlphaRatio8, a);
    // Colour weights go to konst 3 and 2, alpha weights to 1 and 0. With two equal ratios, konst 3
    // becomes 0xFFFF7F7F: texture 0 in the lowest byte, texture 1 in the next. The selectors in
    // writeProgramme depend on this layout.
    b->setTevKonstColor(3, pack(c));
    b->setTevKonstColor(2, pack(c + 4));
    b->setTevKonstColor(1, pack(a));
    b->setTevKonstColor(0, pack(a + 4));
}

// Writes orders, inputs and konst selection for n textures, but not the stage count, which the
// caller has to set to match. The textures must already be in place, because the single-texture
// case inspects texture 0.
void Q2DPictureEx::writeProgramme(uint8_t n, bool mapping) {
    Q2DTevBlock* b = block();
    struct Stage {
        uint32_t order;
        int kind;
    };
    std::vector<Stage> stages;
    if (n == 0) {
        if (mapping) stages.push_back({kNoTextureNoChannel, 7});
        stages.push_back({kVertexColorOnly, 4});
    } else if (n == 1) {
        const bool intensity = isIntensityWithoutAlpha(b->getTexture(0));
        if (mapping) {
            // Mapping uses up the stage's inputs, so the vertex colour moves to a second stage.
            // Without mapping, one stage does both jobs.
            stages.push_back({0xFF0000, intensity ? 6 : 5});
            stages.push_back({kVertexColorOnly, 4});
        } else {
            stages.push_back({0x040000, intensity ? 1 : 0});
        }
    } else {
        // Texture i uses coordinate i and map i with no colour channel: i = 2 gives 0xFF0202. The
        // first stage starts the weighted sum and the others add the previous result.
        for (uint32_t i = 0; i < n; ++i) stages.push_back({i | i << 8 | 0xFF0000u, i == 0 ? 2 : 3});
        if (mapping) stages.push_back({kNoTextureNoChannel, 7});
        stages.push_back({kVertexColorOnly, 4});
    }
    // Stages beyond the block's capacity are not written.
    const uint32_t room = b->getMaxStageCount();
    for (uint32_t s = 0; s < stages.size() && s < room; ++s) {
        b->setTevOrder(s, stages[s].order);
        const StageKind& k = kKinds[stages[s].kind];
        b->getTevStage(s)->setInputs(k.color, k.alpha, k.clamp);
    }
    writeKonst(n);
    // Texture stage k takes konst byte k: konst 3 and 1 for the first four,
    // konst 2 and 0 for the next.
    for (uint32_t k = 0; k < n && k < room; ++k) {
        // Stepping down by 4 moves to the next colour component of the same konst register. Stages
        // 0 and 1 select 0x1F and 0x1B, the alpha and blue of konst 3; stage 4 gives 0x2E - 16 =
        // 0x1E, the alpha of konst 2.
        b->setTevKonstColorSel(k, uint8_t(k < 4 ? 0x1F - 4 * k : 0x2E - 4 * k));
        b->setTevKonstAlphaSel(k, uint8_t(k < 4 ? 0x1D - 4 * k : 0x2C - 4 * k));
    }
}

// ---- textures ----

bool Q2DPictureEx::appendTexture(const QUTImageHeader* image, float ratio) {
    // Appending is insertion at the current count; with eight textures insertWith refuses it.
    return insertTexture(image, nullptr, getTextureCount(), ratio);
}
bool Q2DPictureEx::appendTexture(const QUTImageHeader* image, QUTPalette* palette, float ratio) {
    return insertTexture(image, palette, getTextureCount(), ratio);
}
bool Q2DPictureEx::appendTexture(const char* name, float ratio) {
    return insertTexture(name, nullptr, getTextureCount(), ratio);
}
bool Q2DPictureEx::appendTexture(const char* name, QUTPalette* palette, float ratio) {
    return insertTexture(name, palette, getTextureCount(), ratio);
}
bool Q2DPictureEx::appendTexture(QUTTexture* texture, float ratio) {
    return insertTexture(texture, getTextureCount(), ratio);
}

namespace {

// The ratios from pos move up by one; the last falls off.
void insertRatio(float* list, uint8_t pos, float ratio) {
    // Runs from the top down so that each value is copied before it is overwritten.
    for (int i = 7; i > pos; --i) list[i] = list[i - 1];
    list[pos] = ratio;
}

void removeRatio(float* list, uint8_t pos) {
    // Closes the gap from pos upward; the freed last place returns to the neutral ratio 1.
    for (int i = pos; i < 7; ++i) list[i] = list[i + 1];
    list[7] = 1.0f;
}

} // namespace

// Shared body of both insertions. put places the texture in the block; everything around it makes
// room in the ratios, generators, matrices and stages. All refusals come before the first change,
// so a false result leaves the picture as it was.
template <typename Put>
bool Q2DPictureEx::insertWith(uint8_t pos, float ratio, Put put) {
    Q2DTevBlock* b = block();
    const uint8_t n = getTextureCount();
    if (!b || pos > 7 || n > 7 || pos > n) return false;
    // The first texture needs a single stage, so this test applies only when textures are already
    // present.
    if (n != 0 && (b->getMaxStageCount() <= 2 || b->getMaxStageCount() == b->getTevStageCount())) return false;
    // Must be read here, while texture count and stage count still belong together.
    const bool mapping = hasMappingStage();
    insertRatio(mColorRatio8, pos, ratio);
    insertRatio(mAlphaRatio8, pos, ratio);
    syncRatios();
    Q2DTexGenBlock* gen = mMaterial->getTexGenBlock();
    gen->setTexGenNum(n + 1u);
    // Each generator from pos on gets its own matrix, three rows apart: place 0 uses 30, place 2
    // uses 36. Generators below pos keep their settings.
    for (uint32_t i = pos; i <= n; ++i) *gen->getTexCoord(i) = Q2DTexCoord{1, 4, uint8_t(30 + 3 * i)};
    // Matrix records move up from the one below; a missing one leaves the
    // default description.
    for (uint32_t i = n; i > pos; --i) {
        Q2DTexMtxInfo below;
        gen->getTexMtx(i - 1, below);
        gen->setTexMtx(i, below);
    }
    gen->setTexMtx(pos, Q2DTexMtxInfo{});
    // n is still the old count, so n + 2 is the new number of textures plus the vertex colour
    // stage. Going from one texture to two gives 3 stages, or 4 with mapping.
    b->setTevStageCount(n == 0 ? 1 : uint8_t(n + 2 + (mapping ? 1 : 0)));
    // The texture goes in before the programme is written, because writeProgramme looks at texture
    // 0 to choose the stage kind.
    put(b);
    // Mapping set on a picture without textures is dropped by the first insertion, in line with
    // the single stage set above.
    writeProgramme(uint8_t(n + 1), n != 0 && mapping);
    return true;
}

bool Q2DPictureEx::insertTexture(const QUTImageHeader* image, QUTPalette* palette, uint8_t pos, float ratio) {
    if (!image) return false;
    return insertWith(pos, ratio, [&](Q2DTevBlock* b) { b->insertTexture(pos, converted(image), palette); });
}

bool Q2DPictureEx::insertTexture(QUTTexture* texture, uint8_t pos, float ratio) {
    if (!texture) return false;
    return insertWith(pos, ratio, [&](Q2DTevBlock* b) { b->insertTexture(pos, texture); });
}

// Also refuses to take away the only texture, so a picture that has one never becomes empty
// through this call.
bool Q2DPictureEx::removeTexture(uint8_t pos) {
    Q2DTevBlock* b = block();
    const uint8_t n = getTextureCount();
    if (!b || pos >= n || n == 1) return false;
    // Read before the texture count drops, for the same reason as in insertWith.
    const bool mapping = hasMappingStage();
    removeRatio(mColorRatio8, pos);
    removeRatio(mAlphaRatio8, pos);
    syncRatios();
    mMaterial->getTexGenBlock()->setTexGenNum(n - 1u);
    b->removeTexture(pos);
    const uint8_t left = uint8_t(n - 1);
    // Falling from three textures to two leaves 3 stages; from two to one leaves a single stage,
    // since one texture is multiplied by the vertex colour directly. A mapping stage survives the
    // removal.
    b->setTevStageCount(uint8_t((left == 1 ? 1 : left + 1) + (mapping ? 1 : 0)));
    writeProgramme(left, mapping);
    return true;
}

// On an empty picture the subtraction wraps to 255, which removeTexture rejects as out of range.
bool Q2DPictureEx::removeLastTexture() { return removeTexture(uint8_t(getTextureCount() - 1)); }

// Removes the first slot holding this object. If none does, the search ends with pos equal to the
// count and removeTexture returns false.
bool Q2DPictureEx::removeTexture(QUTTexture* texture) {
    const uint8_t n = getTextureCount();
    uint8_t pos = 0;
    while (pos < n && getTexture(pos) != texture) ++pos;
    return removeTexture(pos);
}

// Readies the block for count textures and resets their matrices. The number of generators is
// unchanged, so getTextureCount reports the same as before.
bool Q2DPictureEx::prepareTextures(uint8_t count) {
    Q2DTevBlock* b = block();
    if (!b || !b->prepareTextures(count)) return false;
    for (uint32_t i = 0; i < count && i < 8; ++i) mMaterial->getTexGenBlock()->setTexMtx(i, Q2DTexMtxInfo{});
    return true;
}

// Works only on a picture without textures. The palette resource is used only if the image went in
// and slot 0 has no palette yet.
void Q2DPictureEx::initFromImage(const QUTImageHeader* image, const void* paletteResource) {
    Q2DTevBlock* b = block();
    if (!b || getTextureCount() != 0) return;
    if (appendTexture(image, 1.0f) && paletteResource && !b->getPalette(0)) b->setPalette(0, paletteResource);
}

// Finds a slot from 0 to 7 that no other paletted texture uses. The texture at except is ignored
// because its palette is about to be replaced. Large slots start at 16 and are folded down, so a
// texture on slot 17 also blocks slot 1.
uint8_t Q2DPictureEx::findFreePaletteSlot(uint8_t except) const {
    const uint8_t n = getTextureCount();
    for (uint8_t slot = 0; slot < 8; ++slot) {
        bool used = false;
        for (uint8_t i = 0; i < n && !used; ++i) {
            const QUTTexture* t = getTexture(i);
            if (i == except || !t || !t->getHeader() || !t->getHeader()->paletteFlag) continue;
            const int id = palette_slot_of(t);
            used = (id > 15 ? id - 16 : id) == slot;
        }
        if (!used) return slot;
    }
    return 0;
}

// Returns the image that was held before. Null is ambiguous: it stands for a refusal, but also for
// an index equal to the count, where the image is appended and there was no predecessor.
const QUTImageHeader* Q2DPictureEx::replaceTexture(const QUTImageHeader* image, uint8_t index) {
    Q2DTevBlock* b = block();
    const uint8_t n = getTextureCount();
    if (!image || !b || index > n || index >= std::min<uint8_t>(b->getMaxStageCount(), 8)) return nullptr;
    if (index == n) {
        appendTexture(image, 1.0f);
        return nullptr;
    }
    QUTTexture* t = b->getTexture(index);
    if (!t) return nullptr; // a counted slot without object holds nothing to replace
    const QUTImageHeader* before = t->getHeader();
    converted(image);
    t->storeImage(image, image->paletteFlag ? findFreePaletteSlot(index) : uint8_t(0));
    return before;
}

const QUTImageHeader* Q2DPictureEx::replaceTexture(const char* name, uint8_t index) {
    return replaceTexture(static_cast<const QUTImageHeader*>(Q2DScreen::findResource(name)), index);
}

// As above, but with a palette of the caller's. A large one goes to slot 16 plus the low two bits
// of the index, so index 5 takes slot 17; others take a free small slot.
const QUTImageHeader* Q2DPictureEx::replaceTexture(const QUTImageHeader* image, uint8_t index, QUTPalette* palette) {
    Q2DTevBlock* b = block();
    const uint8_t n = getTextureCount();
    if (!image || !b || index > n || index >= std::min<uint8_t>(b->getMaxStageCount(), 8)) return nullptr;
    if (index == n) {
        appendTexture(image, palette, 1.0f);
        return nullptr;
    }
    QUTTexture* t = b->getTexture(index);
    if (!t) return nullptr;
    const QUTImageHeader* before = t->getHeader();
    converted(image);
    // Palettes of more than 256 entries take one of the large slots.
    const int slot = palette && palette->getCount() > 256 ? 16 + (index & 3) : findFreePaletteSlot(index);
    t->storeImage(image, palette, slot);
    return before;
}

const QUTImageHeader* Q2DPictureEx::replaceTexture(const char* name, uint8_t index, QUTPalette* palette) {
    return replaceTexture(static_cast<const QUTImageHeader*>(Q2DScreen::findResource(name)), index, palette);
}

void Q2DPictureEx::loadTexture(uint8_t map, uint8_t index) {
    if (Q2DTevBlock* b = block()) b->loadTexture(map, index);
}

// ---- ratios, black and white ----

void Q2DPictureEx::setBlendColorRatio(float r0, float r1, float r2, float r3, float r4, float r5, float r6, float r7) {
    if (!block()) return;
    const float r[8] = {r0, r1, r2, r3, r4, r5, r6, r7};
    std::copy(r, r + 8, mColorRatio8);
    syncRatios();
    writeKonst(getTextureCount());
}

void Q2DPictureEx::setBlendAlphaRatio(float r0, float r1, float r2, float r3, float r4, float r5, float r6, float r7) {
    if (!block()) return;
    const float r[8] = {r0, r1, r2, r3, r4, r5, r6, r7};
    std::copy(r, r + 8, mAlphaRatio8);
    syncRatios();
    writeKonst(getTextureCount());
}

// Sets the colours that texture values 0 and full are mapped to. Returns false, with nothing
// changed, if there is no block or too little room for the extra stage.
bool Q2DPictureEx::setBlackWhite(GXColor black, GXColor white) {
    Q2DTevBlock* b = block();
    if (!b) return false;
    const uint8_t n = getTextureCount();
    // Clear black with full white would map every value to itself, so the mapping stage is left
    // out.
    const bool plain = is_clear(black) && is_white(white);
    if (!plain) {
        // One texture needs 2 stages with mapping and three need 5. A block of 16 has room for any
        // count up to eight, so it skips the comparison.
        const uint32_t need = n <= 1 ? 2u : n + 2u, room = b->getMaxStageCount();
        if (room != 16 && (room == 1 || room < need)) return false;
    }
    const bool mapping = !plain;
    // This count is what hasMappingStage later reads, so getBlack and getWhite depend on it being
    // exact.
    b->setTevStageCount(uint8_t((n <= 1 ? 1 : n + 1) + (mapping ? 1 : 0)));
    writeProgramme(n, mapping);
    if (mapping) {
        // Registers 0 and 1 are the ones the mapping kinds read as black and white.
        b->setTevColor(0, Q2DTevColor::from(black));
        b->setTevColor(1, Q2DTevColor::from(white));
    }
    return true;
}

// The other colour comes from its getter, which gives the neutral value when no mapping is active,
// so setting just one colour keeps the other.
bool Q2DPictureEx::setBlack(GXColor black) { return setBlackWhite(black, getWhite()); }
bool Q2DPictureEx::setWhite(GXColor white) { return setBlackWhite(getBlack(), white); }

GXColor Q2DPictureEx::getBlack() const {
    return hasMappingStage() ? block()->getTevColor(0)->toColor() : GXColor{0, 0, 0, 0};
}

GXColor Q2DPictureEx::getWhite() const {
    return hasMappingStage() ? block()->getTevColor(1)->toColor() : GXColor{255, 255, 255, 255};
}

// ---- drawing ----

void Q2DPictureEx::materialCornerColors(GXColor out[4]) {
    std::copy(std::begin(mCornerColors), std::end(mCornerColors), out);
    if (!mMaterial) return;
    if (mMaterial->alphaFromVertex()) {
        // The product is formed in int and then divided: a corner alpha of 128 with draw alpha 128
        // gives 64.
        if (mMaterial->getVertexAlpha() == 1)
            for (int i = 0; i < 4; ++i) out[i].a = uint8_t(out[i].a * mDrawAlpha / 255);
    } else if (isAlphaInherited()) {
        // The alpha channel reads its register: the draw alpha goes there.
        GXColor c = *mMaterial->getColorBlock()->getMatColor(0);
        c.a = mDrawAlpha;
        GXSetChannelMaterialColor(2, c);
    }
}

// x and y have no effect on the position, since drawFullSet ignores them; the place comes from the
// box and the global matrix.
void Q2DPictureEx::drawSelf(float x, float y, const pc_mtx34& contextMtx) {
    if (!mMaterial || !mMaterial->getEnable()) return;
    mMaterial->load();
    // The position passed is the box corner plus the translation part of the global matrix.
    bindButtonReplacement(getTexture(0), mBox.x0 + mGlobalMtx[0][3], mBox.y0 + mGlobalMtx[1][3], mBox.width(),
                          mBox.height());
    sendPositionColorTexCoord();
    drawFullSet(x, y, mBox.width(), mBox.height(), contextMtx);
}

void Q2DPictureEx::drawFullSet(float, float, float width, float height, const pc_mtx34& mtx) {
    const int16_t* c = mTexCoords;
    drawTexCoord(mBox.x0, mBox.y0, width, height, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], mtx);
}

void Q2DPictureEx::drawTexCoord(float x, float y, float width, float height, int16_t s0, int16_t t0, int16_t s1,
                                int16_t t1, int16_t s2, int16_t t2, int16_t s3, int16_t t3, const pc_mtx34& mtx) {
    // Only a disabled material stops the draw; without a material the quad uses the plain corner
    // colours.
    if (mMaterial && !mMaterial->getEnable()) return;
    pc_mtx34 m;
    pc_mtx_concat(mtx, mGlobalMtx, m);
    GXLoadPositionMatrix(m, GX_PNMTX0);
    GXColor c[4];
    materialCornerColors(c);
    // The quad is sent with float positions; the format goes back to 16-bit integers afterwards
    // because later drawing expects that.
    set_position_format(GX_COMP_F32);
    const int16_t st[8] = {s0, t0, s1, t1, s2, t2, s3, t3};
    textured_quad_s16(x, y, width, height, c, st);
    set_position_format(GX_COMP_S16);
}

// Undoes what a material may have left set after a draw outside the pane tree: swap tables,
// indirect stages, channel control and vertex layout. withMatrix is for callers that loaded a
// position matrix of their own.
void Q2DPictureEx::restoreAfterDirectDraw(bool withMatrix) {
    set_position_format(GX_COMP_S16);
    restore_passing_stage();
    for (uint32_t t = 0; t < 4; ++t) GXSetTevSwapTable(t, 0, 1, 2, 3);
    GXSetIndStageCount(0);
    for (uint32_t s = 0; s < 16; ++s) GXSetTevDirect(s);
    if (withMatrix) loadIdentity();
    GXSetChannelControl(4, 0, 0, 1, 0, 0, 2);
    // Left on, this would make the hardware expect a coordinate with each later vertex, even from
    // code that sends none.
    GXSetVertexDesc(GX_ATTR_TEX0, 0);
}

void Q2DPictureEx::draw(float x, float y, bool mirrorX, bool mirrorY, bool rotate90) {
    draw(x, y, uint8_t(0), mirrorX, mirrorY, rotate90);
}

// The index only decides the size of the quad; the material still blends all its textures. An
// index outside the count draws nothing.
void Q2DPictureEx::draw(float x, float y, uint8_t index, bool mirrorX, bool mirrorY, bool rotate90) {
    const QUTTexture* t = index < getTextureCount() ? getTexture(index) : nullptr;
    if (!t) return;
    draw(x, y, float(t->getWidth()), float(t->getHeight()), mirrorX, mirrorY, rotate90);
}

void Q2DPictureEx::draw(float x, float y, float width, float height, bool mirrorX, bool mirrorY, bool rotate90) {
    if (!isVisible() || !block() || getTextureCount() == 0 || !mMaterial->getEnable()) return;
    // A direct draw takes the picture's own alpha, with nothing from a parent.
    mDrawAlpha = mAlpha;
    mMaterial->load();
    bindButtonReplacement(getTexture(0), x, y, width, height);
    // The position goes into the matrix, which is why the corners below run from 0 to width and
    // height.
    makeMatrix(x, y, 0.0f, 0.0f);
    GXLoadPositionMatrix(mMtx, GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
    sendPositionColorTexCoord();
    // 1.0 in unsigned 16-bit coordinates with 15 fraction bits, the format drawOut sets again when
    // it ends.
    const uint16_t one = 0x8000;
    const uint16_t l = mirrorX ? one : 0, r = mirrorX ? 0 : one, tp = mirrorY ? one : 0, bt = mirrorY ? 0 : one;
    // Top-left, top-right, bottom-right, bottom-left as (s, t).
    uint16_t st[8] = {l, tp, r, tp, r, bt, l, bt};
    if (rotate90) {
        // The texture's bottom-left corner lands at the top left and its top-left at the top
        // right, a quarter turn clockwise.
        const uint16_t rotated[8] = {l, bt, l, tp, r, tp, r, bt};
        std::copy(rotated, rotated + 8, st);
    }
    GXColor c[4];
    materialCornerColors(c);
    set_position_format(GX_COMP_F32);
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    vertex(0.0f, 0.0f, c[0]);
    GXTexCoord2Int(st[0], st[1]);
    vertex(width, 0.0f, c[1]);
    GXTexCoord2Int(st[2], st[3]);
    // Corner colours are stored row by row, while the quad runs round its edge, so index 3 comes
    // before index 2.
    vertex(width, height, c[3]);
    GXTexCoord2Int(st[4], st[5]);
    vertex(0.0f, height, c[2]);
    GXTexCoord2Int(st[6], st[7]);
    GXEnd();
    restoreAfterDirectDraw(true);
}

// Places the first texture at its natural size at (texX, texY) and shows it through a window of
// the given size.
void Q2DPictureEx::drawOut(float x, float y, float width, float height, float texX, float texY) {
    const QUTTexture* t = getTexture(0);
    if (!t) return;
    drawOut(Q2DBox{x, y, x + width, y + height},
            Q2DBox{texX, texY, texX + float(t->getWidth()), texY + float(t->getHeight())});
}

// p is the area to fill and t the area one copy of the texture covers. No matrix is loaded, so p
// is interpreted under the position matrix currently set.
void Q2DPictureEx::drawOut(const Q2DBox& p, const Q2DBox& t) {
    if (!isVisible() || !block() || !mMaterial->getEnable()) return;
    const float tw = t.width(), th = t.height();
    // The sizes are divisors below, so zero, infinite or NaN sizes end the draw before any state
    // is changed.
    if (tw == 0.0f || th == 0.0f || !std::isfinite(tw) || !std::isfinite(th)) return;
    mDrawAlpha = mAlpha;
    mMaterial->load();
    bindButtonReplacement(getTexture(0), p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0);
    sendPositionColorTexCoord();
    // With t from 0 to 32 and p from 0 to 64, s0 is 0 and s1 is (64 - 32) / 32 + 1 = 2, so the
    // coordinates span two texture widths.
    const float s0 = (p.x0 - t.x0) / tw, s1 = (p.x1 - t.x1) / tw + 1.0f;
    const float t0 = (p.y0 - t.y0) / th, t1 = (p.y1 - t.y1) / th + 1.0f;
    GXColor c[4];
    materialCornerColors(c);
    set_position_format(GX_COMP_F32);
    // Coordinates here can be negative or reach 2 and beyond, which the usual unsigned format with
    // 15 fraction bits cannot hold.
    set_tex_coord_format(GX_COMP_F32, 0);
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    vertex(p.x0, p.y0, c[0]);
    GXTexCoord2f(s0, t0);
    vertex(p.x1, p.y0, c[1]);
    GXTexCoord2f(s1, t0);
    vertex(p.x1, p.y1, c[3]);
    GXTexCoord2f(s1, t1);
    vertex(p.x0, p.y1, c[2]);
    GXTexCoord2f(s0, t1);
    GXEnd();
    set_tex_coord_format(GX_COMP_U16, 15);
    restoreAfterDirectDraw(false);
}

namespace Halvick {

// Draws no geometry. As a pane in the tree it turns colour writes on and alpha writes off, and
// this stays in force for what is drawn after it until something changes it.
void TGXSetPane::drawSelf(float, float, const pc_mtx34&) {
    GXSetColorUpdate(1);
    GXSetAlphaUpdate(0);
}

} // namespace Halvick
