// The boss species' test harness: a map of known shapes, a frame stepper at
// the two play rates, a recorder of foot events, a recorder of the births a
// boss asks of the general enemy manager by type id, the parameter and
// animation-list texts a boss reads (tests/support/anim_list_writer.h), and
// a test boss species on the boss frame (manager, parameter set with a small
// own group, object, machine) standing in for the real ones.
// Grown from the enemy framework tests' fakes; the species' tests share it.
#pragma once

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <typeinfo>
#include <string>
#include <vector>

#include "Game/Bosses/BossFrame.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Creature.h"
#include "Game/Interaction.h"
#include "Game/Bosses/IKLegSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/seaMgr.h"
#include "Stream.h"
#include "Sys/Triangle.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/support/null_map.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/stand_in_system.h"

namespace zbtest {

// The ground of the boss tests, by place (x, z):
//   floor 0 everywhere else;
//   a block 30 high over x in [200, 300), z in [-100, 100);
//   a pit 40 deep over x in [-300, -200), z in [-100, 100);
//   a 60-degree slope rising with x over x in [400, 500), z in [-100, 100);
//   a wall 1000 high over x in [600, 610);
//   a water box over x, z in [-100, -50) x [200, 300), surface 20;
//   ground of attribute 6 over z in [400, 500) (the current triangle).
struct BossMap : NullMap {
    static constexpr float kBlockHeight = 30.0f;
    static constexpr float kPitDepth = -40.0f;
    static constexpr float kWallHeight = 1000.0f;
    static constexpr float kSlope = 1.7320508f; // tan 60 degrees

    BossMap() {
        water = seaMgr->addBox(BoundBox(Vector3f(-100.0f, -50.0f, 200.0f), Vector3f(-50.0f, 20.0f, 300.0f)));
        attributeSix.code = MapCode::Code(6);
    }

    float getMinY(const Vector3f& p) override {
        ++groundQueries;
        const bool band = p.z >= -100.0f && p.z < 100.0f;
        if (band && p.x >= 200.0f && p.x < 300.0f) return kBlockHeight;
        if (band && p.x >= -300.0f && p.x < -200.0f) return kPitDepth;
        if (band && p.x >= 400.0f && p.x < 500.0f) return (p.x - 400.0f) * kSlope;
        if (p.x >= 600.0f && p.x < 610.0f) return kWallHeight;
        return 0.0f;
    }
    void getCurrTri(Game::CurrTriInfo& info) override {
        info.triangle = info.position.z >= 400.0f && info.position.z < 500.0f ? &attributeSix : &plain;
        info.highestHeight = info.lowestHeight = getMinY(info.position);
    }

    Game::AABBWaterBox* water = nullptr;
    Sys::Triangle plain;
    Sys::Triangle attributeSix;
    int groundQueries = 0;
};

// One test's frame time and map, put back afterwards; the shared generator
// starts from seed 1 in every test.
struct BossWorld {
    explicit BossWorld(float frameTime) {
        sys = standInSystem(frameTime);
        Game::mapMgr = &map;
        pc_srand(1);
    }
    ~BossWorld() {
        Game::mapMgr = nullptr;
        sys = nullptr;
    }
    BossWorld(const BossWorld&) = delete;
    BossWorld& operator=(const BossWorld&) = delete;

    void setFrameTime(float frameTime) { sys->deltaTime = frameTime; }
    // `frames` frames, each running `step` once.
    template <class F>
    void run(int frames, F&& step) {
        for (int i = 0; i < frames; ++i) step(i);
    }

    BossMap map;
};

inline constexpr float kFrame30 = 1.0f / 30.0f;
inline constexpr float kFrame90 = 1.0f / 90.0f;

// Foot events as "up0", "down0", ... with the frame each came in and the
// water box it named.
struct FootRecorder : Game::JointGroundCallBack {
    struct Event {
        std::string what;
        int frame;
        Game::WaterBox* water;
    };
    void onFootDown(int leg, Game::WaterBox* box) override {
        events.push_back({"down" + std::to_string(leg), frame, box});
    }
    void onFootUp(int leg, Game::WaterBox* box) override { events.push_back({"up" + std::to_string(leg), frame, box}); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Event& e : events) out.push_back(e.what);
        return out;
    }
    std::vector<std::string> namesIn(int f) const {
        std::vector<std::string> out;
        for (const Event& e : events)
            if (e.frame == f) out.push_back(e.what);
        return out;
    }
    // The frame of the n-th event of that name; -1 when there is none.
    int frameOf(const std::string& what, int n = 0) const {
        for (const Event& e : events)
            if (e.what == what && n-- == 0) return e.frame;
        return -1;
    }

    std::vector<Event> events;
    int frame = 0;
};

// A Zibbi or captain stand-in that records each interaction sent to it (by
// its class, as the type names it) and accepts or refuses it as told.
struct InteractionStub : Game::Creature {
    explicit InteractionStub(int kind) { typeID = int16_t(kind); }
    bool stimulate(Game::Interaction& interaction) override {
        received.push_back(typeid(interaction).name());
        senders.push_back(interaction.mCreature);
        return accepts;
    }
    Vector3f getPosition() override { return at; }
    int count() const { return int(received.size()); }
    // Forgets every interaction recorded (a benchmark's rounds, which would
    // otherwise keep the lists growing until the heap runs out).
    void forgetInteractions() {
        received.clear();
        senders.clear();
    }

    Vector3f at{0.0f, 0.0f, 0.0f};
    bool accepts = true;
    std::vector<const char*> received;
    std::vector<Game::Creature*> senders;
};
inline InteractionStub zibbiStub() { return InteractionStub(Game::Creature::kTypeZibbi); }
inline InteractionStub captainStub() { return InteractionStub(Game::Creature::kTypeNavi); }

// A section's enemy manager holding the given managers by type.
struct EnemyMgrs {
    EnemyMgrs() { Game::generalEnemyMgr = &general; }
    ~EnemyMgrs() {
        Game::generalEnemyMgr = nullptr;
        for (CNode* n = general.mgrNodes.child; n;) {
            CNode* next = n->next;
            delete static_cast<Game::EnemyMgrNode*>(n);
            n = next;
        }
        general.mgrNodes.child = nullptr;
    }
    void add(int type, Game::EnemyMgrBase* mgr) { general.mgrNodes.add(new Game::EnemyMgrNode(type, "", mgr)); }
    Game::GeneralEnemyMgr general;
};

// The births asked of the general enemy manager, by type id, in order: a
// section's enemy manager whose species managers for the given managing
// types only record (type, place, facing) and make nothing, whether a boss
// asks the general manager by type or the species' manager itself.
struct BirthRecorder {
    struct Birth {
        int typeID;
        Vector3f position;
        float faceDir;
    };
    struct Recording : Game::EnemyMgrBase {
        Recording(int type_, std::vector<Birth>& log_) : EnemyMgrBase(1, 1), type(type_), log(log_) {}
        void createObj(int) override {}
        Game::EnemyBase* getEnemy(int) override { return nullptr; }
        int getEnemyTypeID() override { return type; }
        Game::EnemyBase* birth(Game::EnemyBirthArg& arg) override {
            log.push_back({arg.typeID >= 0 ? arg.typeID : type, arg.position, arg.faceDir});
            return nullptr;
        }
        int type;
        std::vector<Birth>& log;
    };

    explicit BirthRecorder(std::initializer_list<int> types) {
        for (int type : types) {
            recorders.push_back(new Recording(type, births));
            mgrs.add(type, recorders.back());
        }
    }
    ~BirthRecorder() {
        for (Recording* r : recorders) delete r;
    }
    BirthRecorder(const BirthRecorder&) = delete;
    BirthRecorder& operator=(const BirthRecorder&) = delete;
    // How many births of the type were asked.
    size_t count(int typeID) const {
        size_t n = 0;
        for (const Birth& b : births) n += b.typeID == typeID;
        return n;
    }

    std::vector<Recording*> recorders;
    std::vector<Birth> births;
    EnemyMgrs mgrs;
};

// The three groups of a boss's parameter file, in file order; `own` entries
// go into the species' group (also named "EnemyParmsBase").
inline std::string bossParmText(const std::vector<std::pair<const char*, const char*>>& general,
                                const std::vector<std::pair<const char*, const char*>>& own) {
    ParamTextWriter w;
    w.begin("Creature::Property").end();
    w.begin("EnemyParmsBase");
    for (const auto& [tag, value] : general) w.entry(tag, 4, value);
    w.end();
    w.begin("EnemyParmsBase");
    for (const auto& [tag, value] : own) w.entry(tag, 4, value);
    w.end();
    return w.str();
}

// A stream over text held by the caller.
struct TextStream : RamStream {
    explicit TextStream(std::string& text) : RamStream(text.data(), int(text.size())) {
        mode = STREAM_MODE_TEXT;
        tabDepth = 0;
    }
};

// --- the test boss species ---------------------------------------------------

namespace testboss {

// Its row: a four-legged boss's loader flags and factors under a type id no
// boss has.
inline constexpr Game::BossKindInfo kInfo{"TestBoss", 120,  0x21240030u, Game::BossAnimatorKind::Single,
                                          0.25f,      0.0f, false,       false};

struct ProperParms : Game::BossProperParms {
    ProperParms()
        : fp01(this, makeID32("fp01"), "テスト係数", 3.0f, 0.0f, 10.0f),
          fp02(this, makeID32("fp02"), "テスト高さ", 120.0f, 0.0f, 200.0f) {}
    Parm<float> fp01;
    Parm<float> fp02;
};

using Parms = Game::BossParms<ProperParms>;

enum StateID : int32_t { kWait = 0, kWalk = 1, kStateCount = 2 };

struct State : Game::EnemyState<StateID> {
    using EnemyState::EnemyState;
    void init(Game::EnemyBase*, void*) override { ++inits; }
    int inits = 0;
};

struct FSM : Game::EnemyMachine<StateID> {
    void init(Game::EnemyBase*) override {
        create(kStateCount);
        registerState(&wait);
        registerState(&walk);
    }
    State wait{kWait, "wait"};
    State walk{kWalk, "walk"};
};

struct Obj : Game::BossObj {
    Obj() : BossObj(kInfo) {}
    ~Obj() override {}
    void doUpdate() override { ++updates; }
    int updates = 0;
};

using Mgr = Game::BossMgr<Obj, Parms>;

} // namespace testboss

} // namespace zbtest
