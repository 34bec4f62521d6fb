// Writes the seed corpus of the work item harness: gate entries of both
// kinds, bridge and down-floor entries in each version, cut entries, and saved states
// with every count in range, one out of it and one cut short; rock and
// barrel entries (empty) and states.
#include <string>
#include <vector>

#include "tests/support/bridge_writer.h"
#include "tests/support/down_floor_writer.h"
#include "tests/support/gate_entry_writer.h"
#include "tests/support/rock_save_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {
// These mirror the first byte the harness decodes: bit 0 for a state, the kind shifted up by one,
// the version from bit 4. The plain gate is kind 0 and has no constant, so kState alone selects a
// plain gate's state.
constexpr uint8_t kState = 1;
constexpr uint8_t kElectric = 1 << 1;
constexpr uint8_t kBridge = 2 << 1;
constexpr uint8_t kDownFloor = 3 << 1;
constexpr uint8_t kRock = 4 << 1;
constexpr uint8_t kBarrel = 5 << 1;
constexpr int kVersionShift = 4;

// The body is taken by value, so the selector goes into a copy and the caller's bytes stay as they
// were.
std::vector<uint8_t> seed(uint8_t selector, std::vector<uint8_t> body) {
    body.insert(body.begin(), selector);
    return body;
}
} // namespace

ZB_SEED_WRITER(work_item_state, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 1;
    GateEntry entry;
    entry.life = 250.0f;
    entry.colour = 1;
    // The version number also serves as the bridge and floor kind, so one loop covers both.
    // Version 2 of the bridge gets the selector 0x20 | 0x04 = 0x24.
    for (uint8_t version = 0; version < 3; ++version) {
        const std::string v = std::to_string(version);
        const uint8_t at = uint8_t(version << kVersionShift);
        folder.put(("gate_entry_" + v).c_str(), seed(at, gateEntryBinary(entry)));
        folder.put(("egate_entry_" + v).c_str(), seed(at | kElectric, gateEntryBinary(entry)));
        folder.put(("bridge_entry_" + v).c_str(), seed(at | kBridge, bridgeEntryBinary(int16_t(version))));
        DownFloorEntry floor;
        floor.kind = int16_t(version);
        floor.seesaw = version == 2 ? 1 : 0;
        folder.put(("floor_entry_" + v).c_str(), seed(at | kDownFloor, downFloorEntryBinary(floor)));
    }
    // Two bytes remain, so the stream ends inside the entry.
    std::vector<uint8_t> cut = gateEntryBinary(entry);
    cut.resize(2);
    folder.put("gate_entry_cut", seed(2 << kVersionShift, cut));
    // The harness traps if the reader leaves a bridge kind out of range, so this seed aims at that
    // check.
    folder.put("bridge_entry_unknown", seed((1 << kVersionShift) | kBridge, bridgeEntryBinary(9)));
    // Names count from 0 while values start at -1: gate_state_0 holds -1 and gate_state_5 holds 4.
    // Note that the two writers take the count and the float in opposite order.
    for (int n = -1; n <= 4; ++n) {
        const std::string name = std::to_string(n + 1);
        folder.put(("gate_state_" + name).c_str(), seed(kState, gateSaveBinary(40.0f, n)));
        folder.put(("bridge_state_" + name).c_str(), seed(kState | kBridge, bridgeSaveBinary(n, 40.0f)));
    }
    folder.put("floor_state_up", seed(kState | kDownFloor, std::vector<uint8_t>{0}));
    folder.put("floor_state_down", seed(kState | kDownFloor, std::vector<uint8_t>{1}));
    folder.put("egate_state", seed(kState | kElectric, gateSaveBinary(40.0f, 3)));
    std::vector<uint8_t> shortState = bridgeSaveBinary(1, 40.0f);
    shortState.resize(5);
    folder.put("bridge_state_cut", seed(kState | kBridge, shortState));
    // Only the selector byte is written, the shortest input the harness accepts.
    folder.put("rock_entry", seed(kRock, {}));
    folder.put("barrel_entry", seed(kBarrel, {}));
    // As with the gates, the name is one above the level, so rock_state_0 holds level -1.
    for (int level = -1; level <= 4; ++level)
        folder.put(("rock_state_" + std::to_string(level + 1)).c_str(),
                   seed(kState | kRock, rockSaveBinary(level, 30.0f, 700.0f)));
    std::vector<uint8_t> shortRock = rockSaveBinary(2, 30.0f, 700.0f);
    shortRock.resize(7);
    folder.put("rock_state_cut", seed(kState | kRock, shortRock));
    folder.put("barrel_state_standing", seed(kState | kBarrel, {1}));
    folder.put("barrel_state_broken", seed(kState | kBarrel, {0}));
    // The selector is there but the state byte is missing, so the load meets the end of the stream
    // at once.
    folder.put("barrel_state_cut", seed(kState | kBarrel, {}));
    return 0;
}
