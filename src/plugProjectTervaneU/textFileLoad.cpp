/*
 * Loads a file into memory, lets a callback read it as a text stream and frees it again.
 */
#include "Game/TextFileLoad.h"

#include <cstdint>

#include "QSystem/QKernel/QKRDvdRipper.h"

namespace Game {

bool loadTextFile(const char* path, void (*reader)(Stream& stream, void* user), void* user) {
    uint32_t size = 0;
    void* file = QKRDvdRipper::loadToMainRAM(path, nullptr, 1, 0, nullptr, 2, 0, nullptr, &size);
    if (!file) return false;
    RamStream stream(file, int(size));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    // The reader must be done with the stream when it returns: the stream is local and its buffer
    // is freed next.
    reader(stream, user);
    operator delete(file);
    return true;
}

} // namespace Game
