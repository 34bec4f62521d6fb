// Writes the seed corpus of the VR audio switch harness: each reader's text
// whole, reordered, cut short and without values (the first byte picks the
// reader: 0 devices, 1 orbit, 2 distance).
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(vr_audio_switches, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("devices.txt", std::string("\x00rec=Mic A;play=Phones B;after=6", 32));
    folder.put("devices-cut.txt", std::string("\x00rec=Mic A;pla", 14));
    folder.put("devices-empty.txt", std::string("\x00;;rec=;after=;;", 16));
    folder.put("orbit.txt", std::string("\x01orbit:turn=8:r=1.5:h=0.3:turns=2:sound=0x5009"));
    folder.put("orbit-limits.txt", std::string("\x01orbit:r=0.01:turn=0.5:turns=-3:delay=-1:repeat=nan"));
    folder.put("distance.txt", std::string("\x02"
                                           "distance:steps=0.2,3:sounds=0x5009:hold=1:settle=9"));
    folder.put("distance-long.txt",
               std::string("\x02"
                           "distance:steps=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18:sounds=1,2,3,4,5,6"));
    folder.put("distance-cut.txt", std::string("\x02"
                                               "distance:steps=,,:sounds=0x"));
    return 0;
}
