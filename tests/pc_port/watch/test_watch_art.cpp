// The watch art: archives opened from the language folders, texture entries
// decoded, shrunk and premultiplied, and what is refused on damaged input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pc_port/platform/bytes.h"
#include "pc_port/watch/watch_art.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/watch_art_files.h"

namespace {

using Files = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Every wanted picture of one archive, each a small solid colour.
Files wantedOf(WatchArchive archive) {
    // The files come out in the wanted table's order, so a test can address an entry by position:
    // the first ground entry is 0_32.bti, the next 1_32.bti.
    Files files;
    for (const WatchArtWant& w : bw_watch_art_wants())
        if (w.archive == archive) files.push_back({w.name, zbtest::watchSolidTexture(8, 8, 200, 100, 50)});
    return files;
}

// The file takes the name the loader itself asks for, so an archive written here is found as soon
// as the loader tries that folder.
void writeArchive(const zbtest::TempDir& dir, const std::string& folder, WatchArchive archive,
                  const std::vector<uint8_t>& bytes) {
    dir.write(folder + "/" + bw_watch_archive_name(archive), bytes.data(), bytes.size());
}

// The root is passed with its trailing slash, since the folder names are joined straight onto it.
// Standard output is captured around the load alone, so the answer holds only what the loader
// printed.
std::string loadLogged(const zbtest::TempDir& dir, WatchArtResult& result) {
    testing::internal::CaptureStdout();
    bw_watch_art_load_from(dir.path().string() + "/", result);
    return testing::internal::GetCapturedStdout();
}

// The read's answer is checked with EXPECT, because ASSERT cannot be used in a function that
// returns a value. On a mismatch the picture still comes back, so callers check its size before
// they index its pixels.
WatchPicture readOne(const std::vector<uint8_t>& entry, int32_t limit, WatchTextureRead expected) {
    WatchPicture p;
    EXPECT_EQ(bw_watch_art_read_texture(entry.data(), entry.size(), limit, WatchPackUse::ignore, p), expected);
    return p;
}

// Builds one 8 x 8 compressed tile of 32 bytes: four 4 x 4 sub-blocks, each with two big-endian
// RGB565 colours and four bytes of 2-bit indices. Indices of 0xFF choose colour 3 for every texel.
std::vector<uint8_t> cmprBlock(uint16_t c0, uint16_t c1, uint8_t indices) {
    std::vector<uint8_t> block;
    for (int sub = 0; sub < 4; ++sub)
        block.insert(block.end(), {uint8_t(c0 >> 8), uint8_t(c0), uint8_t(c1 >> 8), uint8_t(c1), indices, indices,
                                   indices, indices});
    return block;
}

} // namespace

// The other cases name slots by bare number (14, 48, 54 to 60), so a reordered table shows up here
// first.
TEST(WatchArt, TheWantedTableHasItsSeventyOneSlots) {
    const std::vector<WatchArtWant>& w = bw_watch_art_wants();
    // This must stop the case on a mismatch, as the lines below index up to slot 70.
    ASSERT_EQ(w.size(), size_t(kWatchArtSlots));
    EXPECT_EQ(w[0].name, "0_32.bti");
    EXPECT_EQ(w[12].name, "w08_160.bti");
    EXPECT_EQ(w[14].archive, WatchArchive::cave);
    EXPECT_EQ(w[41].name, "cha_f.bti");
    EXPECT_EQ(w[48].archive, WatchArchive::menuItem);
    EXPECT_EQ(w[48].limit, 320);
    EXPECT_EQ(w[60].name, "0_48.bti");
    EXPECT_EQ(w[60].limit, 96);
    EXPECT_EQ(w[70].name, "80_ia4_09.bti");
}

TEST(WatchArt, OnlyTheCaveArchiveInTheUsFolderGivesItsEightPictures) {
    zbtest::TempDir dir;
    writeArchive(dir, "us", WatchArchive::cave, zbtest::watchArchive(wantedOf(WatchArchive::cave)));
    WatchArtResult r;
    // With a single archive on disk, the pictures of the other two are simply counted as missing.
    // The log must stay quiet about them, because an absent archive is no error.
    const std::string log = loadLogged(dir, r);
    // The eight are slot 14 and slots 54 to 60; the other 71 - 8 = 63 are missing.
    EXPECT_EQ(r.count, 8);
    EXPECT_EQ(r.missing, 63);
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
    EXPECT_EQ(log.find("could not be read"), std::string::npos) << log;
    EXPECT_TRUE(r.read[14]);
    for (int slot = 54; slot <= 60; ++slot) EXPECT_TRUE(r.read[slot]) << slot;
    EXPECT_FALSE(r.read[0]);
    EXPECT_FALSE(r.read[48]);
    // Premultiplied: (200, 100, 50) at full alpha stays.
    ASSERT_EQ(r.pictures[14].pixels.size(), size_t(8 * 8 * 4));
    // With the rounding used for premultiplying, (200 * 255 + 127) / 255 is still 200, so an
    // opaque colour loses nothing.
    EXPECT_EQ(r.pictures[14].pixels[0], 200);
    EXPECT_EQ(r.pictures[14].pixels[3], 255);
}

TEST(WatchArt, ADamagedCopyInAnEarlierFolderIsLoggedAndTheNextFolderServes) {
    zbtest::TempDir dir;
    // A valid Yaz0 header that promises 0x100 = 256 bytes, then a single code byte 0xFF that
    // announces eight literal bytes. None follow, so unpacking runs out of input.
    const std::vector<uint8_t> garbage = {'Y', 'a', 'z', '0', 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
    // The eng folder is tried before us. Its failure must cost only the log line, and the good
    // copy in us must still fill the slots.
    writeArchive(dir, "eng", WatchArchive::ground, garbage);
    writeArchive(dir, "us", WatchArchive::ground, zbtest::watchArchive(wantedOf(WatchArchive::ground)));
    dir.write("uk/res_s_menu_item.szs", ""); // empty: silent
    WatchArtResult r;
    const std::string log = loadLogged(dir, r);
    EXPECT_NE(log.find("[VR] watch art: eng/res_ground.szs could not be read\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("uk/"), std::string::npos) << log;
    // Ground holds every slot except the cave's 8 and the menu item archive's 2, which leaves 61.
    EXPECT_EQ(r.count, 71 - 8 - 2);
    EXPECT_TRUE(r.read[0]);
}

TEST(WatchArt, AMissingOrUndecodableEntryIsNotFoundInItsArchive) {
    zbtest::TempDir dir;
    Files files = wantedOf(WatchArchive::ground);
    // Erasing the first entry shifts the rest down by one, so files[0] below is 1_32.bti and
    // files[1] is 2_32.bti.
    files.erase(files.begin());                                                // 0_32.bti absent
    files[0].second = zbtest::watchTexture(9, 8, 8, std::vector<uint8_t>(64)); // 1_32.bti paletted
    // A texture header takes 32 bytes; 31 leaves it one short, so not even the size fields may be
    // relied on.
    files[1].second.resize(31);                                                // 2_32.bti cut
    writeArchive(dir, "us", WatchArchive::ground, zbtest::watchArchive(files));
    WatchArtResult r;
    const std::string log = loadLogged(dir, r);
    // A damaged entry is reported with the same words as an absent one, so all three names are
    // looked for in one form of line.
    for (const char* name : {"0_32.bti", "1_32.bti", "2_32.bti"})
        EXPECT_NE(log.find(std::string("[VR] watch art: ") + name + " not found in res_ground.szs\n"),
                  std::string::npos)
            << name << "\n"
            << log;
    EXPECT_FALSE(r.read[0]);
    EXPECT_FALSE(r.read[1]);
    EXPECT_FALSE(r.read[2]);
    // A bad entry costs only its own slot: the neighbour in the same archive is still read.
    EXPECT_TRUE(r.read[3]);
}

TEST(WatchArt, DamagedArchivesAreRefused) {
    // The false leaves the archive uncompressed, so its header bytes can be changed directly. The
    // same bytes are compressed below for the Yaz0 cases.
    const std::vector<uint8_t> good = zbtest::watchArchive(wantedOf(WatchArchive::cave), false);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> cutYaz = zbtest::yaz0_compress(good);
    // The header still promises the full size, but half of the packed data is gone.
    cutYaz.resize(cutYaz.size() / 2);
    std::vector<uint8_t> hugeYaz = zbtest::yaz0_compress(good);
    hugeYaz[4] = hugeYaz[5] = hugeYaz[6] = hugeYaz[7] = 0xFF; // asks for 4 GiB
    // The header asks for 16 bytes. Code byte 0x00 makes the first item a back reference, and 0x10
    // 0x00 means 3 bytes from a distance of 1. Nothing has been written yet, so the source lies
    // before the output's start.
    std::vector<uint8_t> backRef = {'Y', 'a', 'z', '0', 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x10, 0x00};
    std::vector<uint8_t> notRarc = good;
    notRarc[0] = 'X';
    std::vector<uint8_t> entriesPast = good;
    // Offsets are big-endian, so this one byte raises the table offset to at least 0x7F000000.
    entriesPast[0x2C] = 0x7F; // the entry table far past the end
    // The archive header and the info block after it take 32 bytes each; 63 is one byte short of
    // both.
    std::vector<uint8_t> shortImage(good.begin(), good.begin() + 63);
    const Case cases[] = {{"cut Yaz0", cutYaz},
                          {"4 GiB Yaz0", hugeYaz},
                          {"reference before start", backRef},
                          {"not RARC", notRarc},
                          {"entries past the end", entriesPast},
                          {"under 64 bytes", shortImage}};
    for (const Case& c : cases) {
        WatchArtArchive a;
        // A refused archive must leave neither files nor bytes behind, so that a caller cannot use
        // a half-opened one.
        EXPECT_FALSE(bw_watch_art_open_archive(c.bytes, a)) << c.what;
        EXPECT_TRUE(a.files.empty()) << c.what;
        EXPECT_TRUE(a.bytes.empty()) << c.what;
    }
    WatchArtArchive plain;
    // The control case: the untouched bytes open without any compression, so the refusals above
    // come from the damage alone.
    EXPECT_TRUE(bw_watch_art_open_archive(good, plain));
    EXPECT_EQ(plain.files.size(), size_t(8));
}

TEST(WatchArt, AnEntryWhoseDataEndPastTheArchiveIsSkipped) {
    Files files = wantedOf(WatchArchive::cave);
    std::vector<uint8_t> bytes = zbtest::watchArchive(files, false);
    // Grow the size word of the last file's entry past the archive's end.
    WatchArtArchive a;
    ASSERT_TRUE(bw_watch_art_open_archive(bytes, a));
    // The pair's first value is the data's offset from the start of the archive, which lets the
    // loop below recognise the entry without reading names.
    const auto last = a.files.at(files.back().first);
    const uint32_t entries = pcplat::read_be32(bytes.data() + 0x28);
    // RARC keeps the table and data offsets relative to the info block at 0x20, hence the added
    // 0x20 in both.
    const uint32_t table = 0x20 + pcplat::read_be32(bytes.data() + 0x2C);
    const uint32_t data = 0x20 + pcplat::read_be32(bytes.data() + 0x0C);
    bool grown = false;
    for (uint32_t i = 0; i < entries && !grown; ++i) {
        uint8_t* e = bytes.data() + table + i * 20;
        // Bit 2 of the type byte marks a directory, whose offset word does not point at file data;
        // it is passed over so that it cannot match by chance.
        if ((e[4] & 2) == 0 && data + pcplat::read_be32(e + 8) == last.first) {
            // The top byte of the big-endian size word: the entry now claims at least 0x7F000000
            // bytes.
            e[12] = 0x7F;
            grown = true;
        }
    }
    ASSERT_TRUE(grown);
    WatchArtArchive cut;
    // The archive as a whole must still open; only the entry that reaches past its end is dropped,
    // leaving 7 of 8.
    ASSERT_TRUE(bw_watch_art_open_archive(bytes, cut));
    EXPECT_EQ(cut.files.size(), size_t(7));
    EXPECT_EQ(cut.files.count(files.back().first), size_t(0));
}

TEST(WatchArt, PicturesShrinkTowardTheirLimit) {
    struct Case {
        uint16_t width, height;
        int32_t limit;
        int32_t outWidth, outHeight;
    };
    // A picture is halved while its larger side is at least twice the limit and neither side is 1.
    // For 384 x 40 with limit 96 the bound is 192: 384 halves to 192, which is not yet under it,
    // then to 96, while 40 goes to 20 and 10.
    const Case cases[] = {
        {64, 64, 192, 64, 64},    // under 2 x limit: kept
        {320, 320, 96, 160, 160}, // halved once, then under 192
        {400, 1, 96, 400, 1},     // a side of 1 stops the halving
        {384, 40, 96, 96, 10},    // the larger side decides
    };
    for (const Case& c : cases) {
        const WatchPicture p =
            readOne(zbtest::watchSolidTexture(c.width, c.height, 10, 20, 30), c.limit, WatchTextureRead::decoded);
        EXPECT_EQ(p.width, c.outWidth) << c.width << "x" << c.height;
        EXPECT_EQ(p.height, c.outHeight) << c.width << "x" << c.height;
        EXPECT_EQ(p.pixels.size(), size_t(c.outWidth) * c.outHeight * 4);
    }
}

TEST(WatchArt, HalvingWeighsColourByAlpha) {
    WatchPicture p;
    p.width = p.height = 2;
    // One opaque red texel among three clear ones. Weighted by alpha the red stays 255, while
    // alpha averages to 255 / 4 = 63.75, rounded to 64. A plain average would darken the red and
    // let the hidden blue and green bleed in.
    p.pixels = {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0};
    bw_watch_art_shrink(p, 1);
    ASSERT_EQ(p.width, 1);
    EXPECT_EQ(p.pixels, (std::vector<uint8_t>{255, 0, 0, 64}));
    WatchPicture clear;
    clear.width = clear.height = 2;
    // All four weights are zero here, so there is no weighted mean to form; the result must be a
    // clear black texel.
    clear.pixels.assign(16, 0);
    clear.pixels[0] = 90; // colour under zero alpha counts for nothing
    bw_watch_art_shrink(clear, 1);
    EXPECT_EQ(clear.pixels, (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(WatchArt, DecodedColourIsPremultiplied) {
    const WatchPicture p = readOne(zbtest::watchSolidTexture(4, 4, 200, 100, 51, 128), 128, WatchTextureRead::decoded);
    ASSERT_EQ(p.pixels.size(), size_t(64));
    // The 127 rounds the division to nearest: the three channels give 100, 50 and 26, while alpha
    // itself stays 128.
    EXPECT_EQ(p.pixels[0], (200 * 128 + 127) / 255);
    EXPECT_EQ(p.pixels[1], (100 * 128 + 127) / 255);
    EXPECT_EQ(p.pixels[2], (51 * 128 + 127) / 255);
    EXPECT_EQ(p.pixels[3], 128);
}

TEST(WatchArt, CompressedBlocksWithTheFirstColourNotAboveTheSecondMakeColourThreeTransparent) {
    const WatchPicture three =
        readOne(zbtest::watchTexture(14, 8, 8, cmprBlock(0x001F, 0xF800, 0xFF)), 192, WatchTextureRead::decoded);
    ASSERT_EQ(three.pixels.size(), size_t(8 * 8 * 4));
    for (size_t i = 0; i < three.pixels.size(); i += 4) ASSERT_EQ(three.pixels[i + 3], 0) << i;
    const WatchPicture four =
        readOne(zbtest::watchTexture(14, 8, 8, cmprBlock(0xF800, 0x001F, 0xFF)), 192, WatchTextureRead::decoded);
    EXPECT_EQ(four.pixels[3], 255);
    EXPECT_EQ(four.pixels[0], 255 / 3); // (red + 2 x blue) / 3: red 255 / 3
}

TEST(WatchArt, ASmallIntensityPictureStaysInsideItsSize) {
    // Format 1 stores one byte per texel in 8 x 4 blocks. A 3 x 5 picture needs two blocks, one
    // above the other, so 64 bytes for only 15 visible texels.
    std::vector<uint8_t> image(64);
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i);
    const WatchPicture p = readOne(zbtest::watchTexture(1, 3, 5, image), 128, WatchTextureRead::decoded);
    ASSERT_EQ(p.width, 3);
    ASSERT_EQ(p.height, 5);
    ASSERT_EQ(p.pixels.size(), size_t(3 * 5 * 4));
    // Row 0: bytes 0..2 of the first 8 x 4 block; row 4: bytes 0..2 of the second.
    EXPECT_EQ(p.pixels[(0 * 3 + 2) * 4 + 3], 2);
    // Row 4 is the first row of the second block, which starts at byte 32; column 1 is therefore
    // byte 33. Intensity also serves as alpha, so it can be read from the fourth channel.
    EXPECT_EQ(p.pixels[(4 * 3 + 1) * 4 + 3], 33);
}

TEST(WatchArt, TexturesTheWatchCannotUseAreNotFound) {
    std::vector<uint8_t> tooShortImage = zbtest::watchSolidTexture(8, 8, 1, 2, 3);
    // One byte less than the size in the header calls for is enough to refuse the picture; a
    // partial image is not decoded.
    tooShortImage.resize(tooShortImage.size() - 1);
    const std::vector<uint8_t> cases[] = {
        zbtest::watchTexture(8, 8, 8, std::vector<uint8_t>(32)),   // paletted 4 bits
        zbtest::watchTexture(10, 8, 8, std::vector<uint8_t>(128)), // paletted 14 bits
        zbtest::watchTexture(6, 0, 8, std::vector<uint8_t>(64)),   // no width
        zbtest::watchTexture(6, 8, 0, std::vector<uint8_t>(64)),   // no height
        tooShortImage,
        std::vector<uint8_t>(31, 0),
    };
    for (const auto& entry : cases) readOne(entry, 128, WatchTextureRead::notFound);
    WatchPicture none;
    // With no bytes at all there is no header to look at, so the null pointer must be answered
    // before anything is read.
    EXPECT_EQ(bw_watch_art_read_texture(nullptr, 0, 128, WatchPackUse::ignore, none), WatchTextureRead::notFound);
}

// In a fresh run of the program: the loader publishes once a process, and an
// earlier case of this one may have run it.
TEST(WatchArt, NothingIsPublishedBeforeTheLoaderHasRun) {
    // The parent only starts this same case again in a new process and judges its exit status; the
    // checks below run in that child.
    if (!zbtest::is_child()) {
        const zbtest::ChildResult r = zbtest::run_this_case();
        EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
        return;
    }
    EXPECT_FALSE(bw_watch_art_loaded());
    EXPECT_EQ(bw_watch_art_picture(0), nullptr);
    // Slot 71 is one past the last, and must answer null as an unread slot does.
    EXPECT_EQ(bw_watch_art_picture(71), nullptr);
    EXPECT_EQ(bw_watch_art_count(), 0);
}

// The loader's thread body, run in a child (it publishes once per process):
// the summary line, then the pictures published.
TEST(WatchArt, TheLoaderSumsUpAndPublishesWhatItRead) {
    zbtest::TempDir dir;
    const std::vector<uint8_t> cave = zbtest::watchArchive(wantedOf(WatchArchive::cave));
    // The loader looks for its folders under this relative path, so the child is given the
    // temporary directory as its working directory.
    dir.write("assets/new_screen/us/res_cave.szs", cave.data(), cave.size());
    zbtest::ChildOptions opt;
    opt.cwd = dir.path().string();
    const zbtest::ChildResult r = zbtest::run_forked(
        [] {
            // Called directly instead of on a thread, so everything is published by the time it
            // returns and the checks need no waiting.
            bw_watch_load_art();
            const bool published = bw_watch_art_loaded() && bw_watch_art_count() == 8 &&
                                   bw_watch_art_picture(14) != nullptr && bw_watch_art_picture(0) == nullptr;
            // The forked body can report only through its exit status, so all the conditions are
            // folded into 0 or 1.
            return published ? 0 : 1;
        },
        opt);
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(
        r.out.find("[VR] watch art: 8 of the game's HUD textures from the disc (0 of them the texture pack's), 63 "
                   "missing, in "),
        std::string::npos)
        << r.out;
}
