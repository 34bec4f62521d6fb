// Defined in src/plugProjectTervaneU/navi.
// The captain manager: the pool of the section's two captains, the parameter
// set they share, the models they are built from, the lookups the rest of the
// game uses to pick "the" captain, the captains recorded as down and the
// danger-music pick. One exists per game section, in `naviMgr`.
#pragma once

#include <cstdint>

#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviParms.h"
#include "ObjectMgr.h"
#include "QSystem/QKernel/QKRDisposer.h"
#include "Sys/MatAnimation.h"
#include "Vector3.h"

class CollPartFactory;
class Q3DModelData;
class QKRArchive;

namespace efx {
class TNaviEffect;
}
namespace SysShape {
class AnimMgr;
}
namespace ZSM {
class TrackVote;
}

namespace Game {

class NaviMgr : public MonoObjectMgr<Navi>, public QKRDisposer {
public:
    static constexpr int kCaptainCount = 2;
    static constexpr const char* kTextsArchive = "/user/Tervane/zibbi/texts.szs";
    static constexpr const char* kModelsArchive = "/user/Tervane/zibbi/zibbis.szs";

    NaviMgr();
    ~NaviMgr() override;
    NaviMgr(const NaviMgr&) = delete;
    NaviMgr& operator=(const NaviMgr&) = delete;

    // The pool's birth, then the captain's index (the count of captains born
    // before him) and the down check: a captain listed as down is born not
    // alive.
    Navi* birth() override;
    // Per captain in slot order: the previous facing kept, his frame, his
    // animation; while only cutscene actors are shown, the others rest.
    void doAnimation() override;
    void doEntry() override;
    void doSimulation(float frameTime) override;
    // The Zibbis' leaf on the antenna of a captain in a creature model.
    void doViewportDraw(Viewport* viewport) override;
    void loadResources() override;
    // The section sets up its managers before it hands them the frame; the
    // Onion menu's freeze keeps this one running.
    bool stopsOnMenuPause() override { return false; }
    const char* getMgrName() { return "NaviMgr"; }
    // Every slot's captain, used or not, dies without argument.
    void killAll();

    // "user/Yovan/zibbi/naviParms.txt" over the built-in set; false when the
    // file is missing (the defaults stay, silently).
    bool loadParms(const char* path = NaviParms::kPath);
    // The archives and models every captain is built from. A missing archive
    // or model stops the game naming the file: a captain cannot be built
    // without them.
    void loadArchives();
    // The body of his index, the cursor and the marker; his parameter
    // pointer becomes the manager's set.
    void createModels(Navi* navi);
    // At every float-memory set-up: the second captain's model of his
    // choice, and the first captain's, reused while his choice stays.
    void reloadModels();
    // His ring and arrow colour animations, of the second captain's family
    // for model choices 1 and 2, else of the first's.
    void startCursorAnims(Navi* navi);
    // The battle and challenge section's vote of both captains on the danger
    // music.
    void createDangerVote();

    // Slot 0 with a controller, else slot 1 with one, else null.
    Navi* getActiveNavi();
    // In co-op play with two captains, the living controlled captain closest
    // to the point (slot 0 on a tie); otherwise the active captain.
    Navi* getClosestNavi(const Vector3f& point);
    // In co-op play, the acting player's captain when he has a controller;
    // otherwise the active captain.
    Navi* getDisplayNavi();
    // In co-op play, slot 0 then slot 1 when alive with a controller; else
    // the active captain.
    Navi* getAliveNavi();
    Navi* getNaviByRole(bool other);
    // Pool slots, used or free, whose captain is alive.
    int getAliveCount();

    void clearDownNavis();
    // Lists the captain index as down once and dismisses his squad.
    void informDownNavi(int index);
    Navi* getDownNavi(int i);
    bool isListedDown(int index) const;

    // All false: only captains taking part in a cutscene are animated and
    // drawn.
    void showAllNavis(bool all);

    // The danger director's wish from the captains' health: on when the
    // picked captain's health ratio is at most 0.5; none (-1) when there is
    // nothing to tell. In the challenge modes a captain votes on only with
    // his raw health at most 0.5, which a living captain never has.
    int dangerWish();
    // The wish told to the current sound scene's danger director, or the
    // captains' votes applied.
    void tellDanger();
    // 13 for the first captain's voices, 14 for the second's, 137 for the
    // president's, by the model the captain wears.
    static int voiceSetFor(int model);

    // The ring of the first and of the second captain, then their arrows.
    enum CursorAnim { kRingFirst = 0, kRingSecond = 1, kArrowFirst = 2, kArrowSecond = 3, kCursorAnimCount = 4 };
    Sys::MatTevRegAnimation cursorAnims[kCursorAnimCount];
    ZSM::TrackVote* dangerVote = nullptr;

    int32_t downCount = 0;
    int32_t downIndices[2] = {-1, -1};
    uint8_t drawFlags = 0;
    Q3DModelData* naviModelData[2] = {};
    Q3DModelData* cursorModelData = nullptr;
    Q3DModelData* markerModelData = nullptr;
    NaviParms* parms;
    CollPartFactory* collPartFactory = nullptr;

private:
    Q3DModelData* loadBodyModel(QKRArchive* models, int choice);
    void bindCursorAnims(QKRArchive* models);
    Navi* slot(int i) { return i < capacity ? &objects[i] : nullptr; }
    bool isUsed(int i) const { return i < capacity && freeFlags[i] == 0; }
    static bool controlledAlive(Navi* navi) { return navi && navi->isAlive() && navi->mController; }
};

// The captain manager of the running section; none outside game sections.
extern NaviMgr* naviMgr;

// The captains the headset's first-person view sits in, per player, and the
// effects hidden for player 0 last: both point into the section's heap, so
// the manager's end clears them.
extern Navi* firstPersonCaptain[2];

// The captains' animations: made by the first loading of the archives and
// kept while it is set; the manager's end clears it.
extern SysShape::AnimMgr* naviAnimMgr;

} // namespace Game
