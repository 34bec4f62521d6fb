// The game's 2D facade: the one object through which the sections open,
// query and close their 2D scenes. It owns the game's scene manager, turns a
// game situation into a scene request with its identifier and flags, and
// turns what the scenes leave behind into small result codes. One exists
// while a game section (or the title section) runs; it is a disposer of the
// heap it was made in and clears the global pointer when it goes.
//
// The game core reaches it through its own interface
// (include/Screen/Game2DMgr.h and the hooks of include/hooks/game2d.h).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "QSystem/QKernel/QKRDisposer.h"
#include "newScreen/Mgr.h"

class Graphics;

namespace dr::Screen {
class DispMemberBase;
class DispMemberGround;
class DispMemberCave;
class DispMemberVs;
class DispMemberChallenge1P;
class DispMemberChallenge2P;
class DispMemberSMenuAll;
class DispMemberAnaDemo;
class DispMemberKanketuMenu;
class DispMemberCaveMore;
class DispMemberContena;
class DispMemberUfoGroup;
class DispMemberKantei;
class DispMemberSpecialItem;
class DispMemberFloor;
class DispMemberCourseName;
class DispMemberSave;
class DispMemberFinalMessage;
class DispMemberWorldMapInfoWin0;
class DispMemberWorldMapInfoWin1;
} // namespace dr::Screen
namespace wn::Screen {
class DispPayDept;
class DispWinLose;
class DispWinLoseReason;
class DispCaveResult;
class DispDayEndResult;
class DispFinalResult;
} // namespace wn::Screen
namespace Halvick {
class DispMemberHighScore;
}

namespace newScreen {

class Facade : public QKRDisposer {
public:
    // Results of the pause menu (`checkSMenu`).
    static constexpr int kNoSMenu = -1;
    static constexpr int kSMenuOpen = 0;

    // The published facade; stops the program when one exists.
    static Facade* create();
    Facade();
    ~Facade() override;
    Facade(const Facade&) = delete;
    Facade& operator=(const Facade&) = delete;

    // The manager's frame; with BRIMWATER_LOG_SCENES a line each time
    // another scene has become current.
    void update();
    void drawScreen(Graphics& gfx) { mgr->draw(gfx); }
    // After the 2D layer is drawn: nothing of the facade's own.
    void drawAfter(Graphics&) {}
    void setGamePad(QUTGamePad* pad) { mgr->setGamePad(pad); }

    // The surface HUD's once-a-day jingle may play again.
    static void resetHurryUpJingle();
    // A fresh member for the current scene; false without a manager.
    bool setDispMember(const dr::Screen::DispMemberBase& member);
    // The current scene draws over no fill; stops the program without one.
    void clearBackColor();
    // The appraisal's message; 1 while the appraisal is current, else 0.
    int drawKantei(Graphics& gfx);

    // The play HUDs. The modes put a notice over a HUD that is set but not
    // started, so the notice returns to it through the back-up stack.
    enum CaveMode : int { kCaveAlone = 0, kCaveFinalFloor = 2 };
    enum NoticeBits : int { kReadyGoBit = 1, kFinalFloorBit = 2 };
    int openGround(const dr::Screen::DispMemberGround& member);
    bool isGroundOpen() const;
    // The HUD scene is current but not running yet (its archives load or it
    // fades in): the game holds its one-time markers back meanwhile.
    bool isHudChanging(int hudType) const;
    // The surface HUD's member as its scene keeps it up (count-downs and
    // warnings), null while another scene is current.
    const dr::Screen::DispMemberGround* getGroundMember() const;
    int openCave(const dr::Screen::DispMemberCave& member, int mode);
    bool isCaveOpen() const;
    int openVs(const dr::Screen::DispMemberVs& member, int mode);
    // The battle HUD's `result` while it is below 3, else 3.
    int getVsResult();
    int openChallenge2P(const dr::Screen::DispMemberChallenge2P& member, int mode);
    int openChallenge1P(const dr::Screen::DispMemberChallenge1P& member, int mode);

    // The notices and results of the battle and challenge: -1 while the
    // scene is not current.
    int getReadyGoResult();
    void openWinLose(const wn::Screen::DispWinLose& member);
    void openWinLoseKind4();
    void openWinLoseKind5();
    int getWinLoseResult();
    // False when the reason screen did not open.
    bool openWinLoseReason(const wn::Screen::DispWinLoseReason& member);
    // 0 until the reason screen has answered.
    int getWinLoseReasonResult();
    // The last-floor notice's jingle, stopped while a cutscene plays.
    void stopFinalFloorJingle();
    void restartFinalFloorJingle();

    // Kinds 0-4: game over, first captain, second captain, president down,
    // every creature lost; other kinds do nothing.
    void openGameOver(int kind);
    void closeGameOver();
    int openSMenu(const dr::Screen::DispMemberSMenuAll& member);
    // Only over a play HUD, with no change pending and a captain under
    // control; the map page then knows it was opened from the HUD.
    int openSMenuIfAllowed(const dr::Screen::DispMemberSMenuAll& member);
    int checkSMenu();
    // The pause menu's result for a page's finish state; stops the program
    // for a state no page sets.
    static int sMenuAnswer(int finishState);

    // Questions: -2 without a member, -1 another scene's, 0 open, 1 yes,
    // 2 no.
    int openAnaDemo(const dr::Screen::DispMemberAnaDemo& member);
    int openKanketuMenu(const dr::Screen::DispMemberKanketuMenu& member);
    int openKanketuMenuChallenge(const dr::Screen::DispMemberKanketuMenu& member);
    int openCaveMoreMenu(const dr::Screen::DispMemberCaveMore& member);
    int checkAnaDemo();
    int checkKanketuMenu();
    int checkCaveMoreMenu();

    // The Onion containers by the member's kind; -1 no container, 0 open,
    // 1 cancelled, 2 confirmed.
    int openContena(const dr::Screen::DispMemberContena& member);
    // An encyclopedia book's scene with its member.
    bool openZukan(int sceneType, const dr::Screen::DispMemberBase& member);
    int checkContena();
    // The creatures moved: positive put in, negative taken out.
    int getContenaCount();
    // The ship's menu and containers: 0 open, 1 cancelled, 2 confirmed.
    int openUfoMenu(const dr::Screen::DispMemberUfoGroup& member);
    int checkUfoMenu();
    // The creatures moved in the current ship container, signed the same
    // way (0 for the other).
    void getUfoMenuCounts(int& countA, int& countB);

    // The treasure zoom's screens.
    void openKantei(const dr::Screen::DispMemberKantei& member);
    void closeKantei();
    bool isKanteiNotFinished();
    void openSpecialItem(const dr::Screen::DispMemberSpecialItem& member);
    void closeSpecialItem();

    // The floor and course banners.
    void openFloor(const dr::Screen::DispMemberFloor& member);
    void closeFloor();
    void setFloorReady();
    void startFloorHold();
    void liftFloorBlack();
    void openCourseName(const dr::Screen::DispMemberCourseName& member);
    void closeCourseName();
    void startCourseNameHold();
    void liftCourseNameBlack();

    void openSave(const dr::Screen::DispMemberSave& member);
    bool isSaveFinished() const;
    void openPayDept(const wn::Screen::DispPayDept& member);
    // The notice current and finished, or (the share notice, which goes
    // back to the scene below by itself) current once and gone again.
    bool isPayDeptFinished() const;
    void openFinalMessage(const dr::Screen::DispMemberFinalMessage& member);
    // The scene's finish state; -10 while it is not current.
    int getFinalMessageState() const;
    // The world map's windows: 2 not current, 3 open, then the row.
    int openWorldMapInfoWin0(const dr::Screen::DispMemberWorldMapInfoWin0& member);
    int openWorldMapInfoWin1(const dr::Screen::DispMemberWorldMapInfoWin1& member);
    int checkWorldMapInfoWin0() const;
    int checkWorldMapInfoWin1() const;

    // The result screens: the cave result, the day-end result (its title
    // first, then its pages), the ending's final result. Each state is the
    // member's `result` while its scene is current (the day-end result's
    // while one of its pages after the title is: the mail page's), else -1;
    // a current scene with another member stops the program.
    bool openCaveResult(const wn::Screen::DispCaveResult& member);
    int getCaveResultState();
    bool openDayEndResult(const wn::Screen::DispDayEndResult& member);
    int getDayEndResultState();
    bool openFinalResult(const wn::Screen::DispFinalResult& member);
    int getFinalResultState();

    // The title's high-score list: its flag, read and cleared while it is
    // current (0 otherwise), and whether it has finished (true once).
    bool openHighScore(const Halvick::DispMemberHighScore& member);
    int takeHighScoreFlag();
    bool isHighScoreDone();

    // The selection and result scenes of the challenge and battle, which
    // the modules making them open over their members for the game core:
    // false when refused; the member while the scene is current with those
    // tags, else null.
    bool openWithMember(int sceneType, const dr::Screen::DispMemberBase& member);
    dr::Screen::DispMemberBase* memberWhileCurrent(int sceneType, std::uint32_t owner, std::uint64_t member) const;

    // The day is so nearly over that the container menus stay shut.
    static bool isDayNearlyOver();

    Mgr* mgr;

private:
    // The open pause menu has given its answer.
    bool sMenuAnswered = false;
    // The open high-score list has reported its end.
    bool highScoreDone = false;
    // The current scene the log last named (0 none).
    int loggedScene = 0;
    // The debt notice opened last has been current.
    bool payDeptShown = false;

    void logCurrentScene();
    // The pause page of a menu mode; stops the program on another mode.
    static int sMenuPage(int menuMode);
    // Whether the page, once closed, may go back to the current scene.
    bool pageMayReturn(int page) const;

    // Asks for the scene and, when the manager accepts, starts it; the
    // start's answer.
    bool open(int sceneType, ::Screen::SwitchTiming timing = ::Screen::SwitchTiming::AfterEnd,
              const dr::Screen::DispMemberBase* member = nullptr);
    // Sets a HUD without starting it, then opens a notice over it; the
    // notice's start answer.
    bool openUnder(int hudType, const dr::Screen::DispMemberBase& hud, int noticeType,
                   const dr::Screen::DispMemberBase& notice);
    template <typename StartArg, typename Member>
    int openChallenge(int hudType, const Member& member, int mode, bool twoPlayers);
    // A question over one of the HUDs listed.
    int openQuestion(int sceneType, const dr::Screen::DispMemberAnaDemo& member, std::initializer_list<int> over);
    int checkQuestion(std::uint64_t memberTag);
    int checkWindow(int sceneType) const;
    // Returns to the scene below `sceneType` when it is current.
    void closeToBackup(int sceneType);
    // The current result scene's member, which must carry the tags ("disp
    // member err" otherwise; `line` is the caller's).
    dr::Screen::DispMemberBase* resultMember(std::uint32_t owner, std::uint64_t member, int line) const;
    template <typename Member>
    Member* resultMemberOf(int line) const {
        return static_cast<Member*>(resultMember(Member::kOwner, Member::kMember, line));
    }
    // The current scene's member when it carries the tags, else null.
    dr::Screen::DispMemberBase* currentMember(std::uint32_t owner, std::uint64_t member) const;
    bool isCurrent(int sceneType) const;
};

// Null outside a section.
extern Facade* facade;

} // namespace newScreen
