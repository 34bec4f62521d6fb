// The floor banner's letters over a font layout made here and the message
// tables of the test: the glyph codes the analyzer gives each character,
// the letters a message makes (the 'err' glyph for a character without
// one), the squeeze of a row wider than its pane, and the wave's pops.
#include <gtest/gtest.h>

#include <string>

#include "QSystem/Q2D/Q2DPicture.h"
#include "Z2QME/Mgr.h"
#include "dr/TitleMsg.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysVTU/message/message_fixture.h"
#include "tests/support/stand_in_system.h"

namespace {

using dr::newScreen::TitleAlign;
using dr::newScreen::TitleMessageAnalyzer;
using dr::newScreen::TitleMsg;
using dr::newScreen::TitleMsgWave;

// "0001_00" "AB", "0001_01" "A1Z", "0001_02" "AAAAA".
constexpr std::uint64_t kAB = 0x303030315F3030ull;
constexpr std::uint64_t kA1Z = 0x303030315F3031ull;
constexpr std::uint64_t kFiveA = 0x303030315F3032ull;

struct Letters {
    msgtest::Tables tables{{zbtest::BmgWriter()
                                .group(1)
                                .message("AB", 0, 0x100)
                                .message("A1Z", 0, 0x101)
                                .message("AAAAA", 0, 0x102)
                                .ids(0, 1)
                                .build()}};
    // One manager per child; each set of letters reads its own tables.
    Z2QME::Mgr* messages = Z2QME::mgr ? Z2QME::mgr : new Z2QME::Mgr(Z2QME::Mgr::Empty{});
    Q2DPane font{0x666F6E74ull, Q2DBox{0.0f, 0.0f, 640.0f, 480.0f}};
    Q2DPane title{0x7469746Cull, Q2DBox{0.0f, 0.0f, 200.0f, 40.0f}};

    explicit Letters(bool withErr) {
        messages->reference = &tables.reference;
        glyph("x8260", 20.0f); // A
        glyph("x8261", 20.0f); // B
        if (withErr) glyph("err", 30.0f);
    }
    void glyph(const char* name, float width) {
        font.appendChild(new Q2DPicture(::Screen::tag(name), Q2DBox{0.0f, 0.0f, width, 24.0f}));
    }
};

std::string codesOf(std::initializer_list<int> characters) {
    TitleMessageAnalyzer a(nullptr);
    for (int c : characters) a.onCharacter(c);
    std::string out;
    char hex[4];
    for (int i = 0; i < a.length; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", a.codes[i]);
        out += hex;
    }
    return out;
}

} // namespace

TEST(TitleMessageAnalyzer, EachCharacterBecomesItsGlyphCode) {
    struct Row {
        int character;
        const char* codes;
    };
    const Row rows[] = {
        {'A', "8260"},  {'Z', "8279"},    {'a', "8281"},  {' ', "8140"}, {'!', "8149"},
        {'?', "8148"},  {'&', "ff26"},    {'\'', "ff27"}, {'-', "ff2d"}, {0xBF, "0000"},
        {0xE9, "002a"}, {0x8260, "8260"}, {'5', ""},      {'.', ""},     {0, ""},
    };
    for (const Row& r : rows) EXPECT_EQ(codesOf({r.character}), r.codes) << r.character;
}

// Past 254 code bytes each further character overwrites the last code's
// second byte.
TEST(TitleMessageAnalyzer, AFullBufferOverwritesTheLastSecondByte) {
    TitleMessageAnalyzer a(nullptr);
    for (int i = 0; i < 127; ++i) a.onCharacter('A');
    a.onCharacter('b');
    EXPECT_EQ(a.length, TitleMessageAnalyzer::kMaxCodeBytes);
    EXPECT_EQ(a.codes[252], 0x82);
    EXPECT_EQ(a.codes[253], 'b' + 0x20);
}

// Digits make no letters; a character without a glyph takes the 'err' one,
// and without that too it is left out.
TEST(TitleMsg, MissingGlyphsTakeErrOrAreLeftOut) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        Letters withErr(true);
        TitleMsg row(&withErr.font, &withErr.title, kA1Z);
        HCHECK_EQ(row.analyzer.length, 4);
        HCHECK_EQ(row.letterCount, 2);
        HCHECK(row.totalWidth == 50.0f);
        HCHECK(row.glyph(1)->getWidth() == 30.0f);
        HCHECK(row.glyph(1)->getTranslateX() == 20.0f);
        Letters without(false);
        TitleMsg shorter(&without.font, &without.title, kA1Z);
        HCHECK_EQ(shorter.letterCount, 1);
        HCHECK(shorter.body(0)->getParentPane() == shorter.glyph(0));
    }));
}

// A row wider than its pane is squeezed to fit it exactly; a narrower one
// keeps its size and is placed by the alignment.
TEST(TitleMsg, AWideRowIsSqueezedToItsPane) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        Letters l(true);
        l.title.resize(50.0f, 40.0f);
        TitleMsg wide(&l.font, &l.title, kFiveA);
        wide.layout(TitleAlign::kCentred);
        HCHECK(wide.squeeze == 0.5f);
        HCHECK(wide.glyph(4)->getTranslateX() == 40.0f);
        HCHECK(wide.glyph(4)->getScaleX() == 0.5f);
        Letters n(true);
        TitleMsg narrow(&n.font, &n.title, kAB);
        narrow.layout(TitleAlign::kRight);
        HCHECK(narrow.squeeze == 1.0f);
        HCHECK(narrow.glyph(0)->getTranslateX() == 160.0f);
        narrow.layout(TitleAlign::kCentred);
        HCHECK(narrow.glyph(1)->getTranslateX() == 100.0f);
    }));
}

// The wave's first pop comes a second after it is made, then every three.
TEST(TitleMsgWave, ItPopsASecondInThenEveryThree) {
    for (float rate : {30.0f, 60.0f}) {
        EXPECT_CHILD_OK(heaptest::inChild([&] {
            heaptest::makeRoot(4u << 20);
            sys = zbtest::standInSystem(1.0f / rate);
            TitleMsgWave::resetPhase();
            Letters l(true);
            TitleMsgWave wave(&l.font, &l.title, kAB);
            std::vector<int> restarts;
            float last = wave.restartTimer;
            for (int frame = 1; frame <= int(7.5f * rate); ++frame) {
                wave.update();
                if (wave.restartTimer > last) restarts.push_back(frame);
                last = wave.restartTimer;
            }
            HCHECK_EQ(restarts.size(), 3u);
            if (restarts.size() != 3u) return;
            // (The frame times add up in floats: a frame either way.)
            HCHECK(std::abs(restarts[0] - int(rate)) <= 2);
            HCHECK(std::abs(restarts[1] - int(4.0f * rate)) <= 3);
            HCHECK(std::abs(restarts[2] - int(7.0f * rate)) <= 4);
            HCHECK(wave.settled[0] && wave.settled[1]);
        }));
    }
}
