// The stage adaptors: cutscene objects of the actor, camera, light, ambient
// light and fog kinds moving the game's scene objects through QStage, and
// the creator that finds the scene object of each block.
#pragma once

#include <cstdint>

#include "QSystem/QStudio/QSTControl.h"
#include "QSystem/QStudio/QStage.h"

namespace QStudio_QStage {

// A zero-terminated copy of a name given by its bytes (ids and paragraph
// names are not terminated in the file), cut at 255 characters.
struct TName {
    // Room for 255 characters and the terminating zero: a 300-byte name keeps its first 255.
    char mText[256];
    // The size has to come with the bytes because nothing marks their end. The copy exists because
    // QStage::TSystem::findObject and TObject::findNode take a plain C string with no length.
    TName(const void* bytes, std::uint32_t size);
};

// A placement relative to a node of another stage object: the parent, its
// node and the switch. Shared by the actor, camera, particle and sound.
struct TRelation {
    // Null until an object is set, and getMatrix then returns false. TRelation has no destructor
    // that frees it: the scene object belongs to someone else and must stay alive while the
    // relation points to it.
    QStage::TObject* mParent = nullptr;
    // kNoNode (0xFFFFFFFF) is also what findNode answers by default, so an unset node and a name
    // that was not found look the same here.
    std::uint32_t mNode = QStage::kNoNode;
    // Separate from the parent and node, which can therefore be set while the relation is still
    // off.
    bool mOn = false;

    // Operation 24: the object by name (any kind).
    void setObject(QStage::TSystem* system, std::uint32_t operation, const void* data, std::uint32_t size);
    // Operation 24: a node by name through the parent; 25: its index.
    void setNode(std::uint32_t operation, const void* data, std::uint32_t size);
    // The node's matrix; false without a parent or when it has none.
    bool getMatrix(pc_mtx34 out) const;
};

// The datum of an operation-2 switch: on when it is not zero.
bool isSwitchOn(const void* data, std::uint32_t size);

// Whether ZIBBET_MOVIE_DEBUG asked for the relation lines (read once).
bool isRelationLogOn();

class TAdaptor_actor : public QStudio::TAdaptor_actor {
public:
    // Slots of mValues. A vector takes three consecutive slots and the enum names only the first:
    // translation is 3, 4, 5 for x, y, z, rotation 6 to 8 and scaling 9 to 11. Moving one start
    // means moving those after it.
    enum TValue : std::uint32_t {
        kAnimationFrame = 0,
        kAnimationTransition = 1,
        kTextureAnimationFrame = 2,
        kTranslation = 3,
        kRotation = 6,
        kScaling = 9,
        kRelationSwitch = 12,
        kLinkSwitch = 13,
    };
    // Values of mRelationType, which starts as kRelationNode.
    enum TRelationType : std::uint32_t { kRelationNode = 0, kRelationParent = 1 };

    TAdaptor_actor(QStage::TSystem* system, QStage::TActor* object);

    void attach(QStudio::TObject* object) override;
    void onBegin(QStudio::TObject* object) override;
    void onEnd(QStudio::TObject* object) override;
    void onUpdate(QStudio::TObject* object, std::uint32_t frames) override;
    void onData(QStudio::TObject* object, const void* id, std::uint32_t idSize, const void* data,
                std::uint32_t size) override;

    // The unnamed arguments of this setter and those below are the operation, its data and the
    // data's size, in the order TRelation::setObject names them. The operation tells how to read
    // the data, for example 24 for a name and 25 for a node index.
    void setParentObject(std::uint32_t, const void*, std::uint32_t) override;
    void setParentNode(std::uint32_t, const void*, std::uint32_t) override;
    void setRelationOn(std::uint32_t, const void*, std::uint32_t) override;
    void setRelationType(std::uint32_t, const void*, std::uint32_t) override;
    void setLinkObject(std::uint32_t, const void*, std::uint32_t) override;
    void setLinkNode(std::uint32_t, const void*, std::uint32_t) override;
    void setLinkOn(std::uint32_t, const void*, std::uint32_t) override;
    void setFirstID(std::uint32_t, const void*, std::uint32_t) override;
    void setSecondID(std::uint32_t, const void*, std::uint32_t) override;
    void setAnimationOutside(std::uint32_t, const void*, std::uint32_t) override;
    void setThirdID(std::uint32_t, const void*, std::uint32_t) override;
    void setTextureAnimationOutside(std::uint32_t, const void*, std::uint32_t) override;

    QStage::TActor* getObject() const { return mObject; }
    std::uint32_t getAnimationOutside() const { return mAnimationOutside; }
    std::uint32_t getTextureAnimationOutside() const { return mTextureAnimationOutside; }

private:
    // The order is mirrored: local translation, local scaling, then global scaling, global
    // translation. All four are pc_vec3, so the compiler does not notice a swapped pair.
    void logRelation(std::uint32_t node, const pc_vec3& localT, const pc_vec3& localS, const pc_vec3& globalS,
                     const pc_vec3& globalT) const;

    // Indexed by TValue, so kValueCount must be above the highest slot, 13. As a member the array
    // is constructed after the base class: a base constructor can keep its address but must not
    // use the elements yet.
    QStudio::TVariableValue mValues[kValueCount];
    // The system and the object are borrowed; this class declares no destructor that would delete
    // them.
    QStage::TSystem* mSystem;
    QStage::TActor* mObject;
    QStudio::TControl* mControl = nullptr;
    TRelation mRelation;
    // A plain integer rather than TRelationType, so it can also hold a number that the enum does
    // not name.
    std::uint32_t mRelationType = kRelationNode;
    // Independent of mRelation, with its own object, node and switch: the three things
    // QStage::TObject::setLink takes, while setParent takes only an object and a node.
    TRelation mLink;
    std::uint32_t mAnimationOutside = 0;
    std::uint32_t mTextureAnimationOutside = 0;
};

class TAdaptor_camera : public QStudio::TAdaptor_camera {
public:
    // Position fills slots 0 to 2 and target 3 to 5; the remaining values take one slot each.
    // QStage::TCamera measures view angle and roll in degrees.
    enum TValue : std::uint32_t {
        kPosition = 0,
        kTarget = 3,
        kViewAngle = 6,
        kRoll = 7,
        kNearPlane = 8,
        kFarPlane = 9,
        kRelationSwitch = 10,
        kTargetRelationSwitch = 11,
    };

    TAdaptor_camera(QStage::TSystem* system, QStage::TCamera* object);

    void attach(QStudio::TObject* object) override;
    void onBegin(QStudio::TObject* object) override;
    void onEnd(QStudio::TObject* object) override;
    void onUpdate(QStudio::TObject* object, std::uint32_t frames) override;
    void onData(QStudio::TObject* object, const void* id, std::uint32_t idSize, const void* data,
                std::uint32_t size) override;

    void setParentObject(std::uint32_t, const void*, std::uint32_t) override;
    void setParentNode(std::uint32_t, const void*, std::uint32_t) override;
    void setRelationOn(std::uint32_t, const void*, std::uint32_t) override;
    void setRelationType(std::uint32_t, const void*, std::uint32_t) override;
    void setTargetObject(std::uint32_t, const void*, std::uint32_t) override;
    void setTargetNode(std::uint32_t, const void*, std::uint32_t) override;
    void setTargetRelationOn(std::uint32_t, const void*, std::uint32_t) override;

    QStage::TCamera* getObject() const { return mObject; }

private:
    QStudio::TVariableValue mValues[kValueCount];
    QStage::TSystem* mSystem;
    QStage::TCamera* mObject;
    QStudio::TControl* mControl = nullptr;
    // Relation of the camera itself; the target has its own in mTargetRelation, so the two can
    // refer to different objects or be switched separately.
    TRelation mRelation;
    std::uint32_t mRelationType = 0;
    TRelation mTargetRelation;
};

class TAdaptor_light : public QStudio::TAdaptor_light {
public:
    // Color takes four slots, 0 to 3, for red, green, blue and alpha. Position is 4 to 6 and
    // target 7 to 9. The direction needs only two angles, 10 and 11, since a direction has no
    // length to store.
    enum TValue : std::uint32_t {
        kColor = 0,
        kPosition = 4,
        kTarget = 7,
        kDirectionAngles = 10,
        kEnableSwitch = 12,
    };
    // Which values give the light its direction: none, the two angles or the target point.
    // QStage::TLight itself takes a direction vector, not angles or a target.
    enum TDirection : std::uint8_t { kDirectionNone = 0, kDirectionAngle = 1, kDirectionTarget = 2 };

    TAdaptor_light(QStage::TSystem* system, QStage::TLight* object);

    void attach(QStudio::TObject* object) override;
    void onBegin(QStudio::TObject* object) override;
    void onEnd(QStudio::TObject* object) override;
    void onUpdate(QStudio::TObject* object, std::uint32_t frames) override;
    void onData(QStudio::TObject* object, const void* id, std::uint32_t idSize, const void* data,
                std::uint32_t size) override;

    void setEnable(std::uint32_t, const void*, std::uint32_t) override;
    void setLightKindCode(std::uint32_t, const void*, std::uint32_t) override;

    QStage::TLight* getObject() const { return mObject; }
    QStage::TSystem* getSystem() const { return mSystem; }
    // Public, unlike the actor's relation type, so code outside the adaptor can choose the mode.
    // It only stores the choice and moves nothing by itself.
    void setDirectionMode(TDirection mode) { mDirection = mode; }
    TDirection getDirectionMode() const { return mDirection; }

private:
    QStudio::TVariableValue mValues[kValueCount];
    QStage::TSystem* mSystem;
    QStage::TLight* mObject;
    QStudio::TControl* mControl = nullptr;
    TDirection mDirection = kDirectionNone;
};

// The simplest adaptor: it keeps no control pointer or relation, and leaves attach to the base
// class, where the other adaptors here override it.
class TAdaptor_ambientLight : public QStudio::TAdaptor_ambientLight {
public:
    TAdaptor_ambientLight(QStage::TSystem* system, QStage::TAmbientLight* object);
    void onBegin(QStudio::TObject* object) override;
    void onEnd(QStudio::TObject* object) override;
    void onUpdate(QStudio::TObject* object, std::uint32_t frames) override;
    void onData(QStudio::TObject* object, const void* id, std::uint32_t idSize, const void* data,
                std::uint32_t size) override;

    QStage::TAmbientLight* getObject() const { return mObject; }
    QStage::TSystem* getSystem() const { return mSystem; }

private:
    QStudio::TVariableValue mValues[kValueCount];
    QStage::TSystem* mSystem;
    QStage::TAmbientLight* mObject;
};

class TAdaptor_fog : public QStudio::TAdaptor_fog {
public:
    // Color fills slots 0 to 3, so start and end follow at 4 and 5.
    enum TValue : std::uint32_t { kColor = 0, kStart = 4, kEnd = 5 };
    TAdaptor_fog(QStage::TSystem* system, QStage::TFog* object);
    void attach(QStudio::TObject* object) override;
    void onBegin(QStudio::TObject* object) override;
    void onEnd(QStudio::TObject* object) override;
    void onUpdate(QStudio::TObject* object, std::uint32_t frames) override;
    void onData(QStudio::TObject* object, const void* id, std::uint32_t idSize, const void* data,
                std::uint32_t size) override;

    QStage::TFog* getObject() const { return mObject; }
    QStage::TSystem* getSystem() const { return mSystem; }

private:
    QStudio::TVariableValue mValues[kValueCount];
    QStage::TSystem* mSystem;
    QStage::TFog* mObject;
};

class TCreateObject : public QStudio::TCreateObject {
public:
    // Keeps only the pointer, so the system must outlive the creator.
    explicit TCreateObject(QStage::TSystem* system) : mSystem(system) {}
    // The scene object comes from the system's findObject, which answers kNotFound and a null
    // object unless the game overrides it. kNotSupplied is a separate answer, for a stage that has
    // no objects of the kind at all.
    bool create(QStudio::TObject** out, const QStudio::stb::TBlock& block) override;

private:
    QStage::TSystem* mSystem;
};

} // namespace QStudio_QStage
