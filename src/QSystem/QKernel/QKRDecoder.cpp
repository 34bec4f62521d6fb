/*
 * Expands Yaz0 and Yay0 data into a memory block, and Yaz0 also from a Reader in pieces or out to
 * a Writer. Each entry point checks the header, works out how many bytes are wanted and picks an
 * output: DirectOut when the block itself can serve as history, RingOut when bytes are skipped or
 * go to a writer. The decoding loops are templates over that output; they move whole groups while
 * both ends are far away and check item by item near an end. Failures come back as a Status in the
 * Result and are logged.
 */
#include "QSystem/QKernel/QKRDecoder.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "QKRDecoderLocal.h"

#include "QSystem/QKernel/QKRLog.h"
#include "pc_port/platform/bytes.h"

namespace QKRDecoder {

namespace {

// Through a window of what was produced: the first `skip` bytes are dropped,
// the rest go to a memory block or, in pieces, to a writer.
struct RingOut {
    RingOut(uint8_t* window, uint32_t skipCount, uint32_t wanted, uint8_t* out, Writer* sink, uint8_t* chunk,
            uint32_t chunkSize)
        : ring(window),
          total(uint64_t(skipCount) + wanted),
          skip(skipCount),
          dst(out),
          writer(sink),
          buf(chunk),
          bufSize(chunkSize) {}

    uint8_t* ring;
    uint32_t rpos = 0;
    // Counts skipped bytes too, unlike `stored`, which counts those put in the block or accepted
    // by the writer.
    uint64_t produced = 0;
    uint64_t total; // skip + bytes to store
    uint32_t skip;
    uint8_t* dst; // null: through the writer
    Writer* writer;
    uint8_t* buf;
    uint32_t bufSize;
    uint32_t bufFill = 0;
    uint32_t stored = 0;
    bool failed = false;

    // A failed write also counts as done, so the decoding loop stops with kOk and the caller must
    // ask finish() about the failure.
    bool done() const { return produced >= total || failed; }
    uint32_t room() const { return uint32_t(std::min<uint64_t>(total - produced, 0xFFFFFFFFu)); }
    // Covers a group of eight references of the longest run, with 8 bytes to spare.
    bool roomForGroup() const { return room() >= 8 * kMaxRun + 8; }
    void put(uint8_t b) {
        // The window takes skipped bytes as well, since later references may reach back into them.
        // With a skip of 4, the first four bytes go only here and the fifth lands at dst[0].
        ring[rpos] = b;
        if (++rpos == kRingSize) rpos = 0;
        if (produced++ < skip) return;
        if (dst) {
            dst[stored++] = b;
            return;
        }
        buf[bufFill++] = b;
        if (bufFill == bufSize) flush();
    }
    bool copy(uint32_t dist, uint32_t len) {
        // Refuses a reference to bytes not yet produced, so the window's initial contents are
        // never read and it needs no clearing.
        if (dist > produced) return false;
        // Wraps backwards: at position 2 a distance of 5 starts at kRingSize - 3.
        uint32_t from = rpos >= dist ? rpos - dist : rpos + kRingSize - dist;
        for (uint32_t i = 0; i < len; ++i) {
            // The byte is read before put() stores one, because at a distance of kRingSize both
            // positions coincide. Going byte by byte also makes overlapping copies repeat:
            // distance 1 and length 5 give the last byte five times.
            const uint8_t b = ring[from];
            if (++from == kRingSize) from = 0;
            put(b);
        }
        return true;
    }
    // The names match what the wide loops expect of an output, but here exactly n bytes are moved
    // and nothing is stored past the end.
    void literalsWide(const uint8_t* p, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) put(p[i]);
    }
    bool copyWide(uint32_t dist, uint32_t len) { return copy(dist, len); }
    void flush() {
        if (bufFill && !failed) {
            if (writer->write(buf, bufFill))
                stored += bufFill;
            else
                failed = true;
        }
        // Reset even after a failure, so that items still arriving from the current group cannot
        // run past the end of buf.
        bufFill = 0;
    }
    uint32_t written() const { return stored; }
    // The last, partly filled chunk leaves only here, so this must come before written() is read.
    bool finish() {
        if (!dst) flush();
        return !failed;
    }
};

// ---- inputs ----

struct MemIn {
    const uint8_t* p;
    const uint8_t* end;
    bool refill() { return true; }
};

struct StreamIn {
    uint8_t* buf;
    uint32_t size;
    const uint8_t* p;
    const uint8_t* end;
    Reader* reader;
    uint32_t offset;    // next source position to read
    uint32_t remaining; // source bytes not read yet

    // Reads up to `want` bytes at buf + at; false on a failed read.
    bool fill(uint32_t at, uint32_t want) {
        // Never asks for more than the source has left. With nothing left it succeeds and leaves
        // `end` alone, while a read shorter than asked for is a failure.
        const uint32_t n = std::min(want, remaining);
        if (n == 0) return true;
        const int32_t got = reader->read(buf + at, n, offset);
        if (got < 0 || uint32_t(got) != n) return false;
        offset += n;
        remaining -= n;
        end = buf + at + n;
        return true;
    }
    bool refill() {
        // While p is at or below the threshold, kGroupMax bytes still fit between it and the
        // buffer's end, so a group cannot be cut off by the buffer.
        if (remaining == 0 || p <= buf + size - kGroupMax) return true;
        const uint32_t tail = uint32_t(end - p);
        // Places the unread tail so that new data start at a multiple of 32 from buf: a tail of 20
        // bytes moves to offset 12 and the read begins at 32. The regions may overlap, hence
        // memmove.
        const uint32_t at = (32 - tail % 32) % 32;
        std::memmove(buf + at, p, tail);
        p = buf + at;
        end = buf + at + tail;
        return fill(at + tail, size - (at + tail));
    }
};

// One Yaz0 group with wide moves, from its header byte at `p`, for outputs
// other than a block (a block has its own loop below): a run of literal flags
// is one move, references go through copyWide. The input holds
// kWideGroupIn bytes at `p` and the output roomForGroup(). False on a
// reference before the start of the output.
template <class Out>
[[gnu::always_inline]] inline bool wideGroup(const uint8_t*& p, Out& out) {
    const uint32_t header = *p++;
    if (header == 0xFF) {
        // Eight literals: the next header's place does not wait for this one's bits.
        out.literalsWide(p, 8);
        p += 8;
        return true;
    }
    // The header 0xC0, for example, gives a run of two literals, then six references, each after a
    // run of length zero.
    uint32_t flags = header << 24; // shifting in zeros keeps each run within the group
    for (int left = 8;;) {
        const int run = std::countl_one(flags);
        out.literalsWide(p, uint32_t(run));
        p += run;
        left -= run;
        if (left == 0) return true;
        flags <<= run + 1;
        const uint32_t b0 = p[0], b1 = p[1];
        p += 2;
        // Bytes 0x31 0x05 mean distance 0x105 + 1 = 262 and length 3 + 2 = 5. With a high nibble
        // of zero, as in 0x01 0x05 0x0A, a third byte gives the length: 10 + 18 = 28.
        const uint32_t dist = ((b0 & 0x0F) << 8 | b1) + 1;
        const uint32_t len = (b0 >> 4) ? (b0 >> 4) + 2 : uint32_t(*p++) + 18;
        if (!out.copyWide(dist, len)) return false;
        if (--left == 0) return true;
    }
}

// Wide groups while the input holds kWideGroupIn bytes and the output room
// for a group: kOk, or kBadReference with `pos` after the failed item's bytes.
template <class Out>
Status wideGroups(const uint8_t*& pos, const uint8_t* end, Out& out) {
    Out local = out; // the moves store through byte pointers, which could alias `out` but not a local
    const uint8_t* p = pos;
    Status status = kOk;
    while (uint32_t(end - p) >= kWideGroupIn && local.roomForGroup()) {
        if (!wideGroup(p, local)) {
            status = kBadReference;
            break;
        }
    }
    out = local;
    pos = p;
    return status;
}

// One group item by item, checking every read against `end` and stopping
// when the output is complete.
template <class Out>
Status exactGroup(const uint8_t*& p, const uint8_t* end, Out& out) {
    // The caller must have made sure that the header byte exists; only the item bytes are checked
    // here.
    uint32_t code = *p++;
    for (int i = 0; i < 8 && !out.done(); ++i, code <<= 1) {
        if (code & 0x80) {
            if (p == end) return kTruncated;
            out.put(*p++);
        } else {
            if (end - p < 2) return kTruncated;
            const uint32_t b0 = p[0], b1 = p[1];
            p += 2;
            const uint32_t dist = ((b0 & 0x0F) << 8 | b1) + 1;
            uint32_t len;
            if (b0 >> 4) {
                len = (b0 >> 4) + 2;
            } else {
                if (p == end) return kTruncated;
                len = uint32_t(*p++) + 18;
            }
            // The last reference may reach beyond the wanted output, so it is cut: with room for
            // 10 bytes, a length of 28 copies 10.
            if (!out.copy(dist, std::min(len, out.room()))) return kBadReference;
        }
    }
    return kOk;
}

template <class In, class Out>
Status szsCore(In& in, Out& out) {
    while (!out.done()) {
        if (!in.refill()) return kReadError;
        const uint8_t* p = in.p;
        // A position past the end becomes an empty range; otherwise the unsigned difference below
        // would turn into a huge count.
        const uint8_t* end = in.p < in.end ? in.end : in.p;
        // Groups away from both ends go wide, without per-item checks. A
        // streamed input needs no refill among them: a read position
        // kWideGroupIn before the end of the data lies before the threshold.
        if (uint32_t(end - p) >= kWideGroupIn && out.roomForGroup()) {
            if (wideGroups(p, end, out) != kOk) return kBadReference;
            // The condition above equals the one in wideGroups(), so at least one group was
            // consumed and the loop makes progress.
            in.p = p;
            continue;
        }
        // The input ran out, after any refill, while output is still missing.
        if (p == end) return kTruncated;
        const Status status = exactGroup(p, end, out);
        if (status != kOk) return status;
        in.p = p;
    }
    return kOk;
}

template <class Out>
Status szpCore(const uint8_t* src, uint32_t size, Out& out) {
    // Yay0 keeps three separate streams: mask words right after the header, two-byte links at the
    // first offset, and literals and long lengths at the second. The caller must have checked that
    // the header is whole.
    const uint32_t linkOff = pcplat::read_be32(src + 8), byteOff = pcplat::read_be32(src + 12);
    // 64-bit positions keep the bound checks below from overflowing, even with offsets near the
    // 32-bit limit.
    uint64_t maskPos = kHeaderSize, linkPos = linkOff, bytePos = byteOff;
    while (!out.done()) {
        if (maskPos + 4 > size) return kTruncated;
        uint32_t mask = pcplat::read_be32(src + maskPos);
        maskPos += 4;
        // One mask covers 32 items, which take at most 32 * 2 = 64 link bytes and 32 single bytes,
        // so one check here replaces those per item.
        if (linkPos + 64 <= size && bytePos + 32 <= size && out.room() >= 32 * kMaxRun + kWideSlack) {
            for (int bit = 0; bit < 32; ++bit, mask <<= 1) {
                if (mask & 0x80000000u) {
                    out.put(src[bytePos++]);
                } else {
                    const uint32_t link = pcplat::read_be16(src + linkPos);
                    linkPos += 2;
                    // The link 0x2003 means distance 4 and length 4; 0x0003 has the same distance
                    // but takes its length from the byte stream, plus 18.
                    const uint32_t dist = (link & 0x0FFF) + 1;
                    const uint32_t len = (link >> 12) ? (link >> 12) + 2 : uint32_t(src[bytePos++]) + 18;
                    if (!out.copyWide(dist, len)) return kBadReference;
                }
            }
        } else {
            for (int bit = 0; bit < 32 && !out.done(); ++bit, mask <<= 1) {
                if (mask & 0x80000000u) {
                    if (bytePos >= size) return kTruncated;
                    out.put(src[bytePos++]);
                } else {
                    if (linkPos + 2 > size) return kTruncated;
                    const uint32_t link = pcplat::read_be16(src + linkPos);
                    linkPos += 2;
                    const uint32_t dist = (link & 0x0FFF) + 1;
                    uint32_t len;
                    if (link >> 12) {
                        len = (link >> 12) + 2;
                    } else {
                        if (bytePos >= size) return kTruncated;
                        len = uint32_t(src[bytePos++]) + 18;
                    }
                    if (!out.copy(dist, std::min(len, out.room()))) return kBadReference;
                }
            }
        }
    }
    return kOk;
}

void logFailure(const char* format, Status status, uint32_t written, uint32_t wanted) {
    QKRLogf("[QKRDecomp] %s expansion failed: %s after %u of %u bytes", format, statusText(status), written, wanted);
}

template <class Run>
Result runInMemory(const char* format, uint32_t expanded, uint32_t length, uint32_t skip, uint8_t* dst, Run run) {
    // The skip must not exceed the expanded size, or the subtraction would wrap; both callers
    // return early in that case. With 100 bytes expanded, a skip of 30 and a length of 200, 70 are
    // wanted.
    const uint32_t wanted = std::min(expanded - skip, length);
    Result r;
    // Without a skip the block holds all earlier output, so references can read from it directly.
    // With one, the skipped bytes are not in the block and a window must keep them.
    if (skip == 0) {
        DirectOut out{dst, dst, dst + wanted};
        r.status = run(out);
        r.written = out.written();
    } else {
        uint8_t ring[kRingSize];
        RingOut out(ring, skip, wanted, dst, nullptr, nullptr, 0);
        r.status = run(out);
        r.written = out.written();
    }
    if (!r.ok()) logFailure(format, r.status, r.written, wanted);
    return r;
}

} // namespace

// Reads four bytes, which the caller must provide: "Yay0" gives kSZP, "Yaz0" gives kSZS, and
// anything else kNone.
int checkCompressed(const void* bytes) {
    const auto* b = static_cast<const uint8_t*>(bytes);
    if (b[0] != 'Y' || b[1] != 'a' || b[3] != '0') return kNone;
    if (b[2] == 'y') return kSZP;
    if (b[2] == 'z') return kSZS;
    return kNone;
}

// The size is big-endian at offset 4, so the bytes 00 00 01 00 there mean 256. It is what the
// header claims, not checked against the data.
uint32_t expandedSize(const void* bytes) { return pcplat::read_be32(static_cast<const uint8_t*>(bytes) + 4); }

const char* statusText(Status status) {
    switch (status) {
    case kOk: return "done";
    case kBadMagic: return "no Yay0/Yaz0 magic";
    case kTruncated: return "the compressed data end early";
    case kBadReference: return "a back-reference before the start of the output";
    case kReadError: return "the compressed data could not be read";
    case kWriteError: return "the output could not be written";
    case kSkipTooLarge: return "the skip lies beyond the expanded size";
    }
    return "unknown";
}

namespace {

// Whether `src` holds a whole header of the `kind`; logs why not.
bool headerOk(const uint8_t* src, uint32_t srcSize, int kind, const char* format) {
    // The order matters: the pointer and size are tested before checkCompressed() reads the magic.
    // A null source is logged with the magic text, a short one with its own.
    if (src && srcSize >= kHeaderSize && checkCompressed(src) == kind) return true;
    QKRLogf("[QKRDecomp] %s expansion failed: %s", format,
            src && srcSize < kHeaderSize ? "no room for the header" : statusText(kBadMagic));
    return false;
}

} // namespace

Result decodeSZS(const uint8_t* src, uint32_t srcSize, uint8_t* dst, uint32_t length, uint32_t skip) {
    if (!headerOk(src, srcSize, kSZS, "Yaz0")) return {kBadMagic, 0};
    const uint32_t expanded = expandedSize(src);
    // An empty request, or a skip at or past the end, gives a default Result and no log entry.
    if (length == 0 || skip >= expanded) return {};
    return runInMemory("Yaz0", expanded, length, skip, dst, [&](auto& out) {
        MemIn in{src + kHeaderSize, src + srcSize};
        return szsCore(in, out);
    });
}

Result decodeSZP(const uint8_t* src, uint32_t srcSize, uint8_t* dst, uint32_t length, uint32_t skip) {
    if (!headerOk(src, srcSize, kSZP, "Yay0")) return {kBadMagic, 0};
    const uint32_t expanded = expandedSize(src);
    // Unlike in decodeSZS(), a skip equal to the expanded size passes: the wanted count is then 0,
    // and a nonzero skip still has the data expanded with nothing stored.
    if (length == 0 || expanded < skip) return {};
    return runInMemory("Yay0", expanded, length, skip, dst, [&](auto& out) { return szpCore(src, srcSize, out); });
}

StreamJob StreamJob::toMemory(Reader* reader, uint32_t sourceSize, uint32_t sourceOffset, uint8_t* readBuffer,
                              uint32_t readSize, uint8_t* ring, uint8_t* dst, uint32_t skip, uint32_t maxOut) {
    // Writer, outBuffer and outSize keep the values of a new StreamJob. The ring is used only when
    // a skip is set or a writer is present.
    StreamJob job;
    job.reader = reader;
    job.sourceSize = sourceSize;
    job.sourceOffset = sourceOffset;
    job.readBuffer = readBuffer;
    job.readSize = readSize;
    job.ring = ring;
    job.dst = dst;
    job.skip = skip;
    job.maxOut = maxOut;
    return job;
}

Result streamSZS(const StreamJob& job) {
    Result r;
    // Checked first because the remaining size is a subtraction that would otherwise wrap.
    if (job.sourceOffset > job.sourceSize) {
        QKRLogf("[QKRDecomp] streamed Yaz0 expansion failed: offset %u past the end of %u bytes", job.sourceOffset,
                job.sourceSize);
        return {kReadError, 0};
    }
    StreamIn in{job.readBuffer,
                job.readSize,
                job.readBuffer,
                job.readBuffer,
                job.reader,
                job.sourceOffset,
                job.sourceSize - job.sourceOffset};
    // The first fill must bring in the header, since the magic and the expanded size are read from
    // the buffer.
    if (!in.fill(0, job.readSize)) {
        QKRLogf("[QKRDecomp] streamed Yaz0 expansion failed: %s", statusText(kReadError));
        return {kReadError, 0};
    }
    if (in.end - in.p < std::ptrdiff_t(kHeaderSize) || checkCompressed(in.p) != kSZS) {
        QKRLogf("[QKRDecomp] streamed Yaz0 expansion failed: %s", statusText(kBadMagic));
        return {kBadMagic, 0};
    }
    const uint32_t expanded = expandedSize(in.p);
    // Here a skip beyond the end is an error with its own status, while the in-memory decoders
    // return an empty result for it.
    if (expanded < job.skip) {
        QKRLogf("[QKRDecomp] streamed Yaz0 expansion failed: skip %u beyond the expanded size %u", job.skip, expanded);
        return {kSkipTooLarge, 0};
    }
    const uint32_t wanted = std::min(expanded - job.skip, job.maxOut);
    if (wanted == 0) return r;
    // Only now may p leave the header, because the size was read relative to it.
    in.p += kHeaderSize;

    if (job.skip == 0 && !job.writer) {
        DirectOut out{job.dst, job.dst, job.dst + wanted};
        r.status = szsCore(in, out);
        r.written = out.written();
    } else {
        RingOut out(job.ring, job.skip, wanted, job.writer ? nullptr : job.dst, job.writer, job.outBuffer, job.outSize);
        r.status = szsCore(in, out);
        // finish() runs whatever the status, so bytes decoded before an error still reach the
        // writer. A write failure is reported only if decoding itself ended with kOk, which keeps
        // the earlier cause.
        if (!out.finish() && r.status == kOk) r.status = kWriteError;
        r.written = out.written();
    }
    if (!r.ok()) logFailure("streamed Yaz0", r.status, r.written, wanted);
    return r;
}

} // namespace QKRDecoder

#undef QKR_DECODER_SHUFFLE
