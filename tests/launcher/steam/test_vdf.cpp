// Steam's key-value formats: the text reader's grammar and limits, the binary
// reader's sentences, and the binary writer giving back every accepted list
// byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/steam/vdf_binary.h"
#include "launcher/steam/vdf_text.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/vdf_writer.h"

using namespace zibbet::launcher;
using zbtest::VdfWriter;

namespace {

// The text inner ends up below every block, so nested(2, "x") gives "k"{"k"{x}}. One or more
// blocks make a single top-level entry, however deep they go.
std::string nested(int blocks, std::string_view inner) {
    std::string s;
    for (int i = 0; i < blocks; ++i) s += "\"k\"{";
    s += inner;
    for (int i = 0; i < blocks; ++i) s += "}";
    return s;
}

// Writes one end byte more than there are map starts: binNested(1) holds a start, the end of "m"
// and the end of the list.
std::string binNested(int maps) {
    VdfWriter w;
    for (int i = 0; i < maps; ++i) w.mapStart("m");
    for (int i = 0; i < maps; ++i) w.end();
    // This last end closes the list itself. Without it the 32-level text would be refused as a
    // file that ends inside a map, and the depth limit would not be what is tested.
    return w.end().str();
}

} // namespace

TEST(TextVdf, GrammarAndLimits) {
    using namespace std::string_literals;
    // The nodes field counts top-level entries only, so 16 nested blocks count as 1. Rows with a
    // NUL byte need the s suffix: a plain literal turned into a std::string would stop at that
    // NUL.
    const struct {
        const char* what;
        std::string text;
        bool ok;
        size_t nodes;
    } cases[] = {
        {"empty", "", true, 0},
        {"only filler and comments", " \t\r\n// note\n  // last", true, 0},
        {"touching tokens", "\"a\"\"b\"", true, 1},
        {"empty block", "\"a\" { }", true, 1},
        {"key without value", "\"a\"  ", false, 0},
        {"key without value in a block", "\"b\"{\"a\"", false, 0},
        {"unclosed value at the top", "\"a\" \"runs", true, 1},
        {"unclosed value in a block", "\"b\" { \"a\" \"runs", false, 0},
        {"closing brace at the top", "}", false, 0},
        {"block never closed", "\"b\" { \"a\" \"1\"", false, 0},
        {"16 nested blocks", nested(16, "\"x\" \"y\""), true, 1},
        {"17 nested blocks", nested(17, ""), false, 0},
        {"NUL between entries", "\"a\" \"1\"\0 junk {"s, true, 1},
        {"NUL inside a block", "\"b\" { \"a\" \"1\" \0 }"s, false, 0},
        {"bare word", "key \"v\"", false, 0},
        {"single slash", "/ \"a\" \"b\"", false, 0},
        {"brace without key", "{ }", false, 0},
        {"conditional", "\"a\" \"b\" [$WIN32]", false, 1},
        {"comment without LF at the end", "\"a\" \"b\" // done", true, 1},
    };
    for (const auto& c : cases) {
        // A new vector for each row keeps entries of an earlier text out of the count.
        std::vector<TextVdfNode> nodes;
        EXPECT_EQ(parseTextVdf(c.text, nodes), c.ok) << c.what;
        // The count is compared only for accepted text, so this test does not fix what a refused
        // text leaves in the vector.
        if (c.ok) {
            EXPECT_EQ(nodes.size(), c.nodes) << c.what;
        }
    }
}

TEST(TextVdf, TreeEscapesAndBytes) {
    const std::string text =
        "\"users\"\n{\n  \"7656\"\n  {\n    \"Name\" \"a\\\"b\\\\c\\n//x\"\n"
        "    \"Empty\" {}\n  }\n}\n\"\xC3\xA9t\xC3\xA9\" \"\xE2\x82\xAC\"";
    std::vector<TextVdfNode> nodes;
    ASSERT_TRUE(parseTextVdf(text, nodes));
    // ASSERT rather than EXPECT, because the lines below index into the vector and must not run
    // when it is shorter.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_TRUE(nodes[0].isMap);
    ASSERT_EQ(nodes[0].children.size(), 1u);
    const TextVdfNode& account = nodes[0].children[0];
    EXPECT_EQ(account.key, "7656");
    ASSERT_EQ(account.children.size(), 2u);
    EXPECT_EQ(account.children[0].value, "a\"b\\cn//x");
    EXPECT_FALSE(account.children[0].isMap);
    // An empty block and an empty value both lack content; isMap is what tells them apart.
    EXPECT_TRUE(account.children[1].isMap);
    EXPECT_TRUE(account.children[1].children.empty());
    // Bytes above 0x7F, here UTF-8 letters, come through unchanged in keys and values.
    EXPECT_EQ(nodes[1].key, "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(nodes[1].value, "\xE2\x82\xAC");
    // A backslash as the text's very last byte is an ordinary byte.
    nodes.clear();
    // The value also lacks its closing quote, which the grammar accepts at the top level, so the
    // backslash has no byte after it to escape.
    ASSERT_TRUE(parseTextVdf("\"a\" \"b\\", nodes));
    EXPECT_EQ(nodes[0].value, "b\\");
}

TEST(BinaryVdf, RefusalsAndTheirSentences) {
    using namespace std::string_literals;
    const std::string deepest = binNested(32), tooDeep = binNested(33);
    const struct {
        const char* what;
        std::string bytes;
        const char* error; // empty when accepted
    } cases[] = {
        {"the end byte alone", "\x08", ""},
        {"empty input", "", "the file ends inside a map"},
        {"two end bytes", "\x08\x08", "there is more after the end of the list"},
        {"entry without the end byte", VdfWriter().text("a", "b").str(), "the file ends inside a map"},
        {"type 0x05", VdfWriter().sized(0x05, "a", "1234").end().str(), "an unknown value type (0x05)"},
        {"type 0xFF", VdfWriter().sized(0xFF, "a", "").end().str(), "an unknown value type (0xFF)"},
        {"number with three bytes", "\x02n\0\x01\x02\x03"s, "a value runs past the end of the file"},
        {"8-byte value with seven", "\x07n\0\x01\x02\x03\x04\x05\x06\x07"s, "a value runs past the end of the file"},
        {"name without NUL", "\x01name", "a name or text runs past the end of the file"},
        {"text without NUL", "\x01n\0text"s, "a name or text runs past the end of the file"},
        {"refused type, name without NUL", "\x05name", "a name or text runs past the end of the file"},
        {"map never ended", VdfWriter().mapStart("m").text("a", "b").str(), "the file ends inside a map"},
        {"level 32", deepest, ""},
        {"level 33", tooDeep, "the maps are nested too deeply"},
    };
    for (const auto& c : cases) {
        std::vector<BinaryVdfEntry> entries;
        std::string error;
        const bool ok = parseBinaryVdf(c.bytes, entries, error);
        // An empty sentence in the row stands for acceptance, so its first character decides which
        // result is expected.
        EXPECT_EQ(ok, *c.error == '\0') << c.what;
        if (!ok) {
            EXPECT_EQ(error, c.error) << c.what;
        }
    }
}

TEST(BinaryVdf, EverySizedTypeRoundTripsByteForByte) {
    // The "p" value starts with a NUL, so its length of 4 is given explicitly; from the bare
    // literal the string would be empty.
    const std::string list = VdfWriter()
                                 .mapStart("shortcuts")
                                 .mapStart("0")
                                 .text("AppName", "Brim")
                                 .number("OpenVR", 1)
                                 .number("neg", -2)
                                 .sized(0x03, "f", "\x01\x02\x03\x04")
                                 .sized(0x04, "p", std::string("\x00\xFF\x00\xFF", 4))
                                 .sized(0x06, "c", "abcd")
                                 .sized(0x07, "u64", "12345678")
                                 .sized(0x0A, "i64", "\xFE\xFF\xFF\xFF\xFF\xFF\xFF\x7F")
                                 .mapStart("tags")
                                 .end()
                                 .end()
                                 .end()
                                 .end()
                                 .str();
    std::vector<BinaryVdfEntry> entries;
    std::string error;
    ASSERT_TRUE(parseBinaryVdf(list, entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    // Using at() makes a missing child throw, which gtest reports as a failure, instead of reading
    // past the end.
    const BinaryVdfEntry& game = entries[0].children.at(0);
    EXPECT_EQ(game.name, "0");
    EXPECT_EQ(game.children.at(0).text, "Brim");
    EXPECT_EQ(game.children.at(1).number, 1);
    EXPECT_EQ(game.children.at(2).number, -2);
    // Index 6 follows the order of writing: AppName 0, OpenVR 1, neg 2, f 3, p 4, c 5, u64 6.
    EXPECT_EQ(game.children.at(6).raw, "12345678");
    // This comparison also covers the entries not looked at one by one above: f, p, c, i64 and the
    // empty "tags" map.
    EXPECT_EQ(binaryVdfBytes(entries), list);
    // The list ends with the end bytes of "tags", "0", "shortcuts" and the file.
    EXPECT_EQ(list.substr(list.size() - 4), std::string(4, '\x08'));
}

TEST(BinaryVdf, HandMadeBytesAndLookups) {
    using namespace std::string_literals;
    std::vector<BinaryVdfEntry> entries;
    EXPECT_EQ(binaryVdfBytes(entries), "\x08");
    BinaryVdfEntry one{kVdfInt32, "n", "", 1, "", {}}, minusTwo{kVdfInt32, "m", "", -2, "", {}};
    // Each number is its type byte, its name with a NUL, then four bytes with the lowest first; -2
    // is 0xFFFFFFFE, hence FE FF FF FF.
    EXPECT_EQ(binaryVdfBytes({one, minusTwo}), "\x02n\0\x01\0\0\0\x02m\0\xFE\xFF\xFF\xFF\x08"s);
    std::string error;
    // The literals are split after \x01 because a hex escape takes in every hex digit that
    // follows: the E of "Exe" would become part of the number.
    ASSERT_TRUE(
        parseBinaryVdf("\x00s\0\x01"
                       "Exe\0a\0\x01"
                       "exe\0b\0\x08\x08"s,
                       entries, error))
        << error;
    // "Exe" and "exe" both match "EXE" when case is ignored, so the lookup has two candidates.
    const BinaryVdfEntry* exe = findBinaryVdfChild(entries[0], "EXE");
    ASSERT_NE(exe, nullptr);
    EXPECT_EQ(exe->text, "a"); // the first in file order
    // The start of a name is not enough for a match.
    EXPECT_EQ(findBinaryVdfChild(entries[0], "ex"), nullptr);
}

// An independent reader of the binary form sees the tree the launcher wrote
// (it reads 32-bit numbers as signed, as the launcher does).
TEST(BinaryVdf, AnotherReaderSeesTheSameTree) {
    zbtest::TempDir tmp;
    BinaryVdfEntry game{kVdfMap, "0", "", 0, "", {}};
    game.children.push_back({kVdfText, "AppName", "Project Brimwater 2", 0, "", {}});
    // 0xB73DF037 is 3074289719, above the largest int32_t, so it wraps to 3074289719 - 4294967296
    // = -1220677577, the number expected in the output below.
    game.children.push_back({kVdfInt32, "appid", "", int32_t(0xB73DF037u), "", {}});
    game.children.push_back({kVdfInt32, "OpenVR", "", 1, "", {}});
    game.children.push_back({kVdfMap, "tags", "", 0, "", {}});
    // The list takes a copy of game, so the children have to be added before this line.
    BinaryVdfEntry list{kVdfMap, "shortcuts", "", 0, "", {game}};
    const auto file = tmp.write("shortcuts.vdf", binaryVdfBytes({list}));
    const char* script =
        "import sys, json, vdf\n"
        "print(json.dumps(vdf.binary_loads(open(sys.argv[1], 'rb').read())))\n";
    // With -c, the first argument after the script is sys.argv[1]. Python needs its vdf module
    // here; if the import fails, the exit code is not 0 and the assertion prints the error output.
    auto r = zbtest::run_program({"/usr/bin/python3", "-c", script, file.string()});
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    // json.dumps keeps the order in which a dict was filled, so comparing the text checks the
    // order of the entries as well as their values.
    EXPECT_EQ(r.out,
              "{\"shortcuts\": {\"0\": {\"AppName\": \"Project Brimwater 2\", \"appid\": -1220677577, "
              "\"OpenVR\": 1, \"tags\": {}}}}\n");
}
