// Fuzz harness for the Yaz0 decoders: the input is expanded in memory (with
// and without an output skip) and streamed through small and large read
// buffers, straight into memory and through a writer. All ways must agree on
// the outcome and the bytes; sizes are capped so that a huge expanded size
// in a header costs no memory.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "QSystem/QKernel/QKRDecoder.h"
#include "tests/support/fuzz_quiet.h"

using namespace QKRDecoder;

namespace {

// Decodes each input whole with decodeSZS and takes that result as the reference. streamSZS then
// runs through streamed() at three read sizes, and if the whole decode succeeded, both decoders
// run again with the skip and must give its tail. This cap holds the output to 256 KiB, whatever
// the header claims.
constexpr uint32_t kMaxOut = 1u << 18;

class MemReader final : public Reader {
public:
    MemReader(const uint8_t* d, size_t n) : data_(d), size_(n) {}
    int32_t read(uint8_t* buffer, uint32_t length, uint32_t offset) override {
        // The sum is taken in 64 bits so that it cannot wrap. A read past the end fails whole
        // instead of coming back short: of 100 bytes, offset 90 with length 20 gives -1.
        if (uint64_t(offset) + length > size_) return -1;
        std::memcpy(buffer, data_ + offset, length);
        return int32_t(length);
    }

private:
    const uint8_t* data_;
    size_t size_;
};

class VecWriter final : public Writer {
public:
    bool write(const uint8_t* bytes, uint32_t count) override {
        out.insert(out.end(), bytes, bytes + count);
        return true;
    }
    std::vector<uint8_t> out;
};

void check(bool ok) {
    if (!ok) __builtin_trap();
}

Result streamed(const std::vector<uint8_t>& src, uint32_t readSize, uint32_t skip, uint32_t maxOut, bool viaWriter,
                std::vector<uint8_t>& out) {
    MemReader reader(src.data(), src.size());
    std::vector<uint8_t> readBuf(readSize), ring(kRingSize), chunk(256);
    VecWriter writer;
    // Without the writer the decoder fills this vector through job.dst, so it needs its full size
    // beforehand.
    out.assign(viaWriter ? 0 : maxOut, 0);
    StreamJob job;
    job.reader = &reader;
    job.sourceSize = uint32_t(src.size());
    job.readBuffer = readBuf.data();
    job.readSize = readSize;
    job.ring = ring.data();
    job.dst = viaWriter ? nullptr : out.data();
    job.writer = viaWriter ? &writer : nullptr;
    job.outBuffer = chunk.data();
    job.outSize = uint32_t(chunk.size());
    job.skip = skip;
    job.maxOut = maxOut;
    const Result r = streamSZS(job);
    if (viaWriter) out = writer.out;
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    const std::vector<uint8_t> src(data, data + size);
    const uint32_t expanded = size >= 8 ? expandedSize(src.data()) : 0;
    const uint32_t length = std::min(expanded, kMaxOut);
    // Ranges from 0 to 5999: bytes 0x17 0x71 are 6001 and give 1.
    const uint32_t skip = size >= 10 ? (uint32_t(src[8]) << 8 | src[9]) % 6000 : 0;

    std::vector<uint8_t> plain(length);
    const Result whole = decodeSZS(src.data(), uint32_t(size), plain.data(), length, 0);

    std::vector<uint8_t> out;
    for (uint32_t readSize : {64u, 1024u, 65536u}) {
        const Result s = streamed(src, readSize, 0, length, false, out);
        if (size >= 16 && length) {
            check(s.status == whole.status && s.written == whole.written);
            // Only the written bytes are compared, as a failed decode may stop early.
            check(std::equal(out.begin(), out.begin() + s.written, plain.begin()));
        }
    }
    // Keeps length - skip above zero, which also rules out an empty output. With length 100 and
    // skip 30, part must equal plain[30] to plain[99].
    if (whole.ok() && skip < length) {
        std::vector<uint8_t> part(length - skip);
        const Result r = decodeSZS(src.data(), uint32_t(size), part.data(), length - skip, skip);
        check(r.ok() && std::equal(part.begin(), part.end(), plain.begin() + skip));
        const Result w = streamed(src, 1024, skip, length - skip, true, out);
        // Comparing whole vectors also checks that the writer received exactly length - skip
        // bytes.
        check(w.ok() && out == part);
    }
    return 0;
}
