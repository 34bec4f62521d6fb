// The sound layer's text data files: the whole file loaded into the current
// heap and read as text tokens, never beyond the loaded size (a file cut
// short ends in the stream's end-of-data stop, not past its image).
#include <cstdio>

#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "ZSSystem/ZSCommon.h"

namespace ZSSystem {

TextDataBase::~TextDataBase() {
    if (image) QKRHeap::free(image, nullptr);
    image = nullptr;
}

void TextDataBase::adoptImage(void* data, uint32_t size) {
    if (image) QKRHeap::free(image, nullptr);
    image = data;
    imageSize = data ? size : 0;
    path[0] = '\0';
}

const char* TextDataBase::sourcePath() const { return path[0] ? path : QUTException::ReadingGameFile::current(); }

bool TextDataBase::loadFile(const char* file, Alloc alloc) {
    uint32_t size = 0;
    void* data = QKRDvdRipper::loadToMainRAM(file, nullptr, 0, 0, nullptr, int(alloc), 0, nullptr, &size);
    adoptImage(data, size);
    if (image) std::snprintf(path, sizeof path, "%s", file);
    return image != nullptr;
}

int32_t TextDataBase::loadAndRead(const char* file, Alloc alloc) {
    if (!loadFile(file, alloc)) return 0;
    RamStream stream(image, int(imageSize));
    stream.mode = STREAM_MODE_TEXT;
    // A file cut short stops the game naming it.
    const QUTException::ReadingGameFile reading(sourcePath());
    return read(stream);
}

int32_t TextDataBase::read(Stream&) { return 0; }

} // namespace ZSSystem
