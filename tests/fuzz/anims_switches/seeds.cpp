// Writes the seed corpus of the animation switches harness: a move list with
// an unknown name, "all", capture sequences (plain, huge, negative offset,
// non-finite), view lists and numbers.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(anims_switches, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("moves.txt", std::string("\0wave,peek+Sway,,clap", 21));
    folder.put("all.txt", std::string("\0all", 4));
    folder.put("seq.txt", std::string("\1"
                                      "4,8,0"));
    folder.put("seq-huge.txt", std::string("\1"
                                           "2147483647,2147483647,1e308"));
    folder.put("seq-negative.txt", std::string("\1"
                                               "3,-5,-0.5"));
    folder.put("seq-nan.txt", std::string("\1"
                                          "nan,inf,-inf"));
    folder.put("views.txt", std::string("\2"
                                        "0,90+180,1e40,nan,-725"));
    folder.put("number.txt", std::string("\3"
                                         "1e999"));
    folder.put("cut.txt", std::string("\1"
                                      "4,"));
    return 0;
}
