// Writes the seed corpus of the light-file harness into the folder given as
// the only argument: whole sun and spot files of both versions, one cut
// inside a set, and the openings alone.
#include "tests/support/light_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using zbtest::LightFileWriter;

ZB_SEED_WRITER(light_file, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    for (const char* version : {"0000", "0001"}) {
        LightFileWriter sun(version, 0);
        sun.floats("MoveParms", {20000, 20, 160});
        for (int t = 0; t < 5; t++) sun.sunTime({t * 40, 100, 200, 255}, 1000, 15000, {32, 32, 32, 128});
        folder.put((std::string("sun") + version + ".ini").c_str(), sun.str());
        LightFileWriter spot(version, 1);
        spot.spotSetting(1000, {155, 155, 155, 255}, 60, 800, {32, 32, 32, 128});
        spot.spotSetting(900, {100, 90, 80, 255}, 45, 600, {20, 20, 20, 100});
        folder.put((std::string("spot") + version + ".ini").c_str(), spot.str());
        folder.put((std::string("cut") + version + ".ini").c_str(), spot.str().substr(0, spot.str().size() / 3));
    }
    folder.put("open.ini", "0000\n1\n");
    folder.put("version.ini", "0001\n");
    return 0;
}
