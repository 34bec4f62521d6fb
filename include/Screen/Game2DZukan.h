// The encyclopedia's two books (the creature book, scene 10036, and the
// treasure book, scene 10037) as the viewer state asks the 2D manager about
// them. Opening one sets and starts its scene with the display member; while
// a book's scene object lives, the reports, the cursor entries and the
// queries are the book's. Without one (no 2D facade, or a test of the
// viewer alone) they answer what the test set, and the model flags are
// counted.
#pragma once

#include <cstdint>

#include "Screen/DispMember.h"
#include "hooks/game2d.h"

class QKRHeap;
class QUTTexture;

namespace Game::IllustratedBook {
class EnemyTexMgr;
}
namespace Game::ResultTexMgr {
class Mgr;
}

namespace Halvick {

// What a book is handed: the resource heap its screens are made on, the view
// whose texture shows the model, both icon managers, the quit question's
// member (the book's own) and the list position it remembers between
// openings.
class DispMemberZukanBase : public dr::Screen::DispMemberBase {
public:
    static constexpr std::uint32_t kOwner = ::Screen::ownerTag("HVHV");

    std::uint64_t reservedWord = 0;
    QKRHeap* heap2D = nullptr;
    QUTTexture* captureTexture = nullptr;
    Game::ResultTexMgr::Mgr* treasureIcons = nullptr;
    Game::IllustratedBook::EnemyTexMgr* creatureIcons = nullptr;
    dr::Screen::DispMemberBase* reserved = nullptr;
    int* lastEntry = nullptr;
};

class DispMemberZukanEnemy final : public dr::Screen::DispMember<DispMemberZukanEnemy, DispMemberZukanBase::kOwner,
                                                                 ::Screen::tag("DENEMY"), DispMemberZukanBase> {};
class DispMemberZukanItem final : public dr::Screen::DispMember<DispMemberZukanItem, DispMemberZukanBase::kOwner,
                                                                ::Screen::tag("DITEM"), DispMemberZukanBase> {};

} // namespace Halvick

namespace Screen {

// The book of the encyclopedia scene that is current, as the viewer asks it
// (its scene object registers itself while it lives).
class ZukanBookLink {
public:
    // 0 nothing, 1 show the entry's model (-1: none to show), 2 leaving, 3 left.
    virtual int getRequest(int& identifier) = 0;
    // The entry under the cursor when it is found, else -1.
    virtual int getSelectedId() = 0;
    virtual void restartModel() = 0;
    virtual void setModelReady() = 0;
    virtual bool isBusy() = 0;
    virtual bool isWindowOpen() = 0;
    virtual bool isQuitWindowOpen() = 0;
    virtual int getSceneType() = 0;

protected:
    ~ZukanBookLink() = default;
};
inline ZukanBookLink* currentZukanBook = nullptr;
// The scene whose book has left and gone (0: none since the last opening).
inline int leftZukanScene = 0;

class Game2DZukan {
public:
    static constexpr int kEnemyScene = 10036;
    static constexpr int kItemScene = 10037;
    // Entry reports: 0 nothing, 1 another entry was chosen, 2 closing, 3 closed.
    static constexpr int kNothing = 0;
    static constexpr int kPicked = 1;
    static constexpr int kClosing = 2;
    static constexpr int kClosed = 3;

    bool openZukanEnemy(const Halvick::DispMemberZukanEnemy& member) {
        enemyMember = member;
        zukanScene = kEnemyScene;
        ++enemyOpens;
        leftZukanScene = 0;
        if (game2d_exists()) return game2d_open_zukan(kEnemyScene, member);
        return true;
    }
    bool openZukanItem(const Halvick::DispMemberZukanItem& member) {
        itemMember = member;
        zukanScene = kItemScene;
        ++itemOpens;
        leftZukanScene = 0;
        if (game2d_exists()) return game2d_open_zukan(kItemScene, member);
        return true;
    }
    bool isZukanEnemy() const { return zukanScene == kEnemyScene; }
    bool isZukanItem() const { return zukanScene == kItemScene; }
    // The book's request and, with it, its entry; while the book is not
    // current: nothing, and the entry is left as it was.
    int getZukanEnemySelection(int& entry) const { return selection(kEnemyScene, enemyReport, enemyEntry, entry); }
    int getZukanItemSelection(int& entry) const { return selection(kItemScene, itemReport, itemEntry, entry); }
    // The found entry under the book's cursor; -1 while the book is not
    // current.
    int getZukanEnemyCursorEntry() const { return cursorEntry(kEnemyScene, enemyEntry); }
    int getZukanItemCursorEntry() const { return cursorEntry(kItemScene, itemEntry); }
    // The 3D view shows the book's entry (the model is ready), or starts
    // another (the book asks again).
    void setZukanFlag() {
        ++flagSets;
        if (ZukanBookLink* book = currentBook()) book->setModelReady();
    }
    void resetZukanFlags() {
        ++flagResets;
        if (ZukanBookLink* book = currentBook()) book->restartModel();
    }
    // The description window is open.
    bool isZukanSubActive() const {
        ZukanBookLink* book = currentBook();
        return book ? book->isWindowOpen() : endWindowOpen;
    }
    // The model is zoomed or a completion show runs.
    bool isZukanPanning() const {
        ZukanBookLink* book = currentBook();
        return book ? book->isBusy() : panning;
    }
    // The quit question is up.
    bool isZukanDetailOpen() const {
        ZukanBookLink* book = currentBook();
        return book ? book->isQuitWindowOpen() : detailOpen;
    }

    int zukanScene = 0;
    int enemyReport = kNothing;
    int itemReport = kNothing;
    int enemyEntry = -1;
    int itemEntry = -1;
    bool endWindowOpen = false;
    bool panning = false;
    bool detailOpen = false;
    int enemyOpens = 0;
    int itemOpens = 0;
    int flagSets = 0;
    int flagResets = 0;
    Halvick::DispMemberZukanEnemy enemyMember;
    Halvick::DispMemberZukanItem itemMember;

private:
    // The living book of the scene this manager opened last.
    ZukanBookLink* currentBook() const {
        ZukanBookLink* book = currentZukanBook;
        return book && book->getSceneType() == zukanScene ? book : nullptr;
    }
    int selection(int scene, int report, int recorded, int& entry) const {
        if (zukanScene != scene) return kNothing;
        if (ZukanBookLink* book = currentBook()) return book->getRequest(entry);
        if (leftZukanScene == scene) return kClosed;
        entry = recorded;
        return report;
    }
    int cursorEntry(int scene, int recorded) const {
        if (zukanScene != scene) return -1;
        ZukanBookLink* book = currentBook();
        return book ? book->getSelectedId() : recorded;
    }
};

} // namespace Screen
