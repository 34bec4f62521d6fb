// The encyclopedia's two list screens (the creature list, scene 10036, and
// the treasure list, scene 10037) as the viewer state asks the 2D manager
// about them. No screen is drawn yet: opening one makes its scene current and
// keeps the display member; the entry reports, the current entries and the
// three queries (quit window, panning, detail page) answer what the front end
// or a test set.
#pragma once

#include <cstdint>

class QKRHeap;
class QUTTexture;

namespace Game::IllustratedBook {
class EnemyTexMgr;
}
namespace Game::ResultTexMgr {
class Mgr;
}

namespace Halvick {

// What a list screen is handed: its 2D heap, the captured picture, both icon
// managers and the list position it remembers between openings.
struct DispMemberZukanBase {
    virtual ~DispMemberZukanBase() = default;
    virtual uint32_t getSize() { return 64; }
    virtual uint32_t getOwnerID() { return 0x48564856; } // 'HVHV'
    virtual uint64_t getMemberID() = 0;

    void* subMember = nullptr;
    QKRHeap* heap2D = nullptr;
    QUTTexture* captureTexture = nullptr;
    Game::ResultTexMgr::Mgr* treasureIcons = nullptr;
    Game::IllustratedBook::EnemyTexMgr* creatureIcons = nullptr;
    void* reserved = nullptr;
    int* lastEntry = nullptr;
};

struct DispMemberZukanEnemy : DispMemberZukanBase {
    uint64_t getMemberID() override { return 0x44454E454D59ull; } // 'DENEMY'
};
struct DispMemberZukanItem : DispMemberZukanBase {
    uint64_t getMemberID() override { return 0x444954454Dull; } // 'DITEM'
};

} // namespace Halvick

namespace Screen {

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
        return true;
    }
    bool openZukanItem(const Halvick::DispMemberZukanItem& member) {
        itemMember = member;
        zukanScene = kItemScene;
        ++itemOpens;
        return true;
    }
    bool isZukanEnemyScene() const { return zukanScene == kEnemyScene; }
    bool isZukanItemScene() const { return zukanScene == kItemScene; }
    // The report and, with it, the entry index.
    int checkZukanEnemy(int& entry) const {
        entry = enemyEntry;
        return isZukanEnemyScene() ? enemyReport : kNothing;
    }
    int checkZukanItem(int& entry) const {
        entry = itemEntry;
        return isZukanItemScene() ? itemReport : kNothing;
    }
    int getZukanEnemyIndex() const { return enemyEntry; }
    int getZukanItemIndex() const { return itemEntry; }
    void setZukanInSync() { ++inSyncs; }
    void resendZukanSelection() { ++resends; }
    bool isZukanEndWindowOpen() const { return endWindowOpen; }
    bool isZukanPanning() const { return panning; }
    bool isZukanDetailOpen() const { return detailOpen; }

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
    int inSyncs = 0;
    int resends = 0;
    Halvick::DispMemberZukanEnemy enemyMember;
    Halvick::DispMemberZukanItem itemMember;
};

} // namespace Screen
