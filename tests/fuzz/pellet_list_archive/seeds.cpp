// Writes the seed corpus of the pellet list archive harness: a whole archive,
// one that lacks a config file, and one whose treasure list is cut.
#include <string>
#include <vector>

#include "tests/support/pellet_config_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

// The position in this table is the index that both the texts and leaveOut of archive() use, so
// the order here must match the order of the lists in the writer below.
const char* const kFiles[] = {"numberpellet_config.txt", "carcass_config.txt", "fruit_config.txt", "zudarur_config.txt",
                              "item_config.txt"};

std::string list(std::initializer_list<std::pair<const char*, int>> configs) {
    std::vector<PelletConfigBlock> blocks;
    for (const auto& [name, number] : configs) blocks.push_back(PelletConfigBlock(name).set("dictionary", number));
    return pelletConfigText(blocks);
}

// The default of -1 equals no index, so all five files go in; 2 drops "fruit_config.txt".
std::vector<uint8_t> archive(const std::vector<std::string>& texts, int leaveOut = -1) {
    RarcWriter w("pelletlist");
    for (int i = 0; i < 5; ++i)
        if (i != leaveOut) w.root().file(kFiles[i], texts[size_t(i)]);
    return w.build();
}

} // namespace

ZB_SEED_WRITER(pellet_list_archive, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    // "twin" stands in both the second and fourth lists, so a look-up by name meets a duplicate
    // across kinds.
    std::vector<std::string> texts = {list({{"one", 0}}), list({{"twin", 0}}), list({{"berry", 0}}),
                                      list({{"crown", 2}, {"twin", 1}}), list({{"spray", 3}})};
    folder.put("whole.arc", archive(texts));
    folder.put("no_fruit.arc", archive(texts, 2));
    // Keeps the text up to the "tw" of the last "twin", after the whole "crown" entry. This
    // changes texts in place, so the intact archives must be written first.
    texts[3].resize(texts[3].rfind("twin") + 2);
    folder.put("cut_treasures.arc", archive(texts));
    return 0;
}
