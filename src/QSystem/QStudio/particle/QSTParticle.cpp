// The particle adaptor: one emitter per begin, its fades counted in frames
// by the object's update, its placement and colour set each time the library
// updates it.
#include "QSystem/QStudio/QSTParticle.h"

#include <cmath>

#include "QSystem/QStudio/QSTMath.h"

namespace QStudio_QParticle {

using QStudio::binary::loadBE32;
using QStudio::binary::loadBEf32;

namespace {

// Neutral start: no offset or turn, scale 1, both colours at 255. Value 17, the relation switch,
// is not listed; the -1 row ends the table.
const QStudio::TIndexValue sParticleStart[] = {
    {0, 0.0f},    {1, 0.0f},    {2, 0.0f},    {3, 0.0f},    {4, 0.0f},    {5, 0.0f},
    {6, 1.0f},    {7, 1.0f},    {8, 1.0f},    {9, 255.0f},  {10, 255.0f}, {11, 255.0f},
    {12, 255.0f}, {13, 255.0f}, {14, 255.0f}, {15, 255.0f}, {16, 255.0f}, {-1, 0.0f},
};
// These groups mirror the value indices in the particle paragraph table; changing one side alone
// would send script values to the wrong property.
const std::uint32_t kTranslationIndices[3] = {0, 1, 2};
const std::uint32_t kRotationIndices[3] = {3, 4, 5};
const std::uint32_t kScalingIndices[3] = {6, 7, 8};
const std::uint32_t kColorIndices[4] = {9, 10, 11, 12};
const std::uint32_t kSecondColorIndices[4] = {13, 14, 15, 16};

// Cuts the float to whole frames. Short data, NaN, negative numbers and anything below 1 give 0,
// which callers take as no fade.
std::uint32_t fadeFrames(const void* data, std::uint32_t size) {
    if (size < 4) return 0;
    const float frames = loadBEf32(data);
    if (!(frames > 0.0f)) return 0;
    // 4294967040 is the largest float below 2^32; from there on the result is fixed, because
    // casting a larger number would be undefined.
    return frames >= 4294967040.0f ? 0xFFFFFF00u : std::uint32_t(frames);
}

// Degrees as a 16-bit angle (65536 per turn).
std::uint16_t angle16(float degrees) {
    // floor() brings negative angles into one turn: -90 gives -0.25, then 0.75, then 49152. The
    // mask turns a fraction that rounds up to a full turn into 0.
    const double turns = double(degrees) / 360.0;
    const double whole = turns - std::floor(turns);
    return std::uint16_t(std::uint32_t(whole * 65536.0) & 0xFFFF);
}

} // namespace

TAdaptor_particle::TAdaptor_particle(TEmitterManager* manager, QStage::TSystem* system)
    : QStudio::TAdaptor_particle(mValues, kValueCount), mManager(manager), mSystem(system), mCallback(this) {}

// The emitter was given a pointer to mCallback, a member of this object, so it must not outlive
// the adaptor.
TAdaptor_particle::~TAdaptor_particle() { deleteEmitter(); }

void TAdaptor_particle::attach(QStudio::TObject* object) {
    setVariableValue_immediate(sParticleStart);
    mCallback.mObject = object;
}

// Clears the fade along with the handle, so old counters cannot act on the next emitter. The
// resource ID stays, and a later begin can use it again.
void TAdaptor_particle::forgetEmitter() {
    mEmitter = nullptr;
    mCallback.mFadeState = TJPACallback_::kFadeNone;
    mCallback.mFadeLength = 0;
    mCallback.mFadePosition = 0;
}

void TAdaptor_particle::deleteEmitter() {
    if (QPABaseEmitter* emitter = mEmitter.get()) mManager->deleteEmitter(emitter);
    forgetEmitter();
}

// A begin while an emitter is running replaces it at once, without a fade.
void TAdaptor_particle::createEmitter(std::uint32_t fade) {
    deleteEmitter();
    const std::uint32_t id = mCallback.mResourceID;
    const pc_vec3 origin{0, 0, 0};
    // The ID word holds three fields: 0x01020034 passes 0x0034, then 0x01 from the top byte, then
    // 0x02 from the byte below it.
    mEmitter =
        mManager->createEmitter(origin, std::uint16_t(id), std::uint8_t(id >> 24), std::uint8_t(id >> 16), &mCallback);
    if (!mEmitter) return;
    mEmitter->mStatus |= kEmitterCutscene;
    // A fade of 0 frames goes straight to running, where execute() uses the full factor 1.
    mCallback.mFadeState = fade > 0 ? TJPACallback_::kFadeIn : TJPACallback_::kRunning;
    mCallback.mFadeLength = fade;
    mCallback.mFadePosition = 0;
}

// Takes effect at the next createEmitter(); an emitter already running keeps its resource.
void TAdaptor_particle::setResourceID(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation == QStudio::kOperationObjectIndex && size >= 4) mCallback.mResourceID = loadBE32(data);
}

void TAdaptor_particle::begin(std::uint32_t operation, const void*, std::uint32_t) {
    if (operation == QStudio::kOperationNone) createEmitter(0);
}

void TAdaptor_particle::beginFadeIn(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation == QStudio::kOperationImmediate) createEmitter(fadeFrames(data, size));
}

void TAdaptor_particle::end(std::uint32_t operation, const void*, std::uint32_t) {
    if (operation != QStudio::kOperationNone || !mEmitter) return;
    // Only emission is stopped here. Living particles play out, and execute() deletes the emitter
    // once it reports done and is empty.
    mEmitter->mStatus |= QPABaseEmitter::kStopEmission;
    mEmitter->mMaxFrame = 1;
}

void TAdaptor_particle::endFadeOut(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation != QStudio::kOperationImmediate || !mEmitter) return;
    const std::uint32_t n = fadeFrames(data, size);
    if (n == 0) {
        deleteEmitter();
        return;
    }
    TJPACallback_& fade = mCallback;
    // How far the running fade has come, in frames of its own length; a fade
    // that has not moved yet (0) counts as none, and a new one starts clean.
    std::uint32_t done = 0;
    if (fade.mFadeState == TJPACallback_::kFadeIn) done = fade.mFadePosition;
    if (fade.mFadeState == TJPACallback_::kFadeOut && fade.mFadePosition < fade.mFadeLength)
        done = fade.mFadeLength - fade.mFadePosition;
    // From full visibility the fade-out simply runs n frames from position 0.
    if (done == 0 || fade.mFadeLength == 0) {
        fade.mFadeLength = n;
        fade.mFadePosition = 0;
    } else {
        // The new fade-out takes up the visible part where the old fade left it.
        const std::uint64_t length = std::uint64_t(n) * fade.mFadeLength / done;
        // Fading in at frame 5 of 20 with n = 10 gives length 10 * 20 / 5 = 40 and position 30:
        // the factor starts at 10/40, equal to the old 5/20, and 10 frames remain. done never
        // exceeds the old length, so length is at least n and the subtraction below cannot wrap.
        fade.mFadeLength = length > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(length);
        fade.mFadePosition = fade.mFadeLength - n;
    }
    fade.mFadeState = TJPACallback_::kFadeOut;
}

void TAdaptor_particle::setParentObject(std::uint32_t operation, const void* data, std::uint32_t size) {
    mRelation.setObject(mSystem, operation, data, size);
}

void TAdaptor_particle::setParentNode(std::uint32_t operation, const void* data, std::uint32_t size) {
    mRelation.setNode(operation, data, size);
}

void TAdaptor_particle::setRelationOn(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation == QStudio::kOperationImmediate) mRelation.mOn = QStudio_QStage::isSwitchOn(data, size);
}

// Runs after the variable values in each wait. Length 0 means that no fade is in progress.
void TAdaptor_particle::onUpdate(QStudio::TObject*, std::uint32_t frames) {
    TJPACallback_& fade = mCallback;
    if (fade.mFadeLength == 0) return;
    if (fade.mFadePosition < fade.mFadeLength) {
        // Added in 64 bits so that a large frame count cannot wrap, then held at the fade's
        // length.
        const std::uint64_t position = std::uint64_t(fade.mFadePosition) + frames;
        fade.mFadePosition = position > fade.mFadeLength ? fade.mFadeLength : std::uint32_t(position);
    }
    if (fade.mFadePosition < fade.mFadeLength) return;
    if (fade.mFadeState == TJPACallback_::kFadeIn) fade.mFadeState = TJPACallback_::kRunning;
    // A finished fade-out removes the emitter at once, along with any particles still alive.
    if (fade.mFadeState == TJPACallback_::kFadeOut) deleteEmitter();
    fade.mFadeLength = 0;
    fade.mFadePosition = 0;
}

void TAdaptor_particle::place(QPABaseEmitter* emitter, float fadeFactor) {
    pc_vec3 t, r, s;
    getVariableValue_Vec(kTranslationIndices, &t);
    getVariableValue_Vec(kRotationIndices, &r);
    getVariableValue_Vec(kScalingIndices, &s);
    if (mRelation.mOn) {
        pc_mtx34 node, local, global;
        // Without a matrix to follow, the emitter is hidden and its placement and colours stay as
        // they were.
        if (!mRelation.getMatrix(node)) {
            emitter->mStatus |= QPABaseEmitter::kHidden;
            return;
        }
        QStudio::math::getTransformation_SRxyzT(local, s, r, t);
        // The script values are relative to the node, so they are combined with its matrix and
        // split again into the three parts the emitter stores.
        pc_mtx_concat(node, local, global);
        QPAGetScaleRotationTranslation(global, &emitter->mGlobalScale, emitter->mGlobalRotation,
                                       &emitter->mGlobalTranslation);
    } else {
        // Free placement follows the cutscene's output transform instead. It turns about Y only,
        // so the X and Z angles pass through unchanged.
        const QStudio::TControl* control = mCallback.mObject ? mCallback.mObject->getCutsceneControl() : nullptr;
        if (control) {
            t = control->transformOnSet_position(t);
            r.y = control->transformOnSet_rotationY(r.y);
        }
        emitter->mGlobalTranslation = t;
        qpaRotationMatrix(angle16(r.x), angle16(r.y), angle16(r.z), emitter->mGlobalRotation);
        emitter->mGlobalScale = s;
    }
    std::uint8_t rgba[4];
    getVariableValue_Color(kColorIndices, &rgba);
    // The fade acts on the first colour's alpha alone: alpha 200 at factor 0.25 gives 50.
    const float alpha = float(rgba[3]) * fadeFactor;
    emitter->mGlobalPrimary = {rgba[0], rgba[1], rgba[2], std::uint8_t(alpha >= 255.0f ? 255.0f : alpha)};
    getVariableValue_Color(kSecondColorIndices, &rgba);
    emitter->mGlobalEnv.r = rgba[0];
    emitter->mGlobalEnv.g = rgba[1];
    emitter->mGlobalEnv.b = rgba[2];
}

void TJPACallback_::execute(QPABaseEmitter* emitter) {
    // Finished emitters are cleaned up here. One that the adaptor still holds goes through
    // deleteEmitter(), which also clears the handle and fade; another one is only handed to the
    // manager.
    if ((emitter->mStatus & QPABaseEmitter::kEmissionDone) && emitter->isEmpty()) {
        if (emitter == mAdaptor->mEmitter) {
            mAdaptor->deleteEmitter();
        } else {
            mAdaptor->mManager->deleteEmitter(emitter);
        }
        // The emitter has been given up by now and must not be placed.
        return;
    }
    float factor = 1.0f;
    // Fading in, frame 5 of 20 gives 0.25; fading out, it gives 0.75.
    if (mFadeState == kFadeIn && mFadeLength > 0) factor = float(mFadePosition) / float(mFadeLength);
    if (mFadeState == kFadeOut && mFadeLength > 0) factor = float(mFadeLength - mFadePosition) / float(mFadeLength);
    mAdaptor->place(emitter, factor);
}

bool TCreateObject::create(QStudio::TObject** out, const QStudio::stb::TBlock& block) {
    // Refusing other kinds lets the factory go on to its next creator.
    if (block.getKind() != QStudio::kBlockParticle) return false;
    *out = QStudio::createObject(block, new TAdaptor_particle(mManager, mSystem));
    return true;
}

} // namespace QStudio_QParticle
