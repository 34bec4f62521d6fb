// Defined in src/plugProjectCorvaleU/enemy.
// The stone shell of a petrified enemy: pieces of stone, each on a joint of
// the enemy's model, grow one after another, settle, sit still while the
// enemy stays petrified, then shake, tremble and burst. A shared manager
// lends the piece records of a fixed pool to the shells in use and draws
// them with the two stone models.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "CNode.h"
#include "Game/StateMachine.h"
#include "Matrix34f.h"

class QKRArchive;
class Q3DModelData;
class Viewport;

namespace Game {

class EnemyBase;
struct EnemyStoneEntry;
struct EnemyStoneInfo;

namespace EnemyStone {

class FSMState;
class StateMachine;
class Obj;

enum StateID : int {
    kIdle = 0,
    kExpansion = 1,
    kExpansionFull = 2,
    kFit = 3,
    kSettled = 4,
    kShake = 5,
    kBreakable = 6,
    kDisappear = 7,
    kDead = 8,
    kStateCount = 9,
};

// One piece in use.
class DrawInfo : public CNode {
public:
    explicit DrawInfo(StateMachine* machine_ = nullptr);
    ~DrawInfo() override {}

    void update(EnemyBase* enemy);
    StateID getStateID();
    void startExpansion(EnemyBase* enemy, float delay);
    void toFit(EnemyBase* enemy);
    void startShake(EnemyBase* enemy, float delay);
    void toDisappear(EnemyBase* enemy);
    void toDead(EnemyBase* enemy);
    // Joint matrix × the piece's own, times the state's motion when asked;
    // false without a joint matrix.
    bool getMatrix(Matrix34f& out, bool withMotion);
    // The piece's world position and its scale (the mean length of its axes).
    bool getPositionAndScale(Vector3f& position, float& pieceScale);
    bool isLarge() const;
    // Back to the pool's state: state 0, no piece, no joint.
    void reset();

    StateMachine* machine;
    Game::FSMState<DrawInfo, StateID>* mCurrentState = nullptr;
    float timer = 0.0f;
    float duration = 0.0f;
    EnemyStoneEntry* piece = nullptr;
    Matrix34f* jointMatrix = nullptr;
    EnemyBase* enemy = nullptr;
    // The grow state's shown flag and the shake state's phase and factor,
    // kept per piece since one machine serves every piece.
    bool shown = false;
    int32_t shakePhase = -1;
    float shakeFactor = 10.0f;
};

// A piece's state: the generic state with the motion it gives the piece.
class FSMState : public Game::FSMState<DrawInfo, StateID> {
public:
    explicit FSMState(StateID id) : Game::FSMState<DrawInfo, StateID>(id) {}
    virtual void getTransform(DrawInfo*, Matrix34f& out) { out.makeIdentity(); }
};

class StateMachine : public Game::StateMachine<DrawInfo, StateID> {
public:
    StateMachine();
    ~StateMachine() override;
    void init(DrawInfo*) override;
    void getTransform(DrawInfo* info, Matrix34f& out);

    FSMState* states[kStateCount] = {};
};

class Mgr {
public:
    static constexpr int kPoolSize = 256;
    static constexpr const char* kArchive = "/enemy/common/enemyCommon.szs";
    static constexpr const char* kLargeModel = "sekikaobj_large.bmd";
    static constexpr const char* kSmallModel = "sekikaobj_small.bmd";

    Mgr();
    ~Mgr();
    Mgr(const Mgr&) = delete;
    Mgr& operator=(const Mgr&) = delete;

    // The stone models and the pool; starts from empty lists, so a manager
    // that was reset never hands out a record of a freed heap. False (and one
    // line) when the archive or a model is missing or refused: the shells
    // then still grow and burst, unseen.
    bool loadResource();
    // The two stone models of a mounted archive; each missing or refused one
    // is left null with one line. False unless both loaded.
    bool loadModels(QKRArchive* archive);
    // The enemy heap is going: both lists emptied, models forgotten.
    void reset();
    bool request(Obj* obj);
    void release(Obj* obj);
    // Each in-view shell's pieces, large then small, with their motion,
    // under the viewport's view matrix (none: the current one).
    void draw(Viewport* viewport);
    int freeCount() const;
    int usedCount() const;

    Q3DModelData* largeModel = nullptr;
    Q3DModelData* smallModel = nullptr;
    CNode freeList;
    CNode usedList;
    StateMachine* machine = nullptr;
    DrawInfo* records = nullptr;
    // The pieces drawn by the last `draw`.
    int drawnPieces = 0;
};

// The manager of the running section's enemy heap; null outside one.
extern Mgr* stoneMgr;

class Obj : public CNode {
public:
    enum Flag : uint8_t {
        kHoldsPieces = 0x01,
        kCovered = 0x02,
        kFitted = 0x04,
        kShaking = 0x08,
        kBroken = 0x10,
        kStarted = 0x20,
    };

    Obj(EnemyBase* enemy_, EnemyStoneInfo* info_);
    ~Obj() override {}

    // A shell that still holds pieces is refused (one line): linking them
    // again would corrupt both lists.
    bool start();
    void update();
    void startShake();
    void breakNow();

    void updateAll();
    void transitAll(StateID state);
    bool allInState(StateID state);
    template <typename Visit>
    void forEachPiece(Visit visit) {
        for (CNode* list : {&largePieces, &smallPieces})
            for (CNode* n = list->child; n;) {
                CNode* following = n->next;
                visit(*static_cast<DrawInfo*>(n));
                n = following;
            }
    }
    int pieceCount();

    EnemyStoneInfo* info;
    CNode largePieces;
    CNode smallPieces;
    EnemyBase* enemy;
    uint8_t flags = 0;
};

} // namespace EnemyStone
} // namespace Game
