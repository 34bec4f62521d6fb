// Defined in src/plugProjectTervaneU/sections/vs.
// The battle's cards: each player owns a slot machine, a drum of twelve
// cards. A card item starts a spin (or banks one, up to four, while the drum
// is busy); the drum stops on a card chosen beforehand by odds that favour
// the player who is behind, and the player uses it with a button.
//
// Player 0 is red (captain 0, onion 1, colour 1); player 1 blue (captain 1,
// onion 0, colour 0).
#pragma once

#include <cstdint>

#include "Light.h"
#include "Vector3.h"

class Graphics;
class QKRArchive;
class QUTTexture;

namespace Game {

class VsGameSection;

namespace VsGame {

class TekiList;

enum Card {
    kCardSprouts5 = 0,
    kCardSprouts10,
    kCardAllFlower,
    kCardTranslucent,
    kCardSprayBitter,
    kCardSpraySpicy,
    kCardResetMarble,
    kCardEnemy0,
    kCardEnemy1,
    kCardRocks,
    kCardBomb,
    kCardTank,
    kCardCount
};

// What the odds of one spin look at, as the section reports it.
struct CardOdds {
    int ownZibbis = 0;  // walking and sprouts of the player's colour
    int sprays[2] = {}; // the player's captain's sprays of kind 0 and 1
    int opponentSprays[2] = {};
    int lastCard = 0xffff;
    float translucence = 0.0f; // seconds left
    float marbleDanger = 0.0f; // 0 to 1
};

// The twelve weights of a spin.
void cardWeights(const CardOdds& odds, int weights[kCardCount]);
// The card the draw r in [0, 1) picks; -1 when rounding leaves none.
int pickCard(const int weights[kCardCount], float r);

class CardMgr {
public:
    static constexpr int kNoCard = 0xffff;
    static constexpr int kMaxBanked = 4;
    static constexpr float kTickSpeedLimit = 40.0f;
    // The drum's vertices: 384 strips around its axis (32 a card), each
    // boundary a pair of points on its two rims.
    static constexpr int kDrumStrips = 384;
    static constexpr int kDrumVertexCount = 2 * kDrumStrips;

    // Drum states.
    enum { kIdle = 0, kWindUp = 1, kSpinUp = 2, kFullSpin = 3, kSlowDown = 4, kCoast = 5, kStopped = 10 };
    // Slide states.
    enum { kSlideIn = 0, kShown = 1, kSlideOut = 2, kHidden = 3 };

    struct SlotMachine {
        // Hidden: every field 0 but these.
        void clear();
        void start();
        void update(float dt);
        // One step of the drum's states and motion.
        void turn(float dt);
        void updateShow(float dt);
        void stop();
        bool busy() const { return state != kIdle && state != kStopped; }
        // Nothing calls it: it reports its signature and stops the program.
        bool goodPlace();

        float angle = 0.0f;
        int face = 0;
        int prevFace = 0;
        float facePos = 0.0f;
        float speed = 0.0f;
        float accel = 0.0f;
        uint8_t locked = 0;
        int banked = 0;
        int state = kIdle;
        int chosen = 0;
        float stopWait = 0.0f;
        int slideState = kHidden;
        float slideOffset = 100.0f;
        int showState = 0;
        float showTime = 0.0f;
        float showAngle = 0.0f;
        float showSize = 0.0f;
        float promptSize = 0.0f;
        int resultCard = kNoCard;
        uint8_t showSteady = 0;
        uint8_t ready = 0;
        float timer = 0.0f;
        int readyCard = kNoCard;
        int player = 0;
        CardMgr* owner = nullptr;
        int lastCard = kNoCard;
        float hlScroll = 0.0f;
        float hlPulse = 0.0f;
    };

    CardMgr(VsGameSection* section, TekiList* enemies);
    ~CardMgr();
    CardMgr(const CardMgr&) = delete;
    CardMgr& operator=(const CardMgr&) = delete;

    static constexpr const char* kArchive = "user/Tervane/vstex/arc.szs";
    // Mounts the card archive and takes the twelve card pictures and the
    // prompt, lamp and highlight pictures from it; any missing stops the
    // program.
    void loadResources();
    // The pictures from the mounted archive, each checked against its file.
    void loadPictures(QKRArchive& arc);

    // A player picked up a card item.
    void gotPlayerCard(int player);
    // A player uses the ready card; true when something was used or refused
    // with a sound.
    bool usePlayerCard(int player, TekiList* enemies);
    // With "vsY" set a stopped card is used when its timer runs out; a
    // player's request only ends the timer.
    void requestUse(int player);
    // Both machines, each frame (not while the game is fully paused).
    void update();
    void update(float dt);
    // Both machines that are not idle, in the 2D view after the 3D pass: the
    // lit drum, the shown card with its prompt, the banked spins' lamps. Not
    // while a cutscene plays.
    void draw(Graphics& g);
    void drawMachine(SlotMachine& m);
    // The drum's rims and normals, and the light, as the constructor makes
    // them.
    void buildDrum();
    void makeLight();

    // The section's questions: whether a drum is turning, its ready card.
    bool isBusy(int player) const { return machines[player & 1].busy(); }
    int card(int player) const { return machines[player & 1].readyCard; }

    // Nothing calls it: it reports its signature and stops the program.
    Vector3f getPlayerCard(int player);

    // Where a banked spin's lamp stands on the 2D screen.
    static float lampX(int i) { return 492.6f + 16.0f * float(i); }
    static float lampY(int player) { return player == 0 ? 35.0f : 235.0f; }

    // What the odds of a spin for the player look at.
    CardOdds oddsFor(int player, int lastCard) const;
    void applyCard(int player, int card, TekiList* enemies);

    int cardCount = kCardCount;
    QUTTexture* cardTextures[kCardCount] = {};
    QUTTexture* pressYTexture = nullptr;
    QUTTexture* lampOnTexture = nullptr;
    QUTTexture* lampOffTexture = nullptr;
    QUTTexture* highlightTexture = nullptr;
    SlotMachine machines[2];
    int drumVertexCount = kDrumVertexCount;
    float drumPositions[kDrumVertexCount][3] = {};
    float drumNormals[kDrumVertexCount][3] = {};
    float tickSpeedLimit = kTickSpeedLimit;
    // The spot light that shades the drum, in the 2D view's space.
    LightObj light;
    VsGameSection* section;
    TekiList* enemyList;
};

} // namespace VsGame
} // namespace Game
