// Writes the seed corpus of the player 2 script reader: a script of every
// command, one with comments and CR LF line ends, and unknown words.
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(coop_script, int argc, char** argv) {
    zbtest::SeedFolder out;
    if (!out.open(argc, argv)) return 1;
    out.put("every_command.txt",
            "at 1\nstick 0.5 1\ncstick -1 0\ntrigger 0 1\npress a b\nrelease a\ntap start up\n"
            "log hello there\ncapture shot\nunplug\nat 2.5\nplugin\n");
    out.put("comments_crlf.txt", "# walk\r\nat 0.25 # soon\r\ntap x\r\n\r\nat nan\r\nstick inf -inf\r\n");
    out.put("unknown.txt", "Tap a\npress guide\nat\ntrigger\nlog\ncapture\n");
    return 0;
}
