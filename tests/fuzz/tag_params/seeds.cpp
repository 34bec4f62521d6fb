// Writes the seed corpus of the tag-parameter harness into the folder given
// as the only argument: text lists with CR LF and bare LF line ends and
// comments, unknown names, repeated names, an "endless" end, two lists in a
// row, a list cut short, and binary lists.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/be_writer.h"
#include "tests/support/tag_list_writer.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

std::string textList(std::string_view eol) {
    return TagListWriter(eol)
        .comment("fuzz definition")
        .entry("number", "12")
        .entry("code", "65535")
        .entry("message", "ABCDEFGH")
        .entry("speed", "1.5")
        .entry("offset", "1.0 -2.0 3.5")
        .entry("name", "zibbi")
        .end()
        .str();
}

std::string binaryList() {
    BeWriter w;
    w.cstr("number").s32(12);
    w.cstr("code").u16(0xBEEF);
    w.cstr("message").cstr("ABCDEFGH");
    w.cstr("speed").f32(1.5f);
    w.cstr("offset").f32(1.0f).f32(-2.0f).f32(3.5f);
    w.cstr("name").cstr("zibbi");
    w.cstr("unknown").cstr("end");
    return std::string(w.data().begin(), w.data().end());
}

} // namespace

ZB_SEED_WRITER(tag_params, int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    auto put = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    };
    put("crlf.txt", textList("\r\n"));
    put("lf.txt", textList("\n"));
    put("two_lists.txt", textList("\n") + TagListWriter("\n").entry("number", "3").end("endless").str());
    put("unknown_repeated.txt", "speed 5 unknown 7 number 1 number 2 message AB end");
    const std::string full = textList("\r\n");
    put("truncated.txt", full.substr(0, full.find("speed") + 7));
    put("empty.txt", "end");
    put("binary.bin", binaryList());
    put("binary_truncated.bin", binaryList().substr(0, 20));
    return 0;
}
