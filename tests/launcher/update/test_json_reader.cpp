// The JSON reader of the release description: structure is strict (brackets,
// separators, quotes, nesting depth), numbers, escapes and what follows the
// top-level value are lenient.
#include <gtest/gtest.h>

#include <string>

#include "launcher/update/json_reader.h"

using namespace zibbet::launcher;

namespace {

bool reads(const std::string& text) {
    JsonValue v;
    return parseJson(text, v);
}

JsonValue read(const std::string& text) {
    JsonValue v;
    EXPECT_TRUE(parseJson(text, v)) << text;
    return v;
}

std::string nested(int depth, const std::string& inner) {
    return std::string(size_t(depth), '[') + inner + std::string(size_t(depth), ']');
}

} // namespace

TEST(JsonReader, StructureIsStrict) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"{}", true},
        {"[]", true},
        {" {\t\r\n} ", true},
        {"[ \n ]", true},
        {"{\"a\":1,}", false},
        {"[1,]", false},
        {"[1 2]", false},
        {"{\"a\" 1}", false},
        {"{a:1}", false},
        {"{\"a\":1", false},
        {"[1", false},
        {"\"open", false},
        {"", false},
        {" \t\n", false},
        {"\xEF\xBB\xBF{}", false}, // a byte-order mark
        {"{} trailing text", true},
        {"[truex]", false},
        {"truex", true},
        {"tru", false},
        {"[nul]", false},
        {"-", false},
        {"\"\\u12\"", false}, // fewer than four bytes left
        {"\"ab\\", false},
    };
    for (const auto& c : cases) EXPECT_EQ(reads(c.text), c.ok) << c.text;
}

TEST(JsonReader, KindsAndValues) {
    JsonValue v = read("{\"n\": -1.5e2, \"t\": true, \"f\": false, \"z\": null, \"s\": \"x\", \"a\": [1, \"2\", {}]}");
    ASSERT_EQ(v.type, JsonType::Object);
    EXPECT_EQ(v.member("n", JsonType::Number)->number, -150.0);
    EXPECT_TRUE(v.member("t", JsonType::Bool)->boolean);
    EXPECT_FALSE(v.member("f", JsonType::Bool)->boolean);
    EXPECT_EQ(v.member("z")->type, JsonType::Null);
    EXPECT_EQ(v.member("s", JsonType::String)->text, "x");
    EXPECT_EQ(v.member("s", JsonType::Number), nullptr); // another kind counts as missing
    EXPECT_EQ(v.member("missing"), nullptr);
    const JsonValue* a = v.member("a", JsonType::Array);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->elements.size(), 3u);
    EXPECT_EQ(a->elements[1].text, "2");
    EXPECT_EQ(a->elements[2].type, JsonType::Object);
    // Names in byte order, a prefix first; member order in the text is not kept.
    JsonValue o = read("{\"b\":1,\"ab\":2,\"a\":3,\"B\":4}");
    std::string names;
    for (const auto& [name, value] : o.members) names += name + ",";
    EXPECT_EQ(names, "B,a,ab,b,");
    // A repeated name: the later value replaces the earlier one.
    JsonValue twice = read("{\"k\":\"first\",\"k\":\"second\"}");
    EXPECT_EQ(twice.member("k")->text, "second");
}

TEST(JsonReader, NumbersAreWhatStrtodTakes) {
    for (const char* text : {"+1", "1e3", "0x10", "inf", "nan", "-0"})
        EXPECT_EQ(read(text).type, JsonType::Number) << text;
    EXPECT_EQ(read("0x10").number, 16.0);
    EXPECT_EQ(read("[2.5]").elements[0].number, 2.5);
}

TEST(JsonReader, EscapesDecodeToUtf8) {
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"\"\\u00e9\"", "\xC3\xA9"},
        {"\"\\ud83d\"", "\xED\xA0\xBD"}, // a surrogate half stays a three-byte sequence
        {"\"\\u0041\"", "A"},
        {"\"\\u20AC\"", "\xE2\x82\xAC"},
        {"\"\\u00zz\"", std::string(1, '\0')}, // strtoul stops early, the four bytes go
        {"\"\\q\\/\\\\\\\"\"", "q/\\\""},
        {"\"\\b\\f\\n\\r\\t\"", "\b\f\n\r\t"},
        {"\"raw\nline\"", "raw\nline"},
        {"\"\xC3\xA9\x01\"", "\xC3\xA9\x01"},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.text).text, c.bytes) << c.text;
}

TEST(JsonReader, NestingStopsBelowDepth33) {
    EXPECT_TRUE(reads(nested(33, "")));   // the innermost array, at depth 32, reads no child
    EXPECT_FALSE(reads(nested(33, "1"))); // its element would be at depth 33
    EXPECT_FALSE(reads(nested(34, "")));
    EXPECT_TRUE(reads(nested(32, "1")));
    std::string objects;
    for (int i = 0; i < 33; ++i) objects += "{\"a\":";
    EXPECT_FALSE(reads(objects + "1" + std::string(33, '}')));
    // A deep hostile text fails fast rather than recursing without end.
    EXPECT_FALSE(reads(std::string(100000, '[')));
}

TEST(JsonReader, TheParserStopsJustAfterTheValue) {
    const std::string text = "  [1, 2]  rest";
    JsonParser parser(text);
    JsonValue v;
    ASSERT_TRUE(parser.parseValue(v, 0));
    EXPECT_EQ(parser.position(), 8u);
    std::string s = "pre";
    const std::string literal = "\"-x\"";
    JsonParser strings(literal);
    ASSERT_TRUE(strings.parseString(s));
    EXPECT_EQ(s, "pre-x"); // appended
}
