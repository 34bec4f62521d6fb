// The encyclopedia's two scenes (10036 creatures, 10037 treasures): each
// makes its book from the display member the viewer state hands it, runs
// the book on the player's pad, asks its quit question, and answers the
// viewer's queries through the 2D manager.
#include <algorithm>
#include <cstring>

#include "Game/Enemies/EnemyInfo.h"
#include "Game/PlayData/GameStat.h"
#include "Game/Pellets/PelletList.h"
#include "Game/PlayData/PlayData.h"
#include "newScreen/hooks/plugProjectHalvickU.h"
#include "Game/IconTexture.h"
#include "Game/IllustratedBook/EnemyTexMgr.h"
#include "Game/ResultTexMgr.h"
#include "Halvick/Zukan2D.h"
#include "Halvick/ZukanScreens.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Screen/Game2DZukan.h"
#include "Screen/ObjBase.h"
#include "Screen/SceneBase.h"
#include "dr/ScreenUtil.h"

namespace Halvick {

namespace {

constexpr float kFadeSeconds = 0.25f;
// The quit window's question.
constexpr const char* kQuitText = "6018_00";

// The records of the running game: the play data's treasure memory and
// creature statistics, the pellet lists' dictionary and configs.
class PlayZukanRecords final : public ZukanRecords {
public:
    bool debtRepaid() override { return (Game::playData().mClearFlags & Game::PlayData::kDebtRepaid) != 0; }
    // The ship's record of the rescued second captain's delivery.
    bool secondCaptainRescued() override {
        return (Game::playData().mShipFlags & Game::PlayData::kShipWemsyDelivered) != 0;
    }
    int treasureCount() override { return lists() ? lists()->getDictionaryNum() : 0; }
    bool treasureGot(int number) override {
        const Game::PelletConfig* config = configOf(number);
        return config && Game::playData().isCollectedById(config->name.c_str());
    }
    bool treasureNew(int number) override {
        const Game::PelletConfig* config = configOf(number);
        return config && Game::playData().isNewInEncyclopedia(config->name.c_str());
    }
    // A number no pellet carries (the lists may leave gaps) keeps its own.
    int dictionaryIndex(int number) override { return configOf(number) ? lists()->getDictionaryIndex(number) : number; }
    int treasureMoney(int number) override {
        const Game::PelletConfig* config = configOf(number);
        return config ? config->money : 0;
    }
    int treasureCarriers(int number) override {
        const Game::PelletConfig* config = configOf(number);
        return config ? config->min : 0;
    }
    Creature creature(int enemyType) override {
        Game::TekiStat::Mgr& stats = Game::playData().mTekiStatMgr;
        if (enemyType < 0 || enemyType >= stats.mCount) return {};
        const Game::TekiStat::Info* info = stats.getTekiInfo(enemyType);
        return {(info->flags & Game::TekiStat::Info::kMet) != 0, (info->flags & Game::TekiStat::Info::kShown) != 0,
                info->defeated, info->zibbiLost};
    }
    int carcassMoney(int enemyType) override {
        const char* name = Game::EnemyInfoFunc::getEnemyNameById(enemyType, 0xFFFF);
        Game::PelletConfigList* carcasses = lists() ? lists()->getConfigList(Game::PelletList::kCarcass) : nullptr;
        const Game::PelletConfig* config = carcasses && name ? carcasses->getPelletConfig(name) : nullptr;
        return config ? config->money : 0;
    }

private:
    static Game::PelletList::Mgr* lists() { return Game::PelletList::mgr; }
    static const Game::PelletConfig* configOf(int number) {
        if (!lists() || number < 0 || number >= lists()->getDictionaryNum()) return nullptr;
        return lists()->getConfigByDictNo(number);
    }
};

PlayZukanRecords& playRecords() {
    static PlayZukanRecords records;
    return records;
}

// The pictures of the member's icon managers: the treasures' by dictionary
// index, the creatures' by enemy type.
class MemberIcons final : public ZukanIcons {
public:
    MemberIcons(const DispMemberZukanBase& member, int sceneType)
        : treasures(member.treasureIcons),
          creatures(member.creatureIcons),
          creatureBook(sceneType == ::Screen::Game2DZukan::kEnemyScene) {}
    QUTTexture* iconOf(int entryId) override {
        if (entryId < 0) return nullptr;
        if (creatureBook) return creatures ? creatures->getTexture(entryId) : nullptr;
        return treasures ? treasures->getTexture(entryId) : nullptr;
    }

private:
    Game::ResultTexMgr::Mgr* treasures;
    Game::IllustratedBook::EnemyTexMgr* creatures;
    bool creatureBook;
};

// The book as the scene's main object: it fades in and out over a quarter
// second, reads player 1's pad and, on B, starts the scene's quit window
// (its answer starts on leaving) and waits for its answer.
class TZukanObj final : public ::Screen::ObjBase, public ::Screen::ZukanBookLink {
public:
    TZukanObj(const char* name_, int sceneType_) : ObjBase(name_), sceneType(sceneType_) {}
    ~TZukanObj() override {
        if (::Screen::currentZukanBook == this) ::Screen::currentZukanBook = nullptr;
        if (book && book->request >= TZukanBase::kRequestLeave) ::Screen::leftZukanScene = sceneType;
        releaseScreens();
        delete book;
    }

    int getRequest(int& identifier) override { return book ? book->getRequest(identifier) : 0; }
    int getSelectedId() override { return book ? book->getSelectedId() : -1; }
    void restartModel() override {
        if (book) book->restartModel();
    }
    void setModelReady() override {
        if (book) book->setModelReady();
    }
    bool isBusy() override { return book && book->isBusy(); }
    bool isWindowOpen() override { return book && book->isWindowOpen(); }
    bool isQuitWindowOpen() override { return book && book->isQuitWindowOpen(); }
    int getSceneType() override { return sceneType; }

protected:
    void doCreate(QKRArchive* archive) override {
        dr::Screen::DispMemberBase* member = getDispMember();
        auto* zukan = dynamic_cast<DispMemberZukanBase*>(member);
        const bool fits = zukan && member->getMemberID() == (sceneType == ::Screen::Game2DZukan::kEnemyScene
                                                                 ? DispMemberZukanEnemy::kMember
                                                                 : DispMemberZukanItem::kMember);
        // The books have no test mode: the viewer always hands its member.
        if (!fits) QUTException::panic(kZukanSource, __LINE__, "disp member err");
        zukan->reserved = &quitMember;
        quitMember.textYes = ::Screen::tag("4710_00");
        quitMember.textNo = ::Screen::tag("4711_00");
        const int entry = zukan->lastEntry ? *zukan->lastEntry : -1;
        if (sceneType == ::Screen::Game2DZukan::kEnemyScene)
            book = new TEnemyZukan(&playRecords());
        else
            book = new TItemZukan(&playRecords(), entry < 0);
        if (archive) makeScreens(archive, *zukan);
        book->cursorEntry = zukan->lastEntry;
        book->startAt(entry);
        ::Screen::currentZukanBook = this;
    }
    bool doStart(const ::Screen::StartSceneArg*) override {
        fade = 0.0f;
        return true;
    }
    bool doFadeIn() override {
        fade = std::min(fade + dr::Screen::frameTime() / kFadeSeconds, 1.0f);
        followBook();
        if (fade < 1.0f) return false;
        book->onOpened();
        return true;
    }
    bool doUpdate() override {
        TZukanBase::Pad pad = readPad();
        if (book->isQuitWindowOpen()) askQuit(pad);
        book->frame(pad);
        followQuitWindow();
        followBook();
        if (!book->endRequested) return false;
        book->endRequested = false;
        // The scene's end fades the book out; without a manager it fades
        // out by itself.
        ::Screen::SceneBase* scene = getOwner();
        return !(scene && scene->manager && scene->endScene(nullptr));
    }
    bool doFadeOut() override {
        book->opened = false;
        fade = std::max(fade - dr::Screen::frameTime() / kFadeSeconds, 0.0f);
        followBook();
        return fade <= 0.0f;
    }
    // The screens go before the book reads closed: the viewer then takes the
    // member's heap away, while the scene's object lives on to the next
    // scene.
    void doFadeOutDone() override {
        releaseScreens();
        book->onClosed();
    }
    // A scene made without its archive (tools, tests) draws nothing.
    void doDraw(Graphics& gfx) override {
        if (screens) screens->draw(gfx, *book, std::uint8_t(fade * 255.0f));
    }

private:
    // The screens are made on the member's resource heap.
    void makeScreens(QKRArchive* archive, const DispMemberZukanBase& zukan) {
        resourceHeap = zukan.heap2D;
        QKRHeap* previous = QKRHeap::getCurrentHeap();
        if (resourceHeap) resourceHeap->becomeCurrentHeap();
        icons = new MemberIcons(zukan, sceneType);
        screens = new TZukanScreens;
        const bool creatures = sceneType == ::Screen::Game2DZukan::kEnemyScene;
        screens->create(archive, creatures ? kEnemyZukanLayouts : kItemZukanLayouts, *book, zukan.captureTexture,
                        icons);
        if (previous) previous->becomeCurrentHeap();
    }

    // What the screens left in the member's heap goes with them.
    void releaseScreens() {
        if (screens) book->window.unbind();
        delete screens;
        delete icons;
        screens = nullptr;
        icons = nullptr;
        if (resourceHeap) resourceHeap->freeAll();
        resourceHeap = nullptr;
    }

    // The panes follow the book on every frame the scene shows, its fades
    // included.
    void followBook() {
        if (screens) screens->update(*book);
    }

    TZukanBase::Pad readPad() {
        // The scene manager's controller (none before a manager takes the scene).
        QUTGamePad* gamePad = owner && owner->manager ? getGamePad() : nullptr;
        if (!gamePad) return {};
        return {gamePad->getButton(), gamePad->getTrigger(), gamePad->getMainStick().y};
    }
    // The window takes the pad while it is up; its answer, once it has
    // closed, goes to the book's question member and to the book. The
    // book sees no input meanwhile. A scene made without its archive has
    // no window: the question answers leaving, the choice the window
    // starts on.
    void askQuit(TZukanBase::Pad& pad) {
        pad = {};
        int answer = 0;
        if (quit.ask(answer) != TQuitQuestion::Step::Answered) return;
        quitMember.result = answer;
        book->answerQuit(answer);
    }
    // The veil under the window darkens while it may still be answered and
    // lifts as it slides away.
    void followQuitWindow() {
        if (screens) screens->quitRising = quit.up() && quit.window && quit.window->mayClose;
    }

public:
    TQuitQuestion quit;

private:
    int sceneType;
    TZukanBase* book = nullptr;
    TZukanScreens* screens = nullptr;
    MemberIcons* icons = nullptr;
    QKRHeap* resourceHeap = nullptr;
    float fade = 0.0f;
    // The question's member: its second choice (leave) first.
    dr::Screen::DispMemberWorldMapInfoWin0 quitMember = [] {
        dr::Screen::DispMemberWorldMapInfoWin0 m;
        m.bgAlpha = 180;
        m.startRow = 0;
        m.result = 1;
        return m;
    }();
};

class TZukanScene : public ::Screen::SceneBase {
public:
    TZukanScene(int sceneType_, const char* archive_, const char* objName_)
        : sceneType(sceneType_), archive(archive_), objName(objName_) {}
    int getSceneType() override { return sceneType; }
    std::uint32_t getOwnerID() override { return DispMemberZukanBase::kOwner; }
    std::uint64_t getMemberID() override {
        return sceneType == ::Screen::Game2DZukan::kEnemyScene ? DispMemberZukanEnemy::kMember
                                                               : DispMemberZukanItem::kMember;
    }
    const char* getArchiveName() override { return archive; }
    // The book first (the scene's main object), then the quit window, which
    // waits until the book starts it; starting the scene starts the book.
    void doCreateObjects(QKRArchive* resources) override {
        auto* book = new TZukanObj(objName, sceneType);
        registObj(book, resources);
        if (!resources) return;
        auto* window = new TConfirmEndWindow("endWindow");
        registObj(window, resources);
        window->setText(::Screen::tag(kQuitText));
        book->quit.window = window;
    }
    bool doStart(const ::Screen::StartSceneArg* arg) override {
        if (::Screen::ObjBase* book = findObj(objName)) book->start(arg);
        return true;
    }

private:
    int sceneType;
    const char* archive;
    const char* objName;
};

} // namespace

} // namespace Halvick

::Screen::SceneBase* game_halvick_create_zukan_scene(int sceneType) {
    if (sceneType == ::Screen::Game2DZukan::kEnemyScene)
        return new Halvick::TZukanScene(sceneType, "res_enemyZukan.szs", "enemyZukan");
    if (sceneType == ::Screen::Game2DZukan::kItemScene)
        return new Halvick::TZukanScene(sceneType, "res_itemZukan.szs", "itemZukan");
    return nullptr;
}
