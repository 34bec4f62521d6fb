// The work items' log of a test boot (test_boot_work.h).
#include "pc_port/automation/test_boot_work.h"

#include <string>
#include <vector>

#include "Game/Items/ItemBridge.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemGate.h"
#include "Game/Items/ItemRock.h"
#include "pc_port/automation/test_boot.h"

namespace {

// The starting stageKey, set apart from the keys in use so that the first step counts as a stage
// change.
constexpr int kNoStage = -1000000;
// Indexed by a bridge's kind. A kind added to the enum without a name here would leave a null
// entry for bridgeName to return.
constexpr const char* kBridgeKinds[Game::ItemBridge::kKindCount] = {"s_bridge", "slope_u", "l_bridge"};

// What an item showed when last looked at: its segments down, stages built
// or levels broken.
struct Seen {
    // Only the item's identity: the address is compared and not followed.
    const void* item = nullptr;
    int count = 0;
};

// read and on last for the whole run, while listed and seen belong to the stage in stageKey and
// start again with a new one.
struct WorkLog {
    bool read = false;
    bool on = false;
    int stageKey = kNoStage;
    bool listed = false;
    std::vector<Seen> seen;
};
WorkLog g_log;

// Every item of a manager's list, in its order.
template <class List, class Visit>
void eachIn(List& list, Visit visit) {
    // The list hands out opaque positions, so the walk goes through its own getStart, getNext and
    // getEnd. A position without an object is skipped.
    for (void* at = list.getStart(); at != list.getEnd(); at = list.getNext(at))
        if (auto* item = list.getObject(at)) visit(*item);
}

template <class Visit>
void eachGate(Visit visit) {
    // Gates come from two managers, and either may be absent. Callers tell the kinds apart by the
    // gate's electric flag, not by the manager it came from.
    if (Game::itemGateMgr) eachIn(Game::itemGateMgr->mNodeObjectMgr, visit);
    if (Game::ItemDengekiGate::mgr) eachIn(Game::ItemDengekiGate::mgr->mNodeObjectMgr, visit);
}

template <class Visit>
void eachBridge(Visit visit) {
    // The list yields BaseItem, so the cast below relies on this manager holding nothing but
    // bridges.
    if (Game::ItemBridge::mgr)
        eachIn(*Game::ItemBridge::mgr,
               [&](Game::BaseItem& item) { visit(static_cast<Game::ItemBridge::Item&>(item)); });
}

template <class Visit>
void eachRock(Visit visit) {
    if (Game::ItemRock::mgr)
        eachIn(*Game::ItemRock::mgr, [&](Game::BaseItem& item) { visit(static_cast<Game::ItemRock::Item&>(item)); });
}

const char* gateName(const Game::ItemGate& gate) { return gate.electric ? "electric gate" : "gate"; }

const char* bridgeName(const Game::ItemBridge::Item& bridge) {
    return bridge.kind >= 0 && bridge.kind < Game::ItemBridge::kKindCount ? kBridgeKinds[bridge.kind] : "bridge";
}

// The stage's items, once they stand: how many of each kind.
void listItems() {
    int gates = 0, electric = 0, rocks = 0, caves = 0;
    std::string bridges;
    // The conditional picks which counter to raise, so an electric gate is not also counted as a
    // plain one.
    eachGate([&](Game::ItemGate& gate) { ++(gate.electric ? electric : gates); });
    eachBridge([&](Game::ItemBridge::Item& bridge) { bridges += std::string(" ") + bridgeName(bridge); });
    eachRock([&](Game::ItemRock::Item&) { ++rocks; });
    if (Game::ItemCave::mgr) caves = int(Game::ItemCave::mgr->items.size());
    // Nothing stands yet: listed stays false and the next step counts again.
    if (gates + electric + rocks + caves == 0 && bridges.empty()) return;
    g_log.listed = true;
    test_boot_log(
        "[Brimwater] work items: %d gate(s), %d electric gate(s), bridges:%s, %d blight rock(s), %d cave "
        "entrance(s)%c",
        gates, electric, bridges.empty() ? " none" : bridges.c_str(), rocks, caves, '\n');
}

// The count the item showed last time (0 the first time), and the one it
// shows now kept.
int lastCount(const void* item, int now) {
    // The new count is stored during the lookup, so a second call in the same frame would report
    // no change.
    for (Seen& s : g_log.seen)
        if (s.item == item) {
            const int was = s.count;
            s.count = now;
            return was;
        }
    // An item first met with progress already made is logged at once: a gate with 2 segments down
    // gives 0 against 2. An untouched one gives 0 against 0 and stays silent.
    g_log.seen.push_back({item, now});
    return 0;
}

void logChanges() {
    eachGate([](Game::ItemGate& gate) {
        // Any difference counts, a drop as well as a rise, and a jump from 1 to 3 within a frame
        // makes a single line.
        if (lastCount(&gate, gate.segmentsDown) == gate.segmentsDown) return;
        test_boot_log("[Brimwater] work: %s at (%.0f %.0f): %d of %d segments down%s%c", gateName(gate),
                      double(gate.position.x), double(gate.position.z), gate.segmentsDown, gate.segmentCount,
                      gate.isGone() ? ", the gate is down" : "", '\n');
    });
    eachBridge([](Game::ItemBridge::Item& bridge) {
        if (lastCount(&bridge, bridge.currentStage) == bridge.currentStage) return;
        test_boot_log("[Brimwater] work: %s at (%.0f %.0f): %d of %d stages built%s%c", bridgeName(bridge),
                      double(bridge.position.x), double(bridge.position.z), bridge.currentStage, bridge.stageCount,
                      bridge.isComplete() ? ", the bridge is built" : "", '\n');
    });
    eachRock([](Game::ItemRock::Item& rock) {
        if (lastCount(&rock, rock.level) == rock.level) return;
        test_boot_log("[Brimwater] work: blight rock at (%.0f %.0f): %d of %d levels broken%s%c",
                      double(rock.position.x), double(rock.position.z), rock.level, rock.levelCount,
                      rock.isBroken() ? ", the rock is pulled apart" : "", '\n');
    });
}

} // namespace

void test_boot_work_step(int stageKey) {
    if (!g_log.read) {
        g_log.read = true;
        g_log.on = test_boot_env_text("BRIMWATER_LOG_WORK") != nullptr;
    }
    if (!g_log.on) return;
    // The seen list must go with the stage, because an item of the next one may stand at an
    // address already in it and would inherit the old count.
    if (stageKey != g_log.stageKey) {
        g_log.stageKey = stageKey;
        g_log.listed = false;
        g_log.seen.clear();
    }
    // Listing comes first so that the summary stands above the changes. Changes are looked for
    // even while the summary is still waiting.
    if (!g_log.listed) listItems();
    logChanges();
}

void test_boot_work_reset_for_tests() { g_log = WorkLog{}; }
