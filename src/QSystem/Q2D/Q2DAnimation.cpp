/*
 * Evaluates 2D animations at a frame: pane transforms, colours, texture patterns, texture
 * coordinates, TEV registers and visibility. Full tracks hold one value per frame and are read
 * directly, while key tracks are interpolated between keys. The tables must be filled in before a
 * getter is called; each lookup checks its range and falls back to a default or leaves the output
 * as it was. Binding to a screen turns material names into that screen's indices, and for texture
 * patterns it also collects the images that the getters later pick from.
 */
#include "QSystem/Q2D/Q2DAnimation.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/Q3D/Q3DKeyInterpolate.h"
#include "QSystem/Q3D/Q3DTypes.h"
#include "QSystem/QUtility/QUTResourceRef.h"
#include "QSystem/QUtility/QUTTexture.h"

// ---- the two lookups ----

int64_t q2danm::fullIndex(float frame, const Q3DAnmChannel& track, uint32_t tableCount) {
    if (track.count == 0) return -1;
    int64_t i;
    if (frame < 0.0f) {
        i = track.index;
    } else if (frame >= float(track.count)) {
        // Past its end a track holds its last value: with index 10 and count 5, frame 7 reads
        // value 14. The sum is made in 64 bits so that it cannot wrap.
        i = int64_t(track.index) + track.count - 1;
    } else {
        i = int64_t(track.index) + int64_t(frame); // truncated: frame 2.9 reads value 2
    }
    // -1 tells the caller to use its fallback, here for a track that points outside the value
    // table.
    return i < int64_t(tableCount) ? i : -1;
}

namespace {

// Values taken by one key. Five keys with tangentMode 0 therefore need 15 values from the track's
// index on, and 20 in the other modes.
uint32_t keyStride(const Q3DAnmKeyTable& track) { return track.tangentMode == 0 ? 3u : 4u; }

template <typename T>
float keyLookup(float frame, const Q3DAnmKeyTable& track, const Q2DAnmTable<const T>& values, float none) {
    if (track.count == 0) return none;
    // A track with a single key stores just the bare value, without a time or tangents, so one
    // value is checked and read instead of a whole stride.
    if (track.count == 1) return values.holds(track.index, 1) ? float(values.data[track.index]) : none;
    // The interpolators get a bare pointer and no table size, so the whole run of keys has to be
    // checked here.
    if (!values.holds(track.index, track.count * keyStride(track))) return none;
    if constexpr (sizeof(T) == 4) {
        return Q3DKeyInterpolate(frame, track, values.data + track.index);
    } else {
        return Q3DKeyInterpolateS16(frame, track, values.data + track.index);
    }
}

template <typename T>
const T* entryOf(const Q2DAnmTable<const T>& table, uint32_t index) {
    return table.holds(index, 1) ? &table.data[index] : nullptr;
}

// A key colour channel: the single value's low byte, else the interpolated
// value clamped to 0..255.
uint8_t keyColor(float frame, const Q3DAnmKeyTable& track, const Q2DAnmTable<const int16_t>& values) {
    if (track.count == 0) return 0;
    // The two paths treat large values differently: a single 300 wraps to 44, an interpolated 300
    // becomes 255.
    if (track.count == 1) return values.holds(track.index, 1) ? uint8_t(values.data[track.index]) : 0;
    const float v = keyLookup(frame, track, values, 0.0f);
    if (v <= 0.0f) return 0;
    // The clamp has to come before the cast, as converting a float outside the byte's range is
    // undefined. Fractions are cut off, so 254.9 gives 254.
    if (v > 255.0f) return 255;
    return uint8_t(v);
}

template <typename T>
T fullValue(float frame, const Q3DAnmChannel& track, const Q2DAnmTable<const T>& values, T none) {
    const int64_t i = q2danm::fullIndex(frame, track, values.count);
    return i >= 0 && values.data ? values.data[i] : none;
}

// Shifted as unsigned so that negative angles are well defined, with the shift kept below 32. Only
// the low 16 bits stay, so angles wrap around: 20000 shifted by 1 is 40000, which reads as -25536.
int16_t shiftAngle(int32_t angle, int32_t shift) { return int16_t(uint32_t(angle) << (shift & 31)); }

} // namespace

// These two overloads open the file's own template to other code, one for each stored value type.
float q2danm::keyValue(float frame, const Q3DAnmKeyTable& track, const Q2DAnmTable<const float>& values, float none) {
    return keyLookup(frame, track, values, none);
}
float q2danm::keyValue(float frame, const Q3DAnmKeyTable& track, const Q2DAnmTable<const int16_t>& values, float none) {
    return keyLookup(frame, track, values, none);
}

// ---- binding ----

void Q2DAnmMaterialList::bind(Q2DScreen* screen) {
    const QUTNameTab* screenNames = screen ? screen->getMaterialNameTable() : nullptr;
    if (!screenNames) return;
    // The ids are overwritten in place, in the memory the table points to, which has to be
    // writable. The names stay as they are, so a later bind to another screen works from them
    // again and replaces these results.
    for (uint16_t i = 0; i < count && ids.holds(i, 1); i++) {
        const char* name = names.getName(i);
        const int found = name ? screenNames->getIndex(name) : -1;
        ids.data[i] = found < 0 ? Q2DAnmBase::kNoMaterial : uint16_t(found);
    }
}

// ---- transforms ----

void Q2DAnmTransform::getTransform(uint16_t, Q2DTransformInfo* out) const { *out = Q2DTransformInfo{}; }

void Q2DAnmTransformFull::getTransform(uint16_t index, Q2DTransformInfo* out) const {
    *out = Q2DTransformInfo{};
    // An index out of range leaves the defaults set just above.
    if (index >= mPaneCount || !mTracks.holds(uint32_t(index) * 9, 9)) return;
    // Nine tracks per pane: scale, rotation and translation for x, then for y, then for z. Pane 2
    // starts at track 18, and its y translation is track 23.
    const Q3DAnmChannel* t = &mTracks.data[uint32_t(index) * 9];
    float* scales[3] = {&out->scaleX, &out->scaleY, &out->scaleZ};
    int16_t* rotations[3] = {&out->rotationX, &out->rotationY, &out->rotationZ};
    float* translations[3] = {&out->translationX, &out->translationY, &out->translationZ};
    for (int axis = 0; axis < 3; axis++) {
        *scales[axis] = fullValue(mFrame, t[axis * 3 + 0], mScaleValues, 1.0f);
        *rotations[axis] = fullValue<int16_t>(mFrame, t[axis * 3 + 1], mRotationValues, 0);
        *translations[axis] = fullValue(mFrame, t[axis * 3 + 2], mTranslationValues, 0.0f);
    }
}

// Takes the frame as an argument instead of using the stored one, so a pose can be worked out for
// another frame without moving the animation.
void Q2DAnmTransformKey::calcTransform(float frame, uint16_t index, Q2DTransformInfo* out) const {
    *out = Q2DTransformInfo{};
    if (index >= mPaneCount || !mTracks.holds(uint32_t(index) * 9, 9)) return;
    const Q3DAnmKeyTable* t = &mTracks.data[uint32_t(index) * 9];
    float* scales[3] = {&out->scaleX, &out->scaleY, &out->scaleZ};
    int16_t* rotations[3] = {&out->rotationX, &out->rotationY, &out->rotationZ};
    float* translations[3] = {&out->translationX, &out->translationY, &out->translationZ};
    for (int axis = 0; axis < 3; axis++) {
        *scales[axis] = keyLookup(frame, t[axis * 3 + 0], mScaleValues, 1.0f);
        // Rotation is interpolated as a float, cut towards zero and only then shifted: -2.7 with a
        // shift of 1 becomes -2, then -4.
        const float r = keyLookup(frame, t[axis * 3 + 1], mRotationValues, 0.0f);
        *rotations[axis] = shiftAngle(int32_t(std::trunc(r)), mRotationShift);
        *translations[axis] = keyLookup(frame, t[axis * 3 + 2], mTranslationValues, 0.0f);
    }
}

// ---- colours ----

void Q2DAnmColorFull::getColor(uint16_t index, GXColor* out) const {
    if (index >= mMaterials.count || !mTracks.holds(uint32_t(index) * 4, 4)) return;
    const Q3DAnmChannel* t = &mTracks.data[uint32_t(index) * 4];
    uint8_t* channels[4] = {&out->r, &out->g, &out->b, &out->a};
    // A channel without a value keeps what the caller put in, so the colour must be filled in
    // beforehand.
    for (int c = 0; c < 4; c++) *channels[c] = fullValue(mFrame, t[c], mValues[c], *channels[c]);
}

void Q2DAnmColorKey::getColor(uint16_t index, GXColor* out) const {
    if (index >= mMaterials.count || !mTracks.holds(uint32_t(index) * 4, 4)) return;
    const Q3DAnmKeyTable* t = &mTracks.data[uint32_t(index) * 4];
    uint8_t* channels[4] = {&out->r, &out->g, &out->b, &out->a};
    // Unlike the full variant, an empty track writes 0 here. Only an index out of range leaves the
    // colour untouched.
    for (int c = 0; c < 4; c++) *channels[c] = keyColor(mFrame, t[c], mValues[c]);
}

bool Q2DAnmVtxColor::getVtxColorIndices(uint8_t table, uint16_t index, const uint16_t** first, uint16_t* count) const {
    // Only the lowest bit picks the table, so the arrays of two cannot be overrun: 2 means table 0
    // and 3 means table 1.
    const int k = table & 1;
    const Q3DAnmVtxIndexList* r = index < mEntryCounts[k] ? entryOf(mIndexRecords[k], index) : nullptr;
    // The whole run of indices must lie inside the table. On failure neither output is written.
    if (!r || !mIndexTables[k].holds(r->first, r->count)) return false;
    *first = mIndexTables[k].data + r->first;
    *count = r->count;
    return true;
}

// Searches the entries in order and returns the first whose list contains the vertex. Entries with
// an unusable list are skipped, and -1 means none contains it.
int32_t Q2DAnmVtxColor::findEntry(uint8_t table, uint16_t vertexIndex) const {
    for (uint16_t e = 0; e < getAnmTableNum(table); ++e) {
        const uint16_t* first = nullptr;
        uint16_t count = 0;
        if (!getVtxColorIndices(table, e, &first, &count)) continue;
        if (std::find(first, first + count, vertexIndex) != first + count) return e;
    }
    return -1;
}

void Q2DAnmVtxColorFull::getColor(uint8_t table, uint16_t index, GXColor* out) const {
    const int k = table & 1;
    if (index >= mEntryCounts[k] || !mTracks[k].holds(uint32_t(index) * 4, 4)) return;
    const Q3DAnmChannel* t = &mTracks[k].data[uint32_t(index) * 4];
    uint8_t* channels[4] = {&out->r, &out->g, &out->b, &out->a};
    // Tracks are kept per colour table, but the value tables are per channel and shared by both.
    for (int c = 0; c < 4; c++) *channels[c] = fullValue(mFrame, t[c], mValues[c], *channels[c]);
}

void Q2DAnmVtxColorKey::getColor(uint8_t table, uint16_t index, GXColor* out) const {
    const int k = table & 1;
    if (index >= mEntryCounts[k] || !mTracks[k].holds(uint32_t(index) * 4, 4)) return;
    const Q3DAnmKeyTable* t = &mTracks[k].data[uint32_t(index) * 4];
    uint8_t* channels[4] = {&out->r, &out->g, &out->b, &out->a};
    for (int c = 0; c < 4; c++) *channels[c] = keyColor(mFrame, t[c], mValues[c]);
}

// ---- texture patterns ----

Q2DAnmTexPattern::~Q2DAnmTexPattern() { dropImages(); }

// Only the palettes and the array are owned; the image headers belong to the screen's resources
// and are not freed. Clearing pointer and count makes a second call harmless.
void Q2DAnmTexPattern::dropImages() {
    for (uint16_t i = 0; i < mImageCount; i++) delete mImages[i].palette;
    delete[] mImages;
    mImages = nullptr;
    mImageCount = 0;
}

namespace {

// The image's own palette in slot 0, or null when it draws without one.
QUTPalette* paletteOf(const QUTImageHeader* image) {
    // Runs before any field is read and may write to the header, so the image must lie in writable
    // memory despite the const.
    QUTTexture::convertHeader(const_cast<QUTImageHeader*>(image));
    if (!image->paletteFlag) return nullptr;
    const auto* base = reinterpret_cast<const uint8_t*>(image);
    auto* palette = new QUTPalette;
    // The palette's offset counts from the start of the image header. The caller owns the new
    // palette.
    palette->storeTLUT(0, image->paletteFormat, image->transparency, image->paletteCount, base + image->paletteOffset);
    return palette;
}

} // namespace

void Q2DAnmTexPattern::bindMaterials(Q2DScreen* screen) {
    const Q2DResourceTable* textures = screen ? screen->getTextureTable() : nullptr;
    if (!textures || !screen->getMaterialNameTable()) return;
    mMaterials.bind(screen);
    // Palettes handed out before this bind are deleted here, so pointers to them must not be kept
    // across it.
    dropImages();
    const uint16_t count = textures->getCount();
    // The parentheses zero the array, so entries skipped below stay null and the rest keep the
    // same numbers as in the texture table. An empty table still gets one element.
    mImages = new Image[count ? count : 1]();
    mImageCount = count;
    for (uint16_t i = 0; i < count; i++) {
        const void* entry = textures->getEntry(i);
        if (!entry) continue;
        QUTResourceRef ref;
        const auto* image = static_cast<const QUTImageHeader*>(ref.getResource(entry, Q3DKindCode("TIMG"), nullptr));
        mImages[i].image = image;
        if (image) mImages[i].palette = paletteOf(image);
    }
}

uint16_t Q2DAnmTexPattern::getTexNumber(uint16_t index, uint16_t* out) const {
    const Q3DAnmTexPatternEntry* e = index < mMaterials.count ? entryOf(mTracks, index) : nullptr;
    // The entry's count and index are repacked as a channel, so patterns follow the full-track
    // rules. Without a usable entry the number is 0, which is also a real texture number.
    const uint16_t n = e ? fullValue<uint16_t>(mFrame, Q3DAnmChannel{e->count, e->index}, mValues, 0) : 0;
    if (out) *out = n;
    return n;
}

uint8_t Q2DAnmTexPattern::getTexSlot(uint16_t index) const {
    const Q3DAnmTexPatternEntry* e = index < mMaterials.count ? entryOf(mTracks, index) : nullptr;
    // Despite its name, the first unused byte of the entry holds the slot.
    return e ? e->unused[0] : 0;
}

const Q2DAnmTexPattern::Image* Q2DAnmTexPattern::currentImage(uint16_t index) const {
    if (!mImages) return nullptr;
    const uint16_t n = getTexNumber(index, nullptr);
    // A texture index past the screen's texture table names no image.
    return n < mImageCount ? &mImages[n] : nullptr;
}

const QUTImageHeader* Q2DAnmTexPattern::getImage(uint16_t index) const {
    const Image* i = currentImage(index);
    return i ? i->image : nullptr;
}

QUTPalette* Q2DAnmTexPattern::getPalette(uint16_t index) const {
    const Image* i = currentImage(index);
    return i ? i->palette : nullptr;
}

// ---- texture coordinate transforms ----

void Q2DAnmTextureSRTKey::bindMaterials(Q2DScreen* screen) {
    Section& s = mSections[0];
    // Three entries, for x, y and z, make one material. Fewer than three make none, and seven make
    // two. Only the first section is bound.
    if (s.entryCount <= 2) return;
    s.materials.count = uint16_t(s.entryCount / 3);
    s.materials.bind(screen);
}

uint16_t Q2DAnmTextureSRTKey::getUpdateMaterialID(uint16_t i) const {
    return i < getUpdateMaterialNum() && mSections[0].materials.ids.holds(i, 1) ? mSections[0].materials.ids.data[i]
                                                                                : kNoMaterial;
}

uint8_t Q2DAnmTextureSRTKey::getUpdateTexMtxID(uint16_t i) const {
    const uint8_t* id = i < getUpdateMaterialNum() ? entryOf(mSections[0].texMtxIds, i) : nullptr;
    return id ? *id : 0xFF;
}

const float* Q2DAnmTextureSRTKey::getCentre(uint16_t i) const {
    return i < getUpdateMaterialNum() && mSections[0].centres.holds(uint32_t(i) * 3, 3)
               ? &mSections[0].centres.data[uint32_t(i) * 3]
               : nullptr;
}

void Q2DAnmTextureSRTKey::getTransform(float frame, uint16_t index, Q2DTexSRTInfo* out) const {
    *out = Q2DTexSRTInfo{};
    const Section& s = mSections[0];
    const uint32_t first = uint32_t(index) * 3;
    // Material 2 uses entries 6 to 8 and so tracks 18 to 26. If any are missing, the defaults set
    // above stay.
    if (first + 3 > s.entryCount || !s.tracks.holds(first * 3, 9)) return;
    const Q3DAnmKeyTable* x = &s.tracks.data[first * 3];
    const Q3DAnmKeyTable* y = x + 3;
    const Q3DAnmKeyTable* z = y + 3;
    out->scaleS = keyLookup(frame, x[0], s.scaleValues, 1.0f);
    out->scaleT = keyLookup(frame, y[0], s.scaleValues, 1.0f);
    // A texture turns in its plane, so the angle comes from the z entry alone, while scale and
    // translation come from x and y.
    const float r = keyLookup(frame, z[1], s.rotationValues, 0.0f);
    out->rotation = shiftAngle(int32_t(std::trunc(r)), mRotationShift);
    out->translationS = keyLookup(frame, x[2], s.translationValues, 0.0f);
    out->translationT = keyLookup(frame, y[2], s.translationValues, 0.0f);
}

// ---- TEV registers ----

void Q2DAnmTevRegKey::bindMaterials(Q2DScreen* screen) {
    // The counts go first because bind loops up to them.
    mColor.materials.count = mColor.count;
    mKonst.materials.count = mKonst.count;
    mColor.materials.bind(screen);
    mKonst.materials.bind(screen);
}

Q2DAnmTevRegKey::Registers::Value Q2DAnmTevRegKey::Registers::channel(float frame, uint16_t index, int c, float* value,
                                                                      int16_t* single) const {
    // The result tells which output was written: single for a one-key track, value for an
    // interpolated one, neither for None. The two stay apart because the callers convert them
    // differently.
    const Q3DAnmTevRegEntry* e = index < count ? entryOf(tracks, index) : nullptr;
    if (!e || e->tracks[c].count == 0) return None;
    const Q3DAnmKeyTable& t = e->tracks[c];
    if (t.count == 1) {
        if (!values[c].holds(t.index, 1)) return None;
        *single = values[c].data[t.index];
        return Single;
    }
    *value = keyLookup(frame, t, values[c], 0.0f);
    return Interpolated;
}

uint8_t Q2DAnmTevRegKey::Registers::registerId(uint16_t index) const {
    const Q3DAnmTevRegEntry* e = index < count ? entryOf(tracks, index) : nullptr;
    return e ? e->reg : 0;
}

void Q2DAnmTevRegKey::getColorRegister(uint16_t index, Q2DTevColor* out) const {
    int16_t* channels[4] = {&out->r, &out->g, &out->b, &out->a};
    for (int c = 0; c < 4; c++) {
        float v = 0.0f;
        int16_t single = 0;
        switch (mColor.channel(mFrame, index, c, &v, &single)) {
        // An index past the list also ends up here for each channel, so the whole colour becomes 0
        // rather than staying as it was.
        case Registers::None: *channels[c] = 0; break;
        // Taken as stored, without the clamp to -1024..1023 that interpolated values get.
        case Registers::Single: *channels[c] = single; break;
        case Registers::Interpolated:
            *channels[c] = v < -1024.0f ? int16_t(-1024) : v > 1023.0f ? int16_t(1023) : int16_t(v);
            break;
        }
    }
}

void Q2DAnmTevRegKey::getKonstRegister(uint16_t index, GXColor* out) const {
    uint8_t* channels[4] = {&out->r, &out->g, &out->b, &out->a};
    for (int c = 0; c < 4; c++) {
        float v = 0.0f;
        int16_t single = 0;
        switch (mKonst.channel(mFrame, index, c, &v, &single)) {
        case Registers::None: *channels[c] = 0; break;
        // Keeps the low byte, so a single -1 becomes 255 where an interpolated -1 becomes 0.
        case Registers::Single: *channels[c] = uint8_t(single); break;
        case Registers::Interpolated: *channels[c] = v <= 0.0f ? 0 : v > 255.0f ? 255 : uint8_t(v); break;
        }
    }
}

// ---- visibility ----

uint8_t Q2DAnmVisibilityFull::getVisibility(uint16_t index, uint8_t* out) const {
    const Q3DAnmChannel* t = index < mEntryCount ? entryOf(mTracks, index) : nullptr;
    // The output is also the fallback: without a usable track or value it keeps what the caller
    // stored, so it must be set before the call.
    if (t) *out = fullValue(mFrame, *t, mValues, *out);
    return *out;
}
