// The stage adaptors: what each kind reads from its scene object when it
// begins, and what it sends every frame, relative to a node or through the
// cutscene's origin.
#include "QSystem/QStudio/QSTStage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QSystem/QStudio/QSTMath.h"

namespace QStudio_QStage {

using QStudio::binary::loadBE32;
using QStudio::math::kDegreePerRadian;
using QStudio::math::kRadianPerDegree;

// ---- shared helpers ----

TName::TName(const void* bytes, std::uint32_t size) {
    // Longer names are cut to fit the buffer and the text is terminated in each case. The test of
    // n keeps an empty name from reaching memcpy with a null pointer.
    const std::uint32_t n = size < sizeof mText - 1 ? size : std::uint32_t(sizeof mText - 1);
    if (n) std::memcpy(mText, bytes, n);
    mText[n] = '\0';
}

// Data shorter than four bytes counts as off.
bool isSwitchOn(const void* data, std::uint32_t size) { return size >= 4 && loadBE32(data) != 0; }

// Looks the object up by name. A name that isn't found clears the parent, while another operation
// leaves the former one; mNode is not touched in either case.
void TRelation::setObject(QStage::TSystem* system, std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation != QStudio::kOperationObjectName || !system) return;
    QStage::TObject* found = nullptr;
    if (system->findObject(&found, TName(data, size).mText, QStage::kKindAny) != QStage::kFound) found = nullptr;
    mParent = found;
}

void TRelation::setNode(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation == QStudio::kOperationObjectName) {
        // A node name is looked up in the present parent, so the object has to be set before the
        // node. An index is stored as it comes, without a look at the parent.
        mNode = mParent ? mParent->findNode(TName(data, size).mText) : QStage::kNoNode;
    } else if (operation == QStudio::kOperationObjectIndex && size >= 4) {
        mNode = loadBE32(data);
    }
}

// False without a parent as well, so callers need no test of their own.
bool TRelation::getMatrix(pc_mtx34 out) const { return mParent && mParent->getNodeMatrix(mNode, out); }

bool isRelationLogOn() {
    // The environment is read once, at the first call; a later change has no effect on the running
    // program.
    static const bool sOn = std::getenv("ZIBBET_MOVIE_DEBUG") != nullptr;
    return sOn;
}

namespace {

constexpr std::uint32_t kRelationLogLimit = 20000;

// The id's first four bytes, big-endian (shorter ids padded with zero
// bytes); -1 without an id.
std::uint32_t dataID(const void* id, std::uint32_t idSize) {
    if (!id || idSize == 0) return QStage::kNoDataID;
    std::uint8_t bytes[4] = {0, 0, 0, 0};
    // Ids longer than four bytes are told apart by their first four alone; the two bytes 41 42
    // give 0x41420000.
    std::memcpy(bytes, id, idSize < 4 ? idSize : 4);
    return loadBE32(bytes);
}

// Changes one flag bit and keeps the rest. The adaptors set it in onBegin and clear it in onEnd.
void markDriven(QStage::TObject* object, bool on) {
    const std::uint32_t flags = object->getFlags();
    object->setFlags(on ? flags | QStage::kFlagDrivenByCutscene
                        : flags & ~std::uint32_t(QStage::kFlagDrivenByCutscene));
}

// The point in the node's space: the inverse of its matrix applied; false
// when the node has no matrix (or one without an inverse).
bool toNodeSpace(const TRelation& relation, const pc_vec3& v, pc_vec3* out) {
    pc_mtx34 node, inverse;
    if (!relation.getMatrix(node) || !pc_mtx_inverse(node, inverse)) return false;
    // The camera passes the same vector as source and result, so the multiplication has to cope
    // with that. On failure the result is left unwritten.
    pc_mtx_mult_vec(inverse, &v, out);
    return true;
}

bool fromNodeSpace(const TRelation& relation, const pc_vec3& v, pc_vec3* out) {
    pc_mtx34 node;
    if (!relation.getMatrix(node)) return false;
    pc_mtx_mult_vec(node, &v, out);
    return true;
}

// Slots of the actor's variable values. onBegin and onUpdate share these tables, so what is read
// at the start lands where the update looks for it.
const std::uint32_t kTranslationIndices[3] = {3, 4, 5};
const std::uint32_t kRotationIndices[3] = {6, 7, 8};
const std::uint32_t kScalingIndices[3] = {9, 10, 11};

// A stage object's setter of one float, as the output of a variable value.
template <class Adaptor, class Stage>
class TVariableValueOutput_object_ : public QStudio::TVariableValue::TOutput {
public:
    using TSetter = void (Stage::*)(float);
    // The setter is a member pointer, so one template serves the actor, camera and fog. The cast
    // in put is unchecked: an output may be installed only on the adaptor type it was made for.
    explicit constexpr TVariableValueOutput_object_(TSetter setter) : mSetter(setter) {}
    void put(float value, QStudio::TAdaptor* adaptor) const override {
        (static_cast<Adaptor*>(adaptor)->getObject()->*mSetter)(value);
    }

private:
    TSetter mSetter;
};

} // namespace

// ---- actor ----

namespace {

// The frame of an animation, passed through its outside type over the end
// frame when the animation has one.
class TVVOutput_ANIMATION_FRAME_ : public QStudio::TVariableValue::TOutput {
public:
    enum class TWhich : std::uint8_t { Animation, TextureAnimation };
    explicit constexpr TVVOutput_ANIMATION_FRAME_(TWhich which) : mWhich(which) {}
    // Reads the end frame and the outside type at the time of the call, so a change of animation
    // or type counts from the next value on.
    void put(float value, QStudio::TAdaptor* base) const override {
        auto* adaptor = static_cast<TAdaptor_actor*>(base);
        QStage::TActor* actor = adaptor->getObject();
        const bool texture = mWhich == TWhich::TextureAnimation;
        const float end = texture ? actor->getTextureAnimationFrameEnd() : actor->getAnimationFrameEnd();
        const std::uint32_t outside = texture ? adaptor->getTextureAnimationOutside() : adaptor->getAnimationOutside();
        // Without a positive end frame there is no range to extend over, and the value goes
        // through unchanged.
        if (end > 0.0f) value = float(QStudio::functionvalue::extrapolate(std::int32_t(outside), value, end));
        if (texture)
            actor->setTextureAnimationFrame(value);
        else
            actor->setAnimationFrame(value);
    }

private:
    TWhich mWhich;
};

// Shared by all actor adaptors. An output keeps nothing about an actor; put gets the adaptor with
// each call.
const TVVOutput_ANIMATION_FRAME_ sAnimationFrame(TVVOutput_ANIMATION_FRAME_::TWhich::Animation);
const TVVOutput_ANIMATION_FRAME_ sTextureAnimationFrame(TVVOutput_ANIMATION_FRAME_::TWhich::TextureAnimation);
const TVariableValueOutput_object_<TAdaptor_actor, QStage::TActor> sAnimationTransition(
    &QStage::TActor::setAnimationTransition);
// The entry with -1 and null closes the table; the other tables below end the same way.
const QStudio::TOutputEntry sActorOutputs[] = {
    {TAdaptor_actor::kAnimationFrame, &sAnimationFrame},
    {TAdaptor_actor::kAnimationTransition, &sAnimationTransition},
    {TAdaptor_actor::kTextureAnimationFrame, &sTextureAnimationFrame},
    {-1, nullptr},
};

} // namespace

TAdaptor_actor::TAdaptor_actor(QStage::TSystem* system, QStage::TActor* object)
    : QStudio::TAdaptor_actor(mValues, kValueCount), mSystem(system), mObject(object) {}

// Installs the outputs for the values that go straight to a setter. Translation, rotation and
// scaling have none here, because onUpdate must first convert them together.
void TAdaptor_actor::attach(QStudio::TObject* object) {
    mControl = object->getCutsceneControl();
    installOutputs(sActorOutputs);
}

// Fills the variable values from the actor's present state. onUpdate sends the full pose, so
// values the script never sets must already hold what the actor has, or it would jump.
void TAdaptor_actor::onBegin(QStudio::TObject* object) {
    mControl = object->getCutsceneControl();
    markDriven(mObject, true);
    // The starting values stand in if a getter leaves its argument unwritten.
    pc_vec3 t{0, 0, 0}, r{0, 0, 0}, s{1, 1, 1};
    mObject->getTranslation(&t);
    mObject->getRotation(&r);
    mObject->getScaling(&s);
    bool known = true;
    if (mRelation.mOn && mRelationType == kRelationNode) {
        pc_mtx34 node, inverse, local, relative;
        // Without a usable node matrix the pose can't be expressed relative to the node, and the
        // nine pose values keep what they held.
        known = mRelation.getMatrix(node) && pc_mtx_inverse(node, inverse);
        if (known) {
            QStudio::math::getTransformation_SRxyzT(local, s, r, t);
            // The inverse of what onUpdate does: with an unrotated, unscaled node at x = 10 and
            // the actor at x = 15, the value becomes 5, and the update adds the 10 again.
            pc_mtx_concat(inverse, local, relative);
            QStudio::math::getFromTransformation_SRxyzT(relative, &s, &r, &t);
        }
    } else if (!mRelation.mOn && mControl) {
        // Taken out of the cutscene's origin, only with the relation off. With a relation of the
        // parent kind neither branch applies and the values are used as they are. Of the rotation
        // only the turn about y is converted.
        t = mControl->transformOnGet_position(t);
        r.y = mControl->transformOnGet_rotationY(r.y);
    }
    if (known) {
        setVariableValue_Vec(kTranslationIndices, t);
        setVariableValue_Vec(kRotationIndices, r);
        setVariableValue_Vec(kScalingIndices, s);
    }
    // The animation values don't depend on the relation, so they are read even when the pose could
    // not be converted.
    referVariableValue(kAnimationFrame)->setValue_immediate(mObject->getAnimationFrame());
    referVariableValue(kAnimationTransition)->setValue_immediate(mObject->getAnimationTransition());
    referVariableValue(kTextureAnimationFrame)->setValue_immediate(mObject->getTextureAnimationFrame());
}

void TAdaptor_actor::onEnd(QStudio::TObject*) { markDriven(mObject, false); }

void TAdaptor_actor::logRelation(std::uint32_t node, const pc_vec3& localT, const pc_vec3& localS,
                                 const pc_vec3& globalS, const pc_vec3& globalT) const {
    // One count for all actors, so the limit holds for the whole run and not for each actor.
    static std::uint32_t sLines = 0;
    if (!isRelationLogOn() || sLines >= kRelationLogLimit) return;
    ++sLines;
    const char* name = mObject->getName();
    std::fprintf(stderr,
                 "[MOVIEREL] %s node=%u localT=(%.1f %.1f %.1f) localS=(%.2f %.2f %.2f) globalS=(%.2f %.2f %.2f) "
                 "globalT=(%.1f %.1f %.1f)\n",
                 name ? name : "", node, localT.x, localT.y, localT.z, localS.x, localS.y, localS.z, globalS.x,
                 globalS.y, globalS.z, globalT.x, globalT.y, globalT.z);
}

// Turns the values back into the actor's pose, by the same choice of node, cutscene origin or
// neither as onBegin; the two must be changed together.
void TAdaptor_actor::onUpdate(QStudio::TObject*, std::uint32_t) {
    pc_vec3 t, r, s;
    getVariableValue_Vec(kTranslationIndices, &t);
    getVariableValue_Vec(kRotationIndices, &r);
    getVariableValue_Vec(kScalingIndices, &s);
    bool send = true;
    if (mRelation.mOn && mRelationType == kRelationNode) {
        pc_mtx34 node, local, global;
        // With the node's matrix missing the pose isn't sent and the actor keeps its last one, but
        // its update below still runs.
        send = mRelation.getMatrix(node);
        if (send) {
            // Copies for the log, since s and t are overwritten with the global values.
            const pc_vec3 localT = t, localS = s;
            QStudio::math::getTransformation_SRxyzT(local, s, r, t);
            // The node stands on the left, so the local pose is applied first and then carried by
            // the node.
            pc_mtx_concat(node, local, global);
            QStudio::math::getFromTransformation_SRxyzT(global, &s, &r, &t);
            logRelation(mRelation.mNode, localT, localS, s, t);
        }
    } else if (!mRelation.mOn && mControl) {
        t = mControl->transformOnSet_position(t);
        r.y = mControl->transformOnSet_rotationY(r.y);
    }
    if (send) {
        mObject->setTranslation(t);
        mObject->setRotation(r);
        mObject->setScaling(s);
    }
    // Comes after the setters, so that the actor's update works with this frame's pose.
    mObject->update();
}

void TAdaptor_actor::onData(QStudio::TObject*, const void* id, std::uint32_t idSize, const void* data,
                            std::uint32_t size) {
    // The id is passed on as one number; what the data means is left to the stage object.
    mObject->receiveData(dataID(id, idSize), data, size);
}

void TAdaptor_actor::setParentObject(std::uint32_t operation, const void* data, std::uint32_t size) {
    mRelation.setObject(mSystem, operation, data, size);
}

void TAdaptor_actor::setParentNode(std::uint32_t operation, const void* data, std::uint32_t size) {
    mRelation.setNode(operation, data, size);
}

void TAdaptor_actor::setRelationOn(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation != QStudio::kOperationImmediate) return;
    const bool on = isSwitchOn(data, size);
    // Only a change acts. With the parent kind, a new object or node sent while the relation is on
    // reaches the actor after switching off and on again, so object, node and type should come
    // before the switch.
    if (on == mRelation.mOn) return;
    mRelation.mOn = on;
    if (mRelationType == kRelationParent) {
        if (on)
            mObject->setParent(mRelation.mParent, mRelation.mNode);
        else
            mObject->setParent(nullptr, QStage::kNoNode);
    }
}

// Just stores the type. It is read at the next switch of the relation and at the next onBegin or
// onUpdate.
void TAdaptor_actor::setRelationType(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation == QStudio::kOperationImmediate && size >= 4) mRelationType = loadBE32(data);
}

void TAdaptor_actor::setLinkObject(std::uint32_t operation, const void* data, std::uint32_t size) {
    mLink.setObject(mSystem, operation, data, size);
}

void TAdaptor_actor::setLinkNode(std::uint32_t operation, const void* data, std::uint32_t size) {
    mLink.setNode(operation, data, size);
}

void TAdaptor_actor::setLinkOn(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation != QStudio::kOperationImmediate) return;
    mLink.mOn = isSwitchOn(data, size);
    // Passed on each time, even without a change, so sending the switch again hands over a link
    // object or node set since. The switch goes last, after both.
    mObject->setLink(mLink.mOn, mLink.mParent, mLink.mNode);
}

// The id is taken only as an object index; other operations and short data leave the actor as it
// is.
void TAdaptor_actor::setFirstID(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation == QStudio::kOperationObjectIndex && size >= 4) mObject->setFirstID(loadBE32(data));
}

void TAdaptor_actor::setSecondID(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation == QStudio::kOperationObjectIndex && size >= 4) mObject->setSecondID(loadBE32(data));
}

// Kept in the adaptor and not sent to the actor; the animation frame's output reads it when it
// puts its next value.
void TAdaptor_actor::setAnimationOutside(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation == QStudio::kOperationImmediate && size >= 4) mAnimationOutside = loadBE32(data);
}

void TAdaptor_actor::setThirdID(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation == QStudio::kOperationObjectIndex && size >= 4) mObject->setThirdID(loadBE32(data));
}

// Separate from the animation's type, so the two may behave differently past their ends.
void TAdaptor_actor::setTextureAnimationOutside(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation == QStudio::kOperationImmediate && size >= 4) mTextureAnimationOutside = loadBE32(data);
}

// ---- camera ----

namespace {

using CameraOutput = TVariableValueOutput_object_<TAdaptor_camera, QStage::TCamera>;
const CameraOutput sRoll(&QStage::TCamera::setRoll);
const CameraOutput sViewAngle(&QStage::TCamera::setViewAngle);
const CameraOutput sNearPlane(&QStage::TCamera::setNearPlane);
const CameraOutput sFarPlane(&QStage::TCamera::setFarPlane);
// These four values go straight to the camera's setters; position and target are sent by onUpdate,
// since they may need converting.
const QStudio::TOutputEntry sCameraOutputs[] = {
    {TAdaptor_camera::kRoll, &sRoll},
    {TAdaptor_camera::kViewAngle, &sViewAngle},
    {TAdaptor_camera::kNearPlane, &sNearPlane},
    {TAdaptor_camera::kFarPlane, &sFarPlane},
    {-1, nullptr},
};
const std::uint32_t kCameraPosition[3] = {0, 1, 2};
const std::uint32_t kCameraTarget[3] = {3, 4, 5};

} // namespace

TAdaptor_camera::TAdaptor_camera(QStage::TSystem* system, QStage::TCamera* object)
    : QStudio::TAdaptor_camera(mValues, kValueCount), mSystem(system), mObject(object) {}

void TAdaptor_camera::attach(QStudio::TObject* object) {
    mControl = object->getCutsceneControl();
    installOutputs(sCameraOutputs);
}

// Takes the camera's present state as the starting values. Position and target each have a
// relation of their own, so one may follow a node while the other goes through the cutscene's
// origin.
void TAdaptor_camera::onBegin(QStudio::TObject* object) {
    mControl = object->getCutsceneControl();
    markDriven(mObject, true);
    pc_vec3 position{0, 0, 0}, target{0, 0, 0};
    mObject->getPosition(&position);
    mObject->getTarget(&target);
    if (mRelation.mOn) {
        // For a type other than the node kind the first test already holds, and the position is
        // stored unconverted. For the node kind a missing matrix leaves the old values in place.
        if (mRelationType != TAdaptor_actor::kRelationNode || toNodeSpace(mRelation, position, &position))
            setVariableValue_Vec(kCameraPosition, position);
    } else {
        // Without a control there is no origin to take out, and the position is used as it is.
        setVariableValue_Vec(kCameraPosition, mControl ? mControl->transformOnGet_position(position) : position);
    }
    if (mTargetRelation.mOn) {
        // The target's relation has no type: when it is on, the target is relative to the node.
        if (toNodeSpace(mTargetRelation, target, &target)) setVariableValue_Vec(kCameraTarget, target);
    } else {
        setVariableValue_Vec(kCameraTarget, mControl ? mControl->transformOnGet_position(target) : target);
    }
    referVariableValue(kViewAngle)->setValue_immediate(mObject->getViewAngle());
    referVariableValue(kRoll)->setValue_immediate(mObject->getRoll());
    referVariableValue(kNearPlane)->setValue_immediate(mObject->getNearPlane());
    referVariableValue(kFarPlane)->setValue_immediate(mObject->getFarPlane());
}

void TAdaptor_camera::onEnd(QStudio::TObject*) { markDriven(mObject, false); }

// The way back from onBegin. A missing node matrix holds back just the point that depends on it;
// the other is still sent.
void TAdaptor_camera::onUpdate(QStudio::TObject*, std::uint32_t) {
    pc_vec3 position, target;
    getVariableValue_Vec(kCameraPosition, &position);
    getVariableValue_Vec(kCameraTarget, &target);
    bool sendPosition = true;
    if (mRelation.mOn) {
        // For another type the position is sent as it stands in the values, in line with onBegin.
        if (mRelationType == TAdaptor_actor::kRelationNode)
            sendPosition = fromNodeSpace(mRelation, position, &position);
    } else if (mControl) {
        position = mControl->transformOnSet_position(position);
    }
    if (sendPosition) mObject->setPosition(position);
    bool sendTarget = true;
    if (mTargetRelation.mOn) {
        sendTarget = fromNodeSpace(mTargetRelation, target, &target);
    } else if (mControl) {
        target = mControl->transformOnSet_position(target);
    }
    if (sendTarget) mObject->setTarget(target);
    // Runs even when a point was held back, after all that could be sent.
    mObject->update();
}

void TAdaptor_camera::onData(QStudio::TObject*, const void* id, std::uint32_t idSize, const void* data,
                             std::uint32_t size) {
    mObject->receiveData(dataID(id, idSize), data, size);
}

void TAdaptor_camera::setParentObject(std::uint32_t operation, const void* data, std::uint32_t size) {
    mRelation.setObject(mSystem, operation, data, size);
}

void TAdaptor_camera::setParentNode(std::uint32_t operation, const void* data, std::uint32_t size) {
    mRelation.setNode(operation, data, size);
}

void TAdaptor_camera::setRelationOn(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation != QStudio::kOperationImmediate) return;
    const bool on = isSwitchOn(data, size);
    // As with the actor, only a change reaches the camera, so the parent object, node and type
    // have to be set before the relation is switched on.
    if (on == mRelation.mOn) return;
    mRelation.mOn = on;
    if (mRelationType == TAdaptor_actor::kRelationParent) {
        if (on)
            mObject->setParent(mRelation.mParent, mRelation.mNode);
        else
            mObject->setParent(nullptr, QStage::kNoNode);
    }
}

void TAdaptor_camera::setRelationType(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation == QStudio::kOperationImmediate && size >= 4) mRelationType = loadBE32(data);
}

void TAdaptor_camera::setTargetObject(std::uint32_t operation, const void* data, std::uint32_t size) {
    mTargetRelation.setObject(mSystem, operation, data, size);
}

void TAdaptor_camera::setTargetNode(std::uint32_t operation, const void* data, std::uint32_t size) {
    mTargetRelation.setNode(operation, data, size);
}

void TAdaptor_camera::setTargetRelationOn(std::uint32_t operation, const void* data, std::uint32_t size) {
    // Nothing is sent to the camera here; onBegin and onUpdate look at the switch when they
    // convert the target.
    if (operation == QStudio::kOperationImmediate) mTargetRelation.mOn = isSwitchOn(data, size);
}

// ---- light ----

namespace {

// Values 10 and 11 turn the light by angles, values 7 to 9 towards a target.
class TVVOutput_direction_ : public QStudio::TVariableValue::TOutput {
public:
    explicit constexpr TVVOutput_direction_(TAdaptor_light::TDirection mode) : mMode(mode) {}
    // The number itself is ignored: an output here just records which group of values was put
    // last, and onUpdate then reads that group.
    void put(float, QStudio::TAdaptor* adaptor) const override {
        static_cast<TAdaptor_light*>(adaptor)->setDirectionMode(mMode);
    }

private:
    TAdaptor_light::TDirection mMode;
};

const TVVOutput_direction_ sByAngle(TAdaptor_light::kDirectionAngle);
const TVVOutput_direction_ sByTarget(TAdaptor_light::kDirectionTarget);
const QStudio::TOutputEntry sLightOutputs[] = {
    {7, &sByTarget}, {8, &sByTarget}, {9, &sByTarget}, {10, &sByAngle}, {11, &sByAngle}, {-1, nullptr},
};
const std::uint32_t kColorIndices[4] = {0, 1, 2, 3};
const std::uint32_t kLightPosition[3] = {4, 5, 6};
const std::uint32_t kLightTarget[3] = {7, 8, 9};

// Light kinds of the script's kind datum.
constexpr std::uint32_t kLightKindCodeFirst = 769;
// The first and last code are both accepted, which makes three kinds.
constexpr std::uint32_t kLightKindCodeLast = 771;

// Reading and writing use the same slots in the order red, green, blue, alpha; colorOfValues has
// to match. The ambient light and the fog use both helpers too.
void setColorValues(QStudio::TAdaptor* adaptor, const QStage::TColor& color) {
    const std::uint8_t rgba[4] = {color.r, color.g, color.b, color.a};
    adaptor->setVariableValue_Color(kColorIndices, rgba);
}

QStage::TColor colorOfValues(const QStudio::TAdaptor* adaptor) {
    std::uint8_t rgba[4];
    adaptor->getVariableValue_Color(kColorIndices, &rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

} // namespace

TAdaptor_light::TAdaptor_light(QStage::TSystem* system, QStage::TLight* object)
    : QStudio::TAdaptor_light(mValues, kValueCount), mSystem(system), mObject(object) {}

void TAdaptor_light::attach(QStudio::TObject* object) {
    mControl = object->getCutsceneControl();
    installOutputs(sLightOutputs);
}

// Fills the colour and the position, and the direction in both of its forms, so that the script
// can go on from the light's present state by target or by angles.
void TAdaptor_light::onBegin(QStudio::TObject* object) {
    mControl = object->getCutsceneControl();
    markDriven(mObject, true);
    setColorValues(this, mObject->getLightColor());
    pc_vec3 position{0, 0, 0}, direction{0, 0, 1};
    mObject->getLightPosition(&position);
    mObject->getLightDirection(&direction);
    if (mControl) {
        position = mControl->transformOnGet_position(position);
        // Converted before the target and the angles are worked out, so that both are in the space
        // of the script's values.
        direction = mControl->transformOnGet_direction(direction);
    }
    setVariableValue_Vec(kLightPosition, position);
    // The target is put one direction vector away from the light, so that target minus position
    // gives the direction back.
    const pc_vec3 target{position.x + direction.x, position.y + direction.y, position.z + direction.z};
    setVariableValue_Vec(kLightTarget, target);
    // Length of the direction on the ground plane, needed for the angle up or down.
    const double horizontal = std::sqrt(double(direction.x) * direction.x + double(direction.z) * direction.z);
    // Value 10 is the turn about y, counted from +z towards +x, in degrees: direction (0, 0, 1)
    // gives 0 and (1, 0, 0) gives 90. Value 11 is the rise above the ground plane: straight up
    // gives 90.
    referVariableValue(10)->setValue_immediate(float(std::atan2(direction.x, direction.z) * 57.29578));
    referVariableValue(11)->setValue_immediate(float(std::atan2(double(direction.y), horizontal) * 57.29578));
}

void TAdaptor_light::onEnd(QStudio::TObject*) { markDriven(mObject, false); }

// Works out the direction from the group of values chosen last, then takes position and direction
// through the cutscene's origin.
void TAdaptor_light::onUpdate(QStudio::TObject*, std::uint32_t) {
    mObject->setLightColor(colorOfValues(this));
    pc_vec3 position, direction{0, 0, 0};
    getVariableValue_Vec(kLightPosition, &position);
    if (mDirection == kDirectionAngle) {
        const double a = getValue(10) * kRadianPerDegree;
        const double b = getValue(11) * kRadianPerDegree;
        // Undoes the angles of onBegin and gives a vector of length 1: 90 and 0 degrees lead back
        // to (1, 0, 0).
        direction = {float(std::sin(a) * std::cos(b)), float(std::sin(b)), float(std::cos(a) * std::cos(b))};
    } else if (mDirection == kDirectionTarget) {
        pc_vec3 target;
        getVariableValue_Vec(kLightTarget, &target);
        // Not brought to length 1: the vector is as long as the distance to the target.
        direction = {target.x - position.x, target.y - position.y, target.z - position.z};
    }
    // Only now, since the target is in the same space as the unconverted position; the subtraction
    // has to come first.
    if (mControl) {
        position = mControl->transformOnSet_position(position);
        direction = mControl->transformOnSet_direction(direction);
    }
    mObject->setLightPosition(position);
    mObject->setLightDirection(direction);
    mObject->update();
}

void TAdaptor_light::onData(QStudio::TObject*, const void* id, std::uint32_t idSize, const void* data,
                            std::uint32_t size) {
    mObject->receiveData(dataID(id, idSize), data, size);
}

// Switches the light by one flag bit and keeps the others, among them the one set by markDriven.
// Short data switches it off.
void TAdaptor_light::setEnable(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation != QStudio::kOperationImmediate) return;
    const std::uint32_t flags = mObject->getFlags();
    mObject->setFlags(isSwitchOn(data, size) ? flags | QStage::kFlagEnabled
                                             : flags & ~std::uint32_t(QStage::kFlagEnabled));
}

void TAdaptor_light::setLightKindCode(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation != QStudio::kOperationImmediate || size < 4) return;
    const std::uint32_t code = loadBE32(data);
    // Codes outside the range are ignored. Within it the distance from the first counts: 770 gives
    // the kind after kLightKind1.
    if (code >= kLightKindCodeFirst && code <= kLightKindCodeLast)
        mObject->setLightKind(code - kLightKindCodeFirst + QStage::TLight::kLightKind1);
}

// ---- ambient light and fog ----

TAdaptor_ambientLight::TAdaptor_ambientLight(QStage::TSystem* system, QStage::TAmbientLight* object)
    : QStudio::TAdaptor_ambientLight(mValues, kValueCount), mSystem(system), mObject(object) {}

// An ambient light has no place or direction, so neither the control nor a relation comes in; only
// the colour is taken over.
void TAdaptor_ambientLight::onBegin(QStudio::TObject*) {
    markDriven(mObject, true);
    setColorValues(this, mObject->getAmbientColor());
}

void TAdaptor_ambientLight::onEnd(QStudio::TObject*) { markDriven(mObject, false); }

void TAdaptor_ambientLight::onUpdate(QStudio::TObject*, std::uint32_t) {
    // The colour is sent at each update, whether or not the script changed it, so the values from
    // onBegin matter.
    mObject->setAmbientColor(colorOfValues(this));
    mObject->update();
}

void TAdaptor_ambientLight::onData(QStudio::TObject*, const void* id, std::uint32_t idSize, const void* data,
                                   std::uint32_t size) {
    mObject->receiveData(dataID(id, idSize), data, size);
}

namespace {
using FogOutput = TVariableValueOutput_object_<TAdaptor_fog, QStage::TFog>;
// Start and end reach the fog through these outputs; onUpdate sends only the colour.
const FogOutput sFogStart(&QStage::TFog::setFogStart);
const FogOutput sFogEnd(&QStage::TFog::setFogEnd);
const QStudio::TOutputEntry sFogOutputs[] = {
    {TAdaptor_fog::kStart, &sFogStart},
    {TAdaptor_fog::kEnd, &sFogEnd},
    {-1, nullptr},
};
} // namespace

TAdaptor_fog::TAdaptor_fog(QStage::TSystem* system, QStage::TFog* object)
    : QStudio::TAdaptor_fog(mValues, kValueCount), mSystem(system), mObject(object) {}

// The control is not kept, because nothing in the fog depends on the cutscene's origin.
void TAdaptor_fog::attach(QStudio::TObject*) { installOutputs(sFogOutputs); }

void TAdaptor_fog::onBegin(QStudio::TObject*) {
    markDriven(mObject, true);
    setColorValues(this, mObject->getFogColor());
    // Starting values for the two distances, so that a script which changes them over time sets
    // out from the fog's present state.
    referVariableValue(kStart)->setValue_immediate(mObject->getFogStart());
    referVariableValue(kEnd)->setValue_immediate(mObject->getFogEnd());
}

void TAdaptor_fog::onEnd(QStudio::TObject*) { markDriven(mObject, false); }

void TAdaptor_fog::onUpdate(QStudio::TObject*, std::uint32_t) {
    mObject->setFogColor(colorOfValues(this));
    mObject->update();
}

void TAdaptor_fog::onData(QStudio::TObject*, const void* id, std::uint32_t idSize, const void* data,
                          std::uint32_t size) {
    mObject->receiveData(dataID(id, idSize), data, size);
}

// ---- creator ----

namespace {

// Builds the adaptor around the found object and hands it to createObject. The cast is unchecked
// and relies on create having compared the object's type with the block's kind.
template <class Adaptor, class Stage>
QStudio::TObject* createFor(QStage::TSystem* system, QStage::TObject* found, const QStudio::stb::TBlock& block) {
    return QStudio::createObject(block, new Adaptor(system, static_cast<Stage*>(found)));
}

} // namespace

// Finds the stage object named by the block's id and wraps it. False means that the block isn't
// handled here or its object can't be used. True may come without an object, and out is then not
// written, so the caller should set it to null beforehand.
bool TCreateObject::create(QStudio::TObject** out, const QStudio::stb::TBlock& block) {
    std::uint32_t kind;
    switch (block.getKind()) {
    case QStudio::kBlockActor: kind = QStage::kKindActor; break;
    case QStudio::kBlockCamera: kind = QStage::kKindCamera; break;
    case QStudio::kBlockLight: kind = QStage::kKindLight; break;
    case QStudio::kBlockAmbientLight: kind = QStage::kKindAmbientLight; break;
    case QStudio::kBlockFog: kind = QStage::kKindFog; break;
    default: return false;
    }
    QStage::TObject* found = nullptr;
    const std::uint32_t answer = mSystem->findObject(&found, TName(block.getID(), block.getIDSize()).mText, kind);
    // The stage answers that it does not supply this object: the block counts as handled and no
    // adaptor is made.
    if (answer == QStage::kNotSupplied) return true;
    if (answer != QStage::kFound || !found) return false;
    // Tested before the static casts below, which would otherwise treat the object as a type it is
    // not.
    if (found->getType() != kind) {
        QStudio::stb::reportFault("stage object of another kind than its block asks; kind", found->getType());
        return false;
    }
    switch (kind) {
    case QStage::kKindActor: *out = createFor<TAdaptor_actor, QStage::TActor>(mSystem, found, block); break;
    case QStage::kKindCamera: *out = createFor<TAdaptor_camera, QStage::TCamera>(mSystem, found, block); break;
    case QStage::kKindLight: *out = createFor<TAdaptor_light, QStage::TLight>(mSystem, found, block); break;
    case QStage::kKindAmbientLight:
        *out = createFor<TAdaptor_ambientLight, QStage::TAmbientLight>(mSystem, found, block);
        break;
    // Only the fog is left here, since the first switch lets five kinds through and four have
    // their own case. A kind added there needs a case here too.
    default: *out = createFor<TAdaptor_fog, QStage::TFog>(mSystem, found, block); break;
    }
    return true;
}

} // namespace QStudio_QStage
