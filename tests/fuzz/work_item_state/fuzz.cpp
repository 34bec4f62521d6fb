// Fuzz target of the work items' generator entries and saved states: the
// first byte chooses the reader (bit 0: saved state, else entry), the kind
// (bits 1 to 3: plain gate, electric gate, bridge, down floor, rock,
// barrel) and, for entries, the version "0000" to "0003" (bits 4 and 5); the
// rest is read from a stream bounded by its length. A loaded state must stay
// in its range.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/Interaction.h"
#include "Game/Items/ItemBarrel.h"
#include "Game/Items/ItemBridge.h"
#include "Game/Items/ItemDownFloor.h"
#include "Game/Items/ItemGate.h"
#include "Game/Items/ItemRock.h"
#include "ID32.h"
#include "Stream.h"
#include "ZSM/ObjMgr.h"
#include "tests/support/bridge_writer.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

namespace {

enum Kind { kGate, kElectricGate, kBridge, kDownFloor, kRock, kBarrel, kKindCount };

// Both gates are built and the reference picks the one under test, so the two kinds share one
// path: construct, init, load, then one AI step on whatever state was loaded.
void loadGate(Stream& in, bool electric) {
    Game::ItemDengekiGate electricGate;
    Game::ItemGate plainGate;
    Game::ItemGate& gate = electric ? electricGate : plainGate;
    gate.postConstruct();
    gate.init(nullptr);
    gate.loadState(in);
    // The upper bound is inclusive: this is a count of segments, not an index, so kSegmentCount
    // itself is in range.
    if (gate.segmentsDown < 0 || gate.segmentsDown > Game::ItemGate::kSegmentCount) __builtin_trap();
    gate.doAI();
}

// The manager is a local that the bridge points to through mMgr. Declaring it first means the
// bridge is destroyed before it. Its joint table is built before the bridge is set up.
void loadBridge(Stream& in) {
    Game::ItemBridge::Mgr mgr;
    mgr.tables[0].build(zbtest::bridgeJointNames(3));
    Game::ItemBridge::Item bridge;
    bridge.mMgr = &mgr;
    bridge.postConstruct();
    bridge.init(nullptr);
    bridge.loadState(in);
    // Checked right after the load, before the attack and the AI step can change the stage. A
    // stage equal to stageCount is in range.
    if (bridge.currentStage < 0 || bridge.currentStage > bridge.stageCount) __builtin_trap();
    Game::InteractAttack attack(nullptr, 1.0f, nullptr);
    bridge.interactAttack(attack);
    bridge.doAI();
}

// The load has no range check here; the weight count and the AI step just have to end on the
// loaded state.
void loadDownFloor(Stream& in) {
    Game::ItemDownFloor::Item floor;
    floor.postConstruct();
    floor.init(nullptr);
    floor.loadState(in);
    floor.countWeight(&floor, 3);
    floor.doAI();
}

// After the range check on the level, the attack, AI step, key event and distance query run in
// turn on the loaded rock. Their results are not compared with anything.
void loadRock(Stream& in) {
    Game::ItemRock::Item rock;
    rock.postConstruct();
    rock.init(nullptr);
    rock.loadState(in);
    if (rock.level < 0 || rock.level > rock.levelCount) __builtin_trap();
    Game::InteractAttack attack(nullptr, 400.0f, nullptr);
    rock.interactAttack(attack);
    rock.doAI();
    rock.onKeyEvent(SysShape::KeyEvent());
    Sys::Sphere worker{Vector3f(0.0f, 0.0f, 50.0f), 5.0f};
    rock.getWorkDistance(worker);
}

void loadBarrel(Stream& in) {
    Game::ItemBarrel::Item barrel;
    barrel.postConstruct();
    barrel.init(nullptr);
    barrel.loadState(in);
    Game::InteractAttack attack(nullptr, 200.0f, nullptr);
    barrel.interactAttack(attack);
    barrel.doAI();
    barrel.onKeyEvent(SysShape::KeyEvent());
}

// Rocks and barrels write nothing of their own into an entry.
void readPlainEntry(Stream& in, int kind, uint32_t version) {
    Game::GenItemParm parm;
    if (kind == kRock) {
        Game::ItemRock::Mgr mgr;
        mgr.generatorRead(in, &parm, version);
    } else {
        Game::ItemBarrel::Mgr mgr;
        mgr.generatorRead(in, &parm, version);
    }
}

// Reads one generator entry through the manager of its kind, into parameters made fresh for the
// call, so nothing carries over from an earlier input.
void readEntry(Stream& in, int kind, uint32_t version) {
    if (kind == kRock || kind == kBarrel) {
        readPlainEntry(in, kind, version);
        return;
    }
    if (kind == kDownFloor) {
        Game::ItemDownFloor::Mgr mgr;
        Game::ItemDownFloor::GenDownFloorParm parm;
        mgr.generatorRead(in, &parm, version);
        // This kKindCount belongs to the item, not to the harness's own enum. The kind is checked
        // as an index, so the count itself is out of range.
        if (parm.kind < 0 || parm.kind >= Game::ItemDownFloor::kKindCount) __builtin_trap();
        return;
    }
    if (kind == kBridge) {
        Game::ItemBridge::Mgr mgr;
        Game::ItemBridge::GenBridgeParm parm;
        mgr.generatorRead(in, &parm, version);
        if (parm.kind < 0 || parm.kind >= Game::ItemBridge::kKindCount) __builtin_trap();
        return;
    }
    // Both gate kinds read into the same parameter type and differ only in the manager.
    Game::GenGateParm parm;
    if (kind == kElectricGate) {
        Game::ItemDengekiGate::Mgr mgr;
        mgr.generatorRead(in, &parm, version);
    } else {
        Game::ItemGateMgr mgr;
        mgr.generatorRead(in, &parm, version);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 1 || size > 4096) return 0;
    // For example, 0x24 has bit 0 clear, kind 2 and version 2: a bridge entry of version "0002".
    // 0x05 has bit 0 set and kind 2: a bridge state.
    const int kind = (data[0] >> 1) & 7;
    if (kind >= kKindCount) return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    // The extra byte keeps the buffer non-empty when the input is the selector alone. The stream
    // is given size() - 1, so the byte is not part of its length.
    bytes.push_back(0);
    const uint32_t versions[] = {makeID32("0000"), makeID32("0001"), makeID32("0002"), makeID32("0003")};
    ZSM::ObjMgr sounds;
    // The global points at a local for this run only. A Panic is caught inside the function, so
    // the reset below is reached on that path too and no dangling pointer is left for the next
    // input.
    ZSM::objMgr = &sounds;
    try {
        RamStream in(bytes.data(), int(bytes.size() - 1));
        in.mode = STREAM_MODE_BINARY;
        if (!(data[0] & 1))
            readEntry(in, kind, versions[(data[0] >> 4) & 3]);
        else if (kind == kBridge)
            loadBridge(in);
        else if (kind == kDownFloor)
            loadDownFloor(in);
        else if (kind == kRock)
            loadRock(in);
        else if (kind == kBarrel)
            loadBarrel(in);
        else
            loadGate(in, kind == kElectricGate);
    } catch (const zbfuzz::Panic&) {}
    ZSM::objMgr = nullptr;
    return 0;
}
