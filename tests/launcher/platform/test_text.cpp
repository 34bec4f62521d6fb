#include <gtest/gtest.h>

#include "launcher/platform/platform.h"

using namespace zibbet::launcher;

namespace {

bool throwsConversionError(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::filesystem::filesystem_error& e) {
        return std::string(e.what()).find("Cannot convert character sequence") != std::string::npos &&
               e.code() == std::errc::illegal_byte_sequence;
    }
    return false;
}

} // namespace

TEST(CommandLine, QuotesEveryElementSoItArrivesAsOneArgument) {
    struct Case {
        std::vector<std::string> args;
        std::string want;
    };
    const Case cases[] = {
        {{}, R"("/opt/pb2/ProjectBrimwater2")"},
        {{"with space"}, R"("/opt/pb2/ProjectBrimwater2" "with space")"},
        // A folder written with a closing backslash keeps it; the quote stays a quote.
        {{R"(C:\Games\)"}, R"("/opt/pb2/ProjectBrimwater2" "C:\Games\\")"},
        {{"", "x"}, R"("/opt/pb2/ProjectBrimwater2" "" "x")"},
        {{R"(a\b\\c)"}, R"("/opt/pb2/ProjectBrimwater2" "a\b\\c")"},
        {{R"(say "hi")", R"(a\"b)"}, R"("/opt/pb2/ProjectBrimwater2" "say \"hi\"" "a\\\"b")"},
        {{"--version"}, R"("/opt/pb2/ProjectBrimwater2" "--version")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buildCommandLine("/opt/pb2/ProjectBrimwater2", c.args), utf8ToUtf16(c.want)) << c.want;
    EXPECT_EQ(buildCommandLine("/p", {"\xC3\xBC"}), u"\"/p\" \"\u00FC\"");
    EXPECT_TRUE(throwsConversionError([] { buildCommandLine("/p", {"bad \xFF"}); }));
}

TEST(TextConversion, Utf16ToUtf8RefusesUnpairedSurrogates) {
    EXPECT_EQ(toUtf8(std::u16string_view{}), "");
    EXPECT_EQ(toUtf8(u"Zibbet \u00FC"), "Zibbet \xC3\xBC");
    EXPECT_EQ(toUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    const char16_t lone_high_at_end[] = {u'a', 0xD800};
    const char16_t lone_low[] = {0xDC00, u'a'};
    const char16_t high_then_letter[] = {0xD800, u'a'};
    for (auto text : {std::u16string_view(lone_high_at_end, 2), std::u16string_view(lone_low, 2),
                      std::u16string_view(high_then_letter, 2)})
        EXPECT_TRUE(throwsConversionError([&] { toUtf8(text); }));
}

TEST(TextConversion, Utf8Validation) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"/home/zib/Spiele/Zibbet \xC3\xBC", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},         // overlong "/"
        {"\xED\xA0\x80", false},     // a surrogate written as UTF-8
        {"abc\xE3\x82", false},      // cut short
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xFF", false},
        {"\x83\x5C", false}, // Shift-JIS, not UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
}

TEST(TextConversion, ShiftJisNames) {
    std::string out = "untouched";
    ASSERT_TRUE(shiftJisToUtf8("\x83\x5C", out)); // katakana "so", its second byte is 0x5C
    EXPECT_EQ(out, "\xE3\x82\xBD");
    ASSERT_TRUE(shiftJisToUtf8("opening.bnr", out));
    EXPECT_EQ(out, "opening.bnr");
    ASSERT_TRUE(shiftJisToUtf8("\x82\xA0\x82\xA2.thp", out)); // hiragana "a", "i"
    EXPECT_EQ(out, "\xE3\x81\x82\xE3\x81\x84.thp");
    out = "untouched";
    EXPECT_FALSE(shiftJisToUtf8("\x83", out));     // a lead byte without its trail
    EXPECT_FALSE(shiftJisToUtf8("\x81\x20", out)); // a trail byte out of range
    EXPECT_EQ(out, "untouched");
}

TEST(TextHelpers, BackslashesAndBlanks) {
    EXPECT_EQ(escapeBackslashes(R"(C:\a\\b)"), R"(C:\\a\\\\b)");
    EXPECT_EQ(escapeBackslashes("plain"), "plain");
    EXPECT_EQ(trimBlanks(" \t/opt/x y\r "), "/opt/x y");
    EXPECT_EQ(trimBlanks(" \t\r"), "");
    EXPECT_EQ(trimBlanks("a\n"), "a\n"); // line feeds are not blanks here
    EXPECT_EQ(trimLine(" KRWE5Q\r\n"), "KRWE5Q");
}

TEST(ProgramNames, LinuxFileNames) {
    EXPECT_EQ(gameProgramFileName(), "zibbet2_pc");
    EXPECT_EQ(launcherProgramFileName(), "ProjectBrimwater2");
    EXPECT_EQ(programFileName("bramlow-tool"), "bramlow-tool");
}

// Messages carry the user's paths and the bytes of the user's files: text
// stays text, and whatever is not text reaches the terminal escaped.
TEST(TextHelpers, ShownTextAndPathErrors) {
    struct Case {
        std::string bytes, shown;
    } cases[] = {
        {"Spiele/Zibbet 2.iso", "Spiele/Zibbet 2.iso"},
        {"J\xC3\xA9r\xC3\xB4me", "J\xC3\xA9r\xC3\xB4me"}, // well-formed UTF-8 stays
        {"a\tb\nc\x7f", "a\\x09b\\x0Ac\\x7F"},
        {std::string("\xCD\x12Z\x00X", 5), "\\xCD\\x12Z\\x00X"}, // not UTF-8: every odd byte escaped
        {"back\\slash", "back\\slash"},
    };
    for (const Case& c : cases) EXPECT_EQ(shownText(c.bytes), c.shown) << c.shown;
    EXPECT_EQ(pathError("Could not create the install folder", "/home/a\nb",
                        std::make_error_code(std::errc::not_a_directory)),
              "Could not create the install folder /home/a\\x0Ab: Not a directory.");
    EXPECT_EQ(pathError("Could not read", "/x", {}), "Could not read /x.");
}
