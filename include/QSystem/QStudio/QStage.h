// The stage interface through which cutscene adaptors move the game's scene
// objects: a system that finds objects by name and kind, and one interface
// per kind. The game implements them; the defaults here do nothing.
#pragma once

#include <cfloat>
#include <cstdint>

#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace QStage {

// Kinds of getType and of TSystem::findObject.
enum TKind : std::uint32_t {
    kKindAny = 0,
    kKindSystem = 1,
    kKindActor = 2,
    kKindCamera = 3,
    kKindAmbientLight = 4,
    kKindLight = 5,
    kKindFog = 6,
};

// Answers of TSystem::findObject.
enum TFindResult : std::uint32_t {
    kFound = 0,
    kNotFound = 1,
    kNotSupplied = 2, // the stage has no objects of this kind
};

// Flag bits of getFlags / setFlags.
enum TFlag : std::uint32_t {
    kFlagDrivenByCutscene = 1,
    kFlagEnabled = 2,
};

constexpr std::uint32_t kNoNode = 0xFFFFFFFFu;
constexpr std::uint32_t kNoDataID = 0xFFFFFFFFu;

class TObject {
public:
    virtual ~TObject() = default;
    virtual std::uint32_t getType() const = 0;
    virtual const char* getName() const { return nullptr; }
    // Called after every adaptor update.
    virtual void update() {}
    virtual std::uint32_t getFlags() const { return 0; }
    virtual void setFlags(std::uint32_t) {}
    // A data paragraph of the script: its id (-1 without one), data and size.
    virtual void receiveData(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setParent(TObject*, std::uint32_t) {}
    virtual void setLink(bool, TObject*, std::uint32_t) {}
    virtual std::uint32_t findNode(const char*) const { return kNoNode; }
    // The node's matrix; false (and a cleared matrix) when it has none.
    virtual bool getNodeMatrix(std::uint32_t node, pc_mtx34 out) const;
};

class TSystem : public TObject {
public:
    std::uint32_t getType() const override { return kKindSystem; }
    virtual std::uint32_t findObject(TObject** out, const char*, std::uint32_t) {
        *out = nullptr;
        return kNotFound;
    }
};

class TActor : public TObject {
public:
    std::uint32_t getType() const override { return kKindActor; }
    virtual void getTranslation(pc_vec3*) const {}
    virtual void setTranslation(const pc_vec3&) {}
    virtual void getScaling(pc_vec3*) const {}
    virtual void setScaling(const pc_vec3&) {}
    // Degrees.
    virtual void getRotation(pc_vec3*) const {}
    virtual void setRotation(const pc_vec3&) {}
    virtual std::uint32_t getFirstID() const { return 0xFFFFFFFFu; }
    virtual void setFirstID(std::uint32_t) {}
    virtual std::uint32_t getSecondID() const { return 0xFFFFFFFFu; }
    virtual void setSecondID(std::uint32_t) {}
    virtual float getAnimationFrame() const { return 0.0f; }
    virtual void setAnimationFrame(float) {}
    virtual float getAnimationFrameEnd() const { return 0.0f; }
    virtual float getAnimationTransition() const { return 0.0f; }
    virtual void setAnimationTransition(float) {}
    virtual std::uint32_t getThirdID() const { return 0xFFFFFFFFu; }
    virtual void setThirdID(std::uint32_t) {}
    virtual float getTextureAnimationFrame() const { return 0.0f; }
    virtual void setTextureAnimationFrame(float) {}
    virtual float getTextureAnimationFrameEnd() const { return 0.0f; }
};

class TCamera : public TObject {
public:
    std::uint32_t getType() const override { return kKindCamera; }
    virtual float getNearPlane() const { return 0.0f; }
    virtual void setNearPlane(float) {}
    virtual float getFarPlane() const { return FLT_MAX; }
    virtual void setFarPlane(float) {}
    // Degrees.
    virtual float getViewAngle() const { return 0.0f; }
    virtual void setViewAngle(float) {}
    virtual float getAspect() const { return 0.0f; }
    virtual void setAspect(float) {}
    virtual void getPosition(pc_vec3*) const {}
    virtual void setPosition(const pc_vec3&) {}
    virtual void getTarget(pc_vec3*) const {}
    virtual void setTarget(const pc_vec3&) {}
    // Degrees about the view axis.
    virtual float getRoll() const { return 0.0f; }
    virtual void setRoll(float) {}
};

// Red, green, blue, alpha.
struct TColor {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

class TLight : public TObject {
public:
    enum TLightKind : std::uint32_t { kLightKind1 = 1, kLightKind2 = 2, kLightKind3 = 3 };
    std::uint32_t getType() const override { return kKindLight; }
    virtual void setLightKind(std::uint32_t) {}
    virtual void getLightPosition(pc_vec3*) const {}
    virtual void setLightPosition(const pc_vec3&) {}
    virtual TColor getLightColor() const { return {}; }
    virtual void setLightColor(const TColor&) {}
    virtual void getLightDirection(pc_vec3*) const {}
    virtual void setLightDirection(const pc_vec3&) {}
};

class TAmbientLight : public TObject {
public:
    std::uint32_t getType() const override { return kKindAmbientLight; }
    virtual TColor getAmbientColor() const { return {}; }
    virtual void setAmbientColor(const TColor&) {}
};

class TFog : public TObject {
public:
    std::uint32_t getType() const override { return kKindFog; }
    virtual float getFogStart() const { return 0.0f; }
    virtual void setFogStart(float) {}
    virtual float getFogEnd() const { return 0.0f; }
    virtual void setFogEnd(float) {}
    virtual TColor getFogColor() const { return {}; }
    virtual void setFogColor(const TColor&) {}
};

} // namespace QStage
