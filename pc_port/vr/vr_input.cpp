// SteamVR Input binds named actions to whatever controller the player holds,
// so one game serves every controller family; without the manifest the game
// still plays from the controllers' own state. The render models load a
// step a frame so that no frame waits for SteamVR to read a mesh from disk.
#include "pc_port/vr/vr_input.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "pc_port/vr/vr_emulated.h"
#include "pc_port/vr/vr_folder.h"

namespace {

namespace ovr = pcvr::ovr;

// The sixteen actions, in the order they are looked up.
enum Action : int {
    kHandPose,
    kAimPose,
    kTrigger,
    kTriggerClick,
    kGrip,
    // Unlike the optional actions further down, this one and the other required buttons are read
    // without checking their handle first.
    kPad,
    kPadTouch,
    kPadClick,
    kMenu,
    kSecondary,
    kNextColour,
    kDismiss,
    kTurnLeft,
    kTurnRight,
    kStart,
    kHaptic,
    // This must stay last, because its value sizes both the path table and the handle array.
    kActionCount
};
// Each path sits at the index of its Action value, and setup looks the handles up by that index. A
// new action therefore needs its enum entry and its path at the same position, or every later
// action would read its neighbour's binding.
constexpr const char* kActionPaths[kActionCount] = {
    "/actions/main/in/hand_pose",     "/actions/main/in/aim_pose",    "/actions/main/in/trigger",
    "/actions/main/in/trigger_click", "/actions/main/in/grip",        "/actions/main/in/pad",
    "/actions/main/in/pad_touch",     "/actions/main/in/pad_click",   "/actions/main/in/menu",
    "/actions/main/in/secondary",     "/actions/main/in/next_colour", "/actions/main/in/dismiss",
    "/actions/main/in/turn_left",     "/actions/main/in/turn_right",  "/actions/main/in/start",
    "/actions/main/out/haptic",
};
constexpr const char* kSourcePaths[2] = {"/user/hand/left", "/user/hand/right"};
constexpr std::uint32_t kNoDevice = 0xffffffffu;
// Indexed by hand. SteamVR numbers the left hand's role 1 and the right hand's 2, so hand 0 or 1
// can't be passed to it directly.
constexpr std::int32_t kRoleForHand[2] = {1, 2};
// In a controller's raw state a button is the bit at its SteamVR id: menu is 1, grip 2 and the
// first axis 32. The last needs the 64-bit constant.
constexpr std::uint64_t kButtonMenu = 1ull << 1;
constexpr std::uint64_t kButtonGrip = 1ull << 2;
constexpr std::uint64_t kButtonAxis0 = 1ull << 32;
// The raw state's trigger is taken as a button only above this value, so 0.95 itself still counts
// as up.
constexpr float kRawTriggerDown = 0.95f;
constexpr float kLegacyPulseMicroseconds = 3999.0f;

// A model or texture under way for one hand.
struct ModelLoad {
    // Both pointers are SteamVR's memory, held only until the mesh is copied out or the load
    // fails, and given back through freeLoad.
    ovr::RenderModel* model = nullptr;
    ovr::RenderModelTexture* texture = nullptr;
    // Kept apart from the texture pointer because a load can be finished with no texture at all.
    // Testing the pointer alone would ask SteamVR for it again every frame.
    bool textureDone = false;
    // Stops further attempts for this hand until the models are reset, so a broken model is
    // reported once and not every frame.
    bool failed = false;
};

// What the input keeps between frames. The handles are filled by setup and are valid only after it
// succeeds, while the meshes and loads hold each hand's progress through its model. Both arrays of
// two are indexed by hand, 0 left and 1 right.
struct InputState {
    ovr::ActionSetHandle set = 0;
    ovr::ActionHandle actions[kActionCount] = {};
    ovr::InputSourceHandle sources[2] = {};
    bool startNoted = false;
    pcvr::ControllerMesh meshes[2];
    ModelLoad loads[2];
};

InputState g_input;
// Handed out when SteamVR is not the backend, so callers get a mesh with loaded false and not a
// null pointer.
const pcvr::ControllerMesh kEmptyMesh;

// The source handle narrows the answer to one hand, since the same action may be bound on both. A
// failed call or an inactive action reads as not held.
bool digital(ovr::InputTable& input, Action action, int hand) {
    ovr::DigitalActionData data{};
    const std::int32_t code =
        input.GetDigitalActionData(g_input.actions[action], &data, sizeof(data), g_input.sources[hand]);
    return code == 0 && data.active && data.state;
}

// An action SteamVR gave no handle for is not read.
bool optionalDigital(ovr::InputTable& input, Action action, int hand) {
    return g_input.actions[action] != 0 && digital(input, action, hand);
}

// Leaves x and y alone when it returns false, so each caller must decide what an inactive axis
// means.
bool analog(ovr::InputTable& input, Action action, int hand, float& x, float& y) {
    ovr::AnalogActionData data{};
    const std::int32_t code =
        input.GetAnalogActionData(g_input.actions[action], &data, sizeof(data), g_input.sources[hand]);
    if (code != 0 || !data.active) return false;
    x = data.x;
    y = data.y;
    return true;
}

// Clears data first, so one struct can serve several calls without an earlier pose showing
// through.
bool pose(ovr::InputTable& input, Action action, int hand, ovr::PoseActionData& data) {
    data = {};
    const std::int32_t code = input.GetPoseActionDataForNextFrame(g_input.actions[action], ovr::kUniverseStanding,
                                                                  &data, sizeof(data), g_input.sources[hand]);
    return code == 0 && data.active;
}

// Lets go of a button without a new reading. A button that was down reports released for this
// call. The next call finds down already 0 and clears released too, so the release is seen once.
void releaseButton(pcvr::ButtonState& b) {
    b.released = b.down;
    b.down = 0;
    b.pressed = 0;
}

// The hand pose alone decides whether the controller is connected. When it is inactive, only the
// connected and tracked flags are cleared, and the rest of the grip keeps its last value.
void readPoses(ovr::InputTable& input, int hand, pcvr::HandState& h) {
    ovr::PoseActionData data{};
    if (pose(input, kHandPose, hand, data)) {
        h.grip = bw_vr_pose_from_device(data.pose);
        h.connected = data.pose.deviceIsConnected;
    } else {
        h.connected = false;
        h.grip.tracked = false;
    }
    // This must follow the grip, which stands in when there is no aim pose. With neither pose
    // active, the aim is the untracked grip.
    h.aim = pose(input, kAimPose, hand, data) ? bw_vr_pose_from_device(data.pose) : h.grip;
}

// The range matters as well as the "none" value, because the index goes on to pick an entry from
// the frame's pose array.
bool validDevice(ovr::TrackedDeviceIndex device) { return device != kNoDevice && device < ovr::kMaxTrackedDevices; }

// A runtime without the controller operations has no controllers.
ovr::TrackedDeviceIndex deviceForHand(ovr::SystemTable& system, int hand) {
    if (!system.GetTrackedDeviceIndexForControllerRole) return kNoDevice;
    return system.GetTrackedDeviceIndexForControllerRole(kRoleForHand[hand]);
}

// The controllers' own state, for a SteamVR that did not take the manifest.
void readRawHand(ovr::SystemTable& system, int hand, const ovr::TrackedDevicePose* renderPoses) {
    pcvr::HandState& h = bw_vr_frame()->hands[hand];
    const ovr::TrackedDeviceIndex device = deviceForHand(system, hand);
    if (!validDevice(device)) {
        h.connected = false;
        h.grip.tracked = false;
        h.aim.tracked = false;
        return;
    }
    // Without poses from the frame's wait, a default pose is used, so connection and tracking come
    // from its defaults.
    const ovr::TrackedDevicePose poseNow = renderPoses ? renderPoses[device] : ovr::TrackedDevicePose{};
    h.connected = poseNow.deviceIsConnected;
    h.grip = bw_vr_pose_from_device(poseNow);
    // This path has a single device pose, so aiming follows the grip.
    h.aim = h.grip;
    ovr::ControllerState state{};
    if (!system.GetControllerState || !system.GetControllerState(device, &state, sizeof(state))) return;
    h.trigger = state.axis[1].x;
    // The button is derived from the analog value here, whereas the action path has its own
    // trigger_click action.
    pcvr::setButton(h.triggerButton, h.trigger > kRawTriggerDown);
    h.stick[0] = state.axis[0].x;
    h.stick[1] = state.axis[0].y;
    pcvr::setButton(h.gripButton, (state.buttonPressed & kButtonGrip) != 0);
    pcvr::setButton(h.padClick, (state.buttonPressed & kButtonAxis0) != 0);
    pcvr::setButton(h.padTouch, (state.buttonTouched & kButtonAxis0) != 0);
    pcvr::setButton(h.menu, (state.buttonPressed & kButtonMenu) != 0);
}

// Refreshes the action state, reads both hands and only then applies the results. Both must be
// read first because a start or direction press on one hand may act on the other. The update must
// come before any read, since the action getters return what the last update gathered.
void readWithActions(ovr::InputTable& input) {
    ovr::ActiveActionSet active{};
    active.actionSet = g_input.set;
    input.UpdateActionState(&active, sizeof(active), 1);
    pcvr::HandActions results[2];
    bw_vr_read_hand_actions(0, results[0]);
    bw_vr_read_hand_actions(1, results[1]);
    bw_vr_apply_menu_actions(results);
    bw_vr_apply_pad_actions(results);
}

// The first direction held, the left hand's before the right's.
bool directionHeld(const pcvr::HandActions& a, float& x, float& y) {
    const struct {
        bool held;
        float x, y;
    } directions[4] = {
        {a.nextColour, 0.0f, 1.0f}, {a.dismiss, 0.0f, -1.0f}, {a.turnLeft, -1.0f, 0.0f}, {a.turnRight, 1.0f, 0.0f}};
    for (const auto& d : directions) {
        if (!d.held) continue;
        x = d.x;
        y = d.y;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Render models.

void freeLoad(ovr::RenderModelsTable* models, ModelLoad& load) {
    if (models && load.texture) models->FreeTexture(load.texture);
    if (models && load.model) models->FreeRenderModel(load.model);
    load.texture = nullptr;
    load.model = nullptr;
    load.textureDone = false;
}

void failModel(int hand, const char* name, std::int32_t code) {
    std::printf("[VR] render model %s failed: %d\n", name, int(code));
    std::fflush(stdout);
    freeLoad(bw_vr_steamvr()->renderModels, g_input.loads[hand]);
    // Set after the memory is given back. The mesh keeps its name, so the model can still be named
    // although it has no geometry.
    g_input.loads[hand].failed = true;
}

// A model whose counts do not fit together is refused rather than read past.
bool modelFits(const ovr::RenderModel& model) {
    if (!model.vertices && model.vertexCount > 0) return false;
    // Widened before multiplying. In 32 bits, 1431655766 triangles would wrap round to 2 indices
    // and the check would pass over nearly all of them.
    const std::uint64_t indexCount = std::uint64_t(model.triangleCount) * 3u;
    if (indexCount > 0 && !model.indices) return false;
    // With no vertices, any index at all fails this test, so a model with triangles but no
    // vertices is refused.
    for (std::uint64_t i = 0; i < indexCount; ++i)
        if (model.indices[i] >= model.vertexCount) return false;
    return true;
}

// Copies everything into the mesh's own arrays, because SteamVR's model and texture are freed
// right afterwards. It trusts the counts, so modelFits must have accepted the model first. Without
// a texture, the pixels and size are left as they were.
void fillMesh(pcvr::ControllerMesh& mesh, const ovr::RenderModel& model, const ovr::RenderModelTexture* texture) {
    const std::size_t n = model.vertexCount;
    mesh.positions.resize(n * 3);
    mesh.normals.resize(n * 3);
    mesh.texCoords.resize(n * 2);
    for (std::size_t v = 0; v < n; ++v) {
        const ovr::RenderModelVertex& vertex = model.vertices[v];
        std::memcpy(&mesh.positions[v * 3], vertex.position, sizeof(vertex.position));
        std::memcpy(&mesh.normals[v * 3], vertex.normal, sizeof(vertex.normal));
        std::memcpy(&mesh.texCoords[v * 2], vertex.texCoord, sizeof(vertex.texCoord));
    }
    mesh.vertexCount = model.vertexCount;
    const std::uint64_t indexCount = std::uint64_t(model.triangleCount) * 3u;
    mesh.indices.assign(model.indices, model.indices + indexCount);
    mesh.indexCount = std::uint32_t(indexCount);
    if (texture && texture->rgba) {
        const std::uint64_t bytes = std::uint64_t(texture->width) * texture->height * 4u;
        mesh.pixels.assign(texture->rgba, texture->rgba + bytes);
        mesh.width = texture->width;
        mesh.height = texture->height;
    }
}

// Steps 2 to 4 of a load; false while the hand waits for the next frame.
bool haveName(ovr::SystemTable& system, int hand) {
    pcvr::ControllerMesh& mesh = g_input.meshes[hand];
    if (!mesh.name.empty()) return true;
    const ovr::TrackedDeviceIndex device = deviceForHand(system, hand);
    if (!validDevice(device) || !system.GetStringTrackedDeviceProperty) return false;
    char name[256] = {};
    std::int32_t error = 0;
    system.GetStringTrackedDeviceProperty(device, ovr::kPropRenderModelName, name, sizeof(name), &error);
    // Keeps the buffer terminated whatever the call wrote, since it is read as a plain C string
    // below.
    name[sizeof(name) - 1] = '\0';
    if (error != 0 || name[0] == '\0') return false;
    mesh.name = name;
    return true;
}

// Asks again each frame while SteamVR answers that it is loading. Any other error, or success
// without a model, ends the load for good through failModel.
bool haveModel(ovr::RenderModelsTable& models, int hand) {
    ModelLoad& load = g_input.loads[hand];
    if (load.model) return true;
    const char* name = g_input.meshes[hand].name.c_str();
    ovr::RenderModel* model = nullptr;
    const std::int32_t code = models.LoadRenderModel_Async(name, &model);
    if (code == ovr::kRenderModelLoading) return false;
    if (code != 0 || !model) {
        failModel(hand, name, code);
        return false;
    }
    load.model = model;
    return true;
}

bool haveTexture(ovr::RenderModelsTable& models, int hand) {
    ModelLoad& load = g_input.loads[hand];
    if (load.textureDone) return true;
    ovr::RenderModelTexture* texture = nullptr;
    // Needs the model's texture id, so this can run only once haveModel has returned true.
    const std::int32_t code = models.LoadTexture_Async(load.model->diffuseTextureId, &texture);
    if (code == ovr::kRenderModelLoading) return false;
    load.texture = texture; // any other answer without a texture: the mesh goes on without one
    load.textureDone = true;
    return true;
}

} // namespace

// With one-handed play, 1 puts everything on the left hand and 2 on the right. Otherwise the menu
// goes to the hand that does not steer: a right-handed player gets menu 0 and stick 1, a
// left-handed player menu 1 and stick 0.
int bw_vr_menu_hand() {
    const pcvr::VrSettings& s = *bw_vr_settings();
    if (s.oneHanded == 1) return 0;
    if (s.oneHanded == 2) return 1;
    return s.leftHanded ? 1 : 0;
}

int bw_vr_stick_hand() {
    const pcvr::VrSettings& s = *bw_vr_settings();
    if (s.oneHanded == 1) return 0;
    if (s.oneHanded == 2) return 1;
    return s.leftHanded ? 0 : 1;
}

// Returns true only when SteamVR accepted the manifest. The handles must be looked up after that,
// because the action paths are defined by the manifest.
bool bw_vr_input_setup() {
    ovr::InputTable* input = bw_vr_steamvr()->input;
    if (!input) return false;
    const std::string path = bw_vr_program_folder() + "vr/actions.json";
    // Opened only to see that it exists, so a missing file gets its own message in the log and is
    // not mistaken for a refusal by SteamVR.
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
    } else {
        std::printf("[VR] action manifest missing: %s\n", path.c_str());
        return false;
    }
    if (const std::int32_t code = input->SetActionManifestPath(path.c_str()); code != 0) {
        std::printf("[VR] SetActionManifestPath(%s) failed: %d\n", path.c_str(), int(code));
        return false;
    }
    input->GetActionSetHandle("/actions/main", &g_input.set);
    // The result codes are not looked at here. An optional action left with handle 0 is skipped
    // when it is read.
    for (int a = 0; a < kActionCount; ++a) input->GetActionHandle(kActionPaths[a], &g_input.actions[a]);
    for (int hand = 0; hand < 2; ++hand) input->GetInputSourceHandle(kSourcePaths[hand], &g_input.sources[hand]);
    std::printf("[VR] SteamVR Input ready (%s)\n", path.c_str());
    return true;
}

// Poses, trigger, grip and secondary go straight into the frame's hand state. Menu, start, pad and
// direction results are only returned, because the hand settings may move them to the other hand.
// If there is no input table, results stays as the caller passed it.
void bw_vr_read_hand_actions(int hand, pcvr::HandActions& results) {
    ovr::InputTable* input = bw_vr_steamvr()->input;
    if (!input) return;
    pcvr::HandState& h = bw_vr_frame()->hands[hand];
    readPoses(*input, hand, h);
    float x = 0.0f, y = 0.0f;
    h.trigger = analog(*input, kTrigger, hand, x, y) ? x : 0.0f;
    // Without focus the poses above still update, so the hands keep moving, but nothing may count
    // as pressed. The emptied results make the apply steps let go of menu and pad in the same way.
    if (!bw_vr_frame()->focus) {
        releaseButton(h.triggerButton);
        releaseButton(h.gripButton);
        releaseButton(h.secondary);
        h.trigger = 0.0f;
        results = pcvr::HandActions{};
        return;
    }
    pcvr::setButton(h.triggerButton, digital(*input, kTriggerClick, hand));
    pcvr::setButton(h.gripButton, digital(*input, kGrip, hand));
    results.menu = digital(*input, kMenu, hand);
    results.start = optionalDigital(*input, kStart, hand);
    pcvr::setButton(h.secondary, digital(*input, kSecondary, hand));
    results.padTouch = digital(*input, kPadTouch, hand);
    results.padClick = digital(*input, kPadClick, hand);
    x = y = 0.0f;
    // Zeroed again because a failed read leaves x and y unchanged, so an inactive pad rests at the
    // centre.
    if (!analog(*input, kPad, hand, x, y)) x = y = 0.0f;
    results.stick[0] = x;
    results.stick[1] = y;
    results.nextColour = optionalDigital(*input, kNextColour, hand);
    results.dismiss = optionalDigital(*input, kDismiss, hand);
    results.turnLeft = optionalDigital(*input, kTurnLeft, hand);
    results.turnRight = optionalDigital(*input, kTurnRight, hand);
}

// Start on either hand presses the menu button of the menu hand, while each hand's own menu action
// stays with that hand. With the menu hand left, start on the right controller therefore sets the
// left hand's menu button.
void bw_vr_apply_menu_actions(const pcvr::HandActions results[2]) {
    const int menuHand = bw_vr_menu_hand();
    const bool start = results[0].start || results[1].start;
    // The log line is written for the first start press only.
    if (start && !g_input.startNoted) {
        g_input.startNoted = true;
        std::printf(
            "[VR] Start: the Steam Frame's Menu / Y / X is the %s hand's menu button (a tap pauses, held 1 s the "
            "settings)\n",
            menuHand == 0 ? "left" : "right");
    }
    for (int hand = 0; hand < 2; ++hand)
        pcvr::setButton(bw_vr_frame()->hands[hand].menu, results[hand].menu || (hand == menuHand && start));
}

// Turns a held direction action into a stick deflection on the stick hand. For a right-handed
// player, next colour on the left controller gives the right hand stick (0, 1), replacing its own
// stick. The other hand's values pass through unchanged.
void bw_vr_apply_pad_actions(const pcvr::HandActions results[2]) {
    pcvr::HandActions applied[2] = {results[0], results[1]};
    float x = 0.0f, y = 0.0f;
    if (directionHeld(results[0], x, y) || directionHeld(results[1], x, y)) {
        pcvr::HandActions& target = applied[bw_vr_stick_hand()];
        target.stick[0] = x;
        target.stick[1] = y;
        // Touched but not clicked, so a direction reads as a finger resting at the pad's edge and
        // a click held on that pad is dropped for the time.
        target.padTouch = true;
        target.padClick = false;
    }
    for (int hand = 0; hand < 2; ++hand) {
        pcvr::HandState& h = bw_vr_frame()->hands[hand];
        pcvr::setButton(h.padTouch, applied[hand].padTouch);
        pcvr::setButton(h.padClick, applied[hand].padClick);
        h.stick[0] = applied[hand].stick[0];
        h.stick[1] = applied[hand].stick[1];
    }
}

// Exactly one of the two paths runs in a frame, so the two never write the same button twice. The
// raw path needs only the system table.
void bw_vr_read_controllers(const ovr::TrackedDevicePose* renderPoses) {
    pcvr::SteamVrHandles& h = *bw_vr_steamvr();
    if (h.inputReady && h.input) {
        readWithActions(*h.input);
        return;
    }
    if (!h.system) return;
    for (int hand = 0; hand < 2; ++hand) readRawHand(*h.system, hand, renderPoses);
}

void bw_vr_haptic_pulse(int hand, float seconds, float hertz, float amplitude) {
    hand = hand == 0 ? 0 : 1;
    // Strength is scaled by the player's setting and capped at 1: amplitude 0.8 at a setting of
    // 1.5 gives 1, not 1.2. A setting of 0 ends in the return below.
    const float a = std::fmin(amplitude * bw_vr_settings()->hapticStrength, 1.0f);
    // Written as negated comparisons so that a duration that is not a number is turned away along
    // with zero and negative ones.
    if (!(a > 0.0f) || !(seconds > 0.0f)) return;
    if (bw_vr_backend() == pcvr::Backend::Emulated) {
        bw_vr_emu_log_pulse(hand, seconds, hertz, a);
        return;
    }
    pcvr::SteamVrHandles& h = *bw_vr_steamvr();
    if (bw_vr_backend() != pcvr::Backend::SteamVr) return;
    if (h.inputReady && h.input) {
        h.input->TriggerHapticVibrationAction(g_input.actions[kHaptic], 0.0f, seconds, hertz, a, g_input.sources[hand]);
        return;
    }
    if (!h.system) return;
    const ovr::TrackedDeviceIndex device = deviceForHand(*h.system, hand);
    if (!validDevice(device) || !h.system->TriggerHapticPulse) return;
    // The older call takes only a pulse length, so strength becomes time and seconds and hertz are
    // not passed on. Half strength gives 1999.5, sent as 1999 microseconds.
    const float us = std::fmin(a * kLegacyPulseMicroseconds, kLegacyPulseMicroseconds);
    h.system->TriggerHapticPulse(device, 0, std::uint16_t(us));
}

// Meant to be called repeatedly, moving on as far as SteamVR allows each time. Progress lives in
// the mesh's name, the load's model and its textureDone flag, so a call resumes where the last one
// stopped. Once loaded or failed it returns at once.
void bw_vr_load_controller_model(int hand) {
    hand = hand == 0 ? 0 : 1;
    pcvr::ControllerMesh& mesh = g_input.meshes[hand];
    ModelLoad& load = g_input.loads[hand];
    pcvr::SteamVrHandles& h = *bw_vr_steamvr();
    if (mesh.loaded || load.failed || !h.system || !h.renderModels) return;
    // The order matters: the model is loaded by the name, and the texture by an id inside the
    // model. The first step still waiting stops the rest for this frame.
    if (!haveName(*h.system, hand) || !haveModel(*h.renderModels, hand) || !haveTexture(*h.renderModels, hand)) return;
    if (!modelFits(*load.model)) {
        failModel(hand, mesh.name.c_str(), 0);
        return;
    }
    fillMesh(mesh, *load.model, load.texture);
    // Only after the copy, since this frees the memory that fillMesh reads.
    freeLoad(h.renderModels, load);
    mesh.loaded = true;
    std::printf("[VR] controller model %s: %u vertices, %ux%u texture\n", mesh.name.c_str(), mesh.vertexCount,
                mesh.width, mesh.height);
    std::fflush(stdout);
}

const pcvr::ControllerMesh* bw_vr_controller_mesh(int hand) {
    if (bw_vr_backend() != pcvr::Backend::SteamVr) return &kEmptyMesh;
    // Points into the shared state, so the same address fills in as the load finishes. Check
    // loaded before using the arrays.
    return &g_input.meshes[hand == 0 ? 0 : 1];
}

const char* bw_vr_controller_model_name(int hand) {
    hand = hand == 0 ? 0 : 1;
    switch (bw_vr_backend()) {
    case pcvr::Backend::SteamVr: return g_input.meshes[hand].name.c_str();
    case pcvr::Backend::Emulated: return bw_vr_emu_render_model(bw_vr_emu_controller(), hand);
    case pcvr::Backend::Flat:
    case pcvr::Backend::OpenXrReserved: break;
    }
    return "";
}

std::string bw_vr_controller_model(int hand) { return bw_vr_controller_model_name(hand); }

// Makes both hands start over, for example after a change of controller. Clearing the mesh also
// empties its name, which makes the next load ask SteamVR again, and clearing failed allows a
// refused model another try.
void bw_vr_reset_controller_models() {
    for (ModelLoad& load : g_input.loads) {
        freeLoad(bw_vr_steamvr()->renderModels, load);
        load.failed = false;
    }
    for (pcvr::ControllerMesh& mesh : g_input.meshes) mesh = pcvr::ControllerMesh{};
}

void bw_vr_input_reset_for_tests() { g_input = InputState{}; }
