#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Caption.h"
#include "Stream.h"
#include "tests/support/caption_writer.h"
#include "tests/support/child_process.h"

namespace {

// Loads `text` as the movie player hands it over: a text stream bounded by
// the loaded size. The entries lie in one array, freed here as the player's
// heap would free it.
struct Loaded {
    bool ok = false;
    int count = 0;
    std::string firstId;
};

Loaded loadCaptions(const std::string& text, Caption::Mgr& mgr) {
    std::string data = text;
    RamStream stream(data.data(), int(data.size()));
    stream.mode = STREAM_MODE_TEXT;
    Loaded r;
    r.ok = mgr.load(stream);
    r.count = mgr.getEntryCount();
    if (mgr.child) r.firstId = static_cast<Caption::Node*>(mgr.child)->messageId;
    return r;
}

void freeEntries(Caption::Mgr& mgr) {
    auto* first = static_cast<Caption::Node*>(mgr.child);
    mgr.reset();
    delete[] first;
}

// A file of two entries, pinned by hand.
const char kTwoEntries[] = "2\ncap00001 10 120\ncap00002 121 300\n";

TEST(Captions, ReadsEntriesAndPicksTheFrameShown) {
    EXPECT_EQ(zbtest::captionFile({{"cap00001", 10, 120}, {"cap00002", 121, 300}}), kTwoEntries);
    Caption::Mgr mgr;
    Loaded r = loadCaptions(kTwoEntries, mgr);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.firstId, "cap00001");
    EXPECT_EQ(mgr.getCurrent(), nullptr);
    mgr.update(-1); // nothing drawn yet
    EXPECT_EQ(mgr.getCurrent(), nullptr);
    // The first entry whose last frame is at or after the frame: frames
    // before an entry's first frame show it too.
    struct Case {
        int frame;
        const char* id;
    } cases[] = {{0, "cap00001"}, {120, "cap00001"}, {121, "cap00002"}, {300, "cap00002"}, {301, nullptr}};
    for (const Case& c : cases) {
        mgr.update(c.frame);
        if (c.id) {
            ASSERT_NE(mgr.getCurrent(), nullptr) << c.frame;
            EXPECT_STREQ(mgr.getCurrent()->messageId, c.id) << c.frame;
        } else {
            EXPECT_EQ(mgr.getCurrent(), nullptr) << c.frame;
        }
    }
    // Each change to a new entry starts its message once.
    EXPECT_EQ(mgr.getStartCount(), 2);
    freeEntries(mgr);
    EXPECT_EQ(mgr.getEntryCount(), 0);
}

TEST(Captions, EmptyCountAndLastLineWithoutBreak) {
    Caption::Mgr mgr;
    EXPECT_TRUE(loadCaptions("0\n", mgr).ok);
    EXPECT_EQ(mgr.getEntryCount(), 0);
    Loaded r = loadCaptions("1 a 0 5", mgr);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.firstId, "a");
    freeEntries(mgr);
}

// A file cut short or not reading as captions shows none, with one line.
TEST(Captions, TruncatedOrCorruptFilesShowNone) {
    const std::string whole = kTwoEntries;
    struct Case {
        std::string text;
        const char* line;
    } cases[] = {
        {"", "is empty"},
        {whole.substr(0, whole.find("cap00002") + 8), "ends early"},
        {whole.substr(0, whole.find("121")), "ends early"},
        {"3\ncap00001 10 120\n", "ends early"},
        {"2000000\nx 1 2\n", "ends early"},
        {"-1\n", "has no valid entry count"},
        {"two\n", "has no valid entry count"},
        {"1\ncap00001 ten 120\n", "has a frame that is not a 16-bit number"},
        {"1\ncap00001 10 65536\n", "has a frame that is not a 16-bit number"},
        {"1\ncaption01 10 120\n", "has an identifier longer than 8 characters"},
    };
    for (const Case& c : cases) {
        auto r = zbtest::run_forked([&] {
            Caption::Mgr mgr;
            Loaded l = loadCaptions(c.text, mgr);
            mgr.update(50);
            return (!l.ok && l.count == 0 && mgr.getCurrent() == nullptr) ? 0 : 1;
        });
        EXPECT_TRUE(r.exited_with(0)) << c.text << r.out << r.err;
        EXPECT_NE(r.out.find(std::string("[PC Port] Caption: caption file ") + c.line + " — no captions shown\n"),
                  std::string::npos)
            << c.text << r.out;
    }
}

} // namespace
