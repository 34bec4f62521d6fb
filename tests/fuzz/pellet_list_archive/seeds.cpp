// Writes the seed corpus of the pellet list archive harness: a whole archive,
// one that lacks a config file, and one whose treasure list is cut.
#include <string>
#include <vector>

#include "tests/support/course_files.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/seed_folder.h"

using namespace zbtest;

namespace {

const char* const kFiles[] = {"numberpellet_config.txt", "carcass_config.txt", "fruit_config.txt", "zudarur_config.txt",
                              "item_config.txt"};

std::string list(std::initializer_list<std::pair<const char*, int>> configs) {
    TextFileWriter w;
    w.num(long(configs.size())).eol();
    for (const auto& [name, number] : configs) w.word(name).num(number).eol();
    return w.str();
}

std::vector<uint8_t> archive(const std::vector<std::string>& texts, int leaveOut = -1) {
    RarcWriter w("pelletlist");
    for (int i = 0; i < 5; ++i)
        if (i != leaveOut) w.root().file(kFiles[i], texts[size_t(i)]);
    return w.build();
}

} // namespace

int main(int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    std::vector<std::string> texts = {list({{"one", 0}}), list({{"twin", 0}}), list({{"berry", 0}}),
                                      list({{"crown", 2}, {"twin", 1}}), list({{"spray", 3}})};
    folder.put("whole.arc", archive(texts));
    folder.put("no_fruit.arc", archive(texts, 2));
    texts[3] = "2\r\ncrown 2\r\ntw";
    folder.put("cut_treasures.arc", archive(texts));
    return 0;
}
