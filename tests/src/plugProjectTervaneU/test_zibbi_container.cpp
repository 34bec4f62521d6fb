/*
 * Fills a colour-by-stage table of counts, sends it through an in-memory stream and checks what
 * comes back. numbered() gives the table recognisable values, writtenText() captures the text form
 * and readFrom() rebuilds a container from bytes, so the text round trip is the three chained
 * together. Binary input is assembled by hand instead, colour by colour with the stages inside.
 * Index limits and negative saved counts have tests of their own.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/PlayData/SaveReader.h"
#include "Game/Zibbi/ZibbiContainer.h"
#include "Stream.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/be_writer.h"

namespace {

using Game::ZibbiContainer;

// Each cell gets its own value, such as 12 for colour 1, stage 2 and 62 for the last cell, so
// swapped indices or a shifted read cannot pass as equal.
ZibbiContainer numbered() {
    ZibbiContainer c;
    for (int colour = 0; colour < ZibbiContainer::kColours; ++colour)
        for (int stage = 0; stage < ZibbiContainer::kStages; ++stage) c.getCount(colour, stage) = colour * 10 + stage;
    return c;
}

std::string writtenText(const ZibbiContainer& c) {
    std::vector<uint8_t> buffer(4096, 0);
    RamStream out(buffer.data(), int(buffer.size()));
    out.mode = STREAM_MODE_TEXT;
    out.tabDepth = 0;
    c.write(out);
    // The length comes from the stream position, because the rest of the 4096-byte buffer is zero
    // padding and not text.
    return std::string(reinterpret_cast<const char*>(buffer.data()), std::size_t(out.position));
}

ZibbiContainer readFrom(std::vector<uint8_t> bytes, uint32_t mode) {
    RamStream in(bytes.data(), int(bytes.size()));
    in.mode = mode;
    Game::SaveReader reader(in);
    ZibbiContainer c;
    c.read(reader);
    return c;
}

TEST(ZibbiContainer, FreshAndClearedAreEmpty) {
    ZibbiContainer c = numbered();
    EXPECT_EQ(c.getColorSum(6), 60 + 61 + 62);
    EXPECT_EQ(ZibbiContainer().getTotalSum(), 0);
    c.clear();
    EXPECT_EQ(c.getTotalSum(), 0);
}

TEST(ZibbiContainer, TextFormHasAHeaderAndOneCommentedLinePerCell) {
    ZibbiContainer c;
    c.getCount(1, 2) = 5;
    const std::string text = writtenText(c);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0], "# ZibbiCounter");
    EXPECT_EQ(lines[1 + 1 * 3 + 2], "5 \t# col1 happa2");
    EXPECT_EQ(lines[21], "0 \t# col6 happa2");
}

TEST(ZibbiContainer, BothFormsReadBackWhatWasWritten) {
    const ZibbiContainer c = numbered();
    const std::string text = writtenText(c);
    const ZibbiContainer fromText = readFrom(std::vector<uint8_t>(text.begin(), text.end()), STREAM_MODE_TEXT);
    zbtest::BeWriter binary;
    for (int cell = 0; cell < 21; ++cell) binary.s32((cell / 3) * 10 + cell % 3);
    const ZibbiContainer fromBinary = readFrom(binary.data(), STREAM_MODE_BINARY);
    for (int colour = 0; colour < ZibbiContainer::kColours; ++colour)
        for (int stage = 0; stage < ZibbiContainer::kStages; ++stage) {
            EXPECT_EQ(fromText.getCount(colour, stage), c.getCount(colour, stage));
            EXPECT_EQ(fromBinary.getCount(colour, stage), c.getCount(colour, stage));
        }
}

// A save's counts below 0 read as 0, with one line for the whole read.
TEST(ZibbiContainer, NegativeSavedCountsReadAsZero) {
    zbtest::BeWriter binary;
    // Odd cells are negative: 1, 3 and so on up to 19, ten of the 21, which is the number in the
    // log line. Cell 1 holds -1 and reads as 0, cell 2 keeps its 2.
    for (int cell = 0; cell < 21; ++cell) binary.s32(cell % 2 ? -cell : cell);
    testing::internal::CaptureStdout();
    const ZibbiContainer c = readFrom(binary.data(), STREAM_MODE_BINARY);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.getCount(0, 1), 0);
    EXPECT_EQ(c.getCount(0, 2), 2);
    EXPECT_EQ(c.getTotalSum(), 0 + 2 + 4 + 6 + 8 + 10 + 12 + 14 + 16 + 18 + 20);
    EXPECT_EQ(log, "[PC Port] Zibbi counts in save below 0 read as 0: 10 of 21\n");
}

TEST(ZibbiContainer, ColourAboveSixOrStageAboveTwoStops) {
    ZibbiContainer c;
    EXPECT_EQ(c.getColorSum(6), 0);
    EXPECT_TRUE(panicsWith([&] { c.getColorSum(7); }, "Z2Assert"));
    EXPECT_TRUE(panicsWith([&] { c.getCount(0, 3); }, "Z2Assert"));
    EXPECT_TRUE(panicsWith([&] { c.getCount(-1, 0); }, "Z2Assert"));
}

} // namespace
