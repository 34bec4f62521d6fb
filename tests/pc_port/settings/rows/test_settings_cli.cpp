// The command-line settings tool: its options, its document (read back as
// JSON) and the names it refuses.
#include <cstdlib>

#include "launcher/update/json_reader.h"
#include "tests/pc_port/settings/rows/rows_fake.h"
#include "tests/support/child_process.h"

using namespace rowstest;
using zibbet::launcher::JsonType;
using zibbet::launcher::JsonValue;

namespace {

// Calls the settings tool with argument lists and checks the JSON document it prints, the settings
// file it leaves in the temporary folder and its status. run() stays in the test process, so
// settings_store and settings_tool_mode can be checked afterwards; runApart() uses a child
// process, which keeps standard output and error apart and leaves just the files behind.
// document() parses the output, row() finds a setting in it and fileLine() reads the saved side of
// the same change.
class SettingsCliTest : public RowsTest {
protected:
    void SetUp() override {
        RowsTest::SetUp();
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    void TearDown() override {
        // A run in this process can leave the flag set, and f1menu_run_self_test prints nothing
        // while it is, so later tests need it cleared.
        settings_tool_mode = false;
        RowsTest::TearDown();
    }
    // Runs the tool; its standard output (the document).
    std::string run(std::vector<std::string> args, int* status = nullptr) {
        args.insert(args.begin(), "zibbet2_pc");
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must not change between this loop
        // and the call.
        for (std::string& a : args) argv.push_back(a.data());
        testing::internal::CaptureStdout();
        const int got = settings_cli_main(int(argv.size()), argv.data());
        if (status) *status = got;
        return testing::internal::GetCapturedStdout();
    }
    // Runs the tool in a child process, its standard output and error apart.
    zbtest::ChildResult runApart(std::vector<std::string> args) {
        args.insert(args.begin(), "zibbet2_pc");
        return zbtest::run_forked([args]() mutable {
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            return settings_cli_main(int(argv.size()), argv.data());
        });
    }
    // The document: the last line, read as JSON.
    JsonValue document(const std::string& out) {
        // The search starts one character before the last, to pass over the line end that closes
        // the document. In "log\n{}\n", 7 characters long, it starts at 5, finds 3, and the
        // document begins at 4. With no earlier line end the whole output is parsed.
        const std::size_t start = out.rfind('\n', out.size() - 2);
        JsonValue doc;
        EXPECT_TRUE(zibbet::launcher::parseJson(out.substr(start == std::string::npos ? 0 : start + 1), doc)) << out;
        return doc;
    }
    std::string fileLine(const std::string& key) {
        const std::string text = zbtest::TempDir::read(tmp.path() / kSettingsFileName);
        // The line end in front keeps the key from matching the tail of a longer key, so a key is
        // found from the second line on.
        const std::size_t at = text.find("\n" + key + " = ");
        if (at == std::string::npos) return "<missing>";
        return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    }
    // The result refers into doc, so doc must outlive it. The members and both indexes are used
    // without a check.
    const JsonValue& row(const JsonValue& doc, int group, int index) {
        return doc.member("groups")->elements[std::size_t(group)].member("rows")->elements[std::size_t(index)];
    }
};

} // namespace

TEST_F(SettingsCliTest, WithoutAnOptionNothingIsReadOrPrinted) {
    tmp.write(kSettingsFileName, "zibbiLimit = 300\n");
    // The store differs from the file so that a load would show, turning 77 into 300. Without its
    // dashes settings-dump is no option.
    settings_store.zibbiLimit = 77;
    int status = 0;
    EXPECT_EQ(run({"--fullscreen", "settings-dump"}, &status), "");
    EXPECT_EQ(status, -1);
    EXPECT_EQ(settings_store.zibbiLimit, 77);
    EXPECT_FALSE(settings_tool_mode);
}

TEST_F(SettingsCliTest, TheDumpHoldsEveryTabsRows) {
    int status = -1;
    const JsonValue doc = document(run({"--settings-dump"}, &status));
    EXPECT_EQ(status, 0);
    const JsonValue* groups = doc.member("groups", JsonType::Array);
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->elements.size(), 10u);
    const std::size_t counts[] = {7, 14, 19, 5, 9, 14, 4, 17, 68, 9};
    for (int g = 0; g < 10; ++g) {
        const JsonValue& group = groups->elements[std::size_t(g)];
        EXPECT_EQ(group.member("name")->text, f1menu_tab_name(g));
        EXPECT_EQ(group.member("rows", JsonType::Array)->elements.size(), counts[g]) << g;
    }
    const JsonValue& enemy = row(doc, kTabCheats, 2);
    EXPECT_EQ(enemy.member("label")->text, "Enemy Health");
    // The member is present and holds null: this row has no section heading, unlike the first
    // Display row.
    EXPECT_EQ(enemy.member("section", JsonType::Null) != nullptr, true);
    EXPECT_EQ(enemy.member("options")->elements.size(), 9u);
    EXPECT_EQ(enemy.member("options")->elements[8].text, "Insta Kill");
    EXPECT_EQ(row(doc, kTabDisplay, 0).member("section")->text, "DISPLAY");
    EXPECT_EQ(row(doc, kTabGraphics, 13).member("label")->text, "HD Models");
    EXPECT_EQ(doc.member("messageError")->boolean, false);
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / kSettingsFileName)) << "a dump writes nothing";
}

TEST_F(SettingsCliTest, TwoTriplesChangeTwoRowsInOrder) {
    // A triple is tab, row and option. Both full ones name row 2 of tab 5, so the later option 3
    // (100%) replaces option 8 (Insta Kill); the 1 and 4 left over are too few for a third.
    const JsonValue doc = document(run({"--settings-set", "5", "2", "8", "5", "2", "3", "1", "4"}));
    EXPECT_EQ(row(doc, kTabCheats, 2).member("value")->text, "100%  (default)");
    EXPECT_EQ(fileLine("tekiHealthPct"), "tekiHealthPct = 100");
    const JsonValue again = document(run({"--settings-set", "5", "2", "8"}));
    EXPECT_EQ(row(again, kTabCheats, 2).member("value")->text, "Insta Kill");
    EXPECT_EQ(fileLine("tekiHealthPct"), "tekiHealthPct = -1");
}

TEST_F(SettingsCliTest, ModelBitsAndPacks) {
    run({"--hdmodel-enable", "2", "0"});
    EXPECT_EQ(fileLine("hdModelsDisabled"), "hdModelsDisabled = 4");
    // The mask has a bit for each model switched off, so model 2 gave 1 << 2 = 4. Index 7 is
    // outside 0 to 5; accepted, it would make the mask 132.
    run({"--hdmodel-enable", "7", "0"});
    EXPECT_EQ(fileLine("hdModelsDisabled"), "hdModelsDisabled = 4");
    run({"--texpack-activate", "Lush"});
    EXPECT_EQ(fileLine("texturePackEnabled"), "texturePackEnabled = 1");
    const JsonValue doc = document(run({"--texpack-activate", ""}));
    EXPECT_EQ(fileLine("texturePackEnabled"), "texturePackEnabled = 0");
    EXPECT_EQ(doc.member("texturePacks")->member("active")->text, "");
}

TEST_F(SettingsCliTest, RefusedNamesAndIndexesChangeNothing) {
    run({"--texpack-activate", "Lush"});
    const std::string saved = zbtest::TempDir::read(tmp.path() / kSettingsFileName);
    // The file holds one "key = value" on a line, so a name with a line end would add a setting of
    // its own. The others hold a path separator or name the parent folder.
    for (const char* name : {"a\nvr_enabled = 0", "../up", "a/b", "..", "a\\b"}) {
        const JsonValue doc = document(run({"--texpack-activate", name}));
        EXPECT_TRUE(doc.member("messageError")->boolean) << name;
        EXPECT_FALSE(doc.member("message")->text.empty()) << name;
        EXPECT_EQ(zbtest::TempDir::read(tmp.path() / kSettingsFileName), saved) << name;
    }
    for (const char* index : {"-1", "6", "99"}) {
        const JsonValue doc = document(run({"--hdmodel-install", index, "/tmp/model.zip"}));
        EXPECT_TRUE(doc.member("messageError")->boolean) << index;
        // The range in the message tells a refused index from trouble with the zip path.
        EXPECT_NE(doc.member("message")->text.find("0 to 5"), std::string::npos) << index;
    }
}

TEST_F(SettingsCliTest, TextsAreEscapedAndKeptUtf8) {
    // EF BF BD is U+FFFD, which stands in for bytes that are not UTF-8. FF gives one, the cut-off
    // sequence E2 82 gives one for both bytes, and the encoded surrogate ED A0 80 gives one for
    // each byte.
    struct Case {
        const char* text;
        const char* json;
    } const cases[] = {
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"two\nlines", "\"two\\nlines\""},
        {"a\x01z", "\"a\\u0001z\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"bad\xFFz", "\"bad\xEF\xBF\xBDz\""},
        {"cut\xE2\x82", "\"cut\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(f1menu_append_json_string(out, c.text), c.json) << c.text;
    }
    fake.packs = {"Lush\xFF", "Plain"};
    const JsonValue doc = document(run({"--settings-dump"}));
    const JsonValue* installed = doc.member("texturePacks")->member("installed");
    ASSERT_EQ(installed->elements.size(), 2u);
    EXPECT_EQ(installed->elements[0].text, "Lush\xEF\xBF\xBD");
}

// A program that drives the tool parses its standard output: that is one
// JSON object and its line end, nothing before or after; the log lines of
// the load and the save are on standard error.
TEST_F(SettingsCliTest, StandardOutputIsTheDocumentAloneAndTheLogGoesToStandardError) {
    // The cases share the temporary folder and depend on their order: the dump finds no settings
    // file, the set saves one and the reset loads it.
    struct Case {
        std::vector<std::string> args;
        const char* logLine; // a line the run logs
    } const cases[] = {
        {{"--settings-dump"}, "[PC Settings] No config file (zibbet_settings.conf); using defaults.\n"},
        {{"--settings-set", "5", "2", "8"}, "[PC Settings] Saved zibbet_settings.conf\n"},
        {{"--fullscreen", "--settings-reset", "extra"}, "[PC Settings] Loaded zibbet_settings.conf"},
    };
    for (const Case& c : cases) {
        const zbtest::ChildResult r = runApart(c.args);
        ASSERT_TRUE(r.exited_with(0)) << c.args[0] << r.err;
        ASSERT_FALSE(r.out.empty()) << c.args[0];
        EXPECT_EQ(r.out.front(), '{') << r.out;
        EXPECT_EQ(r.out.back(), '\n') << c.args[0];
        JsonValue doc;
        zibbet::launcher::JsonParser parser(r.out);
        ASSERT_TRUE(parser.parseValue(doc, 0)) << r.out;
        // parseValue stops right behind the object, so with one line end left the position is the
        // size less 1.
        EXPECT_EQ(parser.position(), r.out.size() - 1) << "only the line end after the object: " << r.out;
        EXPECT_EQ(doc.type, JsonType::Object);
        EXPECT_TRUE(doc.member("exactF1", JsonType::Bool)) << r.out;
        EXPECT_NE(r.err.find(c.logLine), std::string::npos) << c.args[0] << ": " << r.err;
        EXPECT_EQ(r.out.find("[PC "), std::string::npos) << r.out;
    }
}
