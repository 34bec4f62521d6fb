// The randomizer's seed, run record and share code: the seed text, the
// share code both ways, the seeded streams, the save block byte for byte and
// the debt target. The expected numbers come from tools/randomizer_numbers.py,
// written from the formats, not from this code (its --check run finds each
// of them in this file).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hooks/modes.h"
#include "pc_port/modes/randomizer.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/hooks/game.h"

namespace {

// These tests drive the randomizer through its free functions and look at what comes back: text,
// numbers, save bytes, printed lines and the fake game's debt. The randomizer keeps its settings
// and its run between calls, so the order matters: options, switch and seed are set first,
// rnd_begin_run then makes a run of them, and the save, debt and cave calls work from that run.
// The fixture resets this state before and after each test and the fakes before each, so no test
// inherits another's run.
struct RandomizerTest : ::testing::Test {
    void SetUp() override {
        zbtest::fake::reset_all();
        rnd_reset_for_tests();
    }
    void TearDown() override { rnd_reset_for_tests(); }
    static zbtest::fake::game::Figures& game() { return zbtest::fake::game::game(); }
};

std::string shareCode(std::uint64_t seed, std::uint32_t flags) {
    char text[kRndShareCodeLength + 1] = {};
    rnd_format_share_code(seed, flags, text, int(sizeof text));
    return text;
}

// Sixteen hex digits, with dashes and blanks skipped and either letter case, are the seed itself.
// Near misses are hashed as a name, not padded or cut: fifteen digits do not give
// 0x0123456789abcde.
TEST_F(RandomizerTest, TheSeedTextIsTheSeedOrAHashOfTheText) {
    struct Case {
        const char* text;
        std::uint64_t seed;
    } cases[] = {
        {"0123-4567-89ab-CDEF", 0x0123456789ABCDEFull},
        {" 0123 4567 89AB CDEF ", 0x0123456789ABCDEFull},
        {"", 0xc3817c016ba4ff30ull},
        {"0123456789abcde", 0x8a35d091281e96c8ull},     // 15 digits
        {"0123-4567-89ab-CDEG", 0x118ac6b46c8d088dull}, // another letter
        {"0123456789abcdef0", 0xc58c0569123093dcull},   // a 17th digit
        // Bytes above 0x7f are no blanks, whatever a locale says of them:
        // a no-break space and a next-line byte make the text a name.
        {"0123\2404567-89ab-CDEF", 0xe8f43adcb361870cull},
        {"0123\2054567-89ab-CDEF", 0x047016435da30baeull},
    };
    for (const Case& c : cases) EXPECT_EQ(rnd_parse_seed_text(c.text), c.seed) << c.text;
    EXPECT_EQ(rnd_parse_seed_text(nullptr), 0u);
    char text[kRndSeedTextLength + 1];
    rnd_format_seed_text(0x0123456789ABCDEFull, text, int(sizeof text));
    EXPECT_STREQ(text, "0123-4567-89AB-CDEF");
}

TEST_F(RandomizerTest, AShareCodeCarriesTheSeedAndTheSixteenOptionBits) {
    // The nineteen symbols after the prefix hold five bits each, high bits first: 0011, the
    // sixteen options, the seed, then eleven check bits. For 0x815 the symbols 6, 2, 0, N are
    // 00110 00010 00000 10101; without the leading 0011 that leaves 0000100000010101. The seed
    // starts at the fifth symbol.
    EXPECT_EQ(shareCode(0x0123456789ABCDEFull, 0x815), "RND2-620N0-4HMAS-W9NF6-YYQ8");
    EXPECT_EQ(shareCode(0, 0), "RND2-60000-00000-00000-0168");
    EXPECT_EQ(shareCode(~0ull, 0xffff), "RND2-7ZZZZ-ZZZZZ-ZZZZZ-ZYK0");
    std::mt19937_64 draw(7);
    auto roundTrip = [](std::uint64_t seed, std::uint32_t flags) {
        const std::string code = shareCode(seed, flags);
        std::uint64_t s = 0;
        std::uint32_t f = 0;
        const bool read = rnd_parse_share_code(code.c_str(), &s, &f);
        // Position 5 is the first symbol after "RND2-". Its lowest bit is option bit 15, so it is
        // 6 below 0x8000 and 7 from there on.
        return read && s == seed && f == (flags & 0xffffu) && (code[5] == '6' || code[5] == '7');
    };
    for (std::uint32_t flags = 0; flags <= 0xffff; ++flags) ASSERT_TRUE(roundTrip(draw(), flags)) << flags;
    // These options are 32 bits wide, so the code has to drop the upper half, which the mask in
    // roundTrip allows for. The two draws may be evaluated in either order, which does not matter
    // to a round trip.
    for (int i = 0; i < 10000; ++i) ASSERT_TRUE(roundTrip(draw(), std::uint32_t(draw()))) << i;
}

TEST_F(RandomizerTest, ACodeIsReadInTheFormsAPlayerTypesAndRefusedOtherwise) {
    const std::string code = shareCode(0x0123456789ABCDEFull, 0x815);
    for (const char* typed : {"rnd2-620n0-4hmas-w9nf6-yyq8", "620N04HMASW9NF6YYQ8", "RND2 620NO 4HMAS W9NF6 YYQ8",
                              "--RND2-620N0-4HMAS-W9NF6-YYQ8"}) {
        std::uint64_t seed = 0;
        std::uint32_t flags = 0;
        EXPECT_TRUE(rnd_parse_share_code(typed, &seed, &flags)) << typed;
        EXPECT_EQ(seed, 0x0123456789ABCDEFull) << typed;
        EXPECT_EQ(flags, 0x815u) << typed;
    }
    // O reads as 0 and I and L as 1, in either case: a code of ones and
    // zeros typed so.
    const std::string ones = shareCode(0x0842108421084210ull, 0);
    std::string looks = ones;
    const char zeros[] = "Oo", unities[] = "IiLl";
    int typedZeros = 0, typedOnes = 0;
    for (char& ch : looks) {
        if (ch == '0') ch = zeros[typedZeros++ % 2];
        if (ch == '1') ch = unities[typedOnes++ % 4];
    }
    // Four ones are needed to use each of I, i, L and l, and two zeros to use both O and o. With
    // fewer, the test would pass without trying every spelling.
    ASSERT_GE(typedOnes, 4) << ones;
    ASSERT_GE(typedZeros, 2) << ones;
    std::uint64_t seed = 0;
    // The options pointer may be null when only the seed is wanted.
    EXPECT_TRUE(rnd_parse_share_code(looks.c_str(), &seed, nullptr)) << looks;
    EXPECT_EQ(seed, 0x0842108421084210ull);
    std::string changed = code;
    // Position 8 is the N that holds the lowest five option bits. An A is a valid symbol too, so
    // the length and the alphabet still fit and only the check bits can refuse the code.
    changed[8] = changed[8] == 'A' ? 'B' : 'A';
    // The last three hold a blank or an 8 with the top bit set: \240 is 0x20 + 0x80 and \270 is
    // 0x38 + 0x80. A reader that masked bytes to seven bits would accept them.
    for (const std::string& bad :
         {changed, std::string("RNDX-620N0-4HMAS-W9NF6-YYQ8"), code + "0", std::string("RND2"),
          std::string("RND2-620N0-4HMAS-W9NF6-YYQ"), std::string("RND2-620N0-4HMAS-W9NF6-YYQU"), std::string(""),
          // bytes above 0x7f: no blanks, no letters of the alphabet
          std::string("RND2\240620N0-4HMAS-W9NF6-YYQ8"), std::string("RND2-620N0-4HMAS-W9NF6-YYQ8\240"),
          std::string("RND2-620N0-4HMAS-W9NF6-YYQ\270")}) {
        std::uint64_t s = 77;
        std::uint32_t f = 77;
        EXPECT_FALSE(rnd_parse_share_code(bad.c_str(), &s, &f)) << bad;
        EXPECT_EQ(s, 77u) << "nothing set: " << bad;
        EXPECT_EQ(f, 77u);
    }
}

TEST_F(RandomizerTest, TheStreamsDrawTheSameNumbersForTheSameKeys) {
    RndState s;
    // The expected draws are fixed because worlds are built from the seed: another generator or
    // key mixing would give an old seed a different world.
    rnd_stream_from(s, 1, 1, 2, 3, 4);
    EXPECT_EQ(rnd_next(s), 0xa1b977db8af7414cull);
    EXPECT_EQ(rnd_next(s), 0xd5b13f72e3bf2243ull);
    EXPECT_EQ(rnd_next(s), 0x6dfa17f3d936202bull);
    RndState one = s, zero = s, again = s;
    // A limit of 1 has one possible result but still uses up a draw, while a limit of 0 uses none.
    // Code that skipped the call for a single choice would shift every later number of the stream.
    EXPECT_EQ(rnd_below(one, 1), 0u);
    EXPECT_NE(one.s0, s.s0) << "a draw below 1 still moves the state";
    EXPECT_EQ(rnd_below(zero, 0), 0u);
    EXPECT_EQ(zero.s0, s.s0) << "below 0 leaves it";
    EXPECT_EQ(zero.s1, s.s1);
    for (int i = 0; i < 1000; ++i) EXPECT_LT(rnd_below(again, 7), 7u);
    EXPECT_NE(rnd_fresh_seed(), 0u);
}

// Reads stdout while `act` runs.
template <class F>
std::string printed(F&& act) {
    ::testing::internal::CaptureStdout();
    // Google Test allows one stdout capture at a time, so `act` must not call printed itself.
    act();
    return ::testing::internal::GetCapturedStdout();
}

TEST_F(RandomizerTest, TheSaveBlockHoldsTheRunByteForByte) {
    // The block is 60 bytes long; the four extra bytes keep 0xAA unless the writer runs past its
    // end.
    std::vector<std::uint8_t> block(64, 0xAA);
    rnd_begin_run();
    rnd_write_save_block(block.data(), block.size());
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.begin() + 60), std::vector<std::uint8_t>(60, 0))
        << "a run that is not randomized";
    EXPECT_EQ(block[60], 0xAA) << "no byte past the block";

    // Bit 16 lies above the sixteen options. The writer keeps it and the reader drops it, so
    // 0x12815 is saved and 0x2815 comes back.
    rnd_set_flags(0x12815);
    unsetenv("ZIBBI_RANDOMIZER");
    rnd_set_enabled(true);
    // The seed is set after the switch because enabling can choose a seed itself, as the last test
    // shows with the environment variable.
    rnd_set_seed(0x0123456789ABCDEFull);
    EXPECT_NE(printed([] { rnd_begin_run(); }).find("randomizer: new run RANDOMIZED seed 0123-4567-89AB-CDEF (flags "),
              std::string::npos);
    rnd_write_save_block(block.data(), block.size());
    // "SRN2", version 1, the flags as given, algorithm 3, catalog 1, the seed.
    const std::uint8_t head[24] = {0x53, 0x52, 0x4E, 0x32, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x28, 0x15,
                                   0x00, 0x03, 0x00, 0x01, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(std::memcmp(block.data(), head, sizeof head), 0);
    std::uint64_t manifest = 0;
    for (int i = 24; i < 32; ++i) manifest = manifest << 8 | block[std::size_t(i)];
    EXPECT_EQ(manifest, rnd_run_record().manifest) << "the world's hash, big-endian";
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 32, block.begin() + 60), std::vector<std::uint8_t>(28, 0));

    // Without this the checks below could pass on the run that is still there, not on what was
    // read from the block.
    rnd_clear_run();
    const std::string loaded = printed([&] { rnd_read_save_block(block.data(), block.size()); });
    EXPECT_TRUE(rnd_active());
    EXPECT_EQ(rnd_run_record().seed, 0x0123456789ABCDEFull);
    EXPECT_EQ(rnd_run_record().flags, 0x2815u) << "bits above 15 dropped";
    EXPECT_NE(loaded.find("randomizer: loaded seed 0123-4567-89AB-CDEF (algorithm 3, catalog 1, flags 00002815)"),
              std::string::npos)
        << loaded;

    std::vector<std::uint8_t> other = block;
    other[14] = 0;
    other[15] = 2;                                                 // another catalog
    // The comparison stores 1 in the last byte and 0 in the seven before it, which is the
    // 0000000000000001 in the warning. The hash rebuilt from seed and options differs, but that
    // only warns.
    for (int i = 24; i < 32; ++i) other[std::size_t(i)] = i == 31; // a manifest this program does not build
    const std::string warned = printed([&] { rnd_read_save_block(other.data(), other.size()); });
    EXPECT_NE(warned.find("randomizer: WARNING manifest hash mismatch (saved 0000000000000001, rebuilt "),
              std::string::npos)
        << warned;
    EXPECT_NE(warned.find("randomizer: WARNING file was made by another randomizer version (current 3/1)"),
              std::string::npos);
    EXPECT_TRUE(rnd_active()) << "the save still loads";

    for (int at : {0, 7}) {
        std::vector<std::uint8_t> broken = block;
        broken[size_t(at)] ^= 1; // the magic, the version
        rnd_read_save_block(broken.data(), broken.size());
        EXPECT_FALSE(rnd_active()) << at;
        // The good block is loaded again so that the next broken one, and the short one after the
        // loop, has an active run to clear.
        rnd_read_save_block(block.data(), block.size());
    }
    rnd_read_save_block(block.data(), 59);
    EXPECT_FALSE(rnd_active()) << "a short block";
}

TEST_F(RandomizerTest, TheDebtFollowsTheOptionAndComesBackWithoutIt) {
    game().hasDebt = true;
    game().debt = 10000;
    std::vector<std::uint8_t> block(60, 0);
    struct Case {
        std::uint32_t flags;
        int debt;
    } cases[] = {{0x0000, 10000}, {0x1000, 5000},  {0x2000, 15000}, {0x3000, 20000}, {0x4000, 10100},
                 {0x7000, 10100}, {0x8000, 10100}, {0xC000, 10100}, {0x0001, 10000}};
    rnd_apply_debt_target(); // remembers the loaded 10000
    // Each target is worked out from the remembered 10000, not from the debt the last case left:
    // 0x2000 gives 15000 right after 0x1000 gave 5000, not 7500. In 0x7000 the bits of 0x3000 are
    // set as well, yet the result is 10100 and not 20000.
    for (const Case& c : cases) {
        rnd_set_flags(c.flags);
        rnd_set_enabled(true);
        printed([] { rnd_begin_run(); });
        rnd_apply_debt_target();
        EXPECT_EQ(game().debt, c.debt) << c.flags;
    }
    rnd_clear_run();
    rnd_apply_debt_target();
    EXPECT_EQ(game().debt, 10000) << "a normal run";
    game().hasDebt = false;
    rnd_apply_debt_target(); // outside game sections nothing to set
}

TEST_F(RandomizerTest, TheCaveLayoutSeedNeedsTheOptionInARunningRandomizedStory) {
    EXPECT_EQ(rnd_cave_layout_seed("tutorial_1.txt", 1), 0) << "no run";
    rnd_set_flags(RndOption::kCaveLayout);
    rnd_set_enabled(true);
    rnd_set_seed(0x0123456789ABCDEFull);
    printed([] { rnd_begin_run(); });
    EXPECT_EQ(rnd_cave_layout_seed("tutorial_1.txt", 1), 0) << "no game system in story mode";
    game().randomizerState = {true, true, true, false};
    // The result depends on the file name without its folders, and 0 means that no layout seed
    // applies.
    EXPECT_EQ(rnd_cave_layout_seed("tutorial_1.txt", 1), int(0x45849495u));
    EXPECT_EQ(rnd_cave_layout_seed("user/Brassel/caveinfo/tutorial_1.txt", 1), int(0x45849495u)) << "by its name";
    EXPECT_EQ(rnd_cave_layout_seed("sprouting_grotto.txt", 1), 0) << "a cave outside the list";
    char code[kRndShareCodeLength + 1] = {};
    EXPECT_TRUE(rnd_pause_share_code(code, int(sizeof code)));
    EXPECT_STREQ(code, shareCode(0x0123456789ABCDEFull, RndOption::kCaveLayout).c_str());
    game().randomizerState.menuPause = true;
    EXPECT_FALSE(rnd_pause_share_code(code, int(sizeof code))) << "a menu over the pause";
    rnd_set_flags(0);
    // The changed options are followed by a new run, since the run carries the options it was
    // started with.
    printed([] { rnd_begin_run(); });
    // The menu flag goes back to false so that the switched-off option is the only thing changed
    // from the calls that gave a seed.
    game().randomizerState.menuPause = false;
    EXPECT_EQ(rnd_cave_layout_seed("tutorial_1.txt", 1), 0) << "the option off";
}

TEST_F(RandomizerTest, TheSwitchAsksForTheRandomizerAndNamesItsSeed) {
    setenv("ZIBBI_RANDOMIZER", "0123-4567-89ab-CDEF", 1);
    EXPECT_TRUE(rnd_env_requested());
    rnd_set_enabled(true);
    EXPECT_EQ(rnd_seed(), 0x0123456789ABCDEFull);
    // "1" is a plain switch and not a seed text, so it is not hashed as a name would be.
    setenv("ZIBBI_RANDOMIZER", "1", 1);
    EXPECT_TRUE(rnd_env_requested());
    rnd_set_enabled(true);
    EXPECT_NE(rnd_seed(), 0x0123456789ABCDEFull) << "1 asks for a fresh seed";
    setenv("ZIBBI_RANDOMIZER", "0", 1);
    EXPECT_FALSE(rnd_env_requested());
    // The environment outlives the test within the process, so the variable is removed here. The
    // checks above are EXPECTs, which let the test run on to this line even when one fails.
    unsetenv("ZIBBI_RANDOMIZER");
    EXPECT_FALSE(rnd_env_requested());
    EXPECT_EQ(rnd_flags(), RndOption::kDefaults);
}

} // namespace
