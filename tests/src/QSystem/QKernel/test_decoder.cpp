// Yay0 and Yaz0 expansion: pinned vectors, writer-built streams, limits,
// skips, the streamed decoder's refills and corrupt input.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QKernel/QKRDecoder.h"
#include "tests/support/yaz_writer.h"

namespace {

using namespace QKRDecoder;
using Bytes = std::vector<uint8_t>;

// Built from iterators, so zero bytes in the output do not end the string early.
std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Expands into a buffer of exactly `length` bytes so that the sanitizer sees
// any write past it; the source is copied to an exact-size block as well.
Result expand(int format, const Bytes& src, Bytes& out, uint32_t length, uint32_t skip = 0) {
    Bytes exact(src);
    // The 0xEE fill makes bytes the decoder left unwritten show up when the buffer is compared
    // with the expected text.
    out.assign(length, 0xEE);
    // With a length of zero the decoder is given a null destination, so that case also checks that
    // it writes nothing.
    uint8_t* dst = out.empty() ? nullptr : out.data();
    return format == kSZS ? decodeSZS(exact.data(), uint32_t(exact.size()), dst, length, skip)
                          : decodeSZP(exact.data(), uint32_t(exact.size()), dst, length, skip);
}

// A source read in pieces from memory; fails reads on request.
class MemReader final : public Reader {
public:
    // Keeps its own copy of the bytes, so the reader does not depend on the caller's vector
    // staying alive.
    explicit MemReader(const Bytes& b) : bytes_(b) {}
    int32_t read(uint8_t* buffer, uint32_t length, uint32_t offset) override {
        ++reads;
        // The counter has already been raised, so fail_from is the number of reads that may
        // succeed: 0 fails the first, 3 fails the fourth, and a negative value turns this off.
        if (fail_from >= 0 && reads > fail_from) return -1;
        // The sum is made in 64 bits because offset + length could wrap in 32. A request reaching
        // past the end fails as a whole instead of returning fewer bytes, so a decoder that asks
        // for too much cannot pass unnoticed.
        if (uint64_t(offset) + length > bytes_.size()) return -1;
        std::memcpy(buffer, bytes_.data() + offset, length);
        return int32_t(length);
    }
    int reads = 0;
    int fail_from = -1;

private:
    Bytes bytes_;
};

// Collects the pieces a streamed decode hands out. A piece is appended and counted before the
// result is decided, so one that is answered with false is still in `out`.
class VecWriter final : public Writer {
public:
    bool write(const uint8_t* bytes, uint32_t count) override {
        ++chunks;
        out.insert(out.end(), bytes, bytes + count);
        return chunks <= fail_after;
    }
    Bytes out;
    int chunks = 0;
    int fail_after = 1 << 30;
};

// The decoder's result together with the bytes it delivered, whichever way they came out.
struct Streamed {
    Result result;
    Bytes out;
};

// Runs one streamed decode over small buffers and gathers the output from either the destination
// or the writer. With a destination, maxOut bytes are allocated up front, so the "no limit" value
// 0xFFFFFFFF belongs with viaWriter. A caller's reader takes the place of the one made here, but
// src must still be the same data because its size goes into the job.
Streamed stream(const Bytes& src, uint32_t maxOut, uint32_t skip = 0, bool viaWriter = false, uint32_t offset = 0,
                MemReader* reader = nullptr) {
    MemReader own(src);
    MemReader& r = reader ? *reader : own;
    alignas(32) static uint8_t readBuf[1024];
    // The buffers are static and keep the bytes of the previous call, so a decode must not rely on
    // a cleared window. Two calls must not run at the same time.
    static uint8_t ring[kRingSize];
    alignas(32) static uint8_t outBuf[256];
    Streamed s;
    VecWriter w;
    s.out.assign(viaWriter ? 0 : maxOut, 0xEE);
    StreamJob job;
    job.reader = &r;
    // The size of the whole source, counting the bytes before sourceOffset, not the length of the
    // stream alone.
    job.sourceSize = uint32_t(src.size());
    job.sourceOffset = offset;
    job.readBuffer = readBuf;
    job.readSize = sizeof readBuf;
    job.ring = ring;
    job.dst = viaWriter ? nullptr : s.out.data();
    job.writer = viaWriter ? &w : nullptr;
    job.outBuffer = outBuf;
    job.outSize = sizeof outBuf;
    job.skip = skip;
    job.maxOut = maxOut;
    s.result = streamSZS(job);
    // Either way `out` ends up with just the bytes delivered. Cutting the destination to `written`
    // removes the fill, so a wrong count shows up as a wrong size.
    if (viaWriter)
        s.out = w.out;
    else
        s.out.resize(s.result.written);
    return s;
}

// Makes compressible but irregular data: about one draw in four adds a random byte, the others a
// repeated word. The same seed gives the same bytes on every platform, as the mt19937 sequence is
// fixed by the C++ standard.
Bytes sample(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b;
    const char* words[] = {"Zibbi ", "onion ", "pellet ", "treasure ", "\x01\x02\x03\x04", "\0\0\0\0"};
    while (b.size() < n) {
        if (rng() % 4 == 0) {
            b.push_back(uint8_t(rng()));
        } else {
            const char* w = words[rng() % 6];
            // The last word is four zero bytes, for which strlen gives 0, so its length is
            // supplied by hand.
            const size_t len = std::strlen(w) ? std::strlen(w) : 4;
            b.insert(b.end(), w, w + len);
        }
    }
    // The last word added may run past n, so the surplus is cut off.
    b.resize(n);
    return b;
}

// How the bytes read: flag byte 0xE0 is 1110 0000, three literals and then a reference. In 0x50
// 0x02 the top nibble 5 means 5 + 2 = 7 bytes, and the low twelve bits 2 mean 2 + 1 = 3 back. In
// 0x00 0x01 0x00 the zero nibble announces a third byte, giving 0 + 18 bytes from 1 + 1 = 2 back.
TEST(Decoder, PinnedVectors) {
    // 'a' 'b' 'c', then 7 bytes from 3 back: "abcabcabca".
    const Bytes yaz0{'Y', 'a', 'z', '0', 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0, 'a', 'b', 'c', 0x50, 0x02};
    // Yay0 keeps its three parts apart: the flags follow the 16-byte header, the references start
    // at 0x14 and the literals at 0x16, as the two offsets in the header say.
    const Bytes yay0{'Y', 'a', 'y',  '0',  0, 0, 0, 10,   0,    0,   0,   0x14, 0,
                     0,   0,   0x16, 0xE0, 0, 0, 0, 0x50, 0x02, 'a', 'b', 'c'};
    // "ab", then the three-byte form: 18 bytes from 2 back.
    const Bytes yaz0Long{'Y', 'a', 'z', '0', 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 'a', 'b', 0x00, 0x01, 0x00};
    Bytes out;
    ASSERT_TRUE(expand(kSZS, yaz0, out, 10).ok());
    EXPECT_EQ(str(out), "abcabcabca");
    ASSERT_TRUE(expand(kSZP, yay0, out, 10).ok());
    EXPECT_EQ(str(out), "abcabcabca");
    // The copy is longer than its distance, so it reads bytes it has just written. A block copy of
    // 18 bytes from 2 back would give something else.
    const Result r = expand(kSZS, yaz0Long, out, 20);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.written, 20u);
    EXPECT_EQ(str(out), "abababababababababab");

    EXPECT_EQ(checkCompressed(yaz0.data()), kSZS);
    EXPECT_EQ(checkCompressed(yay0.data()), kSZP);
    EXPECT_EQ(checkCompressed("Yaw0"), kNone);
    EXPECT_EQ(checkCompressed("RARC"), kNone);
    EXPECT_EQ(expandedSize(yaz0Long.data()), 20u);

    // The writers describe the same bytes.
    EXPECT_EQ(zbtest::Yaz0Writer().literals("abc").ref(3, 7).finish(), yaz0);
    // The later tests build their input with these writers, so tying them to the hand-written
    // vectors keeps a writer and a decoder from being wrong in the same way.
    EXPECT_EQ(zbtest::Yay0Writer().literals("abc").ref(3, 7).finish(), yay0);
    EXPECT_EQ(zbtest::Yaz0Writer().literals("ab").ref(2, 18).finish(), yaz0Long);
}

TEST(Decoder, RoundTripsLimitsAndSkips) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        const Bytes plain = sample(20000 + seed * 777, seed);
        const Bytes szs = zbtest::yaz0_compress(plain);
        const Bytes szp = zbtest::yay0_compress(plain);
        // Eight literals cost nine stream bytes, so a smaller result proves that the compressor
        // emitted back-references and the decoder's copy paths are really used.
        ASSERT_LT(szs.size(), plain.size());
        for (int format : {int(kSZS), int(kSZP)}) {
            const Bytes& src = format == kSZS ? szs : szp;
            const uint32_t n = uint32_t(plain.size());
            Bytes out;
            Result r = expand(format, src, out, n);
            ASSERT_TRUE(r.ok()) << format;
            EXPECT_EQ(r.written, n);
            EXPECT_EQ(out, plain);

            // A length below the expanded size stops there.
            r = expand(format, src, out, 1234);
            EXPECT_TRUE(r.ok());
            // The limit can fall in the middle of a reference; the copy has to be cut there, with
            // `written` counting just the part that fitted.
            EXPECT_EQ(r.written, 1234u);
            EXPECT_EQ(out, Bytes(plain.begin(), plain.begin() + 1234));

            // A skip drops the first bytes, back-references still reach them.
            r = expand(format, src, out, n - 5000, 5000);
            // The skip is longer than the furthest reference, 4096 bytes, so at the first kept
            // byte the whole reachable history lies in dropped output.
            EXPECT_TRUE(r.ok());
            EXPECT_EQ(r.written, n - 5000);
            EXPECT_EQ(out, Bytes(plain.begin() + 5000, plain.end()));

            // Nothing to do.
            EXPECT_EQ(expand(format, src, out, 0).written, 0u);
            // Yaz0 is asked to skip exactly its whole output, Yay0 one byte more. In both cases
            // nothing may be written, although room for 10 bytes is offered.
            EXPECT_EQ(expand(format, src, out, 10, n + (format == kSZS ? 0 : 1)).written, 0u);
        }
    }
}

TEST(Decoder, StreamedRunsAcrossTheRefill) {
    // Leading literals (nine stream bytes per eight) push one long run and a
    // three-byte reference to every position around the refill threshold and
    // the end of the first 1024-byte read.
    for (uint32_t lead = 840; lead < 940; ++lead) {
        // With 840 literals the first reference comes at about stream offset 16 + 840 + 105 = 961,
        // with 939 at about 1073. The range therefore slides it across the 1024-byte end of the
        // first read.
        zbtest::Yaz0Writer w;
        for (uint32_t i = 0; i < lead; ++i) w.literal(uint8_t(i * 7 + lead));
        // 273 is the longest run, 255 + 18, and takes three bytes; 17 is the longest that fits in
        // two. As lead stays below 940, the third distance is lead itself, which keeps the
        // reference inside what has been produced.
        w.ref(300, 273).ref(1, 20).literal('x').ref(4096 > lead ? lead : 4096, 17);
        for (int i = 0; i < 300; ++i) w.literal(uint8_t(i)).ref(2, 3);
        const Bytes src = w.finish();
        const uint32_t n = uint32_t(w.plain().size());

        Streamed s = stream(src, n);
        ASSERT_TRUE(s.result.ok()) << lead;
        EXPECT_EQ(s.result.written, n);
        ASSERT_EQ(s.out, w.plain()) << lead;

        // Through the window with a skip, and through a writer in 256-byte pieces.
        s = stream(src, n, 1000);
        // The first long run covers output bytes lead to lead + 273, so for every lead here the
        // skip of 1000 ends inside it, and the run is partly dropped and partly kept.
        ASSERT_TRUE(s.result.ok()) << lead;
        EXPECT_EQ(s.out, Bytes(w.plain().begin() + 1000, w.plain().end()));
        // With no useful limit given, the decode has to stop by the expanded size in the stream's
        // header.
        s = stream(src, 0xFFFFFFFF, 0, true);
        ASSERT_TRUE(s.result.ok()) << lead;
        EXPECT_EQ(s.out, w.plain());
    }
}

TEST(Decoder, StreamedLargePayloadOffsetAndLimit) {
    const Bytes plain = sample(300000, 9);
    // 37 is no multiple of 4 or 32, so the stream starts at an odd offset in the source.
    Bytes src(37, 0x55); // data before the stream
    const Bytes szs = zbtest::yaz0_compress(plain);
    src.insert(src.end(), szs.begin(), szs.end());
    Streamed s = stream(src, uint32_t(plain.size()), 0, false, 37);
    ASSERT_TRUE(s.result.ok());
    EXPECT_EQ(s.out, plain);
    s = stream(src, 4321, 0, false, 37);
    ASSERT_TRUE(s.result.ok());
    EXPECT_EQ(s.result.written, 4321u);
    EXPECT_EQ(s.out, Bytes(plain.begin(), plain.begin() + 4321));
    // One byte more than the stream expands to is an error, while the next call skips exactly
    // everything and succeeds with nothing written. The pair pins the border between the two.
    s = stream(src, 100, uint32_t(plain.size()) + 1, false, 37);
    EXPECT_EQ(s.result.status, kSkipTooLarge);
    s = stream(src, 100, uint32_t(plain.size()), false, 37);
    EXPECT_TRUE(s.result.ok());
    EXPECT_EQ(s.result.written, 0u);
}

TEST(Decoder, CorruptInputFailsWithALogLine) {
    zbtest::Yaz0Writer yz;
    zbtest::Yay0Writer yy;
    // 12 literals, 12 copied bytes and a run of 200 make 224 bytes. The run is the last item and
    // needs the three-byte form, which the truncation cases below rely on.
    yz.literals("hello, world").ref(7, 12).ref(1, 200);
    yy.literals("hello, world").ref(7, 12).ref(1, 200);
    const Bytes szs = yz.finish(), szp = yy.finish();
    const uint32_t n = uint32_t(yz.plain().size());

    for (int format : {int(kSZS), int(kSZP)}) {
        const Bytes& full = format == kSZS ? szs : szp;
        // Every cut of the stream: a header too short, or an early end.
        for (size_t cut = 0; cut < full.size(); ++cut) {
            Bytes part(full.begin(), full.begin() + long(cut));
            if (part.empty()) continue;
            Bytes out;
            testing::internal::CaptureStdout();
            const Result r = expand(format, part, out, n);
            const std::string log = testing::internal::GetCapturedStdout();
            EXPECT_FALSE(r.ok()) << format << " cut " << cut;
            EXPECT_NE(log.find("[QKRDecomp]"), std::string::npos) << log;
            // The header is 16 bytes, so shorter cuts must be refused as a bad header, and cuts
            // from 16 upwards as data that ends early.
            EXPECT_NE(log.find(cut < 16 ? "header" : "end early"), std::string::npos) << log;
        }
    }

    // A reference before the start of the output, first and later.
    const Bytes badFirst = zbtest::Yaz0Writer().ref(1, 3).finish(8);
    // Four bytes are out and the reference goes five back, so it misses the start by one. The Yay0
    // case goes 4096 back after two bytes.
    const Bytes badLater = zbtest::Yaz0Writer().literals("abcd").ref(5, 3).finish(16);
    const Bytes badSzp = zbtest::Yay0Writer().literals("ab").ref(4096, 273).finish(300);
    for (const auto& [format, src] : {std::pair{int(kSZS), badFirst}, {int(kSZS), badLater}, {int(kSZP), badSzp}}) {
        Bytes out;
        testing::internal::CaptureStdout();
        const Result r = expand(format, src, out, 16);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(r.status, kBadReference);
        EXPECT_NE(log.find("a back-reference before the start of the output"), std::string::npos) << log;
    }
    // The same through the window (skip) and the streamed decoder.
    Bytes out;
    testing::internal::CaptureStdout();
    EXPECT_EQ(expand(kSZS, badLater, out, 8, 1).status, kBadReference);
    EXPECT_EQ(stream(badLater, 16).result.status, kBadReference);
    // The three bytes removed are the whole of the final reference, so the flag bit announcing it
    // is present but its data is not.
    EXPECT_EQ(stream(Bytes(szs.begin(), szs.end() - 3), n).result.status, kTruncated);
    EXPECT_EQ(stream(Bytes(szs.begin(), szs.end() - 3), n, 3, true).result.status, kTruncated);
    // Neither magic.
    EXPECT_EQ(expand(kSZS, szp, out, n).status, kBadMagic);
    EXPECT_EQ(expand(kSZP, szs, out, n).status, kBadMagic);
    EXPECT_EQ(stream(szp, n).result.status, kBadMagic);
    // One capture covers all the calls since it was opened, so this shows that the streamed
    // message appeared at least once, not which call printed it.
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("streamed Yaz0 expansion failed"), std::string::npos) << log;
}

TEST(Decoder, StreamedReadFailures) {
    const Bytes plain = sample(50000, 4);
    const Bytes szs = zbtest::yaz0_compress(plain);
    testing::internal::CaptureStdout();
    MemReader first(szs);
    first.fail_from = 0;
    // Zero successful reads are allowed, so the decode fails before it has seen a header.
    EXPECT_EQ(stream(szs, 50000, 0, false, 0, &first).result.status, kReadError);
    MemReader later(szs);
    // Three reads succeed and the fourth fails, so the error strikes in a refill after output has
    // begun.
    later.fail_from = 3;
    EXPECT_EQ(stream(szs, 50000, 0, false, 0, &later).result.status, kReadError);
    EXPECT_EQ(stream(szs, 50000, 0, false, uint32_t(szs.size()) + 1).result.status, kReadError);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("could not be read"), std::string::npos) << log;
}

// One back-reference form after a lead of literals, with a long middle so
// that the form is decoded both far from the output's end and at it.
Bytes distanceCase(zbtest::Yaz0Writer& w, uint32_t lead, uint32_t dist, uint32_t len) {
    // 37 is odd, so up to 256 neighbouring literals all differ, and a copy from a wrong distance
    // gives visibly wrong bytes.
    for (uint32_t i = 0; i < lead; ++i) w.literal(uint8_t(i * 37 + dist));
    auto form = [&] {
        for (int k = 0; k < 6; ++k) w.ref(dist, len).literal(uint8_t(k + len));
    };
    form();
    // Ten runs of 273 put 2730 bytes between the two forms. The distance is held to what exists:
    // with a lead of 1 and length 3 just 1 + 6 * 4 = 25 bytes are out, so the first run goes 25
    // back instead of 64.
    for (int k = 0; k < 10; ++k) w.ref(std::min<uint32_t>(64, uint32_t(w.plain().size())), 273);
    form();
    return w.finish();
}

TEST(Decoder, ShortDistancesLengthsAndOutputEnds) {
    // Every length class from 1 to 17 bytes back; from 18 to 33 back, the
    // copies of more than 16 bytes, overlapping themselves or not, around one
    // and two 16-byte steps.
    struct Sweep {
        uint32_t firstDist, lastDist;
        std::vector<uint32_t> lens;
    };
    // Lengths come in neighbours around 8, 16, 32 and 48, where a copy made in fixed steps would
    // leave a remainder or write too far. 17 and 18 also sit either side of the change from the
    // two-byte to the three-byte form.
    const Sweep sweeps[] = {{1, 17, {3, 4, 7, 8, 9, 15, 16, 17, 18, 31, 32, 33, 100, 273}},
                            {18, 33, {17, 20, 24, 31, 32, 33, 47, 48, 49, 64, 100, 273}}};
    for (const Sweep& sweep : sweeps)
        for (uint32_t dist = sweep.firstDist; dist <= sweep.lastDist; ++dist) {
            for (uint32_t len : sweep.lens) {
                // A lead of `dist` bytes puts the first reference at the start of
                // the output; one of 64 leaves history behind it.
                for (uint32_t lead : {dist, 64u}) {
                    zbtest::Yaz0Writer w;
                    const Bytes src = distanceCase(w, lead, dist, len);
                    const Bytes& plain = w.plain();
                    const uint32_t n = uint32_t(plain.size());
                    SCOPED_TRACE(testing::Message() << "distance " << dist << " length " << len << " lead " << lead);
                    // Limits that end the output inside the last references.
                    for (uint32_t cut : {0u, 1u, 5u, 16u, len, len + 1}) {
                        // The stream ends with a reference and one literal. A cut of 1 stops right
                        // after the reference, a cut of len leaves one byte of it, and len + 1
                        // stops just before it.
                        Bytes out;
                        const Result r = expand(kSZS, src, out, n - cut);
                        ASSERT_TRUE(r.ok());
                        ASSERT_EQ(r.written, n - cut);
                        ASSERT_EQ(out, Bytes(plain.begin(), plain.end() - cut));
                    }
                    Streamed s = stream(src, n);
                    ASSERT_TRUE(s.result.ok());
                    ASSERT_EQ(s.out, plain);
                    // The same stream with 7 bytes dropped, so that the short distances are also
                    // copied through the window.
                    s = stream(src, n - 7, 7);
                    ASSERT_TRUE(s.result.ok());
                    ASSERT_EQ(s.out, Bytes(plain.begin() + 7, plain.end()));
                }
            }
        }
}

// Runs of literals of every length up to 25 groups, each ended by one
// reference, so that runs of all-literal groups stop at every group of a
// block of eight and at every item of a group.
TEST(Decoder, LiteralRunsOfEveryLength) {
    zbtest::Yaz0Writer w;
    // A round writes 20100 literals and 200 references, 20300 items, which is four more than whole
    // groups of eight. The second round therefore meets each run length half a group further on.
    for (uint32_t round = 0; round < 3; ++round) {
        for (uint32_t run = 1; run <= 200; ++run) {
            for (uint32_t i = 0; i < run; ++i) w.literal(uint8_t(run * 131 + i * 7 + round));
            // The distance goes from 1 to 40 but stays within what is out: after the first literal
            // the remainder by 1 is 0, so the reference goes 1 back. Lengths go from 3 to 11.
            w.ref(1 + (run + round) % std::min<uint32_t>(40, uint32_t(w.plain().size())), 3 + run % 9);
        }
    }
    const Bytes src = w.finish();
    const Bytes& plain = w.plain();
    const uint32_t n = uint32_t(plain.size());
    Bytes out;
    ASSERT_TRUE(expand(kSZS, src, out, n).ok());
    ASSERT_EQ(out, plain);
    for (uint32_t cut : {1u, 9u, 100u, 700u}) {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(expand(kSZS, src, out, n - cut).ok());
        ASSERT_EQ(out, Bytes(plain.begin(), plain.end() - cut));
    }
    ASSERT_EQ(stream(src, n).out, plain);
}

TEST(Decoder, RandomItemsExpandAsWritten) {
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        // Uses the engine's raw values and no distribution classes, whose results differ between
        // libraries, so a failing seed can be repeated anywhere.
        std::mt19937 rng(seed);
        zbtest::Yaz0Writer w;
        while (w.plain().size() < 30000) {
            const uint32_t kind = rng() % 10, produced = uint32_t(w.plain().size());
            // Nothing can be referenced while the output is empty, so the first item is a literal
            // run whatever was drawn.
            if (kind < 4 || produced == 0) {
                for (uint32_t i = 0, run = 1 + rng() % 12; i < run; ++i) w.literal(uint8_t(rng()));
                continue;
            }
            const uint32_t reach = std::min<uint32_t>(produced, 4096);
            // Three draws in ten go at most 17 back, where copies tend to overlap themselves;
            // another three go anywhere in reach.
            const uint32_t dist = kind < 7 ? 1 + rng() % std::min<uint32_t>(reach, 17) : 1 + rng() % reach;
            // Three lengths in four fit the two-byte form, 3 to 17; the rest are drawn from the
            // full range, 3 to 273.
            const uint32_t len = rng() % 4 ? 3 + rng() % 15 : 3 + rng() % 271;
            w.ref(dist, len);
        }
        const Bytes src = w.finish();
        const Bytes& plain = w.plain();
        const uint32_t n = uint32_t(plain.size());
        SCOPED_TRACE(seed);
        Bytes out;
        ASSERT_TRUE(expand(kSZS, src, out, n).ok());
        ASSERT_EQ(out, plain);
        ASSERT_TRUE(expand(kSZS, src, out, n - 3000, 3000).ok());
        ASSERT_EQ(out, Bytes(plain.begin() + 3000, plain.end()));
        ASSERT_EQ(stream(src, n).out, plain);
        ASSERT_EQ(stream(src, 0xFFFFFFFF, 0, true).out, plain);
    }
}

TEST(Decoder, TruncatedLongStreamKeepsWhatItDecoded) {
    const Bytes plain = sample(6000, 11);
    const Bytes szs = zbtest::yaz0_compress(plain);
    const uint32_t n = uint32_t(plain.size());
    testing::internal::CaptureStdout();
    for (size_t cut = 16; cut < szs.size(); cut += 7) {
        const Bytes part(szs.begin(), szs.begin() + long(cut));
        Bytes out;
        const Result r = expand(kSZS, part, out, n);
        ASSERT_EQ(r.status, kTruncated) << cut;
        ASSERT_LT(r.written, n);
        // `written` must count just bytes that were really decoded, so the output up to there has
        // to match the plain data even though the call failed.
        ASSERT_TRUE(std::equal(out.begin(), out.begin() + r.written, plain.begin())) << cut;
        const Streamed s = stream(part, n);
        ASSERT_EQ(s.result.status, kTruncated) << cut;
        // Both decoders must give up after the same byte. A streamed decoder that dropped its last
        // partial piece would report fewer.
        ASSERT_EQ(s.result.written, r.written) << cut;
        ASSERT_EQ(s.out, Bytes(out.begin(), out.begin() + r.written)) << cut;
    }
    testing::internal::GetCapturedStdout();
}

} // namespace
