// The cutscene's actors: the plain model actor, the live creature actor, the
// command channel and the particle effect. Each reads the values the stage
// adaptor hands it and acts on them once per display frame.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Camera.h"
#include "FrameTiming.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/CameraMgr.h"
#include "Game/Creature.h"
#include "Game/Zibbi/FakeZibbi.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MovieObjects.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/PlayData/gameStages.h"
#include "Game/hooks/vr_view.h"
#include "Graphics.h"
#include "ParticleMgr.h"
#include "Viewport.h"
#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DAnmLoader.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "QSystem/QMath/QMath.h"
#include "QSystem/QStudio/QSTScript.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Model.h"
#include "System.h"
#include "efx/TBase.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/present/present_2d.h"

namespace Game::Z2QST {

namespace {

constexpr const char* kMovieActorsSourceFile = "plugProjectTervaneU/movieActors";

// Model load flags: the background's own, every other model's.
constexpr std::uint32_t kBackgroundLoadFlags = 0x10240000;
constexpr std::uint32_t kModelLoadFlags = 0x20240000;
constexpr const char* kBackgroundName = "bg";
// The background widens on screens wider than this over 4:3.
constexpr float kClassicAspect = 1.3333334f;
// A little over 1, so that rounding in the aspect does not set off the widening on a 4:3 screen.
constexpr float kWidenThreshold = 1.001f;
constexpr float kDegreesToRadians = 3.1415927f / 180.0f;

// Typed data of a data paragraph: a kind byte, a count, then the values.
constexpr std::uint8_t kDataInt16 = 0x22;
// Laid out like kDataInt16, but this is the kind a live creature actor takes its command values
// from; the plain actor just reports the other.
constexpr std::uint8_t kDataUserInt16 = 0x32;
constexpr std::uint8_t kDataChars = 0x51;
constexpr std::uint8_t kDataStrings = 0x60;

constexpr int kNamesSeenLimit = 512;
constexpr int kWideLogLimit = 5;
constexpr int kGameActorLogLimit = 4000;
// The red Onion of the first landing.
constexpr std::int16_t kRedOnionTypeID = 1026;
constexpr const char* kFirstLandingMovie = "x03_find_red_onyon";

// True for a variable that is set to anything, "0" and the empty text included.
bool envSet(const char* name) { return std::getenv(name) != nullptr; }

// Debug switches, read once.
bool movieDebug() {
    static const bool on = envSet("ZIBBET_MOVIE_DEBUG");
    return on;
}
bool fadeDebug() {
    static const bool on = envSet("ZIBBET_FADE_DEBUG");
    return on;
}

// The first sighting of a name over this run (for the one-line dump).
struct ActorLogState {
    char seen[kNamesSeenLimit][32] = {};
    int seenCount = 0;
    int wideLogs = 0;
    int gameActorLogs = 0;
};
ActorLogState gActorLog;

bool firstSighting(const char* name) {
    for (int i = 0; i < gActorLog.seenCount; ++i)
        if (std::strncmp(gActorLog.seen[i], name, 31) == 0) return false;
    // A full table answers false, so the dump falls silent instead of repeating names it can no
    // longer remember.
    if (gActorLog.seenCount == kNamesSeenLimit) return false;
    // Names are compared over their first 31 characters only.
    char* slot = gActorLog.seen[gActorLog.seenCount++];
    std::strncpy(slot, name, 31);
    // strncpy writes no terminator when the name fills the 31 characters.
    slot[31] = 0;
    return true;
}

float frameTime() { return sys ? sys->deltaTime : System::getNominalFrameTime(); }

// The start value for positions and angles before anything sets them. NaN is unequal even to
// itself, so a comparison with == cannot find it.
const Vector3f kNaN3(NAN, NAN, NAN);

BaseGameSection* currentSection() { return gameSystem ? gameSystem->mSection : nullptr; }

// The movie's origin as a transform about y (the player keeps degrees).
float originRadians(const MoviePlayer* player) { return player ? player->originAngle * kDegreesToRadians : 0.0f; }
Vector3f originOf(const MoviePlayer* player) { return player ? player->origin : Vector3f(0.0f, 0.0f, 0.0f); }

// The first typed datum of a data paragraph, kept inside the paragraph: its
// kind, its values and their bytes (for strings, the rest of the paragraph).
struct TypedData {
    // Zero means that nothing could be read; the callers look at the kind before they touch the
    // values.
    std::uint32_t kind = 0;
    std::uint32_t count = 0;
    // Points into the paragraph that was handed in, so it is good just as long as that paragraph
    // is.
    const std::uint8_t* values = nullptr;
    std::uint32_t size = 0;
};

TypedData typedData(const void* data, std::uint32_t size) {
    TypedData out;
    if (!data || size == 0) return out;
    const QStudio::binary::TSpan paragraph(data, size);
    QStudio::stb::TTypedData datum;
    if (!QStudio::stb::parseTypedData(paragraph, data, &datum) || datum.mType == 0) return out;
    out.kind = datum.mType;
    out.count = datum.mCount;
    if (datum.mElementSize) {
        out.values = datum.mData;
        out.size = datum.mElementSize * datum.mCount;
        return out;
    }
    // Strings have no element size: they run to the paragraph's end, after
    // the header and its count byte.
    const auto* header = static_cast<const std::uint8_t*>(data);
    // A header with bit 0x08 set is followed by a count byte. For 0x60 the bit is clear and the
    // text starts at byte 1; for 0x68 it starts at byte 2.
    const std::uint32_t skip = (header[0] & 0x08) ? 2 : 1;
    // A one-byte paragraph can ask for a skip of 2, and the unsigned subtraction below would then
    // wrap to a huge size.
    if (skip > size) return TypedData();
    out.values = header + skip;
    out.size = size - skip;
    return out;
}

// The bytes are put together as an int and then narrowed, which brings the sign back: FF FE gives
// -2.
std::int16_t readBE16(const std::uint8_t* p) { return std::int16_t((p[0] << 8) | p[1]); }

// The strings of a kind-0x60 datum, zero-terminated one after the other;
// `count` of them at most, each kept inside the datum.
int readStrings(const TypedData& d, const char* out[], int count) {
    int n = 0;
    std::uint32_t at = 0;
    while (n < count && at < d.size) {
        const void* end = std::memchr(d.values + at, 0, d.size - at);
        // A tail without its zero is left out, so the strings returned can go straight to strcmp.
        if (!end) break;
        out[n++] = reinterpret_cast<const char*>(d.values + at);
        // One past the zero just found: in "kill", zero, "@ground", zero the first zero is at 4,
        // and the second string starts at 5.
        at = std::uint32_t(static_cast<const std::uint8_t*>(end) - d.values) + 1;
    }
    return n;
}

void recalcModel(Creature* creature) {
    if (creature->model && creature->model->q3dModel) creature->model->q3dModel->calc();
}

// The movie heap current for a scope, where the player has one.
struct ActorHeapScope {
    explicit ActorHeapScope(MoviePlayer* player) : scope(player ? player->heap : nullptr) {}
    MovieHeapScope scope;
};

} // namespace

// The plain model actor.

ObjectActor::ObjectActor(const char* name_, MoviePlayer* owner_)
    : owner(owner_), translation(kNaN3), rotation(kNaN3), scaling(kNaN3), animationFrame(NAN), animationFrameEnd(NAN) {
    // A name too long for the field is cut and still terminated; a null name becomes empty.
    std::snprintf(name, sizeof name, "%s", name_ ? name_ : "");
}

// The model and animation live in the movie heap, which is emptied in one
// step; the objects themselves hold nothing else.
ObjectActor::~ObjectActor() = default;

// Keeps the pointer, not a copy, and processes the paragraph at once. What is needed later has to
// be taken out in processData.
void ObjectActor::receiveData(std::uint32_t id, const void* data_, std::uint32_t size) {
    dataID = std::int32_t(id);
    data = data_;
    dataSize = size;
    processData();
}

bool ObjectActor::movieSkipped() const { return owner && owner->isSkipping(); }

void ObjectActor::resetValues() {
    translation = kNaN3;
    rotation = kNaN3;
    scaling = Vector3f(1.0f, 1.0f, 1.0f);
    shapeID = -1;
    animationID = -1;
    // With the loaded IDs at -1, the next ID the script gives differs from them and makes
    // updateActor load it.
    loadedShapeID = -1;
    loadedAnimationID = -1;
    animationFrame = 0.0f;
    animationFrameEnd = NAN;
}

void ObjectActor::loadShape() {
    // Returning without recording the ID leaves it different from loadedShapeID, so updateActor
    // asks again on the next frame. A shape requested during a skip is thus loaded once the skip
    // is over.
    if (movieSkipped() || shapeID == -1) return;
    QKRArchive* archive = owner ? owner->movieArchive : nullptr;
    void* resource = archive ? archive->getIdxResource(std::uint32_t(shapeID)) : nullptr;
    if (!resource) return;
    // Opened before the load, so that the model data and the model are made in the movie heap and
    // go when it is emptied.
    ActorHeapScope scope(owner);
    const std::uint32_t length = std::uint32_t(archive->getResSize(resource));
    const bool background = std::strcmp(name, kBackgroundName) == 0;
    modelData = Q3DModelLoader::load(resource, length, background ? kBackgroundLoadFlags : kModelLoadFlags);
    if (!modelData) QUTException::panic(kMovieActorsSourceFile, 281, "ModelData null");
    model = new Q3DModel;
    model->attachModelData(modelData, 0, 1);
    loadedShapeID = shapeID;
    // A new shape takes the animation again.
    loadedAnimationID = -1;
}

void ObjectActor::loadAnimation() {
    // Needs the model data, which is why updateActor loads the shape first. As in loadShape, a
    // failure records nothing and is tried again.
    if (movieSkipped() || animationID == -1 || !modelData) return;
    if (loadedAnimationID == animationID) return;
    QKRArchive* archive = owner ? owner->movieArchive : nullptr;
    void* resource = archive ? archive->getIdxResource(std::uint32_t(animationID)) : nullptr;
    if (!resource) return;
    ActorHeapScope scope(owner);
    SysShape::AnimInfo info;
    info.attach(modelData, resource, archive->getResSize(resource));
    if (!info.animation || !info.calc) return;
    animation = info.animation;
    animationCalc = info.calc;
    // The calculator hangs on the root joint of the model data; model->calc() in placeModel poses
    // the joints through it.
    if (modelData->jointTree.root) modelData->jointTree.root->mtxCalc = animationCalc;
    loadedAnimationID = animationID;
    animationFrame = 0.0f;
    animationFrameEnd = float(animation->getFrameMax());
}

void ObjectActor::updateActor() {
    if (loadedShapeID != shapeID) loadShape();
    if (loadedAnimationID != animationID) loadAnimation();
    if (!model) return;
    if (movieDebug() && firstSighting(name))
        std::fprintf(
            stderr, "[MOVIEOBJ] %s pos=(%.1f %.1f %.1f) rot=(%.1f %.1f %.1f) scale=(%.2f %.2f %.2f) frame=%.1f\n", name,
            double(translation.x), double(translation.y), double(translation.z), double(rotation.x), double(rotation.y),
            double(rotation.z), double(scaling.x), double(scaling.y), double(scaling.z), double(animationFrame));
    if (animation) {
        // Moves on by one frame per game tick, not per display frame, so a faster display does not
        // speed the animation up. It holds on the last frame instead of looping: with an end of
        // 30, 29.5 goes to 30 and stays.
        if (frame_timing::tickDue() && animationFrame < animationFrameEnd)
            animationFrame = std::fmin(animationFrame + 1.0f, animationFrameEnd);
        // The blend between ticks is made on the matrices, not here.
        animation->setFrame(std::fmin(animationFrameEnd, animationFrame));
    }
    SysShape::Model::setViewCalcPassBuffered();
    // Set up before placeModel, whose viewCalc() depends on the view in force.
    if (Viewport* view = owner ? owner->viewport : nullptr) placeInViewport(*view);
    placeModel();
}

// The model's view matrix is the one of the player's viewport, whichever
// view was set up last.
void ObjectActor::placeInViewport(Viewport& view) {
    view.setViewMatrix(false);
    view.setViewport();
    view.setProjection();
}

// The base matrix from the script's translation and rotation; the
// background widened in view space on screens wider than 4:3.
void ObjectActor::placeModel() {
    Matrix34f base;
    // The script gives degrees; makeTR takes radians.
    base.makeTR(translation, rotation * kDegreesToRadians);
    if (std::strcmp(name, kBackgroundName) == 0) widenBackground(base);
    std::memcpy(model->baseMatrix, base.m, sizeof(pc_mtx34));
    // Fixed at 1 on each frame; the actor's scaling value is not used for the placement.
    for (float& s : model->scale) s = 1.0f;
    model->calc();
    if (model->mtxBuffer) model->mtxBuffer->mCurrentView = 0;
    model->viewCalc();
}

void ObjectActor::widenBackground(Matrix34f& base) {
    Camera* camera = owner ? owner->getActiveCamera() : nullptr;
    Matrix34f* view = camera ? camera->getViewMatrix(false) : nullptr;
    // Without a camera the background keeps its plain matrix.
    if (!view) return;
    const float k = backgroundStretch(pc_gx_get_aspect());
    if (envSet("ZIBBET_MOVIE_DEBUG") && gActorLog.wideLogs < kWideLogLimit) {
        ++gActorLog.wideLogs;
        std::fprintf(stderr, "[MOVIEOBJ] bg-wide k=%.3f view=%p t=(%.1f %.1f %.1f)\n", double(k),
                     static_cast<void*>(view), double((*view)[0][3]), double((*view)[1][3]), double((*view)[2][3]));
    }
    // At 16:9 the stretch is 1.7778 / 1.3333, about 1.333, and the background is widened. At 4:3
    // it is 1 and the matrix is left as it was.
    if (k <= kWidenThreshold) return;
    pc_mtx34 inverse;
    // A view that cannot be inverted leaves the background unwidened, as there would be no way
    // back to world space.
    if (!pc_mtx_inverse(view->m, inverse)) return;
    pc_mtx34 scale, step;
    pc_mtx_scale(scale, k, 1.0f, 1.0f);
    // The new base is inverse view * scale * view * base: into view space, x stretched there about
    // the middle of the screen, and back to world space. The next two steps write over one of
    // their inputs, so they rely on pc_mtx_concat allowing that.
    pc_mtx_concat(scale, view->m, step);
    pc_mtx_concat(inverse, step, step);
    pc_mtx_concat(step, base.m, base.m);
}

float ObjectActor::backgroundStretch(float displayAspect) { return displayAspect / kClassicAspect; }

// The scene the actor plays in: its player's current cutscene.
const char* ObjectActor::sceneName() const { return owner && owner->config ? owner->config->folder : nullptr; }

bool ObjectActor::shotEnabled() const { return (flags & QStage::kFlagEnabled) != 0; }

// The headset leaves some of a scene's shots out round the player, where the
// scene was framed for the flat screen only: a shape asked by its name is
// hidden for this frame (and shown again once the answer changes); an actor
// bound to a creature ('*') is asked as a whole.
bool ObjectActor::leftOutRoundYou() {
    const char* scene = sceneName();
    if (name[0] == '*') {
        // Just this branch can leave out an actor as a whole. The shape loop below hides single
        // shapes and still answers false, so the rest of the model is entered.
        if (!bw_view_leave_out_shot(scene, name, nullptr, shotEnabled())) return false;
        bw_view_note_left_out_creature(boundCreature());
        return true;
    }
    if (!modelData || !modelData->shapeTable.names) return false;
    const QUTNameTab shapeNames(modelData->shapeTable.names);
    // Shapes and names are paired by index, so the loop stops at the shorter of the two tables.
    for (std::uint16_t i = 0; i < modelData->shapeTable.count && i < shapeNames.getNameCount(); ++i) {
        Q3DShape* shape = modelData->shapeTable.getShape(i);
        if (!shape) continue;
        if (bw_view_leave_out_shot(scene, name, shapeNames.getName(i), shotEnabled()))
            shape->flags |= Q3DShape::kHidden;
        else
            shape->flags &= ~Q3DShape::kHidden;
    }
    return false;
}

void ObjectActor::entryActor() {
    // The headset is asked before the model is tested: an actor bound to a creature may have no
    // model of its own, and its creature must still be noted as left out.
    if (leftOutRoundYou() || !model) return;
    BaseGameSection* section = currentSection();
    // The entry goes to the map's draw buffer. Afterwards the normal buffer is made current,
    // whichever one was current before.
    if (section) section->setDrawBuffer(BaseGameSection::kMapBuffer);
    model->entry();
    if (section) section->setDrawBuffer(BaseGameSection::kNormalBuffer);
}

std::uint32_t ObjectActor::findNode(const char* jointName) const {
    if (!modelData) QUTException::panic(kMovieActorsSourceFile, 428, "Z2Assert");
    // A negative index from the name table turns into a very large unsigned one, which
    // getNodeMatrix refuses as out of range.
    return std::uint32_t(QUTNameTab(modelData->jointTree.jointNames).getIndex(jointName));
}

// Gives the joint as the last placeModel left it. For a node out of range the answer is false and
// the output is not written.
bool ObjectActor::getNodeMatrix(std::uint32_t node, pc_mtx34 out) const {
    if (!model || !model->mtxBuffer) QUTException::panic(kMovieActorsSourceFile, 434, "Z2Assert");
    if (!modelData || node >= modelData->jointTree.jointCount) return false;
    std::memcpy(out, model->mtxBuffer->jointMatrices[node], sizeof(pc_mtx34));
    return true;
}

// The data dump of a plain actor: for the verbose report only.
void ObjectActor::processData() {
    pc_os_report("data-ID : %u (0x%08x)\n", unsigned(dataID), unsigned(dataID));
    const TypedData d = typedData(data, dataSize);
    switch (d.kind) {
    case kDataInt16:
        // Stops before a lone last byte, so readBE16 does not read past the datum.
        for (std::uint32_t i = 0; i + 1 < d.size; i += 2)
            pc_os_report("int16:%d,%d,%d\n", int(i / 2), int(d.count), readBE16(d.values + i));
        break;
    case kDataChars:
        for (std::uint32_t i = 0; i < d.size; ++i) pc_os_report("char:%d,%c,%c\n", int(i), d.values[i], d.values[i]);
        break;
    case kDataStrings: {
        const char* strings[16];
        const int n = readStrings(d, strings, 16);
        for (int i = 0; i < n; ++i) pc_os_report("string:%u,%s\n", unsigned(i), strings[i]);
        break;
    }
    default: break;
    }
}

// The live creature actor.

ObjectGameActor::ObjectGameActor(const char* name_, Creature* creature_, MoviePlayer* owner_)
    : ObjectActor(name_, owner_), creature(creature_) {
    // Paired with endMovie in endActor.
    if (creature) creature->startMovie(true);
}

void ObjectGameActor::getTranslation(pc_vec3* out) const {
    const Vector3f at = creature ? creature->getPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    *out = {at.x, at.y, at.z};
}

// The rotation is the one the script asked for, unlike getTranslation, which reads where the
// creature really is.
void ObjectGameActor::getRotation(pc_vec3* out) const {
    *out = {requestedRotation.x, requestedRotation.y, requestedRotation.z};
}

void ObjectGameActor::setSecondID(std::uint32_t value) {
    if (commandCount >= kCommandLimit) QUTException::panic(kMovieActorsSourceFile, 441, "too many commands !\n");
    // The place in this queue also chooses the data slot: processData stores its value at the
    // index of the newest command, so a command has to come before its data.
    commands[commandCount++] = std::int32_t(value);
}

std::uint32_t ObjectGameActor::findNode(const char* jointName) const {
    if (!creature) QUTException::panic(kMovieActorsSourceFile, 492, "Z2Assert");
    if (!creature->model) QUTException::panic(kMovieActorsSourceFile, 493, "Z2Assert");
    const int index = creature->model->getJointIndex(jointName);
    if (index < 0 || index >= creature->model->jointCount)
        QUTException::panic(kMovieActorsSourceFile, 499, "(%s) joint %s not found\n", name, jointName);
    return std::uint32_t(index);
}

bool ObjectGameActor::getNodeMatrix(std::uint32_t node, pc_mtx34 out) const {
    if (!creature) QUTException::panic(kMovieActorsSourceFile, 509, "Z2Assert");
    if (!creature->model) QUTException::panic(kMovieActorsSourceFile, 510, "Z2Assert");
    // An early false leaves lastNodeIndex as it was, so drawMarker goes on marking the last joint
    // that was really read.
    if (node >= std::uint32_t(creature->model->jointCount)) return false;
    pc_mtx34* joint = creature->model->joints[node].getWorldMatrix();
    if (!joint) return false;
    std::memcpy(out, *joint, sizeof(pc_mtx34));
    lastNodeIndex = int(node);
    return true;
}

void ObjectGameActor::resetValues() {
    commandCount = 0;
    for (std::int32_t& c : commands) c = -1;
    srtMode = kSrtNone;
    requestedRotation = Vector3f(0.0f, 0.0f, 0.0f);
    followOrigin = false;
    userDataCount = 0;
    for (std::int16_t& u : userData) u = -1;
}

void ObjectGameActor::processData() {
    // After two commands the index is 1, so the value belongs to the second one. Data that arrives
    // before a command gives -1 and stops the game.
    const int index = commandCount - 1;
    if (index < 0) QUTException::panic(kMovieActorsSourceFile, 531, "command <-> userData mismatch ! (%d)\n", index);
    if (index > 3) QUTException::panic(kMovieActorsSourceFile, 534, "too many userdata (%d)\n", index);
    ++userDataCount;
    const TypedData d = typedData(data, dataSize);
    // Other kinds, or a datum shorter than one value, leave the slot at -1, which the resource
    // command in runCommand takes as no animation.
    if (d.kind == kDataUserInt16 && d.size >= 2) userData[index] = readBE16(d.values);
}

void ObjectGameActor::updateActor() {
    if (creature && creature->model) {
        SysShape::Model& shape = *creature->model;
        // A skipped captain's pose still reaches the frame the script ran to.
        if (creature->isNavi() && movieSkipped()) {
            auto* captain = static_cast<FakeZibbi*>(creature);
            captain->mainAnimator.animate(1.0f);
            captain->lowerAnimator.animate(1.0f);
            // Done before the root joint is read below, so that the facing comes from the new
            // pose.
            recalcModel(creature);
        }
        if (shape.jointCount > 0) {
            pc_mtx34* root = shape.joints[0].getWorldMatrix();
            // The angle about y of the root's own z axis. An axis that points along world x gives
            // atan2(1, 0), a quarter turn. endActor uses the last value found here.
            if (root) rootFacing = QMath::sAtanTable.atan2((*root)[0][2], (*root)[2][2]);
        }
    }
    // Commands run in the order they were queued, and the placement follows them, so the position
    // set by place() is the later one.
    for (int i = 0; i < commandCount; ++i) runCommand(i);
    place();
    if (movieDebug()) logState();
    // The queue is emptied so that a command runs once. The placement mode and the requested
    // values stay, and place() applies them again on each frame.
    commandCount = 0;
    for (std::int32_t& c : commands) c = -1;
    userDataCount = 0;
    for (std::int16_t& u : userData) u = -1;
}

void ObjectGameActor::runCommand(int index) {
    if (!creature) return;
    const std::int32_t command = commands[index];
    if (command == kCommandAnimationById) {
        creature->movieStartAnimation(std::uint32_t(userData[index]));
        return;
    }
    if (command == kCommandAnimationResource) {
        QKRArchive* archive = owner ? owner->movieArchive : nullptr;
        void* resource =
            archive && userData[index] >= 0 ? archive->getIdxResource(std::uint32_t(userData[index])) : nullptr;
        // A missing resource drops the command; the creature keeps the animation it has.
        if (!resource || !creature->model) return;
        ActorHeapScope scope(owner);
        // Made in the movie heap and not deleted here. endActor takes the joint calculators off
        // the creature because they belong to the movie.
        auto* info = new SysShape::AnimInfo;
        info->attach(creature->model->q3dModel->modelData, resource, archive->getResSize(resource));
        creature->movieSetAnimMgr(info);
        creature->setDemoAnim(true);
        if (movieSkipped()) creature->movieSkipToEnd();
        return;
    }
    // Lower numbers that were not handled above are dropped without a report; the rest go to the
    // creature's own handler.
    if (command < kFirstCreatureCommand) return;
    // For this one creature in this one movie the command goes through a single time. The flag is
    // not cleared by resetValues, so a repeat is ignored after a reset too.
    if (command == kRedOnionCommand && owner && owner->isPlaying(kFirstLandingMovie) &&
        creature->getTypeID() == kRedOnionTypeID) {
        if (redOnionCommandDone) return;
        redOnionCommandDone = true;
    }
    creature->movieUserCommand(std::uint32_t(command), owner);
}

void ObjectGameActor::place() {
    if (!creature) return;
    const Vector3f origin = originOf(owner);
    const float angle = originRadians(owner);
    // Once kSrtFollowOrigin has been seen, the creature is put at the movie's origin on each frame
    // until resetValues. The mode's own placement comes second, so it wins where both apply.
    if (followOrigin) creature->movieSetTranslation(origin, angle);
    switch (srtMode) {
    case kSrtAtRequest: creature->movieSetTranslation(requestedTranslation, angle); break;
    case kSrtOnGround: {
        Vector3f at = requestedTranslation;
        // The ground height replaces the requested one; with no map the script's height is kept.
        if (mapMgr) at.y = mapMgr->getMinY(at);
        creature->movieSetTranslation(at, angle);
        break;
    }
    case kSrtAtRequestFacing:
        // The one mode that turns the creature by the script's own angle instead of the movie's.
        creature->movieSetTranslation(requestedTranslation, requestedRotation.y * kDegreesToRadians);
        break;
    case kSrtGoto: QUTException::panic(kMovieActorsSourceFile, 365, "DON'T USE [SRT_COMMAND_GOTO]\n");
    case kSrtFollowOrigin:
        creature->movieSetTranslation(origin, angle);
        followOrigin = true;
        break;
    default: break;
    }
}

void ObjectGameActor::logState() const {
    // The limit is shared by the live creature actors, not counted for each of them.
    if (gActorLog.gameActorLogs >= kGameActorLogLimit) return;
    ++gActorLog.gameActorLogs;
    const char* kind = "Creature";
    if (creature && creature->isZibbi()) kind = "zibbet";
    if (creature && creature->isNavi()) kind = "kesto";
    const Vector3f at = creature ? creature->getPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f origin = originOf(owner);
    std::fprintf(stderr,
                 "[MOVIEACT] %s cr=%s srt=%d extra=%d req=(%.1f %.1f %.1f) rot=(%.1f %.1f %.1f) game=(%.1f %.1f %.1f) "
                 "origin=(%.1f %.1f %.1f) ang=%.3f demoAnim=%d\n",
                 name, kind, int(srtMode), int(followOrigin), double(requestedTranslation.x),
                 double(requestedTranslation.y), double(requestedTranslation.z), double(requestedRotation.x),
                 double(requestedRotation.y), double(requestedRotation.z), double(at.x), double(at.y), double(at.z),
                 double(origin.x), double(origin.y), double(origin.z), double(originRadians(owner)),
                 creature && creature->isDemoAnim() ? 1 : 0);
}

void ObjectGameActor::endActor() {
    if (!creature) return;
    if (creature->model) {
        SysShape::Model& shape = *creature->model;
        // The calculators come from the movie's animations, whose heap is emptied with the movie.
        // A joint still pointing at one would read freed memory at the next calculation.
        for (int i = 0; i < shape.jointCount; ++i)
            if (shape.joints[i].q3dJoint) shape.joints[i].q3dJoint->mtxCalc = nullptr;
        creature->setDemoAnim(false);
    }
    creature->movieStartAnimation(0);
    creature->endMovie(false);
    // The creature keeps the direction the animation last turned its root to. The model is
    // calculated after this, so that its matrices agree with the final animation and facing.
    if (srtMode == kSrtAtRequest) creature->movieSetFaceDir(rootFacing);
    recalcModel(creature);
}

void ObjectGameActor::drawMarker(Graphics& g) {
    if (!creature || !creature->model) return;
    SysShape::Model& shape = *creature->model;
    auto setColour = [&g](std::uint32_t rgba) {
        // Takes the bytes from the top down: 0xFF800040 gives red FF, green 80, blue 00 and alpha
        // 40.
        for (int i = 0; i < 4; i++) g.primColor[i] = std::uint8_t(rgba >> (24 - 8 * i));
    };
    // The joint is the one last read through getNodeMatrix. The index is tested again here against
    // the model the creature has now.
    if (lastNodeIndex >= 0 && lastNodeIndex < shape.jointCount) {
        pc_mtx34* joint = shape.joints[lastNodeIndex].getWorldMatrix();
        if (joint) {
            const Vector3f at((*joint)[0][3], (*joint)[1][3], (*joint)[2][3]);
            setColour(kJointMarkerColour);
            g.drawSphere(at, kJointMarkerRadius);
        }
    }
    if (!creature->isNavi()) return;
    setColour(kCaptainMarkerColour);
    g.drawSphere(creature->getPosition(), kCaptainMarkerRadius);
}

// The command channel.

void ObjectSpecialActor::setSecondID(std::uint32_t value) {
    if (commandCount >= kCommandLimit) QUTException::panic(kMovieActorsSourceFile, 187, "too many commands !\n");
    // These commands carry no data values. They wait here until updateActor runs them and empties
    // the queue.
    commands[commandCount++] = std::int32_t(value);
}

void ObjectSpecialActor::updateActor() {
    // Counted down before the commands run, so a fade begun on this frame loses its first step on
    // the next one. At 1/30 of a second per frame, the one second lasts about 30 updates.
    if (fadeTimer > 0.0f) {
        fadeTimer -= frameTime();
        if (fadeTimer <= 0.0f) fadeDone = true;
    }
    // Black held until the script fades in again.
    if (fadeDone && gameSystem) gameSystem->startFadeblack();
    for (int i = 0; i < commandCount; ++i) {
        if (fadeDebug())
            std::fprintf(stderr, "[SPECIAL] %p cmd %d finished=%d timer=%.3f\n", static_cast<void*>(this),
                         int(commands[i]), int(fadeDone), double(fadeTimer));
        runCommand(commands[i]);
    }
    commandCount = 0;
}

void ObjectSpecialActor::runCommand(std::int32_t command) {
    BaseGameSection* section = currentSection();
    // Numbers up to kLastSectionEvent are handed to the current section unchanged; the higher ones
    // are carried out here.
    if (command <= kLastSectionEvent) {
        if (section) section->onMovieCommand(command);
        return;
    }
    switch (command) {
    case kCameraNormalParms:
        if (cameraMgr) cameraMgr->setParmSet(CameraMgr::kBoth, 0);
        return;
    case kCameraZoomReset:
        if (cameraMgr) cameraMgr->restoreParms(CameraMgr::kBoth);
        return;
    case kAppraisal:
    case kAppraisalAgain:
        // A movie that is being skipped opens no screen.
        if (!movieSkipped() && section) section->openZoomScreen();
        return;
    case kFadeOut:
        // The same second that the fade takes, so the held black sets in as the fade ends.
        fadeTimer = 1.0f;
        if (gameSystem) gameSystem->startFadeout(1.0f);
        return;
    case kFadeIn:
        if (gameSystem) gameSystem->startFadein(1.0f);
        fadeDone = false;
        return;
    default:
        // Unhandled numbers up to kLastCommand are ignored; a number above it stops the game.
        if (command > kLastCommand)
            QUTException::panic(kMovieActorsSourceFile, 166, "comand %d not implemented !\n", int(command));
        return;
    }
}

// The particle effect.

ObjectParticleActor::ObjectParticleActor(const char* name_, MoviePlayer* owner_)
    : ObjectActor(name_, owner_), courseMask(courseMaskOf(name_)) {}

// The mask holds the courses in which the effect is left out, one bit for each course index. Zero
// means no restriction.
std::uint8_t ObjectParticleActor::courseMaskOf(const char* name_) {
    // The empty name must leave here, as the search below starts at the last character.
    if (!name_ || !name_[0]) return 0;
    const char* course = nullptr;
    // Searches from the end, so the last '@' counts. One at the very start is not looked at, since
    // there would be no name before it.
    for (const char* c = name_ + std::strlen(name_) - 1; c > name_; --c) {
        if (*c == '@') {
            course = c + 1;
            break;
        }
    }
    if (!course) return 0;
    struct Row {
        const char* course;
        std::uint8_t mask;
    };
    // Each row leaves its own course's bit clear: "forest" is 0x0D, binary 1101, so the effect
    // plays at index 1 and not at 0, 2 or 3.
    static constexpr Row kRows[] = {{"tutorial", 0x0E}, {"forest", 0x0D}, {"yakushima", 0x0B}, {"last", 0x07}};
    for (const Row& row : kRows)
        if (std::strcmp(course, row.course) == 0) return row.mask;
    return 0;
}

void ObjectParticleActor::resetValues() {
    emitter = nullptr;
    effectID = 0;
    followJoint = kFollowBase;
    ownTranslation = Vector3f(0.0f, 0.0f, 0.0f);
}

void ObjectParticleActor::setFirstID(std::uint32_t value) {
    // The top byte is the group and the low 16 bits the effect: 0x02000123 is effect 0x123 in
    // group 2. Bits 16 to 23 are not used.
    effectGroup = std::uint8_t(value >> 24);
    effectID = std::uint16_t(value & 0xFFFF);
    // The emitter is made later, in updateActor, so data that arrives in between can still choose
    // what it follows. Ending the old emitter here lets that request find the place free.
    requests |= kEmitRequest;
    endEmitter();
}

void ObjectParticleActor::endEmitter() {
    if (!emitter) return;
    if (particleMgr) particleMgr->fade(emitter);
    // Forgotten once it has been told to fade, so a second call does nothing.
    emitter = nullptr;
}

void ObjectParticleActor::processData() {
    const TypedData d = typedData(data, dataSize);
    if (d.kind != kDataStrings) return;
    // Back to the base matrix first, so a paragraph that names just a creature does not keep an
    // earlier joint.
    followJoint = kFollowBase;
    const char* strings[2] = {};
    const int n = readStrings(d, strings, 2);
    if (n < 1) return;
    if (std::strcmp(strings[0], "kill") == 0) {
        // The word takes the place of a creature's name, so the creature followed so far is kept.
        requests |= kKillRequest;
    } else {
        followCreature = findCreature(owner ? owner->mObjectSystem : nullptr, strings[0]);
    }
    if (n < 2) return;
    if (std::strcmp(strings[1], "@ground") == 0) {
        followJoint = kFollowOwnPosition;
        return;
    }
    // A creature that is not there has no joints: the effect stays at its
    // own point rather than reading a joint of nothing.
    SysShape::Model* shape = followCreature ? followCreature->model : nullptr;
    const int index = shape ? shape->getJointIndex(strings[1]) : -1;
    followJoint = (shape && index >= 0 && index < shape->jointCount) ? std::int16_t(index) : kFollowBase;
}

bool ObjectParticleActor::playsInCurrentCourse() const {
    if (!courseMask) return true;
    BaseGameSection* section = currentSection();
    auto* course = section ? static_cast<CourseInfo*>(section->getCurrentCourseInfo()) : nullptr;
    // With no known course, or an index that does not fit the eight bits of the mask, the effect
    // plays.
    if (!course || course->courseIndex < 0 || course->courseIndex > 7) return true;
    return (courseMask & (1 << course->courseIndex)) == 0;
}

void ObjectParticleActor::updateActor() {
    if (!playsInCurrentCourse()) {
        // Requests are dropped, not saved up for a course where the effect may play.
        requests = 0;
        return;
    }
    if (requests & kEmitRequest) {
        // An emitter that is still running is not started over; an emit request together with a
        // kill just ends it. With none running, the same pair creates one and ends it again in
        // this update.
        if (emitter) {
            if (requests & kKillRequest) endEmitter();
            requests = 0;
            return;
        }
        createEmitter();
    }
    if ((requests & kKillRequest) && emitter) endEmitter();
    requests = 0;
}

// The placement of the effect: the followed creature's joint or base
// matrix, else the actor's own point turned by the movie's origin angle.
// False when an effect on the ground has nothing to stand on.
bool ObjectParticleActor::placement(Matrix34f& out) const {
    SysShape::Model* shape = followCreature ? followCreature->model : nullptr;
    if (followCreature && followJoint >= 0 && shape && followJoint < shape->jointCount) {
        pc_mtx34* joint = shape->joints[followJoint].getWorldMatrix();
        if (joint) {
            std::memcpy(out.m, *joint, sizeof(pc_mtx34));
            return true;
        }
    }
    // A followed joint that could not be read does not come here; such an effect falls through to
    // the actor's own point.
    if (followCreature && followJoint == kFollowBase) {
        out = followCreature->baseMatrix;
        return true;
    }
    if (!followCreature && followJoint == kFollowOwnPosition) return false;
    out.makeTR(ownTranslation, Vector3f(0.0f, originRadians(owner), 0.0f));
    return true;
}

void ObjectParticleActor::createEmitter() {
    if (emitter || !particleMgr) return;
    Matrix34f where;
    if (!placement(where)) return;
    const Vector3f at = where.getTranslation();
    emitter = particleMgr->createInGroup(effectID, &at, effectGroup, kMovieResourceGroup);
    if (!emitter) return;
    emitter->mStatus |= QPABaseEmitter::kKeepAlive;
    // The emitter now holds a plain pointer to this actor, so the actor must end it before it
    // goes, as endActor does.
    emitter->mEmitterCallBack = this;
    efx::setEmitterMatrix(emitter, where);
}

void ObjectParticleActor::placeEmitter(QPABaseEmitter* target) {
    Matrix34f where;
    // When there is no placement, the emitter stays where it was last put.
    if (target && placement(where)) efx::setEmitterMatrix(target, where);
}

void ObjectParticleActor::endActor() { endEmitter(); }

} // namespace Game::Z2QST
