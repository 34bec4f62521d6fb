// The sound adaptor's states: music prepared when its id arrives and started
// by begin; effects started once by begin, or from begin on every frame.
#include "QSystem/QStudio/QSTAudio.h"

#include <cmath>

namespace QStudio_QAudio {

using QStudio::binary::loadBE32;
using QStudio::binary::loadBEf32;

namespace {

// A fade datum in frames (f32); what is no count of frames is none.
std::uint32_t fadeFrames(const void* data, std::uint32_t size) {
    if (size < 4) return 0;
    const float frames = loadBEf32(data);
    // Written as a negated test so that NaN gives 0 as well as negative values.
    if (!(frames > 0.0f)) return 0;
    // The limit is the largest float below 2^32; anything above it would not fit the cast. A value
    // of 30.7 becomes 30.
    return frames >= 4294967040.0f ? 0xFFFFFF00u : std::uint32_t(frames);
}

// Values 5 to 9 move one parameter of the playing sound at once.
class TVVOSetValue_ : public QStudio::TVariableValue::TOutput {
public:
    using TSetter = void (TSound::*)(float, std::uint32_t);
    explicit constexpr TVVOSetValue_(TSetter setter) : mSetter(setter) {}
    // The cast relies on these outputs being installed only by attach on a TAdaptor_sound. With no
    // sound playing the value is dropped.
    void put(float value, QStudio::TAdaptor* adaptor) const override {
        if (TSound* sound = static_cast<TAdaptor_sound*>(adaptor)->getHandle()) (sound->*mSetter)(value, 0);
    }

private:
    TSetter mSetter;
};

const TVVOSetValue_ sVolume(&TSound::setVolumeSlot2);
const TVVOSetValue_ sPan(&TSound::setPanSlot2);
const TVVOSetValue_ sPitch(&TSound::setPitchSlot2);
const TVVOSetValue_ sSequenceParam(&TSound::setSequenceParam);
const TVVOSetValue_ sFxmix(&TSound::setFxmixSlot2);
const QStudio::TOutputEntry sSoundOutputs[] = {
    {TAdaptor_sound::kVolume, &sVolume}, {TAdaptor_sound::kPan, &sPan},
    {TAdaptor_sound::kPitch, &sPitch},   {TAdaptor_sound::kSequenceParam, &sSequenceParam},
    {TAdaptor_sound::kFxmix, &sFxmix},   {-1, nullptr},
};
// Indices 0 to 2 are the position that onUpdate reads through kPositionIndices, so it starts at
// the origin.
const QStudio::TIndexValue sSoundStart[] = {{0, 0.0f}, {1, 0.0f}, {2, 0.0f}, {-1, 0.0f}};
const std::uint32_t kPositionIndices[3] = {0, 1, 2};

} // namespace

TAdaptor_sound::TAdaptor_sound(TAudio* audio, QStage::TSystem* system)
    : QStudio::TAdaptor_sound(mValues, kValueCount), mAudio(audio), mSystem(system) {}

TAdaptor_sound::~TAdaptor_sound() {
    // The sound is stopped while the handle can still reach it; then mAudio gives up mHandle,
    // whose storage ends with this object.
    if (TSound* sound = currentHandle()) sound->stop(0);
    if (mAudio) mAudio->releaseHandle(&mHandle);
}

TSound* TAdaptor_sound::currentHandle() {
    // Refreshed before each read, so a sound that has ended can show up as null. onUpdate relies
    // on this to leave kStopping.
    if (mAudio) mAudio->updateHandle(&mHandle);
    return mHandle;
}

void TAdaptor_sound::attach(QStudio::TObject*) {
    setVariableValue_immediate(sSoundStart);
    installOutputs(sSoundOutputs);
}

void TAdaptor_sound::stopAtOnce() {
    if (TSound* sound = currentHandle()) sound->stop(0);
    mState = kIdle;
}

void TAdaptor_sound::startInto(std::uint32_t fade) {
    const void* info = mAudio->getInfoPointer(mID);
    // Without info nothing starts and there is no error, so callers look at mHandle afterwards. A
    // null mPositionPointer starts the sound without a position.
    if (info) mAudio->startSound(mID, &mHandle, mPositionPointer, fade, kListenerNone, info);
}

void TAdaptor_sound::setSoundID(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation != QStudio::kOperationObjectIndex || size < 4) return;
    mID = loadBE32(data);
    // An effect only has its id stored here. Music is started at once but held, so that beginWith
    // merely has to release it; if the start fails the state stays kIdle.
    if (!isMusic()) return;
    stopAtOnce();
    startInto(0);
    if (mHandle) {
        mHandle->setPrepareHold(true);
        mState = kPrepared;
    }
}

void TAdaptor_sound::beginWith(std::uint32_t fade) {
    if (isMusic()) {
        TSound* sound = currentHandle();
        // Music that setSoundID could not prepare has no handle, and begin then does nothing.
        if (!sound) return;
        sound->start(fade);
        mState = kPlaying;
        return;
    }
    stopAtOnce();
    if (!startsOnce()) {
        // Started by the update on every frame from here on.
        mState = kPlaying;
        return;
    }
    startInto(fade);
    // stopAtOnce left the state at kIdle, and it stays there if the start failed.
    if (mHandle) mState = kPlaying;
}

void TAdaptor_sound::begin(std::uint32_t operation, const void*, std::uint32_t) {
    if (operation == QStudio::kOperationNone) beginWith(0);
}

void TAdaptor_sound::beginFadeIn(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation == QStudio::kOperationImmediate) beginWith(fadeFrames(data, size));
}

void TAdaptor_sound::endWith(std::uint32_t fade) {
    // Stored before the handle is checked, because onUpdate hands it to the next startInto even
    // when no sound was playing here.
    mFade = fade;
    TSound* sound = currentHandle();
    if (!sound) return;
    sound->stop(fade);
    mState = kStopping;
}

void TAdaptor_sound::end(std::uint32_t operation, const void*, std::uint32_t) {
    if (operation == QStudio::kOperationNone) endWith(0);
}

void TAdaptor_sound::endFadeOut(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation == QStudio::kOperationImmediate) endWith(fadeFrames(data, size));
}

void TAdaptor_sound::setParentObject(std::uint32_t operation, const void* data, std::uint32_t size) {
    mRelation.setObject(mSystem, operation, data, size);
}

void TAdaptor_sound::setParentNode(std::uint32_t operation, const void* data, std::uint32_t size) {
    mRelation.setNode(operation, data, size);
}

void TAdaptor_sound::setRelationOn(std::uint32_t operation, const void* data, std::uint32_t size) {
    // Any other operation leaves the switch as it was.
    if (operation == QStudio::kOperationImmediate) mRelation.mOn = QStudio_QStage::isSwitchOn(data, size);
}

void TAdaptor_sound::setPositioned(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation == QStudio::kOperationImmediate)
        mPositionPointer = QStudio_QStage::isSwitchOn(data, size) ? &mPosition : nullptr;
}

void TAdaptor_sound::onUpdate(QStudio::TObject* object, std::uint32_t) {
    if (!mControl) mControl = object->getCutsceneControl();
    pc_vec3 position;
    getVariableValue_Vec(kPositionIndices, &position);
    if (mRelation.mOn) {
        pc_mtx34 node;
        // With no node matrix the whole update ends here: mPosition keeps its last value and no
        // sound is started this frame.
        if (!mRelation.getMatrix(node)) return;
        pc_mtx_mult_vec(node, &position, &mPosition);
    } else {
        mPosition = mControl ? mControl->transformOnSet_position(position) : position;
    }
    // Sounds started once need only the new mPosition, which mPositionPointer may point at.
    if (startsOnce()) return;
    // Must come before the start below, which would otherwise start the faded-out sound again.
    if (mState == kStopping && !currentHandle()) {
        mState = kIdle;
        return;
    }
    if (mState == kIdle) return;
    // The library keeps a running handle when asked to start into it again.
    startInto(mFade);
    // The fade serves a single start; later frames pass 0.
    mFade = 0;
}

bool TCreateObject::create(QStudio::TObject** out, const QStudio::stb::TBlock& block) {
    // Blocks of another kind are refused with out left untouched.
    if (block.getKind() != QStudio::kBlockSound) return false;
    *out = QStudio::createObject(block, new TAdaptor_sound(mAudio, mSystem));
    return true;
}

} // namespace QStudio_QAudio
