// Writes the seed corpus of the array-reader harness into the folder given as
// the only argument: arrays as the containers' writers lay them out, in text
// (a count, then one element per line with "# index/count") and in binary (a
// big-endian count, then the elements), negative, oversized and truncated
// counts among them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/be_writer.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

std::string textArrays() {
    std::string s = "# ints\r\n{\r\n\t3 \r\n";
    for (int i = 0; i < 3; ++i) s += "\t" + std::to_string(i * 7 - 5) + " # " + std::to_string(i) + "/3\r\n";
    s += "}\r\n# vectors\r\n{\r\n\t2 \r\n\t1.0 2.0 3.0 # 0/2\r\n\t-4.5 0.0 8.25 # 1/2\r\n}\r\n";
    return s;
}

std::string bytes(const BeWriter& w) { return std::string(w.data().begin(), w.data().end()); }

} // namespace

ZB_SEED_WRITER(array_read, int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    auto put = [&](const char* name, const std::string& data) { std::ofstream(dir / name, std::ios::binary) << data; };
    put("text.txt", textArrays());
    put("text_negative.txt", "-4 1 2 3 4 2 1 1 1 2 2 2");
    put("text_huge.txt", "2147483647 1 2");
    const std::string t = textArrays();
    put("text_truncated.txt", t.substr(0, t.size() / 2));

    BeWriter good;
    good.s32(3).s32(10).s32(-20).s32(30).s32(2).f32(1).f32(2).f32(3).f32(-1).f32(-2).f32(-3);
    put("binary.bin", bytes(good));
    BeWriter negative;
    negative.s32(-1).s32(1).s32(0);
    put("binary_negative.bin", bytes(negative));
    BeWriter huge;
    huge.s32(0x7FFFFFFF).s32(1);
    put("binary_huge.bin", bytes(huge));
    BeWriter shortElements; // a count the bytes can hold, elements that overrun
    shortElements.s32(4).s32(1).s32(2);
    put("binary_short.bin", bytes(shortElements));
    return 0;
}
