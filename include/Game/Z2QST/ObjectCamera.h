// The cutscene camera object: the script's camera values (position, target,
// roll, view angle, near and far planes), and the game camera it drives from
// the movie's load until the movie stops. Binding copies the game camera's
// state in and keeps a copy of the camera, which the end of the movie puts
// back. A cutscene's heap can be reclaimed without the object being destroyed
// by hand; as a disposer of that heap it still leaves the register of live
// objects, so a camera that kept the link can tell it is gone.
#pragma once

#include <cstdint>

#include "Game/Z2QST/ObjectBase.h"
#include "Matrix34f.h"
#include "QSystem/QKernel/QKRDisposer.h"
#include "QSystem/QStudio/QStage.h"
#include "Vector3.h"

class Camera;

namespace Game::Z2QST {

// What a cutscene camera gives the camera it drives.
struct CameraDrive {
    float fieldOfView;
    Matrix34f* viewMatrix;
    float nearZ;
    float farZ;
};

class ObjectCamera : public QStage::TCamera, public ObjectBase, public QKRDisposer {
public:
    static constexpr float kDefaultViewAngle = 45.0f;
    // How far ahead of a bound camera its first target lies.
    static constexpr float kTargetDistance = 200.0f;

    explicit ObjectCamera(const char* name_ = "", MoviePlayer* owner_ = nullptr);
    ~ObjectCamera() override;
    ObjectCamera(const ObjectCamera&) = delete;
    ObjectCamera& operator=(const ObjectCamera&) = delete;

    // The stage camera's values.
    const char* getName() const override { return common.name; }
    std::uint32_t getFlags() const override { return common.flags; }
    void setFlags(std::uint32_t value) override { common.flags = value; }
    void receiveData(std::uint32_t id, const void* data, std::uint32_t size) override { common.store(id, data, size); }
    float getNearPlane() const override { return nearPlane; }
    void setNearPlane(float value) override { nearPlane = value; }
    float getFarPlane() const override { return farPlane; }
    void setFarPlane(float value) override { farPlane = value; }
    float getViewAngle() const override { return viewAngle; }
    void setViewAngle(float value) override { viewAngle = value; }
    float getAspect() const override { return aspect; }
    // The picture's shape is the screen's, whatever the script says.
    void setAspect(float) override;
    void getPosition(pc_vec3* out) const override { *out = {position.x, position.y, position.z}; }
    void setPosition(const pc_vec3& v) override { position = {v.x, v.y, v.z}; }
    void getTarget(pc_vec3* out) const override { *out = {target.x, target.y, target.z}; }
    void setTarget(const pc_vec3& v) override { target = {v.x, v.y, v.z}; }
    float getRoll() const override { return roll; }
    void setRoll(float value) override { roll = value; }

    // Called each frame by the linked game camera's update: the view built
    // from the values, the view angle applied last time (so a change reaches
    // the camera one application later), and the planes. A value the script
    // never set leaves the game camera's own.
    CameraDrive applyToCamera();
    void loadProjection();
    void calcViewMatrix();
    bool isBound() const { return bound != 0; }
    // After every parse of the script.
    void resetValues();
    void updateCamera() {}
    // The game camera follows this object from one update on.
    void beginCamera();
    // The game camera returns to its state at `bind`, unlinked.
    void endCamera();
    // Links the game camera and takes its position, direction, planes and
    // view angle as the first values.
    void bind(Camera* camera);

    void resetValue() override { resetValues(); }
    void updateValue() override {}
    void beginValue() override { beginCamera(); }
    void endValue() override { endCamera(); }
    void receiveUserData(std::uint32_t, const void*, std::uint32_t) override {}

    // A number no other object has had, so that a new object at the address
    // of a vanished one is not taken for it.
    std::uint32_t getSerial() const { return mSerial; }
    static bool isLive(const ObjectCamera* object, std::uint32_t serial);

    ObjectCommon common;
    Matrix34f viewMatrix;
    Vector3f position;
    Vector3f target;
    float roll;      // degrees
    float nearPlane; // NaN: not set
    float farPlane;
    float viewAngle; // degrees, vertical
    float aspect;
    Camera* gameCamera = nullptr;
    Camera* savedCamera = nullptr;
    std::uint8_t bound = 0;

private:
    std::uint32_t mSerial;
};

// The view angle the cutscene camera applied last.
extern float movieCameraFovy;
float getMovieCameraFovy();

} // namespace Game::Z2QST
