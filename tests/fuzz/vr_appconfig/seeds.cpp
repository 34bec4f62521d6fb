// Writes the seed corpus of the VR app-configuration harness: the runtime's
// file with the game's manifest among others, in another letter case, with
// the name split across an escape, and without it.
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(vr_appconfig, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    seeds.put("registered",
              "{\n\t\"manifest_paths\" : [\n\t\t\"/opt/other/app.vrmanifest\",\n"
              "\t\t\"/opt/brim/vr/brimwater2.vrmanifest\"\n\t]\n}\n");
    seeds.put("upper-case", "{\"manifest_paths\":[\"C:\\\\Games\\\\VR\\\\BRIMWATER2.VRMANIFEST\"]}");
    seeds.put("split", "{\"manifest_paths\":[\"/opt/brimwater2\\u002evrmanifest\"]}");
    seeds.put("none", "{\"manifest_paths\":[]}");
    seeds.put("empty", "");
    return 0;
}
