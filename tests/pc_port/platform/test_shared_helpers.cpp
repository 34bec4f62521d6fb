// The header-only helpers both programs share: byte-order reads, ASCII case
// folding, UTF-8 paths and file questions that never throw.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "pc_port/platform/bytes.h"
#include "pc_port/platform/paths.h"
#include "pc_port/platform/text.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

TEST(SharedBytes, ReadEachOrderAtAnyAddressWithoutSignExtension) {
    // One byte of padding in front, so that every read is misaligned.
    const std::uint8_t raw[] = {0x00, 0xFE, 0xDC, 0xBA, 0x98, 0x80};
    // The bytes from here on all have the top bit set, so one widened as a signed value would
    // flood the higher bits: 0xDC taken as signed would turn 0xFEDC into 0xFFFFFFDC.
    const std::uint8_t* p = raw + 1;
    EXPECT_EQ(pcplat::read_be16(p), 0xFEDCu);
    EXPECT_EQ(pcplat::read_be24(p), 0xFEDCBAu);
    EXPECT_EQ(pcplat::read_be32(p), 0xFEDCBA98u);
    // The same four bytes as the line above, with the lowest address now the least significant: FE
    // DC BA 98 gives 0x98BADCFE.
    EXPECT_EQ(pcplat::read_le32(p), 0x98BADCFEu);
    EXPECT_EQ(pcplat::read_be32(raw + 2), 0xDCBA9880u);
    EXPECT_EQ(pcplat::read_le16(p), 0xDCFEu);
}

TEST(SharedBytes, SignedReadTakesTheTopBitAsTheSign) {
    const struct {
        std::uint8_t hi, lo;
        std::int16_t value;
    } cases[] = {{0x00, 0x00, 0}, {0x7F, 0xFF, 32767}, {0x80, 0x00, -32768}, {0xFF, 0xFF, -1}, {0xFE, 0x0C, -500}};
    for (const auto& c : cases) {
        // The 0x55 in front shifts the pair by one address and would show up in the value if the
        // read began too early. For the last case 0xFE0C is 65036, and 65036 - 65536 = -500.
        const std::uint8_t raw[] = {0x55, c.hi, c.lo};
        EXPECT_EQ(pcplat::read_be16s(raw + 1), c.value) << int(c.hi) << " " << int(c.lo);
    }
}

TEST(SharedBytes, LittleEndianWritesTouchOnlyTheirBytesAndReadBack) {
    // The writes fill indexes 1-2 and 3-6, so the 0xAA at 0 and 7 are guards that an overrun at
    // either end would change.
    std::uint8_t raw[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    pcplat::write_le16(raw + 1, 0xBEEF);
    pcplat::write_le32(raw + 3, 0x01020304u);
    const std::uint8_t expected[8] = {0xAA, 0xEF, 0xBE, 0x04, 0x03, 0x02, 0x01, 0xAA};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(raw[i], expected[i]) << i;
    EXPECT_EQ(pcplat::read_le16(raw + 1), 0xBEEFu);
    EXPECT_EQ(pcplat::read_le32(raw + 3), 0x01020304u);
}

TEST(SharedText, FoldsOnlyAsciiLetters) {
    // The characters @ [ ` { sit directly beside A-Z and a-z in ASCII, so a range test off by one
    // would alter them. Bytes from 0x80 up belong to multi-byte characters and must pass through
    // unchanged.
    const std::string mixed = "Zibbet-2_AZaz@[`{\x80\xC3\x89\xFF";
    EXPECT_EQ(pcplat::ascii_lower(mixed), "zibbet-2_azaz@[`{\x80\xC3\x89\xFF");
    EXPECT_EQ(pcplat::ascii_upper(mixed), "ZIBBET-2_AZAZ@[`{\x80\xC3\x89\xFF");
    EXPECT_EQ(pcplat::ascii_lower('Q'), 'q');
    EXPECT_EQ(pcplat::ascii_upper('\xE9'), '\xE9');
    // A default string_view has a null data pointer as well as length 0.
    EXPECT_EQ(pcplat::ascii_lower(std::string_view{}), "");
}

TEST(SharedPaths, Utf8RoundTripsKeepEveryByte) {
    for (const std::string text : {"assets/user/Abc.szs", "caf\xC3\xA9/\xE3\x81\x82", "not-utf8-\x82\xA0", ""}) {
        const fs::path p = pcplat::path_from_utf8(text);
        // On POSIX the native form is the byte string itself, so even text that is not valid UTF-8
        // has to arrive unconverted.
        EXPECT_EQ(p.native(), text);
        EXPECT_EQ(pcplat::utf8_of(p), text);
    }
}

TEST(SharedPaths, FileQuestionsAnswerFalseWhereTheLibraryWouldThrow) {
    zbtest::TempDir tmp;
    const fs::path file = tmp.write("file.bin", "x");
    fs::create_directory(tmp / "dir");
    fs::create_symlink("loop", tmp / "loop"); // resolving it fails with "too many levels of links"
    // Common Linux file systems allow 255 bytes in one name, so asking about this path is an error
    // and not a plain "not found".
    const fs::path longName = tmp / std::string(300, 'n');

    EXPECT_TRUE(pcplat::is_regular_file(file));
    EXPECT_FALSE(pcplat::is_directory(file));
    EXPECT_TRUE(pcplat::is_directory(tmp / "dir"));
    EXPECT_FALSE(pcplat::is_regular_file(tmp / "dir"));
    // Four ways to fail: a link loop, a name too long, a path that goes through a file, and a
    // missing entry. The standard library counts the last two as "not found".
    for (const fs::path& odd : {tmp / "loop", longName, file / "below-a-file", tmp / "missing"}) {
        EXPECT_FALSE(pcplat::is_regular_file(odd)) << odd;
        EXPECT_FALSE(pcplat::is_directory(odd)) << odd;
    }
    // The throwing forms of the library do throw for these two.
    EXPECT_THROW((void)fs::is_regular_file(tmp / "loop"), fs::filesystem_error);
    EXPECT_THROW((void)fs::is_regular_file(longName), fs::filesystem_error);
}
