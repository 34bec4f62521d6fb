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
    bool isZukanEnemy() const { return zukanScene == kEnemyScene; }
    bool isZukanItem() const { return zukanScene == kItemScene; }
    // The list's report and, with it, its entry; while the list is not
    // current: nothing, and the entry is left as it was.
    int getZukanEnemySelection(int& entry) const {
        if (!isZukanEnemy()) return kNothing;
        entry = enemyEntry;
        return enemyReport;
    }
    int getZukanItemSelection(int& entry) const {
        if (!isZukanItem()) return kNothing;
        entry = itemEntry;
        return itemReport;
    }
    // The entry under the list's cursor; -1 while the list is not current.
    int getZukanEnemyCursorEntry() const { return isZukanEnemy() ? enemyEntry : -1; }
    int getZukanItemCursorEntry() const { return isZukanItem() ? itemEntry : -1; }
    // The 3D view shows the list's entry (the list's flag), or does not (the
    // flag reset: the list sends its entry again).
    void setZukanFlag() { ++flagSets; }
    void resetZukanFlags() { ++flagResets; }
    // The quit-confirmation window is up.
    bool isZukanSubActive() const { return endWindowOpen; }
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
    int flagSets = 0;
    int flagResets = 0;
    Halvick::DispMemberZukanEnemy enemyMember;
    Halvick::DispMemberZukanItem itemMember;
};

} // namespace Screen
