// Recording fakes of the cutscene engine's neighbours: the stage system and
// its actors, cameras and lights; the audio library's start and its sounds;
// the particle library's emitter manager. Each keeps what it was asked and
// answers from fields a test sets.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QSystem/QParticle/QPAEmitter.h"
#include "QSystem/QMessage/QMSControl.h"
#include "QSystem/QStudio/QSTAudio.h"
#include "QSystem/QStudio/QSTMessage.h"
#include "QSystem/QStudio/QSTParticle.h"
#include "QSystem/QStudio/QSTStage.h"
#include "QSystem/QStudio/QStage.h"

namespace zbtest {

// The node matrices and calls shared by every recording stage object.
template <class Base>
class RecordingStageObject : public Base {
public:
    std::string name_;
    uint32_t flags_ = 0;
    uint32_t updates_ = 0;
    // getNodeMatrix copies sizeof(pc_mtx34) bytes out of an entry, so a vector stored here
    // directly must hold all 12 floats, row by row.
    std::map<uint32_t, std::vector<float>> nodes_; // node index -> 12 floats
    // Kept apart from nodes_: a name may resolve to an index that has no matrix, and getNodeMatrix
    // then gives the base class's answer for it.
    std::map<std::string, uint32_t> nodeNames_;
    struct Parent {
        QStage::TObject* object;
        uint32_t node;
    };
    // One entry per setParent call, in call order and without merging repeats; the object pointers
    // are kept as given and not owned.
    std::vector<Parent> parents_;
    struct Link {
        bool on;
        QStage::TObject* object;
        uint32_t node;
    };
    std::vector<Link> links_;
    struct Data {
        uint32_t id;
        std::vector<uint8_t> bytes;
    };
    std::vector<Data> data_;

    const char* getName() const override { return name_.c_str(); }
    void update() override { ++updates_; }
    uint32_t getFlags() const override { return flags_; }
    void setFlags(uint32_t flags) override { flags_ = flags; }
    void receiveData(uint32_t id, const void* data, uint32_t size) override {
        const auto* b = static_cast<const uint8_t*>(data);
        // The bytes are copied out, so a test can still read them once the sender's buffer is
        // gone. A size of 0 still adds an entry, with no bytes.
        data_.push_back({id, std::vector<uint8_t>(b, b + size)});
    }
    void setParent(QStage::TObject* parent, uint32_t node) override { parents_.push_back({parent, node}); }
    void setLink(bool on, QStage::TObject* object, uint32_t node) override { links_.push_back({on, object, node}); }
    uint32_t findNode(const char* name) const override {
        auto it = nodeNames_.find(name);
        return it == nodeNames_.end() ? QStage::kNoNode : it->second;
    }
    bool getNodeMatrix(uint32_t node, pc_mtx34 out) const override {
        auto it = nodes_.find(node);
        // A node without a stored matrix is not an error here: the base class decides both the
        // return value and what happens to out.
        if (it == nodes_.end()) return Base::getNodeMatrix(node, out);
        std::memcpy(out, it->second.data(), sizeof(pc_mtx34));
        return true;
    }
    // A node placed by a pure translation.
    void translatedNode(uint32_t node, float x, float y, float z) {
        // Three rows of four with the translation in the last column: translatedNode(2, 10, 20,
        // 30) stores the rows 1 0 0 10, 0 1 0 20 and 0 0 1 30. A second call for the same node
        // replaces the first matrix.
        nodes_[node] = {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z};
    }
};

// Most setters do two things: they store the value, which the matching getter then returns, and
// append it to a sent list, which keeps the whole history. Writing a field such as translation_
// directly gives the actor a starting state without leaving an entry in the list.
class RecordingActor : public RecordingStageObject<QStage::TActor> {
public:
    pc_vec3 translation_{0, 0, 0}, rotation_{0, 0, 0}, scaling_{1, 1, 1};
    std::vector<pc_vec3> sentTranslations_, sentRotations_, sentScalings_;
    // The end frames have no setter in this class. They stay 0 until the test assigns them.
    float animationFrame_ = 0, animationFrameEnd_ = 0, animationTransition_ = 0;
    float textureFrame_ = 0, textureFrameEnd_ = 0;
    std::vector<float> sentFrames_, sentTextureFrames_, sentTransitions_;
    // The three IDs are kept as histories only; there is no current value to read back.
    std::vector<uint32_t> firstIDs_, secondIDs_, thirdIDs_;

    void getTranslation(pc_vec3* v) const override { *v = translation_; }
    void setTranslation(const pc_vec3& v) override {
        translation_ = v;
        sentTranslations_.push_back(v);
    }
    void getScaling(pc_vec3* v) const override { *v = scaling_; }
    void setScaling(const pc_vec3& v) override {
        scaling_ = v;
        sentScalings_.push_back(v);
    }
    void getRotation(pc_vec3* v) const override { *v = rotation_; }
    void setRotation(const pc_vec3& v) override {
        rotation_ = v;
        sentRotations_.push_back(v);
    }
    void setFirstID(uint32_t id) override { firstIDs_.push_back(id); }
    void setSecondID(uint32_t id) override { secondIDs_.push_back(id); }
    void setThirdID(uint32_t id) override { thirdIDs_.push_back(id); }
    float getAnimationFrame() const override { return animationFrame_; }
    void setAnimationFrame(float f) override {
        animationFrame_ = f;
        sentFrames_.push_back(f);
    }
    float getAnimationFrameEnd() const override { return animationFrameEnd_; }
    float getAnimationTransition() const override { return animationTransition_; }
    void setAnimationTransition(float f) override {
        animationTransition_ = f;
        sentTransitions_.push_back(f);
    }
    float getTextureAnimationFrame() const override { return textureFrame_; }
    void setTextureAnimationFrame(float f) override {
        textureFrame_ = f;
        sentTextureFrames_.push_back(f);
    }
    float getTextureAnimationFrameEnd() const override { return textureFrameEnd_; }
};

// Position, target, roll and view angle keep a history beside the current value. The near and far
// planes keep just the latest value, so repeated or intermediate calls to those two can't be
// counted.
class RecordingCamera : public RecordingStageObject<QStage::TCamera> {
public:
    // The default target lies one unit along z from the position, so the view direction has a
    // length before anything is set.
    pc_vec3 position_{0, 0, 0}, target_{0, 0, 1};
    float viewAngle_ = 45, roll_ = 0, near_ = 1, far_ = 1000;
    std::vector<pc_vec3> sentPositions_, sentTargets_;
    std::vector<float> sentRolls_, sentViewAngles_;

    float getNearPlane() const override { return near_; }
    void setNearPlane(float v) override { near_ = v; }
    float getFarPlane() const override { return far_; }
    void setFarPlane(float v) override { far_ = v; }
    float getViewAngle() const override { return viewAngle_; }
    void setViewAngle(float v) override {
        viewAngle_ = v;
        sentViewAngles_.push_back(v);
    }
    void getPosition(pc_vec3* v) const override { *v = position_; }
    void setPosition(const pc_vec3& v) override {
        position_ = v;
        sentPositions_.push_back(v);
    }
    void getTarget(pc_vec3* v) const override { *v = target_; }
    void setTarget(const pc_vec3& v) override {
        target_ = v;
        sentTargets_.push_back(v);
    }
    float getRoll() const override { return roll_; }
    void setRoll(float v) override {
        roll_ = v;
        sentRolls_.push_back(v);
    }
};

// Kind and direction are recorded as lists with no value to read back, while the colour is the
// reverse: only the latest is kept, and getLightColor returns it.
class RecordingLight : public RecordingStageObject<QStage::TLight> {
public:
    std::vector<uint32_t> kinds_;
    std::vector<pc_vec3> sentDirections_;
    QStage::TColor color_{};
    void setLightKind(uint32_t kind) override { kinds_.push_back(kind); }
    void setLightDirection(const pc_vec3& v) override { sentDirections_.push_back(v); }
    QStage::TColor getLightColor() const override { return color_; }
    void setLightColor(const QStage::TColor& c) override { color_ = c; }
};

// Finds the objects registered by name; kinds it does not supply answer 2.
class RecordingStageSystem : public QStage::TSystem {
public:
    // Not owned, so each object must outlive the lookups. Entries must not be null, because a
    // search for a specific kind calls getType() on the entry it finds.
    std::map<std::string, QStage::TObject*> objects_;
    std::vector<uint32_t> unsuppliedKinds_ = {QStage::kKindAmbientLight, QStage::kKindLight, QStage::kKindFog};
    struct Query {
        std::string name;
        uint32_t kind;
    };
    std::vector<Query> queries_;

    uint32_t findObject(QStage::TObject** out, const char* name, uint32_t kind) override {
        // Logged before the search, so queries that find nothing are recorded too.
        queries_.push_back({name, kind});
        *out = nullptr;
        auto it = objects_.find(name);
        // A registered object wins over unsuppliedKinds_: an object whose type is kKindLight is
        // found under its name although that kind is in the default list. A name registered with
        // another type falls through to the loop below, so asking for it as kKindFog answers
        // kNotSupplied rather than kNotFound.
        if (it != objects_.end() && (kind == QStage::kKindAny || it->second->getType() == kind)) {
            *out = it->second;
            return QStage::kFound;
        }
        for (uint32_t k : unsuppliedKinds_)
            if (k == kind) return QStage::kNotSupplied;
        return QStage::kNotFound;
    }
};

// A sound of the recording audio library: each call is one line.
class RecordingSound : public QStudio_QAudio::TSound {
public:
    // RecordingAudio::startSound fills in these three. The log is the audio's own, so the lines of
    // all its sounds and its startSound lines stand in one sequence; without a log, note() does
    // nothing.
    std::vector<std::string>* log_ = nullptr;
    QStudio_QAudio::TSound** slot_ = nullptr;
    uint32_t id_ = 0;

    void note(const std::string& line) const {
        if (log_) log_->push_back(line);
    }
    void start(uint32_t fade) override { note("start " + std::to_string(fade)); }
    // With a fade above 0 the handle is left as it is, so the owner still sees a sound. The
    // comparison with this keeps a sound that was replaced in the slot from clearing its
    // successor's handle. The handle variable has to exist still when stop(0) is called, because
    // slot_ points at it.
    void stop(uint32_t fade) override {
        note("stop " + std::to_string(fade));
        // A stop at once ends the sound: the library clears its handle.
        if (fade == 0 && slot_ && *slot_ == this) *slot_ = nullptr;
    }
    void setPrepareHold(bool on) override { note(on ? "hold on" : "hold off"); }
    void setVolumeSlot2(float v, uint32_t f) override { note("volume " + num(v) + " " + std::to_string(f)); }
    void setPanSlot2(float v, uint32_t f) override { note("pan " + num(v) + " " + std::to_string(f)); }
    void setPitchSlot2(float v, uint32_t f) override { note("pitch " + num(v) + " " + std::to_string(f)); }
    void setSequenceParam(float v, uint32_t f) override { note("param " + num(v) + " " + std::to_string(f)); }
    void setFxmixSlot2(float v, uint32_t f) override { note("fxmix " + num(v) + " " + std::to_string(f)); }

    static std::string num(float v) {
        char text[32];
        // %g drops trailing zeros and keeps six significant digits, which makes the log lines easy
        // to match: 1.0f prints as "1" and 0.1f as "0.1", so setVolumeSlot2(0.5f, 30) logs "volume
        // 0.5 30".
        std::snprintf(text, sizeof text, "%g", double(v));
        return text;
    }
};

// Starts a recording sound into the slot (keeping one that already plays),
// for every id that has an info record.
class RecordingAudio : public QStudio_QAudio::TAudio {
public:
    std::vector<uint32_t> known_; // ids with an info record
    std::vector<std::string> log_;
    // Owns the sounds until the audio itself goes, also after a stop has cleared the handle, so a
    // test can still look at a sound that has ended.
    std::vector<std::unique_ptr<RecordingSound>> sounds_;
    struct Start {
        uint32_t id;
        // The caller's pointer, not a copy of the point: it tells whether a position was passed
        // and which one, and may be read only while the caller's vector exists.
        const pc_vec3* position;
        uint32_t fade;
        uint32_t listener;
    };
    std::vector<Start> starts_;

    const void* getInfoPointer(uint32_t id) override {
        // The address of known_ merely serves as a non-null answer; no info record lies behind it.
        // startSound does not consult the list.
        for (uint32_t k : known_)
            if (k == id) return &known_;
        return nullptr;
    }
    void startSound(uint32_t id, QStudio_QAudio::TSound** handle, const pc_vec3* position, uint32_t fade,
                    uint32_t listener, const void*) override {
        starts_.push_back({id, position, fade, listener});
        log_.push_back("startSound " + std::to_string(id) + " fade " + std::to_string(fade));
        // The request is already in starts_ and log_ at this point, so a start on an occupied
        // handle is recorded but makes no second sound. After stop(0) has emptied the handle, the
        // next start makes a new one.
        if (*handle) return;
        auto sound = std::make_unique<RecordingSound>();
        sound->log_ = &log_;
        sound->slot_ = handle;
        sound->id_ = id;
        *handle = sound.get();
        sounds_.push_back(std::move(sound));
    }
};

// Hands out emitters it owns; a test calls the callbacks as the library would.
class RecordingEmitterManager : public QStudio_QParticle::TEmitterManager {
public:
    struct Creation {
        uint16_t id;
        uint8_t group;
        uint8_t slot;
    };
    std::vector<Creation> created_;
    std::vector<QPABaseEmitter*> deleted_;
    std::vector<std::unique_ptr<QPABaseEmitter>> emitters_;
    bool refuse_ = false; // no resource for any id

    QPABaseEmitter* createEmitter(const pc_vec3& position, uint16_t id, uint8_t group, uint8_t slot,
                                  QPAEmitterCallBack* callBack) override {
        // Recorded before the refusal, so a test can see which ids were asked for even when
        // refuse_ makes the answer null.
        created_.push_back({id, group, slot});
        if (refuse_) return nullptr;
        auto emitter = std::make_unique<QPABaseEmitter>();
        emitter->mStatus = QPABaseEmitter::kStartStatus;
        emitter->mMaxFrame = -1;
        emitter->mGlobalTranslation = position;
        emitter->mGlobalScale = {1, 1, 1};
        emitter->mGlobalPrimary = {0, 0, 0, 0};
        emitter->mGlobalEnv = {0, 0, 0, 0};
        emitter->mEmitterCallBack = callBack;
        emitter->mGroup = group;
        emitter->mSlot = slot;
        emitters_.push_back(std::move(emitter));
        // The local pointer is empty after the move, so the address is taken from the list. It
        // stays valid when the list grows, since only the owning pointers move.
        return emitters_.back().get();
    }
    // Deletion is only noted. The emitter stays in emitters_, so a test can still read its fields,
    // and calc() passes over it from then on.
    void deleteEmitter(QPABaseEmitter* emitter) override { deleted_.push_back(emitter); }
    // One update of the library: each live emitter's callback.
    void calc() {
        for (auto& e : emitters_) {
            bool gone = false;
            // Searched afresh for each emitter, so one that an earlier callback deletes during
            // this same update is skipped as well.
            for (QPABaseEmitter* d : deleted_) gone |= d == e.get();
            if (!gone && e->mEmitterCallBack) e->mEmitterCallBack->execute(e.get());
        }
    }
};

// A cutscene control with every creator registered on the recording fakes:
// stage, sound, particle and message. Owns the objects the parse made.
struct CutsceneRig {
    // The fakes are declared before the creators that take their addresses, so they are
    // constructed first and destroyed after them.
    RecordingStageSystem system;
    RecordingAudio audio;
    RecordingEmitterManager emitters;
    QMessage::TControl messages;
    QStudio::TControl control;
    QStudio::TFactory factory;
    QStudio_QStage::TCreateObject stageCreator{&system};
    QStudio_QAudio::TCreateObject soundCreator{&audio, &system};
    QStudio_QParticle::TCreateObject particleCreator{&emitters, &system};
    QStudio_QMessage::TCreateObject messageCreator{&messages};
    // Holds the parsed bytes beyond the call to parse(), until the next parse() replaces them.
    std::vector<uint8_t> file;

    CutsceneRig() {
        control.setFactory(&factory);
        // The control contains a second control for the fvb data, which needs its own factory set.
        control.fvb_referControl().setFactory(&factory.fvb_referFactory());
        // The division is done in float and then widened, giving about 0.033333335 rather than the
        // double 1.0 / 30.0. Expected times in tests have to be computed the same way to match
        // exactly.
        control.setSecondPerFrame(double(1.0f / 30.0f));
        factory.addCreator(&stageCreator);
        factory.addCreator(&soundCreator);
        factory.addCreator(&particleCreator);
        factory.addCreator(&messageCreator);
    }
    ~CutsceneRig() {
        // Each object leaves the control before it is deleted, so the control never lists a dead
        // one, and the first object is asked for again each round until none is left. This runs
        // before any member is destroyed, so the fakes are still there while the objects go.
        while (QStudio::stb::TObject* object = control.getFirstObject()) {
            control.removeObject(object);
            delete object;
        }
    }
    bool parse(std::vector<uint8_t> bytes, uint32_t flags = QStudio::stb::kParseSkipUnaccepted) {
        // From here on the argument is moved from; the parser has to read file, not bytes.
        file = std::move(bytes);
        QStudio::TParse parser(&control);
        return parser.parse(file.data(), uint32_t(file.size()), flags);
    }
    // The adaptor of the object with this id.
    template <class Adaptor>
    Adaptor* adaptor(const std::string& id) const {
        // The id is passed with its length, without relying on a closing NUL. An unknown id gives
        // null, but the cast to Adaptor is unchecked, so the caller must name the type that the
        // object's creator really made.
        auto* object = static_cast<QStudio::TObject*>(control.getObject(id.data(), uint32_t(id.size())));
        return object ? static_cast<Adaptor*>(object->getAdaptor()) : nullptr;
    }
};

} // namespace zbtest
