// Debug consoles: the line ring, tabs, keep-old and one-line printing,
// scrolling, the registry's active and direct consoles, report printing, and
// drawing with a font and straight into a frame buffer.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QUtility/QUTConsole.h"
#include "QSystem/QUtility/QUTFont.h"
#include "QSystem/QUtility/QUTFrameBufferPrinter.h"
#include "QSystem/QUtility/QUTReport.h"
#include "pc_port/host/pc_vi.h"
#include "tests/src/QSystem/QUtility/qut_test.h"
#include "tests/support/child_process.h"
#include "tests/support/gx_recorder.h"

namespace {

// A font that only answers the lead-byte question (bytes 0x81..0x9F) and
// records the strings it is asked to draw.
class LeadFont : public QUTFont {
public:
    void setDrawState() override { ++states; }
    void setDrawStateBlend(GXColor, GXColor) override {}
    float drawGlyph(float, float, float, float, int, bool) override { return 1.0f; }
    int getLeading() const override { return 0; }
    int getAscent() const override { return 0; }
    int getDescent() const override { return 0; }
    int getHeight() const override { return 0; }
    int getWidth() const override { return 0; }
    void getGlyphWidth(int, std::uint8_t out[2]) const override { out[0] = out[1] = 0; }
    int getCellWidth() const override { return 0; }
    int getCellHeight() const override { return 0; }
    int getEncoding() const override { return kShiftJIS; }
    const void* getResource() const override { return nullptr; }
    bool isLeadByte(int byte) const override { return byte >= 0x81 && byte <= 0x9F; }
    void loadGlyphSheet(int, int) override {}
    void indexBlocks() override {}
    int states = 0;
};

std::vector<std::string> lines(const QUTConsole& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.getLineMax(); ++i) out.push_back(c.getLineText(i));
    return out;
}

TEST(QUTConsole, ThreeLinesKeepTheLastTwoAndAnEmptyCurrentLine) {
    QUTConsole* c = QUTConsole::create(10, 3, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getVisibleLines(), 3u);
    c->print("a\nb\nc\n");
    EXPECT_EQ(c->getOldestLine(), 1);
    EXPECT_EQ(c->getCurrentLine(), 0u);
    EXPECT_EQ(lines(*c), (std::vector<std::string>{"", "b", "c"}));
    EXPECT_EQ(c->getLineCount(), 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c->getLineStatus(i), QUTConsole::kLineUsed);
    c->clear();
    EXPECT_EQ(c->getLineStatus(1), QUTConsole::kLineUnused);
    EXPECT_EQ(c->getLineCount(), 0);
    delete c;
}

TEST(QUTConsole, TabsLongLinesAndPrintf) {
    QUTConsole* c = QUTConsole::create(8, 6, nullptr);
    c->print("abcde\tX");
    EXPECT_STREQ(c->getLineText(0), "abcde   ");
    EXPECT_STREQ(c->getLineText(1), "X"); // the tab filled the line, which ended
    c->clear();
    c->print("abcdefg\tY");
    EXPECT_STREQ(c->getLineText(0), "abcdefg "); // a tab in the last column ends the line
    EXPECT_STREQ(c->getLineText(1), "Y");
    c->clear();
    c->setTabWidth(4);
    c->print("\tZ");
    EXPECT_STREQ(c->getLineText(0), "    Z");
    c->clear();
    c->printf("%d-%s", 42, "0123456789");
    EXPECT_STREQ(c->getLineText(0), "42-01234");
    EXPECT_STREQ(c->getLineText(1), "56789");
    c->clear();
    c->setOutput(0);
    c->print("gone");
    EXPECT_STREQ(c->getLineText(0), "");
    delete c;
}

TEST(QUTConsole, KeepOldStopsAtTheOldestLineAndOneLineStopsAtTheFirstEnd) {
    QUTConsole* c = QUTConsole::create(4, 3, nullptr);
    c->setKeepOld(true);
    c->print("a\nb\nc\nd\n");
    // The line before the oldest is never written: the rest is dropped.
    EXPECT_EQ(lines(*c), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(c->getOldestLine(), 0);
    delete c;

    c = QUTConsole::create(4, 5, nullptr);
    c->setOneLine(true);
    c->print("one\ntwo\n");
    EXPECT_STREQ(c->getLineText(0), "one");
    EXPECT_EQ(c->getCurrentLine(), 1u);
    EXPECT_STREQ(c->getLineText(1), "");
    c->print("abcdef");
    EXPECT_STREQ(c->getLineText(1), "abcd"); // a full line ends the print too
    EXPECT_STREQ(c->getLineText(2), "");
    delete c;
}

TEST(QUTConsole, TwoByteCharactersWrapWholeAndALeadByteAtTheEndStops) {
    LeadFont font;
    QUTConsole* c = QUTConsole::create(4, 4, nullptr);
    c->setFont(&font);
    c->print("ab\x82\xA0\x82\xA1");
    EXPECT_STREQ(c->getLineText(0), "ab\x82\xA0");
    EXPECT_STREQ(c->getLineText(1), "\x82\xA1");
    c->clear();
    c->print("abc\x82\xA0");
    EXPECT_STREQ(c->getLineText(0), "abc"); // no room for both bytes: the next line
    EXPECT_STREQ(c->getLineText(1), "\x82\xA0");
    c->clear();
    // The lead byte's partner would be the terminator: the print stops there.
    const char text[] = {'x', '\x83', '\0', 'L', 'E', 'A', 'K', '\0'};
    c->print(text);
    EXPECT_STREQ(c->getLineText(0), "x");
    EXPECT_EQ(c->getCurrentLine(), 0u);
    delete c;

    // A console one character wide never shows a two-byte character.
    QUTConsole* narrow = QUTConsole::create(1, 3, nullptr);
    narrow->setFont(&font);
    narrow->print("\x82\xA0z");
    EXPECT_STREQ(narrow->getLineText(0), "");
    EXPECT_STREQ(narrow->getLineText(1), "z");
    delete narrow;
}

TEST(QUTConsole, ScrollingStopsAtTheOldestAndTheNewestLines) {
    QUTConsole* c = QUTConsole::create(8, 10, nullptr);
    c->setVisibleLines(3);
    for (int i = 0; i < 6; ++i) c->printf("%d\n", i);
    // The view follows the output: the last 3 lines with the current one.
    EXPECT_EQ(c->getViewLine(), 4);
    EXPECT_EQ(c->getViewOffset(), 4);
    c->scroll(-100);
    EXPECT_EQ(c->getViewLine(), c->getOldestLine());
    c->scroll(100);
    EXPECT_EQ(c->getViewLine(), 4); // the current line is the last shown
    c->scroll(-2);
    c->scroll(1);
    EXPECT_EQ(c->getViewLine(), 3);
    delete c;

    QUTConsole* fits = QUTConsole::create(8, 10, nullptr);
    fits->print("a\nb\n");
    fits->scroll(5); // everything fits on the screen: nothing moves
    EXPECT_EQ(fits->getViewLine(), 0);
    delete fits;
}

TEST(QUTConsole, BadSizesAreRefused) {
    EXPECT_EQ(QUTConsole::create(0, 4, nullptr), nullptr);
    EXPECT_EQ(QUTConsole::create(10, 0, nullptr), nullptr);
    alignas(16) std::uint8_t small[sizeof(QUTConsole) + 8];
    // Smaller than the object, and too small for one line of 10 characters.
    EXPECT_EQ(QUTConsole::createInBuffer(10, small, 16), nullptr);
    EXPECT_EQ(QUTConsole::createInBuffer(10, small, sizeof small), nullptr);
    EXPECT_EQ(QUTConsole::createInBuffer(10, nullptr, 4096), nullptr);
}

TEST(QUTConsole, InBufferConsoleFitsItsLinesAndLeavesTheBlock) {
    alignas(16) static std::uint8_t block[4096 + 3];
    // An odd start: the object moves to its alignment and the lines shrink.
    QUTConsole* c = QUTConsole::createInBuffer(50, block + 3, 4096);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->ownsBuffer());
    const std::uint32_t lost = std::uint32_t(reinterpret_cast<std::uint8_t*>(c) - (block + 3));
    EXPECT_EQ(c->getLineMax(), int((4096 - lost - sizeof(QUTConsole)) / 52));
    for (int i = 0; i < 200; ++i) c->printf("line %d with some text to fill it up\n", i);
    EXPECT_EQ(c->getLineCount(), c->getLineMax() - 1);
    delete c; // the block is not freed (the sanitizer would stop a free of it)
}

TEST(QUTConsoleRegistry, ActiveConsoleMovesOnWhenItIsRemoved) {
    QUTConsoleRegistry* r = QUTConsoleRegistry::create(nullptr);
    QUTConsole* a = QUTConsole::create(8, 2, nullptr);
    QUTConsole* b = QUTConsole::create(8, 2, nullptr);
    QUTConsole* c = QUTConsole::create(8, 2, nullptr);
    EXPECT_EQ(r->getConsoleCount(), 3u);
    EXPECT_EQ(r->getActiveConsole(), a); // the first becomes active
    delete a;
    EXPECT_EQ(r->getActiveConsole(), b); // the next one
    r->setActiveConsole(c);
    delete c; // the last: wraps to the first
    EXPECT_EQ(r->getActiveConsole(), b);
    EXPECT_EQ(r->getConsoleCount(), 1u);
    delete b;
    EXPECT_EQ(r->getActiveConsole(), nullptr);
    EXPECT_EQ(r->getFirstConsole(), nullptr);
}

TEST(QUTConsoleRegistry, DirectConsoleLeavesTheListAndComesBack) {
    QUTConsoleRegistry* r = QUTConsoleRegistry::create(nullptr);
    QUTConsole* a = QUTConsole::create(8, 2, nullptr);
    QUTConsole* b = QUTConsole::create(8, 2, nullptr);
    r->setDirectConsole(b);
    EXPECT_EQ(r->getDirectConsole(), b);
    EXPECT_EQ(r->getConsoleCount(), 1u);
    EXPECT_EQ(r->getFirstConsole(), a);
    r->setDirectConsole(a); // b goes back into the list
    EXPECT_EQ(r->getDirectConsole(), a);
    EXPECT_EQ(r->getFirstConsole(), b);
    EXPECT_EQ(r->getNextConsole(b), nullptr);
    QUTConsoleRegistry::setReportConsole(b);
    QUTConsoleRegistry::setWarningConsole(b);
    delete b;
    EXPECT_EQ(QUTConsoleRegistry::getReportConsole(), nullptr);
    EXPECT_EQ(QUTConsoleRegistry::getWarningConsole(), nullptr);
    delete a;
    EXPECT_EQ(r->getDirectConsole(), nullptr);
}

TEST(QUTReport, WithoutAReportConsoleTheTextGoesToStandardOutputAtOnce) {
    auto r = zbtest::run_forked([] {
        QUTReportf("heap %d\n", 7);
        QUTWarningString("warned\n");
        // Nothing flushes here: the text must already be out.
        std::_Exit(0);
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0));
    EXPECT_EQ(r.out, "heap 7\nwarned\n");
}

TEST(QUTReport, AReportConsoleKeepsTheTextAndEchoesItWithFlagTwo) {
    auto r = zbtest::run_forked([] {
        QUTConsoleRegistry::create(nullptr);
        QUTConsole* c = QUTConsole::create(40, 4, nullptr);
        QUTConsoleRegistry::setReportConsole(c);
        QUTReportf("kept %s\n", "quietly");
        if (std::string(c->getLineText(0)) != "kept quietly") return 1;
        c->setOutput(QUTConsole::kOutputBuffer | QUTConsole::kOutputReport);
        QUTWarningf("both %d\n", 2);
        c->setOutput(QUTConsole::kOutputReport);
        QUTReportString("echo only\n");
        if (std::string(c->getLineText(2)) != "") return 2;
        c->setOutput(0);
        QUTReportString("nowhere\n");
        // A long report is cut to 255 characters.
        c->setOutput(QUTConsole::kOutputReport);
        QUTReportf("%s\n", std::string(300, 'x').c_str());
        std::_Exit(0);
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.status;
    EXPECT_EQ(r.out, "both 2\necho only\n" + std::string(255, 'x'));
}

TEST(QUTConsole, DrawsWithItsFontInTheActiveAndInactiveColours) {
    quttest::twoD() = {};
    QUTConsoleRegistry* r = QUTConsoleRegistry::create(nullptr);
    LeadFont font;
    QUTConsole* active = QUTConsole::create(20, 8, nullptr);
    QUTConsole* other = QUTConsole::create(20, 8, nullptr);
    QUTConsole* hidden = QUTConsole::create(20, 8, nullptr);
    for (QUTConsole* c : {active, other, hidden}) {
        c->setFont(&font);
        c->setCharSize(10.0f, 12.0f);
        c->setPosition(30, 50);
    }
    hidden->setVisible(false);
    other->print("x\n");
    active->setVisibleLines(2);
    for (int i = 0; i < 5; ++i) active->printf("%d\n", i);
    active->scroll(-100); // back at the oldest line: tinted red
    r->draw();

    const auto& boxes = quttest::twoD().boxes;
    ASSERT_EQ(boxes.size(), 2u);
    // Inactive first, then the active one on top.
    EXPECT_EQ(boxes[0].color.a, 100);
    EXPECT_EQ(boxes[1].color.a, 230);
    EXPECT_FLOAT_EQ(boxes[1].x, 28.0f);
    EXPECT_FLOAT_EQ(boxes[1].y, 50.0f - 14.0f);
    EXPECT_FLOAT_EQ(boxes[1].width, 20 * 10.0f + 4.0f);
    EXPECT_FLOAT_EQ(boxes[1].height, 2 * 14.0f);
    ASSERT_FALSE(quttest::twoD().ortho.empty());
    EXPECT_FLOAT_EQ(quttest::twoD().ortho[0].width, 640.0f); // no video manager
    EXPECT_EQ(font.getCornerColor(0).g, 230);                // (255, 230, 230)
    EXPECT_EQ(font.getCornerColor(0).r, 255);
    active->scroll(100);
    r->draw();
    EXPECT_EQ(font.getCornerColor(3).g, 255); // following the output: white

    // Without a font only the direct kind draws, and only when visible.
    quttest::twoD() = {};
    QUTConsole* plain = QUTConsole::create(20, 4, nullptr);
    plain->draw(QUTConsole::kDrawActive);
    EXPECT_TRUE(quttest::twoD().boxes.empty());
    // Out of the registry, which outlives the case (and the font they hold).
    for (QUTConsole* c : {active, other, hidden, plain}) delete c;
}

TEST(QUTConsole, DirectDrawWritesIntoTheFrameBuffer) {
    QUTFrameBufferPrinter* printer = QUTFrameBufferPrinter::create();
    std::vector<std::uint16_t> fb(64 * 48, 0xABCD);
    printer->setFrameBuffer(fb.data(), 64, 48);
    QUTConsoleRegistry* r = QUTConsoleRegistry::create(nullptr);
    QUTConsole* c = QUTConsole::create(4, 4, nullptr);
    c->setPosition(3, 2);
    c->setCharSize(6.0f, 6.0f);
    c->setVisibleLines(2);
    c->print("A");
    r->setDirectConsole(c);
    r->drawDirect(false);
    // The box (x - 3, y - 2, 4 x 6 + 6, 2 x 8 + 4) is erased ...
    EXPECT_EQ(fb[0], QUTFrameBufferPrinter::kBlack);
    EXPECT_EQ(fb[19 * 64 + 29], QUTFrameBufferPrinter::kBlack);
    EXPECT_EQ(fb[20 * 64 + 29], 0xABCD);
    EXPECT_EQ(fb[19 * 64 + 30], 0xABCD);
    // ... and the 'A' drawn at (3, 2): its top row .###. in white luma.
    EXPECT_EQ(fb[2 * 64 + 3] >> 8, 0);
    EXPECT_EQ(fb[2 * 64 + 4] >> 8, 235);
    EXPECT_EQ(fb[2 * 64 + 6] >> 8, 235);
    EXPECT_EQ(fb[2 * 64 + 7] >> 8, 0);

    // Waiting for the retrace first: one retrace wait on the main thread.
    quttest::useFakeRetraces();
    fb.assign(fb.size(), 0xABCD);
    r->drawDirect(true);
    EXPECT_EQ(pc_vi_get_retrace_count(), 1u);
    EXPECT_EQ(fb[0], QUTFrameBufferPrinter::kBlack);
    // A hidden direct console is not drawn.
    fb.assign(fb.size(), 0xABCD);
    c->setVisible(false);
    r->drawDirect(false);
    EXPECT_EQ(fb[0], 0xABCD);
    delete c; // the registry outlives the case
}

} // namespace
