// Writes the seed corpus of the VR test script harness: every command and
// field the reader knows, waits and markers, and lines cut short.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(vr_script, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("full.vrs",
               "# a session\nat 0\nhead 0 1.6 0 0 -5\nleft pose -0.2 1 -0.3 0 -30 5\nright pose 0.2 1 -0.3\n"
               "left trigger 0.96\nright pad 0.5 -0.5\nleft padtouch 1\nright dpad_up 1\nleft start 1\n"
               "at 1\nsync 2 3\nframes 2\nlog hello\ncapture shot\npresent 0\nfogvisor 0.3\nskytime 18\n"
               "time 7.5\ndrop wait 1\nat 2\ndrop submit 108\ndrop quit\nserver off\nserver on\nrestore\n"
               "left tracked 0\nleft connected 0\nright bogus 1\nquit\n");
    folder.put("short.vrs", "at\nhead 1\nleft\nright pose\nsync\nframes -3\ndrop\nat nan\nat 1e308\nleft grip x\n");
    folder.put("unknown.vrs", "jump 1\n\t\n#\nAT 3\nLOG upper\n");
    return 0;
}
