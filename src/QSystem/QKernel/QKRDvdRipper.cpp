#include "QSystem/QKernel/QKRDvdRipper.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QSystem/QKernel/QKRBytes.h"
#include "QSystem/QKernel/QKRDecoder.h"
#include "QSystem/QKernel/QKRDecomp.h"
#include "QSystem/QKernel/QKRDvdFile.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRLazyMutex.h"
#include "QSystem/QKernel/QKRLog.h"
#include "pc_port/bramlow_stubs/disc/missing_game_file.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/platform/bytes.h"

uint32_t QKRDvdRipper::szpBufferSize = 0x10000;
bool QKRDvdRipper::errorRetry = true;

constinit QSUPtrList QKRDvdRipper::sAsyncList(true);

namespace {

QKRLazyMutex g_stream_mutex;

void* allocate(uint32_t size, QKRHeap* heap, int direction) {
    return QKRHeap::alloc(size, direction == 1 ? 32 : -32, heap);
}

// Frees a destination the ripper allocated itself.
struct OwnedDestination {
    void* block = nullptr;
    QKRHeap* heap = nullptr;
    void release() {
        if (block) QKRHeap::free(block, heap);
        block = nullptr;
    }
};

// The most bytes `packed` bytes of Yaz0 or Yay0 data can expand to. Past the
// 16-byte header the longest item, a back-reference of 273 bytes, takes three
// input bytes (Yaz0: two bytes and a length byte; Yay0: a 16-bit link and a
// byte of the byte table); literals, shorter references and the flag bits
// give less, so no input byte yields more than 273 / 3 = 91 output bytes.
uint64_t maxExpandedSize(uint32_t packed) {
    constexpr uint32_t kHeader = 16, kLongestRun = 273, kRunBytes = 3;
    return packed > kHeader ? uint64_t(packed - kHeader) * (kLongestRun / kRunBytes) : 0;
}

// The disc path of the load in progress on this thread when it was asked by
// path, so that a refusal can name the file; else the file's entry number
// names it.
thread_local const char* tLoadPath = nullptr;

struct LoadPathScope {
    explicit LoadPathScope(const char* path) { tLoadPath = path; }
    ~LoadPathScope() { tLoadPath = nullptr; }
};

// A compressed file whose header claims more than its bytes can expand to is
// refused before anything is allocated for it.
bool claimReachable(QKRDvdFile* file, uint32_t claimed, uint32_t packed) {
    if (claimed <= maxExpandedSize(packed)) return true;
    char entry[32];
    const char* name = tLoadPath;
    if (!name) {
        std::snprintf(entry, sizeof entry, "disc entry %d", int(file->getFileRecord()->start_addr >> 15) - 1);
        name = entry;
    }
    QKRLogf("[QKRDvdRipper] %s refused: its header claims %u expanded bytes, more than its %u bytes can hold", name,
            claimed, packed);
    return false;
}

class FileReader final : public QKRDecoder::Reader {
public:
    explicit FileReader(QKRDvdFile* file) : file_(file) {}
    int32_t read(uint8_t* buffer, uint32_t length, uint32_t offset) override;

private:
    QKRDvdFile* file_;
};

} // namespace

int32_t QKRDvdRipper::readFile(QKRDvdFile* file, void* buffer, int32_t length, int32_t offset, bool retry) {
    int32_t got = -1;
    for (int attempt = 0; attempt < kReadTries; ++attempt) {
        if (attempt) QKRWaitOneRetrace();
        got = pc_dvd_read(file->getFileRecord(), buffer, length, offset);
        if (got == length || got == -3 || !retry) break;
    }
    if (got != length)
        QKRLogf("[QKRDvdRipper] read of %d bytes at %d failed (result %d)", int(length), int(offset), int(got));
    return got;
}

int32_t FileReader::read(uint8_t* buffer, uint32_t length, uint32_t offset) {
    // Refills retry every failure but -3, whatever the retry switch says.
    int32_t got = -1;
    for (int attempt = 0; attempt < QKRDvdRipper::kReadTries; ++attempt) {
        if (attempt) QKRWaitOneRetrace();
        got = pc_dvd_read(file_->getFileRecord(), buffer, int32_t(length), int32_t(offset));
        if (got == int32_t(length) || got == -3) break;
    }
    return got;
}

void* QKRDvdRipper::loadToMainRAM(const char* path, void* destination, int expand, uint32_t destinationLength,
                                  QKRHeap* heap, int direction, uint32_t offset, int* compression, uint32_t* size) {
    QKRDvdFile file;
    if (!file.open(path)) return nullptr;
    const LoadPathScope naming(path);
    void* loaded =
        loadToMainRAM(&file, destination, expand, destinationLength, heap, direction, offset, compression, size);
    // The disc holds it, but it could not be read whole (its compressed data
    // cut or damaged): a damaged file, whatever its owner makes of the null.
    if (!loaded) pc_note_refused_game_file(path);
    return loaded;
}

void* QKRDvdRipper::loadToMainRAM(int32_t entry, void* destination, int expand, uint32_t destinationLength,
                                  QKRHeap* heap, int direction, uint32_t offset, int* compression, uint32_t* size) {
    QKRDvdFile file;
    if (!file.open(entry)) return nullptr;
    return loadToMainRAM(&file, destination, expand, destinationLength, heap, direction, offset, compression, size);
}

void* QKRDvdRipper::loadToMainRAM(QKRDvdFile* file, void* destination, int expand, uint32_t destinationLength,
                                  QKRHeap* heap, int direction, uint32_t offset, int* compression, uint32_t* size) {
    if (!file || !file->isOpen()) return nullptr;
    if (!heap) heap = QKRHeap::getCurrentHeap();
    const uint32_t S = QKRRoundUp32(uint32_t(file->getFileSize()));
    OwnedDestination owned{nullptr, heap};
    alignas(32) uint8_t head[32];

    if (expand == 1) {
        if (readFile(file, head, 32, 0, errorRetry) != 32) return nullptr;
        const int C = QKRDecoder::checkCompressed(head);
        if (compression) *compression = C;
        if (C != QKRDecoder::kNone) {
            const uint32_t E = pcplat::read_be32(head + 4);
            if (!claimReachable(file, E, S)) return nullptr;
            const uint32_t L = (destinationLength != 0 && destinationLength < E) ? destinationLength : E;
            if (!destination) {
                destination = owned.block = allocate(L, heap, direction);
                if (!destination) return nullptr;
            }
            if (C == QKRDecoder::kSZS) {
                if (decompSZS(file, destination, S, L, offset, 0, size) == 0) return destination;
                owned.release();
                return nullptr;
            }
            void* packed = QKRHeap::alloc(S, 32, heap);
            if (!packed) {
                owned.release();
                return nullptr;
            }
            if (offset != 0) OSPanic("src/QSystem/QKernel/QKRDvdRipper", 332, ":::Not support SZP with offset read");
            const bool ok = readFile(file, packed, int32_t(S), 0, errorRetry) == int32_t(S) &&
                            QKRDecomp::orderSync(packed, S, destination, L, 0);
            QKRHeap::free(packed, heap);
            if (!ok) {
                owned.release();
                return nullptr;
            }
            if (size) *size = L;
            return destination;
        }
    } else if (compression) {
        *compression = 0;
    }

    if (offset > S) {
        QKRLogf("[QKRDvdRipper] offset %u lies past the end of a %u-byte file", offset, S);
        return nullptr;
    }
    const uint32_t R = S - offset;
    const uint32_t L = (destinationLength != 0 && destinationLength < R) ? destinationLength : R;
    if (!destination) {
        destination = owned.block = allocate(L, heap, direction);
        if (!destination) return nullptr;
    }
    if (offset != 0) {
        if (readFile(file, head, 32, int32_t(offset), errorRetry) != 32) {
            owned.release();
            return nullptr;
        }
        const int C = QKRDecoder::checkCompressed(head);
        if (expand != 0 && expand != 2 && C != QKRDecoder::kNone) {
            if (C == QKRDecoder::kSZP)
                OSPanic("src/QSystem/QKernel/QKRDvdRipper", 322, "Sorry, not prepared for SZP resource\n");
            // The destination holds L bytes; the expansion stops there.
            if (decompSZS(file, destination, S, L, 0, offset, size) == 0) return destination;
            owned.release();
            return nullptr;
        }
    }
    if (readFile(file, destination, int32_t(L), int32_t(offset), errorRetry) != int32_t(L)) {
        owned.release();
        return nullptr;
    }
    if (size) *size = L;
    return destination;
}

int32_t QKRDvdRipper::decompSZS(QKRDvdFile* file, void* destination, uint32_t fileSize, uint32_t destinationLength,
                                uint32_t skip, uint32_t fileOffset, uint32_t* size) {
    pc_os_mutex_record* mutex = g_stream_mutex.get();
    pc_os_lock_mutex(mutex);

    QKRHeap* system = QKRHeap::getSystemHeap();
    const uint32_t readSize = std::max<uint32_t>(64, szpBufferSize & ~31u);
    auto* readBuffer = static_cast<uint8_t*>(QKRHeap::alloc(readSize, -32, system));
    auto* ring = skip ? static_cast<uint8_t*>(QKRHeap::alloc(QKRDecoder::kRingSize, -4, system)) : nullptr;
    uint32_t written = 0;
    int32_t result = -1;
    if (readBuffer && (ring || !skip)) {
        FileReader reader(file);
        const QKRDecoder::Result r = QKRDecoder::streamSZS(
            QKRDecoder::StreamJob::toMemory(&reader, fileSize, fileOffset, readBuffer, readSize, ring,
                                            static_cast<uint8_t*>(destination), skip, destinationLength));
        written = r.written;
        if (r.ok()) result = 0;
    }
    if (size) *size = written;
    if (ring) QKRHeap::free(ring, system);
    if (readBuffer) QKRHeap::free(readBuffer, system);
    pc_os_unlock_mutex(mutex);
    return result;
}
