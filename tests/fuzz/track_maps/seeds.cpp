// Writes the seed corpus of the track-map harness into the folder given as
// the only argument: a map of the areas' musics, one cut short, one without
// its end, one with a count above 15 before the wanted entry, one with a
// flag of 2, and one of 33 entries.
#include <string>
#include <vector>

#include "tests/support/music_list_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(track_maps, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const zbtest::TrackMapEntry forest{"forest.bms", {2, 1, 1, 2, 1, 1}, {0, 9}, {0, 2}};
    const std::string whole = zbtest::trackMapText(
        {{"n_tutorial.bms", {2, 1, 1, 1, 1, 1}, {0}, {}}, forest, {"last.bms", {15, 0, 0, 0, 0, 0}, {15}, {7}}});
    folder.put("areas.txt", whole);
    folder.put("cut_short.txt", whole.substr(0, whole.size() / 2));
    folder.put("no_end.txt", zbtest::trackMapText({forest}, false));
    folder.put("count_over.txt", zbtest::trackMapText({{"a.bms", {2, 16, 0, 0, 0, 0}, {0}, {}}, forest}));
    folder.put("flag_two.txt",
               "forest.bms 2 1 1 2 1 1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\nendoffile\n");
    std::vector<zbtest::TrackMapEntry> many;
    for (int i = 0; i < 33; ++i) many.push_back({"m" + std::to_string(i) + ".bms", {1, 0, 0, 0, 0, 0}, {0}, {}});
    folder.put("too_many.txt", zbtest::trackMapText(many));
    return 0;
}
