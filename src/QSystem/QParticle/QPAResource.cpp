// The resource manager, the archive's textures and the block wrappers'
// load-time work: colour tables, slopes and key curves.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QParticle/QPAField.h"

// Keeps the resources and textures of one archive and does the load-time arithmetic of the block
// wrappers, so that later reads find ready values. The constructor notes the heap and the source
// name and runs the loader, which sizes the two arrays and fills them through the register
// methods. Colour keys become a table with one entry per frame and time ranges become slopes,
// while key curves are evaluated from the raw keys on each call. The wrappers point into the
// archive's buffer, which must stay in place while they are in use.
QPAResourceManager::QPAResourceManager(void* archive, std::uint32_t size, QKRHeap* heap, const char* source)
    : mHeap(heap) {
    // Set before the load, whose log lines quote it; a longer name is cut to fit.
    if (source) std::snprintf(mSource, sizeof mSource, "%s", source);
    QPAResourceLoader::load(this, static_cast<std::uint8_t*>(archive), size);
}

// A linear search in registration order, so the first of two resources with one index is found.
QPAResource* QPAResourceManager::getResource(std::uint16_t userIndex) const {
    for (std::uint16_t i = 0; i < mResourceCount; ++i) {
        if (mResources[i]->mUserIndex == userIndex) return mResources[i];
    }
    return nullptr;
}

// An unknown index gives 0, which a caller can't tell from a stored value of 0.
std::uint32_t QPAResourceManager::getResourceUserValue(std::int16_t userIndex) const {
    const QPAResource* res = getResource(std::uint16_t(userIndex));
    return res ? res->mEmitter->userValue() : 0;
}

// Only the first texture of that name changes. The header it had is returned, so a caller can put
// it back with a second call; null means that no name matched.
const QUTImageHeader* QPAResourceManager::swapTexture(const QUTImageHeader* header, const char* name) {
    for (std::uint16_t i = 0; i < mTextureCount; ++i) {
        QPATexture* texture = mTextures[i];
        if (std::strcmp(texture->getName(), name) != 0) continue;
        const QUTImageHeader* before = texture->mTexture.getHeader();
        texture->mTexture.storeImage(header, std::uint8_t(0));
        return before;
    }
    return nullptr;
}

// The loader sets the capacity from the archive's count beforehand; anything past it is dropped
// without a message.
void QPAResourceManager::registerResource(QPAResource* resource) {
    if (mResourceCount < mResourceCapacity) mResources[mResourceCount++] = resource;
}

void QPAResourceManager::registerTexture(QPATexture* texture) {
    if (mTextureCount < mTextureCapacity) mTextures[mTextureCount++] = texture;
}

namespace {

// The image header (and the image and palette behind it, whose offsets
// count from it) where it can be read: in place when aligned, else a copy
// on the heap. A resource's texture table of an odd number of indices
// leaves every texture entry after it 2 bytes off.
const QUTImageHeader* alignedImage(const std::uint8_t* image, std::uint32_t size, QKRHeap* heap) {
    if (reinterpret_cast<std::uintptr_t>(image) % alignof(QUTImageHeader) == 0)
        return reinterpret_cast<const QUTImageHeader*>(image);
    auto* copy = new (heap, 32) std::uint8_t[size];
    std::memcpy(copy, image, size);
    return reinterpret_cast<const QUTImageHeader*>(copy);
}

} // namespace

QPATexture::QPATexture(std::uint8_t* entry, std::uint32_t entrySize, QKRHeap* heap) : mEntry(entry) {
    constexpr std::uint32_t kName = 0x0C;
    constexpr std::uint32_t kImage = 0x20;
    std::memcpy(mName, entry + kName, kImage - kName);
    // A name may fill its 20 bytes with no terminator.
    mName[sizeof mName - 1] = '\0';
    const QUTImageHeader* header = alignedImage(entry + kImage, entrySize - kImage, heap);
    if (!mTexture.storeImage(header, entrySize - kImage, std::uint8_t(0)))
        std::fprintf(stderr, "[QPA] texture \"%s\": image outside its entry; not used\n", mName);
}

QPATexture::~QPATexture() = default;

// A key is 6 bytes, a 16-bit frame and then four colour bytes, and the table covers frames 0 to
// lastFrame inclusive. Red 0 at frame 0 and 100 at frame 4 give 0, 25, 50, 75, and then 100 to the
// end. Frames before the first key take its colour.
QPAColor* QPABaseShapeBlock::makeColorTable(const std::uint8_t* keys, int keyCount, int lastFrame, QKRHeap* heap) {
    if (lastFrame < 0) return nullptr;
    auto* table = new (heap, 4) QPAColor[std::size_t(lastFrame) + 1];
    std::memset(table, 0, sizeof(QPAColor) * (std::size_t(lastFrame) + 1));
    if (keyCount <= 0) return table;
    auto frameOf = [&](int k) { return int(qpaRead<std::uint16_t>(keys, std::size_t(k) * 6)); };
    auto colorOf = [&](int k) { return qpaRead<QPAColor>(keys, std::size_t(k) * 6 + 2); };
    const QPAColor first = colorOf(0);
    int frame = 0;
    for (; frame <= lastFrame && frame < frameOf(0); ++frame) table[frame] = first;
    for (int k = 0; k + 1 < keyCount && frame <= lastFrame; ++k) {
        const int from = frameOf(k);
        const int to = frameOf(k + 1);
        // Keys that share a frame or go backwards are passed over, which also keeps the division
        // below from a zero span.
        if (to <= from) continue;
        const QPAColor a = colorOf(k);
        const QPAColor b = colorOf(k + 1);
        const float step = 1.0f / float(to - from);
        const float dr = float(b.r - a.r) * step, dg = float(b.g - a.g) * step;
        const float db = float(b.b - a.b) * step, da = float(b.a - a.a) * step;
        float r = a.r, g = a.g, bl = a.b, al = a.a;
        for (frame = from; frame < to && frame <= lastFrame; ++frame) {
            table[frame] = {std::uint8_t(r), std::uint8_t(g), std::uint8_t(bl), std::uint8_t(al)};
            r += dr;
            g += dg;
            bl += db;
            al += da;
        }
    }
    const QPAColor last = colorOf(keyCount - 1);
    for (frame = std::max(frame, frameOf(keyCount - 1)); frame <= lastFrame; ++frame) table[frame] = last;
    return table;
}

// Each slope is a change per unit of its time range: alpha rising from 0 to 1 by time 0.25 gets a
// slope of 4. A range of no length gets 1 in place of a division by zero.
void QPAExtraShapeBlock::computeSlopes() {
    const float inEnd = alphaInEnd();
    mAlphaInSlope = inEnd == 0.0f ? 1.0f : (alphaBase() - alphaInStart()) / inEnd;
    const float outStart = alphaOutStart();
    mAlphaOutSlope = outStart == 1.0f ? 1.0f : (f(0x3C) - alphaBase()) / (1.0f - outStart);
    const float scaleIn = scaleInEnd();
    mScaleInSlopeX = scaleIn == 0.0f ? 1.0f : (1.0f - scaleInStartX()) / scaleIn;
    mScaleInSlopeY = scaleIn == 0.0f ? 1.0f : (1.0f - scaleInStartY()) / scaleIn;
    const float scaleOut = scaleOutStart();
    mScaleOutSlopeX = scaleOut == 1.0f ? 1.0f : (f(0x18) - 1.0f) / (1.0f - scaleOut);
    mScaleOutSlopeY = scaleOut == 1.0f ? 1.0f : (f(0x20) - 1.0f) / (1.0f - scaleOut);
}

void QPAFieldBlock::init(QKRHeap* heap) {
    // A reciprocal of the fade's length: entering at 0.25 and fully in at 0.5 gives 4.
    mFadeInFactor = fadeInEnd() == enterTime() ? 1.0f : 1.0f / (fadeInEnd() - enterTime());
    mFadeOutFactor = disappearTime() == fadeOutStart() ? 1.0f : 1.0f / (disappearTime() - fadeOutStart());
    refresh();
    mField = QPAFieldBase::make(kind(), heap);
    mFieldKind = std::uint8_t(kind());
}

// Copies the archive's values over the members, so calling it again discards changes made to them.
void QPAFieldBlock::refresh() {
    mFlags = flags();
    std::memcpy(mPosition, mData + 0x0C, sizeof mPosition);
    std::memcpy(mDirection, mData + 0x18, sizeof mDirection);
    mMagnitude = f(0x24);
}

namespace {
struct CurveKey {
    float time, value, inSlope, outSlope;
};
// The struct mirrors the archive's 16-byte key, so its fields can't be reordered or widened.
CurveKey keyAt(const std::uint8_t* keys, int k) { return qpaRead<CurveKey>(keys, std::size_t(k) * sizeof(CurveKey)); }
} // namespace

float QPAKeyBlock::calc(float time) const {
    const int count = keyCount();
    if (count == 0) return 0.0f;
    if (loops()) {
        const long long whole = qpaTrunc(time);
        // The period is the last key's whole time plus 1. With a last key at 9, time 23.5 loses 20
        // and becomes 3.5, keeping its fraction.
        const long long period = (long long)qpaTrunc(keyAt(mKeys, count - 1).time) + 1;
        if (period > 0) time -= float(whole - whole % period);
    }
    return evalCurve(time, count, mKeys);
}

// Needs at least one key, which calc checks. Times outside the keys hold the end values; a single
// key is settled by those two tests, so the search has two or more.
float QPAKeyBlock::evalCurve(float time, int keyCount, const std::uint8_t* keys) {
    const CurveKey first = keyAt(keys, 0);
    if (time < first.time) return first.value;
    const CurveKey last = keyAt(keys, keyCount - 1);
    if (time >= last.time) return last.value;
    int lo = 0, hi = keyCount - 1; // keys[lo].time <= time < keys[hi].time
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (keyAt(keys, mid).time <= time)
            lo = mid;
        else
            hi = mid;
    }
    const CurveKey k0 = keyAt(keys, lo);
    const CurveKey k1 = keyAt(keys, hi);
    const float d = time - k0.time;
    const float s = d / (k1.time - k0.time);
    // A cubic Hermite curve: s = 0 gives k0's value, s near 1 approaches k1's, and with both
    // slopes 0 the midpoint is their average. Slopes are per unit of time, hence the factor d.
    return k0.value + (2.0f * s * s * s - 3.0f * s * s) * (k0.value - k1.value) +
           d * ((s - 1.0f) * (s - 1.0f) * k0.outSlope + (s * s - s) * k1.inSlope);
}
