// Writes the seed corpus of the caption harness into the folder given as the
// only argument: files of one and several entries, CR LF line ends, a last
// line without a break, an empty list, and files cut short, with a negative
// count, a count past the entries, a long identifier and a bad frame.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/caption_writer.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(captions, int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    auto put = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    };
    const std::string three = captionFile({{"crime_01", 0, 40}, {"crime_02", 41, 90}, {"crime_03", 91, 65535}});
    put("one.ini", captionFile({{"open_01", 10, 120}}));
    put("three.ini", three);
    std::string crlf;
    for (char c : three) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    put("crlf.ini", crlf);
    put("no_last_break.ini", "1 a 0 5");
    put("empty_list.ini", "0\n");
    put("cut.ini", three.substr(0, three.size() / 2));
    put("negative.ini", "-3\n");
    put("count_past.ini", "9\nx 1 2\n");
    put("long_id.ini", "1\ncaption_1 1 2\n");
    put("bad_frame.ini", "1\ncap 1 x\n");
    return 0;
}
