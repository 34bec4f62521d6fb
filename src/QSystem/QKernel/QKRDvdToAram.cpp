/*
 * Copies a disc file into ARAM, either as its raw bytes or, for a compressed file, expanded on the
 * way. The load calls open a file if needed, fill in a command, then run start and finish back to
 * back, so they return only once the data is in place or has failed. Start picks the ARAM address
 * and either posts a stream write or expands at once; finish collects the write's reply and
 * releases the file. The file's load mutex guards both halves, and its mAramLoad field marks it
 * busy from a successful start until finish.
 */
#include "QSystem/QKernel/QKRDvdToAram.h"

#include <algorithm>
#include <new>

#include "QSystem/QKernel/QKRBytes.h"
#include "QSystem/QKernel/QKRAram.h"
#include "QSystem/QKernel/QKRAramTransfer.h"
#include "QSystem/QKernel/QKRAramStream.h"
#include "QSystem/QKernel/QKRDecoder.h"
#include "QSystem/QKernel/QKRDvdFile.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRLog.h"
#include "QSystem/QKernel/QSUFileInputStream.h"
#include "pc_port/platform/bytes.h"

constinit QSUList<QKRDvdToAramCommand> QKRDvdToAram::sPending(false);

namespace {

// A multiple of 32, so a full chunk moves the ARAM address by 256 and keeps its 32-byte alignment.
constexpr uint32_t kOutSize = 256;

// Lets the decoder pull compressed bytes straight from the file; the file is borrowed and must
// stay open for the whole decode.
class QKRDvdToAramFileReader final : public QKRDecoder::Reader {
public:
    explicit QKRDvdToAramFileReader(QKRDvdFile* file) : file_(file) {}
    int32_t read(uint8_t* buffer, uint32_t length, uint32_t offset) override {
        return file_->read(buffer, int32_t(length), int32_t(offset));
    }

private:
    QKRDvdFile* file_;
};

// Decoded bytes go to ARAM in transfers from a 32-byte aligned buffer.
class AramWriter final : public QKRDecoder::Writer {
public:
    explicit AramWriter(uint32_t destination) : to_(destination) {}
    bool write(const uint8_t* bytes, uint32_t count) override {
        if (!QKRAramPiece::mainToAram(bytes, to_, count)) return false;
        // Advances only after a successful transfer, so successive chunks land end to end.
        to_ += count;
        return true;
    }

private:
    uint32_t to_;
};

// Expands the Yaz0 file into ARAM at `destination`, dropping the first
// `skip` decoded bytes and storing at most `limit`. 0 on success, -1 on failure.
int32_t expandIntoAram(QKRDvdFile* file, uint32_t destination, uint32_t skip, uint32_t limit, uint32_t* written) {
    pc_os_mutex_record* mutex = QKRAram::decompMutex();
    // Held from before the buffers are allocated until they are freed, so expansions run one at a
    // time and only one set of buffers exists.
    pc_os_lock_mutex(mutex);
    QKRHeap* system = QKRHeap::getSystemHeap();
    // Rounded down to a multiple of 32 but never below 1024: a setting of 5000 gives 4992, one of
    // 1000 gives 1024.
    const uint32_t readSize = std::max<uint32_t>(0x400, QKRDvdRipper::szpBufferSize & ~31u);
    auto* readBuffer = static_cast<uint8_t*>(QKRHeap::alloc(readSize, 32, system));
    auto* ring = static_cast<uint8_t*>(QKRHeap::alloc(QKRDecoder::kRingSize, 32, system));
    auto* out = static_cast<uint8_t*>(QKRHeap::alloc(kOutSize, 32, system));
    int32_t result = -1;
    *written = 0;
    // If an allocation failed, the decode is skipped, the result stays -1 and the buffers that
    // were obtained are still freed below.
    if (readBuffer && ring && out) {
        QKRDvdToAramFileReader reader(file);
        AramWriter writer(destination);
        QKRDecoder::StreamJob job;
        job.reader = &reader;
        job.sourceSize = uint32_t(file->getFileSize());
        job.readBuffer = readBuffer;
        job.readSize = readSize;
        job.ring = ring;
        job.writer = &writer;
        job.outBuffer = out;
        job.outSize = kOutSize;
        job.skip = skip;
        job.maxOut = limit;
        const QKRDecoder::Result r = QKRDecoder::streamSZS(job);
        *written = r.written;
        if (r.ok()) result = 0;
    }
    if (out) QKRHeap::free(out, system);
    if (ring) QKRHeap::free(ring, system);
    if (readBuffer) QKRHeap::free(readBuffer, system);
    pc_os_unlock_mutex(mutex);
    return result;
}

QKRAramBlock* newBlock(uint32_t size) {
    QKRAramHeap* heap = QKRAram::getAramHeap();
    if (!heap) {
        QKRLogf("[QKRDvdToAram] no ARAM heap for a block of %u bytes", size);
        return nullptr;
    }
    return heap->alloc(size, false);
}

} // namespace

// The list node is part of the command, so a command must stay alive for as long as it is linked
// in sPending.
QKRDvdToAramCommand::QKRDvdToAramCommand() : link(this) {}

QKRAramBlock* QKRDvdToAram::loadByPath(const char* path, uint32_t destination, int expand, uint32_t sourceOffset,
                                       uint32_t sizeLimit, uint32_t* out) {
    // The file can live on the stack because load does not return while a write is still reading
    // from it.
    QKRDvdFile file;
    if (!file.open(path)) return nullptr;
    return load(&file, destination, expand, sourceOffset, sizeLimit, out);
}

QKRAramBlock* QKRDvdToAram::loadByEntry(int32_t entry, uint32_t destination, int expand, uint32_t sourceOffset,
                                        uint32_t sizeLimit, uint32_t* out) {
    QKRDvdFile file;
    if (!file.open(entry)) return nullptr;
    return load(&file, destination, expand, sourceOffset, sizeLimit, out);
}

// Returns nullptr on failure. When start refuses, `out` is left untouched; after a failed transfer
// it still receives the count written so far.
QKRAramBlock* QKRDvdToAram::load(QKRDvdFile* file, uint32_t destination, int expand, uint32_t sourceOffset,
                                 uint32_t sizeLimit, uint32_t* out) {
    auto* command = new (QKRHeap::getSystemHeap(), 0) QKRDvdToAramCommand;
    command->file = file;
    command->destination = destination;
    command->expand = expand;
    command->sourceOffset = sourceOffset;
    command->sizeLimit = sizeLimit;
    command->out = out;
    if (!start(command)) {
        if (command->ownsFile) delete command->file;
        delete command;
        return nullptr;
    }
    finish(command, false);
    // With a caller's address no block was allocated, so a marker value tells success apart from
    // nullptr.
    QKRAramBlock* result = destination ? QKRAram::kGivenDestination : command->block;
    if (command->result < 0) {
        // Only a block allocated for this load is given back, and the file must then drop its
        // pointer to it.
        if (!destination) delete command->block;
        file->mAramBlock = nullptr;
        result = nullptr;
    }
    if (out) *out = command->written;
    if (command->ownsFile) delete command->file;
    delete command;
    return result;
}

// Returns nullptr if the file is busy or the setup fails. After success a stream write may still
// be running and storing its count in the command, so the command must outlive it and be passed to
// finish.
QKRDvdToAramCommand* QKRDvdToAram::start(QKRDvdToAramCommand* command) {
    QKRDvdFile* file = command->file;
    pc_os_mutex_record* mutex = file->getLoadMutex();
    pc_os_lock_mutex(mutex);
    // A busy file is refused without the cleanup below, which would delete the stream of the load
    // already running.
    if (file->mAramLoad) {
        pc_os_unlock_mutex(mutex);
        return nullptr;
    }
    auto abandon = [&]() -> QKRDvdToAramCommand* {
        delete file->mStream;
        file->mStream = nullptr;
        file->mAramLoad = nullptr;
        pc_os_unlock_mutex(mutex);
        return nullptr;
    };
    file->mAramLoad = command;
    file->mLoadThread = pc_os_get_current_thread();
    file->mStream = new (QKRHeap::getSystemHeap(), 0) QSUFileInputStream(file);
    const uint32_t fileSize = uint32_t(file->getFileSize());
    const uint32_t L = QKRRoundUp32(command->sizeLimit ? std::min(command->sizeLimit, fileSize) : fileSize);

    int kind = QKRDecoder::kNone;
    uint32_t expanded = 0;
    if (command->expand == 1) {
        alignas(32) uint8_t head[32];
        if (file->read(head, 32, 0) != 32) return abandon();
        kind = QKRDecoder::checkCompressed(head);
        // The Yaz0 header holds the decoded size big-endian at byte 4; it sizes the block, cut to
        // sizeLimit if one is set.
        expanded = pcplat::read_be32(head + 4);
        if (command->sizeLimit && command->sizeLimit < expanded) expanded = command->sizeLimit;
    }

    // Zero means no address yet: the caller's destination comes first, then a block already in the
    // command, and otherwise one is allocated below.
    uint32_t to = command->destination ? command->destination : (command->block ? command->block->getAddress() : 0);
    // Blocks take the length rounded up to 32; the write takes what the file
    // holds (a stream stops at the file's end).
    const uint32_t stored = command->sizeLimit ? std::min(command->sizeLimit, fileSize) : fileSize;
    // The limit counts from the start of the file, not from the offset: limit 100 and offset 40 on
    // a 1000-byte file write 60 bytes from offset 40, into a 128-byte block. An offset past the
    // end leaves nothing to write.
    const uint32_t from = std::min(command->sourceOffset, stored);
    if (kind == QKRDecoder::kNone) {
        if (!to) {
            command->block = newBlock(L);
            if (!command->block) return abandon();
            to = command->block->getAddress();
            file->mAramBlock = command->block;
        }
        command->write = QKRAramStream::postWrite(file->mStream, to, stored - from, from, &command->written);
    } else {
        if (!to) {
            command->block = newBlock(expanded);
            if (!command->block) return abandon();
            to = command->block->getAddress();
            file->mAramBlock = command->block;
        }
        if (kind == QKRDecoder::kSZP) {
            // Stays compressed in ARAM; never more than the block holds.
            uint32_t n = stored - from;
            if (command->block) n = std::min(n, command->block->getSize());
            command->write = QKRAramStream::postWrite(file->mStream, to, n, from, &command->written);
        } else {
            // Runs to completion here and posts no write, so finish has no reply to wait for and
            // the outcome is already in result.
            command->result = expandIntoAram(file, to, command->sourceOffset, expanded, &command->written);
        }
    }
    // The callback runs with the load mutex held, and a posted write may not have completed yet.
    // Such a command is not put on the pending list.
    if (command->callback)
        command->callback(command);
    else
        sPending.append(&command->link);
    pc_os_unlock_mutex(mutex);
    return command;
}

// Returns 0 only when noBlock is set and the write has not replied; everything is then left as it
// was, so the caller can ask again. A return of 1 means finished, not succeeded: check result. The
// command itself stays with the caller.
int QKRDvdToAram::finish(QKRDvdToAramCommand* command, bool noBlock) {
    QKRDvdFile* file = command->file;
    pc_os_mutex_record* mutex = file->getLoadMutex();
    pc_os_lock_mutex(mutex);
    if (command->write) {
        pc_os_message reply = nullptr;
        if (!pc_os_receive_message(&command->write->replyQueue, &reply, noBlock ? 0 : kPcOsMessageBlock)) {
            pc_os_unlock_mutex(mutex);
            return 0;
        }
        // A null reply message is how the write reports failure.
        if (!reply) command->result = -1;
        delete command->write;
        command->write = nullptr;
    }
    sPending.remove(&command->link);
    // The stream may go only now, after the reply, because the write reads through it. Clearing
    // mAramLoad then lets the file be loaded again.
    delete file->mStream;
    file->mStream = nullptr;
    file->mAramLoad = nullptr;
    pc_os_unlock_mutex(mutex);
    return 1;
}
