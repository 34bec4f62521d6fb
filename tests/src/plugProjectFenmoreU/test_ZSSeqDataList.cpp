// The music lists and their text-file base: lookups from the top of the
// list, names not listed, lists cut short (bounded by the loaded size), the
// whole-file loads, and the lists' one instance.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Stream.h"
#include "ZSSystem/SeqDataList.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/music_list_writer.h"

namespace {

// A list over `text` held by the test (the list must not free it).
template <typename List>
struct ListOver {
    // The image points into this object's own string, so a ListOver must not be copied or moved
    // once built. The size is the exact text length, without a terminator or padding, so a lookup
    // that overruns the text meets the bound at once.
    explicit ListOver(std::string text) : bytes(std::move(text)) {
        list.image = bytes.data();
        list.imageSize = uint32_t(bytes.size());
    }
    // This body runs before the members are destroyed: the list's destructor then sees a null
    // image, and the string frees the text.
    ~ListOver() { list.image = nullptr; }
    std::string bytes;
    List list;
};

// n_tutorial.bms is listed with 100 and again with 5, so a lookup that took the last match would
// show itself by its volume.
const std::string kBgm =
    zbtest::bgmListText({{"se.bms", 127}, {"n_tutorial.bms", 100}, {"m_boss.bms", 90}, {"n_tutorial.bms", 5}});
const std::string kStreams = zbtest::streamListText({{"title", 0, 110}, {"greeting", 0x1F, 127}});

TEST(MusicLists, LookupsAnswerTheFirstListedEntry) {
    struct Case {
        std::string text;
        const char* name;
        int volume;
    };
    // The last case is written by hand to cover a comment line, CRLF line ends and a tab between
    // name and volume.
    const std::vector<Case> cases = {
        {kBgm, "se.bms", 127},
        {kBgm, "m_boss.bms", 90},
        {kBgm, "n_tutorial.bms", 100}, // listed twice: the first
        {"# comment line\r\nse.bms\t64\r\nendoffile\r\n", "se.bms", 64},
    };
    for (const Case& c : cases) {
        ListOver<ZSSystem::SeqDataList> over(c.text);
        EXPECT_EQ(over.list.getVolume(c.name), c.volume) << c.name;
        // The second lookup on the same list would miss the entry if the first had left its
        // reading position behind.
        EXPECT_EQ(over.list.getVolume(c.name), c.volume) << "again from the top";
    }
}

TEST(MusicLists, StreamsAreFoundByTheIdsLowTwelveBits) {
    ListOver<ZSSystem::StreamDataList> over(kStreams);
    // 0xC0011000 & 0xFFF is 0, the id of "title"; 0xC001101F & 0xFFF is 0x1F, the id of
    // "greeting". The bare 0x1F finds the same entry, so the upper bits play no part.
    EXPECT_EQ(over.list.getVolume(0xC0011000u), 110);
    EXPECT_EQ(over.list.getVolume(0xC001101Fu), 127);
    EXPECT_EQ(over.list.getVolume(0x1Fu), 127);
}

TEST(MusicLists, RefusedListsStopWithTheirLines) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"a name not listed",
         [] {
             ListOver<ZSSystem::SeqDataList> over(kBgm);
             over.list.getVolume("hiscore.bms");
         },
         "seq list\nnot find\n(hiscore.bms)\n"},
        {"a stream not listed",
         [] {
             ListOver<ZSSystem::StreamDataList> over(kStreams);
             // The low twelve bits are 5, an id the list does not hold, and the message prints
             // that reduced id and not the full one.
             over.list.getVolume(0xC0011005u);
         },
         "stream list\nnot find\n(id=5)\n"},
        {"a list without its end",
         [] {
             // The text is cut just before its end mark. Every entry is still whole, so the search
             // passes them all and then runs into the size bound.
             ListOver<ZSSystem::SeqDataList> over(kBgm.substr(0, kBgm.find("endoffile")));
             over.list.getVolume("hiscore.bms");
         },
         "Reached EOF"},
        {"a list cut after a name",
         [] {
             // Here the bound is met inside an entry: the name is there but its numbers are not.
             ListOver<ZSSystem::StreamDataList> over("title");
             over.list.getVolume(1);
         },
         "Reached EOF"},
        {"a name too long for its buffer",
         [] {
             // The 40-character name stands in the first entry, so a search for any other name has
             // to read it first. The expected text gives no place, just that an assertion stopped
             // the lookup.
             ListOver<ZSSystem::SeqDataList> over(std::string(40, 'x') + " 1\nendoffile\n");
             over.list.getVolume("se.bms");
         },
         "Z2Assert"},
        {"no image", [] { ZSSystem::SeqDataList().getVolume("se.bms"); },
         "Z2Assert in \"src/plugProjectFenmoreU/ZSSeq\" on line 36"},
        {"a second list",
         [] {
             // The first list is still alive when the second is made, which breaks the
             // one-instance rule.
             ZSSystem::SeqDataList::create();
             ZSSystem::SeqDataList::create();
         },
         "Z2Assert in \"include/ZSSystem/ZSCommon\" on line 118"},
    };
    for (const Case& c : cases) {
        // Each case ends its process, so each gets a child of its own. Returning 0 marks a case
        // that was not stopped, which the exit check below turns into a failure.
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            c.act();
            return 0;
        });
        EXPECT_FALSE(r.exited_with(0)) << c.name;
        EXPECT_NE((r.out + r.err).find(c.line), std::string::npos) << c.name << "\n" << r.err;
    }
}

class TextData : public zbtest::AssetsTreeTest {
protected:
    void SetUp() override { qastest::processRoot(); }
};

// Counts the tokens of the file it reads.
struct TokenCounter : ZSSystem::TextDataBase {
    // textTokenFollows must be asked before each getNextToken, as reading on past the last token
    // would run into the end of the stream. The count is what loadAndRead hands back to its
    // caller.
    int32_t read(Stream& stream) override {
        int32_t n = 0;
        while (textTokenFollows(stream)) {
            stream.getNextToken();
            ++n;
        }
        return n;
    }
};

TEST_F(TextData, AMissingFileAnswersZeroAndKeepsNoImage) {
    TokenCounter data;
    // TokenCounter would also give 0 for a file without tokens, so the null image is what tells a
    // failed load from an empty one.
    EXPECT_EQ(data.loadAndRead("/user/Brannoc/Nowhere.txt", ZSSystem::TextDataBase::Alloc::Head), 0);
    EXPECT_EQ(data.image, nullptr);
    EXPECT_FALSE(data.loadFile("/user/Brannoc/Nowhere.txt", ZSSystem::TextDataBase::Alloc::Tail));
}

TEST_F(TextData, AFileIsReadWithinItsLoadedSize) {
    tree.write("user/Brannoc/BgmList.txt", kBgm);
    TokenCounter data;
    // Four entries of a name and a volume make 8 tokens, and the end mark makes 9. The zero fill
    // behind the text must not count as a token.
    EXPECT_EQ(data.loadAndRead("/user/Brannoc/BgmList.txt", ZSSystem::TextDataBase::Alloc::Tail), 9);
    ASSERT_NE(data.image, nullptr);
    // The size is rounded up to a multiple of 32: 33 bytes would give 64, while 64 would stay 64.
    EXPECT_EQ(data.imageSize, (kBgm.size() + 31) / 32 * 32) << "the loaded size, zero-filled to 32 bytes";

    ZSSystem::SeqDataList* list = ZSSystem::SeqDataList::create();
    EXPECT_EQ(ZSSystem::SeqDataList::getInstance(), list);
    ASSERT_TRUE(list->loadFile("/user/Brannoc/BgmList.txt", ZSSystem::TextDataBase::Alloc::Head));
    // The stream covers the padded image, as a load would present it. read returns 0 because the
    // entries are searched later, by getVolume, straight from the image.
    RamStream whole(list->image, int(list->imageSize));
    whole.mode = STREAM_MODE_TEXT;
    EXPECT_EQ(list->read(whole), 0) << "the lists parse nothing at load time";
    EXPECT_EQ(list->getVolume("m_boss.bms"), 90);
    // Deleting the list also clears the instance pointer, which lets a later test in this process
    // create its own.
    delete list;
    EXPECT_EQ(ZSSystem::SeqDataList::getInstance(), nullptr);
}

// A list the lookups would run off, or whose numbers hold none, is named in
// one line as it is loaded; a whole one says nothing.
TEST_F(TextData, ListsWithoutTheirEndOrWithNumberlessValuesAreNamed) {
    struct Case {
        const char* name;
        std::string bgm, streams, line;
    };
    // A control byte stands where the first volume should be, while the second entry is sound, so
    // the report counts 1 value.
    const std::string numberless = "se.bms \x10\nm_boss.bms 90\nendoffile\n";
    // At most one of the two files is damaged in a case, so the expected line can come from one
    // load alone. Cutting a text at half its length takes away its end mark.
    const Case cases[] = {
        {"whole", kBgm, kStreams, ""},
        {"music cut", kBgm.substr(0, kBgm.size() / 2), kStreams,
         "[PC Port] Audio: /user/Brannoc/BgmList.txt ends without its \"endoffile\": a name it lacks stops the game "
         "when asked for\n"},
        {"streams cut", kBgm, kStreams.substr(0, kStreams.size() / 2),
         "[PC Port] Audio: /user/Brannoc/StreamList.txt ends without its \"endoffile\": a name it lacks stops the "
         "game when asked for\n"},
        {"music with a long name", "se.bms 127\n" + std::string(40, 'n') + ".bms 90\nendoffile\n", kStreams,
         "[PC Port] Audio: /user/Brannoc/BgmList.txt holds a name too long for a lookup: a lookup that reaches it "
         "stops the game\n"},
        {"music numberless", numberless, kStreams,
         "[PC Port] Audio: /user/Brannoc/BgmList.txt: 1 values that hold no number are read as 0\n"},
    };
    for (const Case& c : cases) {
        tree.write("user/Brannoc/BgmList.txt", c.bgm);
        tree.write("user/Brannoc/StreamList.txt", c.streams);
        // The capture spans both loads and is compared as a whole, so an extra line fails the case
        // and the "whole" case proves silence.
        testing::internal::CaptureStdout();
        ZSSystem::SeqDataList* music = ZSSystem::SeqDataList::create();
        EXPECT_TRUE(music->loadFile("/user/Brannoc/BgmList.txt", ZSSystem::TextDataBase::Alloc::Head)) << c.name;
        ZSSystem::StreamDataList* streams = ZSSystem::StreamDataList::create();
        EXPECT_TRUE(streams->loadFile("/user/Brannoc/StreamList.txt", ZSSystem::TextDataBase::Alloc::Head)) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line) << c.name;
        // Both lists must go before the next turn of the loop, or its create calls would find an
        // instance still alive.
        delete streams;
        delete music;
    }
}

} // namespace
