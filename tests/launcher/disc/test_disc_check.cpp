// Identification of copies, their one-line descriptions, the known-disc
// table and the SHA-256 checks.
#include <cstring>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "launcher/disc/disc_check.h"
#include "tests/support/disc_writer.h"
#include "tests/support/temp_dir.h"

using namespace zibbet::launcher;
using zbtest::Ciso;

namespace {

// The digest computed by libcrypto's one-shot call, beside the hasher under test.
std::string oneShotSha256(const std::vector<uint8_t>& bytes) {
    // A SHA-256 digest is 32 bytes. EVP_Digest stores the length it wrote in len, which bounds the
    // loop below.
    unsigned char md[32];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string s;
    // The high half of each byte goes first, so 0x0f becomes "0f" and the leading zero is kept.
    for (unsigned i = 0; i < len; ++i) s += {hex[md[i] >> 4], hex[md[i] & 15]};
    return s;
}

// Builds a small disc: the id from byte 0, the revision at byte 7, and from 0x440 on a pattern
// that repeats every 256 bytes. The bytes between stay zero, which leaves offset 512 free for the
// NKit mark some tests add. The size must be at least 8, or the revision is written past the end.
std::vector<uint8_t> plainDisc(const char* id, uint8_t revision, size_t size = 0x2000) {
    std::vector<uint8_t> disc(size, 0);
    // At most six bytes are copied, and fewer for a short id, so nothing past the literal is read.
    std::memcpy(disc.data(), id, std::min<size_t>(6, std::strlen(id)));
    disc[7] = revision;
    for (size_t i = 0x440; i < size; ++i) disc[i] = uint8_t(i * 7);
    return disc;
}

// Gives each test files in its own temporary folder and an inspection that is expected to succeed.
// Tests of failing files call inspectDiscImage directly.
class DiscCheckTest : public zbtest::TempDirTest {
protected:
    std::filesystem::path put(const std::string& name, const std::vector<uint8_t>& bytes) {
        auto p = tmp / name;
        zbtest::writeFile(p, bytes);
        return p;
    }
    DiscImageInfo inspect(const std::filesystem::path& p) {
        DiscImageInfo info;
        std::string err;
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return void and cannot
        // stand in a function that returns a value. After a failure the info is still returned and
        // the test goes on.
        EXPECT_TRUE(inspectDiscImage(p, info, err)) << err;
        return info;
    }
};

} // namespace

TEST(Sha256, KnownVectorsAndPieceByPieceFeeding) {
    Sha256 h;
    h.update("abc", 3);
    EXPECT_EQ(digestToHex(h.finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The hasher is used again after finish, so it has to be reset first. Finishing with no update
    // gives the digest of empty input.
    h.reset();
    EXPECT_EQ(digestToHex(h.finish()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // These 56 bytes leave too little room in a 64-byte block for the padding mark and the 8-byte
    // length, so the padding spills into a second block. Feeding one byte at a time also tests the
    // buffering between updates.
    const std::string text = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    h.reset();
    for (char c : text) h.update(&c, 1);
    EXPECT_EQ(digestToHex(h.finish()), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A small first byte and a last byte with a zero low half show that no digit is dropped: 2 +
    // 60 + 2 = 64 characters.
    Sha256Digest d{};
    d[0] = 0x0f;
    d[31] = 0xa0;
    EXPECT_EQ(digestToHex(d), "0f" + std::string(60, '0') + "a0");
}

TEST_F(DiscCheckTest, HashingReportsEachNewPercent) {
    struct Case {
        size_t size;
        std::vector<unsigned> percents;
    };
    // The percents fit one report per MiB read: 2621440 bytes are 2.5 MiB, so 1 MiB is 40, 2 MiB
    // is 80 and the rest makes 100. Three bytes go straight to 100, and an empty file reports
    // nothing yet still hashes.
    for (const Case& c : {Case{3, {100}}, Case{0, {}}, Case{2621440, {40, 80, 100}}}) {
        std::vector<uint8_t> bytes(c.size);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 31 + 1);
        auto p = put("f" + std::to_string(c.size), bytes);
        std::vector<unsigned> seen;
        std::string hex, err;
        ASSERT_TRUE(hashDiscImage(p, hex, err, [&](unsigned pc) { seen.push_back(pc); }));
        EXPECT_EQ(hex, oneShotSha256(bytes));
        EXPECT_EQ(seen, c.percents) << c.size;
    }
    std::string hex, err;
    // The empty callback shows that progress reporting is optional, at least when the file cannot
    // be opened.
    EXPECT_FALSE(hashDiscImage(tmp / "missing", hex, err, {}));
    EXPECT_EQ(err,
              "Could not open your copy of Zibbet 2, " + (tmp / "missing").string() + ": No such file or directory.");
}

TEST_F(DiscCheckTest, DescriptionsAndNotices) {
    const std::string padding =
        " file. Those are made by removing the disc's padding, so they can never match the known copy "
        "byte for byte. The launcher checked the file's structure instead and verifies every file "
        "it extracts.";
    // With 32 KiB blocks the whole image is 98304 bytes: a 32768-byte header and two stored
    // blocks. The expected sizes below rest on this.
    const uint32_t bs = 0x8000;
    auto blocks = std::vector<uint8_t>(2 * bs, 0x55);
    // Two blocks are appended whatever the map says, so a map passed here needs exactly two stored
    // entries to describe a complete file.
    auto cisoFile = [&](std::vector<uint8_t> map) {
        auto f = Ciso::header(bs, map);
        f.insert(f.end(), blocks.begin(), blocks.end());
        return f;
    };
    // The NKit mark sits at offset 512 of the disc. The tiny file has 516 bytes, just enough to
    // hold the mark and nothing after it.
    auto withNkitMark = plainDisc("KRWE5Q", 0);
    std::memcpy(&withNkitMark[512], "NKIT", 4);
    auto tiny = std::vector<uint8_t>(516, 0);
    std::memcpy(&tiny[512], "NKIT", 4);

    // Three blocks are mapped and the middle one is left out, hence "2 of 3 blocks" in the
    // descriptions.
    auto ciso = cisoFile({1, 0, 1});
    auto nkitV2 = ciso;
    // The CRC starts with zeros on purpose: it must be printed with all eight digits, as 000ABC01.
    Ciso::appendNkitTrailer(nkitV2, 0x000ABC01);
    auto nkitOther = ciso;
    // With this other tag the copy still counts as NKit, but the description names no CRC32.
    Ciso::appendNkitTrailer(nkitOther, 0x12345678, std::string_view("\x20\x20\x76\x31", 4));
    auto cut = ciso;
    // One byte short gives "98303 of 98304 bytes" in the description.
    cut.pop_back();
    auto cutWithTrailerBytes = cut;
    Ciso::appendNkitTrailer(cutWithTrailerBytes, 1); // it lies inside the data: not a trailer
    auto markedInDisc = ciso;
    // The first stored block follows the 32768-byte header, so this is offset 512 of the disc
    // inside the CISO. The mark is found there even without a trailer.
    std::memcpy(&markedInDisc[32768 + 512], "NKIT", 4);

    // The notice is empty only for the plain ISO; copies with the padding removed get the
    // explanation.
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        std::string description;
        std::string notice;
    };
    const std::string stored = ", 2 of 3 blocks of 32 KiB stored";
    std::vector<Case> cases = {
        {"plain.iso", plainDisc("KRWE5Q", 0), "ISO image", ""},
        {"nkit.iso", withNkitMark, "ISO image (NKit)", "Your copy is a NKit" + padding},
        {"tiny.iso", tiny, "ISO image (NKit)", "Your copy is a NKit" + padding},
        {"a.ciso", ciso, "CISO image" + stored, "Your copy is a CISO" + padding},
        {"b.ciso", nkitV2, "CISO image (NKit)" + stored + ", made from a dump with CRC32 000ABC01",
         "Your copy is a CISO (NKit)" + padding},
        {"c.ciso", nkitOther, "CISO image (NKit)" + stored, "Your copy is a CISO (NKit)" + padding},
        {"d.ciso", cut, "CISO image" + stored + "; INCOMPLETE: 98303 of 98304 bytes", "Your copy is a CISO" + padding},
        {"e.ciso", markedInDisc, "CISO image (NKit)" + stored, "Your copy is a CISO (NKit)" + padding},
    };
    for (const Case& c : cases) {
        DiscImageInfo info = inspect(put(c.name, c.bytes));
        EXPECT_EQ(describeDiscImage(info), c.description) << c.name;
        EXPECT_EQ(paddingFreeCopyNotice(info), c.notice) << c.name;
    }

    // The cut file's trailer starts at 98303, one byte before the data should end. The file is
    // then 98327 bytes, longer than the 98304 expected, so it is neither NKit nor incomplete.
    DiscImageInfo info = inspect(put("cut2.ciso", cutWithTrailerBytes));
    EXPECT_FALSE(info.nkit);
    EXPECT_EQ(info.fileSize, 98303u + 24);
    EXPECT_FALSE(info.incomplete);

    // The expected size covers the header and stored blocks alone, so the 24-byte trailer shows up
    // as the difference from fileSize. discSize is that of the whole disc, not of this small file.
    info = inspect(put("facts.ciso", nkitV2));
    EXPECT_EQ(info.kind, 1);
    EXPECT_EQ(info.discSize, 1459978240u);
    EXPECT_EQ(info.expectedSize, 98304u);
    EXPECT_EQ(info.fileSize, 98304u + 24);
    EXPECT_EQ(info.blockSize, bs);
    EXPECT_EQ(info.crc32, "000ABC01");
}

TEST_F(DiscCheckTest, InspectionFailuresPassTheReadersSentences) {
    DiscImageInfo info;
    // A stale value is put in first, so that the check for 0 further down proves a failed
    // inspection clears it.
    info.kind = 1;
    std::string err;
    EXPECT_FALSE(inspectDiscImage(tmp / "missing.iso", info, err));
    EXPECT_EQ(err, "Could not open your copy of Zibbet 2, " + (tmp / "missing.iso").string() +
                       ": No such file or directory.");
    EXPECT_EQ(info.kind, 0);
    // A valid header is cut to 100 bytes, so the refusal concerns the header and not the missing
    // block.
    auto shortCiso = Ciso::header(2048, {1});
    shortCiso.resize(100);
    EXPECT_FALSE(inspectDiscImage(put("s.ciso", shortCiso), info, err));
    EXPECT_EQ(err, "This CISO image is cut short: its header is incomplete.");
    EXPECT_FALSE(inspectDiscImage(put("z.iso", {}), info, err));
    EXPECT_EQ(err, "That file is empty.");
    // The header is complete but its map marks no block as stored.
    EXPECT_FALSE(inspectDiscImage(put("n.ciso", Ciso::header(2048, {})), info, err));
    EXPECT_EQ(err, "This CISO image holds no data.");
}

TEST(KnownDiscs, GameIdsAcceptedAndExplained) {
    const std::string list = "\n  - Zibbet 2 (USA) (KRWE5Q)\n  - Zibbet 2 (Europe: En, Fr, De, Es, It) (KRWP5Q)";
    struct Case {
        std::string id;
        uint8_t rev;
        bool ok;
        std::string explanation;
    };
    // The explanation must stay untouched for accepted ids. Ids with control bytes are built with
    // an explicit length of 6, since a zero byte would otherwise end the string early. The last
    // case shows that "KRU" is enough to be taken for Zibbet 1, and that a backslash is escaped
    // too, so it cannot be mistaken for the start of an escape.
    std::vector<Case> cases = {
        {"KRWE5Q", 0, true, "unchanged"},
        {"KRWP5Q", 0, true, "unchanged"},
        {"KRWE5Q", 1, false,
         "This isn't a Zibbet 2 disc we know (KRWE5Q, revision 1).\n\nProject Brimwater 2 needs your own copy of:" +
             list},
        {"KRUE01", 2, false,
         "This is Zibbet 1 (KRUE01). Project Brimwater 2 plays Zibbet 2; Zibbet 1 in VR is Project Brimwater "
         "(Brimwater 1)."},
        {"ABCD01", 0, false,
         "This isn't a Zibbet 2 disc we know (ABCD01, revision 0).\n\nProject Brimwater 2 needs your own copy of:" +
             list},
        // Bytes of the file that are not printable reach the terminal as hex.
        {std::string("K\x1b[2\0\xff", 6), 0, false,
         "This isn't a Zibbet 2 disc we know (K\\x1B[2\\x00\\xFF, revision 0).\n\nProject Brimwater 2 needs your "
         "own copy of:" +
             list},
        {std::string("KRU\\\n\t", 6), 0, false,
         "This is Zibbet 1 (KRU\\x5C\\x0A\\x09). Project Brimwater 2 plays Zibbet 2; Zibbet 1 in VR is Project "
         "Brimwater (Brimwater 1)."},
    };
    for (const Case& c : cases) {
        // Set afresh for each case, so text from a refused id cannot pass for the next one's.
        std::string explanation = "unchanged";
        EXPECT_EQ(checkGameId({c.id, c.rev}, explanation), c.ok) << c.id;
        EXPECT_EQ(explanation, c.explanation);
    }
    EXPECT_EQ(std::string(findKnownDisc({"KRWE5Q", 0})->programStem), "zibbet2_pc");
    EXPECT_EQ(std::string(findKnownDisc({"KRWP5Q", 0})->programStem), "zibbet2_pc-pal");
    EXPECT_EQ(findKnownDisc({"KRWP5Q", 1}), std::nullopt);
    // The seventh byte is a zero. A comparison as C strings would stop before it and accept the
    // id; the whole string has to match.
    EXPECT_EQ(findKnownDisc({std::string("KRWE5Q\0", 7), 0}), std::nullopt);
}

TEST_F(DiscCheckTest, ComparingWithTheKnownCopy) {
    // Without a reference digest nothing is compared: no hashing, no message.
    ASSERT_EQ(referenceDigest(), "") << "the build names a reference digest";
    // Three MiB, so that hashing would report progress several times and a skipped hash is plain
    // to see.
    auto usa = plainDisc("KRWE5Q", 0, 3 * 1048576);
    {
        // Starts as true to show that the flag is cleared even when nothing is compared.
        bool flag = true;
        std::string untouched = "untouched";
        std::vector<unsigned> progress;
        EXPECT_TRUE(compareWithKnownCopy(
            put("usa.iso", usa), untouched, [&](unsigned p) { progress.push_back(p); }, &flag));
        EXPECT_EQ(untouched, "untouched");
        EXPECT_TRUE(progress.empty());
        EXPECT_FALSE(flag);
    }
    // With one: a plain USA copy that isn't the reference copy.
    const std::string known(64, 'a');
    // The reference digest is state shared by the whole program, so it is set back to empty at the
    // end of the test; the assertion at the top depends on that. This value has the length of a
    // digest but is not that of the file.
    setReferenceDigest(known);
    bool mismatch = false;
    std::string message;
    std::vector<unsigned> seen;
    EXPECT_FALSE(compareWithKnownCopy(
        put("usa.iso", usa), message, [&](unsigned p) { seen.push_back(p); }, &mismatch));
    EXPECT_TRUE(mismatch);
    // Progress is rounded down: one MiB of three is 33, two are 66.
    EXPECT_EQ(seen, (std::vector<unsigned>{33, 66, 100}));
    EXPECT_EQ(message, "This copy of Zibbet 2 (USA) isn't byte for byte the copy the project tests with.\nExpected: " +
                           known + "\nFound:    " + oneShotSha256(usa) +
                           "\n\nIt may have been damaged while copying (copy it again from your own disc), or it was "
                           "made with a tool that pads the disc differently, which plays the same. You can install it "
                           "anyway: every file is still checked as it is extracted.");

    // Stripped copies are refused without hashing; the flag stays clear.
    auto ciso = Ciso::header(2048, {1});
    // The stored block carries an accepted id and revision, so the refusal comes from the image
    // format and not from the game.
    auto block = plainDisc("KRWE5Q", 0, 2048);
    ciso.insert(ciso.end(), block.begin(), block.end());
    Ciso::appendNkitTrailer(ciso, 0xDEADBEEF);
    // Set to true first, so that the check below proves the call clears it.
    mismatch = true;
    EXPECT_FALSE(compareWithKnownCopy(put("c.ciso", ciso), message, {}, &mismatch));
    EXPECT_FALSE(mismatch);
    EXPECT_EQ(message,
              "This is a CISO image (NKit), 1 of 1 blocks of 2 KiB stored, made from a dump with CRC32 "
              "DEADBEEF. CISO and NKit images are made by removing the disc's padding, so they can never "
              "match the known copy byte for byte.");
    // The same holds for a full-size ISO that only carries the NKit mark.
    auto nkit = usa;
    std::memcpy(&nkit[512], "NKIT", 4);
    EXPECT_FALSE(compareWithKnownCopy(put("n.iso", nkit), message, {}, &mismatch));
    EXPECT_EQ(message,
              "This is a ISO image (NKit). CISO and NKit images are made by removing the disc's padding, so "
              "they can never match the known copy byte for byte.");

    // Nothing to compare: no hashing, no message.
    for (auto [name, bytes] :
         {std::pair{"pal.iso", plainDisc("KRWP5Q", 0)}, std::pair{"tiny.iso", std::vector<uint8_t>(5, 'K')},
          std::pair{"rev1.iso", plainDisc("KRWE5Q", 1)}}) {
        // Both are set again for each file, as the earlier comparisons filled them and would hide
        // a missing or an extra write.
        message = "untouched";
        seen.clear();
        EXPECT_TRUE(compareWithKnownCopy(
            put(name, bytes), message, [&](unsigned p) { seen.push_back(p); }, &mismatch))
            << name;
        EXPECT_EQ(message, "untouched");
        EXPECT_TRUE(seen.empty());
        EXPECT_FALSE(mismatch);
    }
    // The mismatch flag is optional: a null pointer is accepted here.
    EXPECT_FALSE(compareWithKnownCopy(tmp / "missing.iso", message, {}, nullptr));
    EXPECT_EQ(message, "Could not open your copy of Zibbet 2, " + (tmp / "missing.iso").string() +
                           ": No such file or directory.");

    // The reference copy itself.
    setReferenceDigest(oneShotSha256(usa));
    // With the file's own digest as the reference, the same bytes that were refused above now
    // match.
    EXPECT_TRUE(compareWithKnownCopy(put("usa.iso", usa), message, {}, &mismatch));
    EXPECT_FALSE(mismatch);
    // Leaves no reference digest behind for later tests in the same process.
    setReferenceDigest("");
}

TEST_F(DiscCheckTest, CompressedCopiesAreNotTakenForCiso) {
    // The file starts with the format's name and more header bytes where a plain disc has its id.
    // It is treated as a plain image, kind 0, and is refused only when that id is checked.
    for (const char* format : {"WIA", "RVZ"}) {
        auto p = put(std::string("copy.") + format, zbtest::compressedCopyHeader(format, 1459978240));
        DiscImageInfo info = inspect(p);
        EXPECT_EQ(info.kind, 0);
        DiscHeader h;
        std::string err, why;
        ASSERT_TRUE(readDiscHeader(p, h, err));
        // Three letters and three header bytes make up the six-byte id. The last piece has an
        // explicit length, as its final zero byte would otherwise be lost.
        EXPECT_EQ(h.gameId, std::string(format) + "\x01" + std::string("\x01\x00", 2));
        EXPECT_FALSE(checkGameId(h, why));
    }
}
