// Writes the seed corpus of the work item harness: gate entries of both
// kinds, bridge and down-floor entries in each version, cut entries, and saved states
// with every count in range, one out of it and one cut short.
#include <string>
#include <vector>

#include "tests/support/bridge_writer.h"
#include "tests/support/down_floor_writer.h"
#include "tests/support/gate_entry_writer.h"
#include "tests/support/seed_folder.h"

using namespace zbtest;

namespace {
constexpr uint8_t kState = 1;
constexpr uint8_t kElectric = 1 << 1;
constexpr uint8_t kBridge = 2 << 1;
constexpr uint8_t kDownFloor = 3 << 1;

std::vector<uint8_t> seed(uint8_t selector, std::vector<uint8_t> body) {
    body.insert(body.begin(), selector);
    return body;
}
} // namespace

int main(int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 1;
    GateEntry entry;
    entry.life = 250.0f;
    entry.colour = 1;
    for (uint8_t version = 0; version < 3; ++version) {
        const std::string v = std::to_string(version);
        const uint8_t at = uint8_t(version << 3);
        folder.put(("gate_entry_" + v).c_str(), seed(at, gateEntryBinary(entry)));
        folder.put(("egate_entry_" + v).c_str(), seed(at | kElectric, gateEntryBinary(entry)));
        folder.put(("bridge_entry_" + v).c_str(), seed(at | kBridge, bridgeEntryBinary(int16_t(version))));
        DownFloorEntry floor;
        floor.kind = int16_t(version);
        floor.seesaw = version == 2 ? 1 : 0;
        folder.put(("floor_entry_" + v).c_str(), seed(at | kDownFloor, downFloorEntryBinary(floor)));
    }
    std::vector<uint8_t> cut = gateEntryBinary(entry);
    cut.resize(2);
    folder.put("gate_entry_cut", seed(2 << 3, cut));
    folder.put("bridge_entry_unknown", seed((1 << 3) | kBridge, bridgeEntryBinary(9)));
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
    return 0;
}
