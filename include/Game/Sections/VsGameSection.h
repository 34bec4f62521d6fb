// Defined in src/plugProjectTervaneU/sections/vs.
// The two-player and challenge section: the challenge mode (one or two
// players clear a chain of cave floors against a timer) and the two-player
// battle (red against blue on one floor, racing to bring marbles home). It
// adds to the in-game section base the two stage lists, its state machine
// of five states, the battle and challenge notices gameplay code sends it,
// the two cave questions, and the battle's balance: where cherries appear
// and how many enemies a dug treasure brings.
//
// Team (= player) 0 is red: its onion is onion 1, its Zibbis colour 1;
// team 1 is blue: onion 0, colour 0. Every per-team array is by team.
#pragma once

#include <cstdint>

#include "Game/Sections/BaseGameSection.h"
#include "Game/GameMessage.h"
#include "Game/StateMachine.h"
#include "Game/Sections/VsCardMgr.h"
#include "Game/Sections/VsStageLists.h"
#include "Game/Zibbi/ZibbiContainer.h"

class VSFifo;

namespace Game {

class Pellet;
class VsGameSection;

namespace VsGame {

// The section's states add their own hooks to the machine's six.
// The section's states.
enum StateID : int { kTitle = 0, kLoad = 1, kGame = 2, kVS = 3, kResult = 4, kStateCount };

class State : public FSMState<VsGameSection, StateID> {
public:
    explicit State(StateID id) : FSMState<VsGameSection, StateID>(id) {}
    virtual void draw(VsGameSection*, Graphics&) {}
    virtual void directDraw(VsGameSection*, Graphics&) {}
    // After the 3D pass of the section's draw.
    virtual void onDraw3DDone(VsGameSection*, Graphics&) {}
    virtual void onNaviDown(VsGameSection*, int) {}
    virtual void onMovieStart(VsGameSection*, MovieConfig*, uint32_t, uint32_t) {}
    virtual void onMovieDone(VsGameSection*, MovieConfig*, uint32_t, uint32_t) {}
    virtual void onGoNextFloor(VsGameSection*, ItemHole::Item*) {}
    virtual void onSectionStop(VsGameSection*) {}
    virtual bool refusesCaveMore(VsGameSection*) { return false; }
    virtual void onBattleFinished(VsGameSection*, int, bool) {}
    virtual void onMarbleSucked(VsGameSection*, int, bool) {}
    virtual bool canUseCard(VsGameSection*) { return false; }
};

class FSM : public StateMachine<VsGameSection, StateID> {
public:
    using enum StateID;
    ~FSM() override;
    // Title, load, game, battle and result, in that order.
    void init(VsGameSection*) override;
};

} // namespace VsGame

// The notices only this section answers.
struct GameMessageVsZibbetDead : GameMessage {};
struct GameMessageVsAddEnemy : GameMessage {
    GameMessageVsAddEnemy(int type_, int count_) : type(type_), count(count_) {}
    int type, count;
};
struct GameMessageVsGotCard : GameMessage {
    explicit GameMessageVsGotCard(int player_) : player(player_) {}
    int player;
};
struct GameMessagePelletBorn : GameMessage {
    explicit GameMessagePelletBorn(Pellet* pellet_) : pellet(pellet_) {}
    Pellet* pellet;
};
struct GameMessagePelletDead : GameMessage {
    explicit GameMessagePelletDead(Pellet* pellet_) : pellet(pellet_) {}
    Pellet* pellet;
};
struct GameMessageVsGetZudarur : GameMessage {
    explicit GameMessageVsGetZudarur(int player_) : player(player_) {}
    int player;
};

class VsGameSection : public BaseGameSection {
public:
    static constexpr int kYellowSlots = 7;
    static constexpr int kBattleCherries = 10;
    static constexpr uint8_t kGeyserQuestion = 4;
    static constexpr float kCherryWait = 25.0f;
    static constexpr const char* kChallengeList = "/user/Selwick/challenge/stages.txt";
    static constexpr const char* kRoziChallengeList = "/user/Selwick/challenge/rozi-stages.txt";
    static constexpr const char* kBattleList = "/user/yovan/vs/stages.txt";

    // With no heap: the hooks alone (tests and play objects).
    explicit VsGameSection(bool battle);
    // Inside the heap the game flow made for the section; a configured
    // "vsFifo" gives the section its own graphics FIFO of that many KiB.
    VsGameSection(QKRHeap* heap_, bool battle);
    // The section's own FIFO drained and the main one current again; the
    // loader job it queued finished before its command goes.
    ~VsGameSection() override;
    VsGameSection(const VsGameSection&) = delete;
    VsGameSection& operator=(const VsGameSection&) = delete;

    bool isBattle() const { return battleFlag != 0; }
    bool isTwoPlayer() const;

    // --- the base section's operations -------------------------------------
    bool doUpdate() override;
    // The current state draws, unless the section is leaving.
    void doDraw(Graphics& g) override;
    void onDraw3DDone(Graphics& g) override;
    bool sendMessage(GameMessage& message) override;
    int getCurrFloor() override { return currentFloor; }
    const char* getCaveFilename() override { return caveFile; }
    const char* getEditFilename() override { return layoutName; }
    int getVsEditNumber() override { return layoutIndex; }
    void openCaveMoreMenu(BaseItem* hole, int controller) override;
    void openKanketuMenu(BaseItem* geyser, int controller) override;
    // The pad the question screens read: the asking player's in the
    // two-player modes, else the first.
    void giveQuestionPad(int controller);
    void onInit() override;
    // Handed to the current state (nothing without one).
    void onHoleIn(ItemHole::Item* hole) override;
    void onMovieStart(MovieConfig* config, uint32_t word, uint32_t player) override;
    void onMovieDone(MovieConfig* config, uint32_t a, uint32_t b) override;
    void onCaptainDown(int player) override;
    // The current sound scene's main music; none stops the game.
    void startMainBgm() override;
    void createSectionObjects() override { setupStageObjects(); }
    void createMapObjects() override { setupFloorObjects(); }
    void postSetupFloatMemory() override { initSoundScene(); }
    void onClearHeap() override { clearStageObjects(); }
    virtual bool isVsSection() { return true; }
    void addScore(int points) { score += points; }

    // --- what the states use -------------------------------------------------
    void loadChallengeStageList();
    void loadVsStageList();
    // A run starts from a fresh play data with every course open and every
    // story flag set.
    void resetPlayData();
    void clearQuestions();
    // The geyser question's answer; true when the state must stop its frame.
    bool checkKanketuMenu();
    void setupStageObjects();
    // The battle's marbles and cherries, then in every mode the base
    // section's map objects.
    void setupFloorObjects();
    // The floor's sound scene: kind 6 in the challenge (floor, stage index),
    // 7 in the battle (the battle stage index as its floor, stage 255).
    void initSoundScene();
    // The current cave floor's ground material, 0 on any other map.
    static int floorGroundMaterial();
    // A challenge floor's start: the container's Zibbis fall as seeds round
    // the first captain's place (the start index does not change it); the
    // container is emptied. A Zibbi the manager cannot give is skipped.
    void createFallZibbets(ZibbiContainer& zibbis, int startIndex);
    // A battle floor's start: both squads round their onions, each team's
    // marble before its onion, both captains' sprays from the stage.
    void setupVsStart();
    void createCherries();
    // Before the floor's heap goes: the enemy list and the card manager, and
    // in battle the cherry pool (capacity 0, no pool).
    void clearStageObjects();
    void resetCherryTimer();
    void updateCherries();
    void spawnCherry(float lo, float hi);
    void cherryAppears(Pellet& cherry, const Vector3f& at);
    Pellet* findDeadCherry();
    void placeYellowMarbles(int count);
    void placeTeamMarbles();
    void updateBattleBalance();
    void clearSprayPickups();
    // Player above 1 or kind above 1 stops the game.
    int* getSprayPickup(int player, int kind);
    // The handling of one notice (true unless said otherwise).
    bool handleVs(GameMessage& message);
    // How enemies from a dug treasure come: the count and its chance.
    void birthTekiTreasure(const Vector3f& at, int count, bool timed);
    VsGame::State* currentState() { return static_cast<VsGame::State*>(mCurrentState); }
    // The balance weight of a point: near 1 towards onion 1 (team 0's).
    static float towardsOnion1(const Vector3f& at);

    uint8_t battleFlag;
    VSFifo* fifo = nullptr;
    // A state's job went to the loader thread on the section's load command
    // (`mLoadCommand`) and may not be over.
    bool loadJobSent = false;
    VsGame::FSM* fsm = nullptr;
    FSMState<VsGameSection, VsGame::StateID>* mCurrentState = nullptr;
    uint8_t questionFlags = 0;
    ItemHole::Item* recordedHole = nullptr;
    ItemBigFountain::Item* recordedGeyser = nullptr;
    bool leaving = false;
    bool noLoss = true;
    int lostZibbis = 0;
    ChallengeGame::StageList* challengeStages = nullptr;
    VsGame::StageList* battleStages = nullptr;
    ZibbiContainer floorZibbis;
    ZibbiContainer secondZibbis;
    char caveFile[128] = "caveinfo.txt";
    char layoutName[128] = "random";
    int currentFloor = 0;
    int layoutIndex = -2;
    VsGame::TekiList* tekiList = nullptr;
    VsGame::CardMgr* cards = nullptr;
    ChallengeGame::StageData* challengeStage = nullptr;
    int challengeStageIndex = 0;
    VsGame::StageData* battleStage = nullptr;
    int battleStageIndex = 0;
    int handicaps[2] = {2, 2};
    int fourthSelection = -1;
    float cherryPull[2] = {};
    float progress[2] = {};
    float marbleThreat[2] = {};
    Pellet* teamMarbles[2] = {};
    Pellet* yellowMarbles[kYellowSlots] = {};
    int sprayPickups[2][2] = {};
    int score = 0;
    float timeLeft = 0.0f;
    // The players' translucence timers (seconds): a player's Zibbis are
    // drawn translucent while it runs.
    float stateTimers[2] = {};
    int liveCherries = 0;
    float cherryTimer = 0.0f;
    int cherryCapacity = 0;
    Pellet** cherries = nullptr;
    int yellowGot[2] = {};
    // The last battle's winner: 0 player 1, 1 player 2, -1 none or a draw.
    int lastWinner = -1;
    int yellowSucked[2] = {};
    // The chance of the last dug treasure's enemies.
    float lastTreasureChance = 0.0f;

private:
    void startFifo();
    void stopFifo();
    void waitLoadJob();
    // The global radar is the section's when it made it.
    bool ownsRadar = false;
    void openQuestion(bool geyser, int controller);
    Pellet* birthPellet(const char* name, int minimum, int maximum);
};

} // namespace Game
