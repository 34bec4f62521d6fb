// Writes the seed corpus of the bank-file harness: a bank with instruments,
// envelopes, effects and a "PER2" percussion set, a plain one, and files cut
// short.
#include <string>

#include "tests/support/bank_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {
std::string bankSeedText(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
} // namespace

// The full bank is described in memory, turned into bytes once, and those bytes serve both the
// whole seed and the two cut ones. The plain bank is built separately, with a single instrument.
ZB_SEED_WRITER(bank_file, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    zbtest::BankFileLayout full;
    full.number = 2;
    zbtest::BankInstrument inst = zbtest::plain_instrument(5, 3, 80);
    zbtest::BankEnvelope env;
    env.table = {{0, 10, 32767}, {1, 30, 8000}, {13, 0, 1}};
    env.release = {{2, 20, 0}, {15, 0, 0}};
    // Both envelopes are copies of the same one, so an edit to its tables above changes the two
    // together.
    inst.env0 = env;
    inst.env1 = env;
    inst.random0 = zbtest::BankRandom{1, 1.0f, 0.02f};
    inst.sense0 = zbtest::BankSense{0, 1, 64, 0.5f, 2.0f};
    inst.sense1 = zbtest::BankSense{2, 2, 0, 0.0f, 1.0f};
    inst.keys.push_back({127, {{64, 4, 0.5f, 1.0f}, {127, 5, 1.0f, 2.0f}}});
    // The instrument is copied into the layout here, so its fields must all be set before this
    // line.
    full.instruments.push_back(inst);
    full.instruments.push_back(zbtest::plain_instrument(127, 9));
    zbtest::BankPercSet set;
    set.number = 2;
    set.per2 = true;
    set.percs.push_back({36, 1.0f, 1.0f, zbtest::BankRandom{0, 1.0f, 0.1f}, {}, {{127, 6, 1.0f, 1.0f}}});
    set.pans[36] = 20;
    // 300 is 0x12C and shares no bit with 0x4000, so the stored value is 0x412C.
    set.releases[36] = 0x4000 | 300;
    full.percSets.push_back(set);
    // This set leaves the PER2 flag, pans and releases at their defaults, so one file holds both
    // forms of set.
    zbtest::BankPercSet plainSet;
    plainSet.number = 11;
    plainSet.percs.push_back({127, 1.0f, 1.0f, {}, {}, {{100, 7, 1.0f, 1.0f}}});
    full.percSets.push_back(plainSet);
    const auto bytes = zbtest::bank_file(full);
    folder.put("full.bnk", bankSeedText(bytes));
    zbtest::BankFileLayout plain;
    plain.instruments.push_back(zbtest::plain_instrument(0, 1));
    folder.put("plain.bnk", bankSeedText(zbtest::bank_file(plain)));
    // The iterator arithmetic needs a full bank of at least 500 bytes; keep that true when
    // shrinking the layout above.
    folder.put("cut-header.bnk", bankSeedText(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 500)));
    // Only the last 40 bytes go, so the start of the file stays intact.
    folder.put("cut-records.bnk", bankSeedText(std::vector<uint8_t>(bytes.begin(), bytes.end() - 40)));
    return 0;
}
