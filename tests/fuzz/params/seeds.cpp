// Writes the seed corpus of the parameter-set harness into the folder given
// as the only argument: text files with CR LF and with bare LF line ends,
// entries in reverse order with unknown codes, two sets in a row, a file cut
// short, and binary sets.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/param_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

std::string textSet(std::string_view eol, bool reversed, int depth = 0) {
    struct Entry {
        const char* code;
        int size;
        const char* value;
        const char* comment;
    } entries[] = {
        {"f000", 4, "1.500000", "浮動小数"}, {"p000", 4, "7", "int"},
        {"p001", 1, "200", "byte"},          {"p002", 1, "1", "bool"},
        {"s000", -1, "name", "str"},         {"e000", 4, "2", "enum"},
    };
    ParamTextWriter w(eol, depth);
    w.begin("Fuzz::Parms");
    if (reversed) {
        w.entry("x999", 4, "1 2 3", "unknown").entry("y999", -1, "skip me", "unknown string");
        for (int i = 5; i >= 0; --i) w.entry(entries[i].code, entries[i].size, entries[i].value, entries[i].comment);
    } else {
        for (auto& e : entries) w.entry(e.code, e.size, e.value, e.comment);
    }
    return w.end().str();
}

} // namespace

ZB_SEED_WRITER(params, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    auto put = [&](const char* name, const std::string& bytes) { folder.put(name, bytes); };

    put("crlf.txt", textSet("\r\n", false));
    put("lf.txt", textSet("\n", false));
    put("reverse_unknown.txt", textSet("\r\n", true) + textSet("\r\n", false, 1));
    const std::string full = textSet("\r\n", false);
    put("truncated.txt", full.substr(0, full.find("{p002}") + 3));
    put("size_last.txt", ParamTextWriter("\n").begin("x").line("\t{x999} 4").entry("p000", 4, "5").end().str());
    put("binary.bin", ParamBinaryWriter()
                          .entryFloat("f000", 1.5f)
                          .entryInt("p000", 7)
                          .entryByte("p001", 200)
                          .entryString("s000", "name")
                          .entryRaw("x999", 3, "abc")
                          .entryInt("e000", 1)
                          .end()
                          .str());
    return 0;
}
