#include "Game/TextFileLoad.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game {

void readTextFile(const char* path, const void* text, std::size_t size, void (*reader)(Stream& stream, void* user),
                  void* user) {
    // A stop inside the parse names the file it came from.
    QUTException::ReadingGameFile reading(path);
    // The loader rounds the buffer up and pads it with zero bytes, which no
    // text holds: the text ends at the first of them, so that a cut file
    // ends in "Reached EOF" instead of reading the padding as tokens.
    const std::size_t length = size ? strnlen(static_cast<const char*>(text), size) : 0;
    RamStream stream(const_cast<void*>(text), int(length));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    reader(stream, user);
    noteNumberlessValues(path, stream);
}

void noteNumberlessValues(const char* path, const Stream& stream) {
    if (stream.numberlessTokens == 0) return;
    std::printf("[TextFile] %s: %d values that hold no number are read as 0\n", path, int(stream.numberlessTokens));
    std::fflush(stdout);
}

bool loadTextFile(const char* path, void (*reader)(Stream& stream, void* user), void* user) {
    uint32_t size = 0;
    void* file = QKRDvdRipper::loadToMainRAM(path, nullptr, 1, 0, nullptr, 2, 0, nullptr, &size);
    if (!file) return false;
    readTextFile(path, file, size, reader, user);
    operator delete(file);
    return true;
}

bool loadCheckedTextFile(const char* path, bool (*reader)(Stream& stream, void* user), void* user, const char* tag) {
    struct Target {
        bool (*reader)(Stream&, void*);
        void* user;
        bool complete;
    } target{reader, user, true};
    const bool found = loadTextFile(
        path,
        [](Stream& stream, void* t) {
            auto* target_ = static_cast<Target*>(t);
            target_->complete = target_->reader(stream, target_->user);
        },
        &target);
    if (found && !target.complete) {
        std::printf("[%s] %s ends early: the values it gave are kept, the rest stay built in\n", tag, path);
        std::fflush(stdout);
    }
    return found;
}

bool isPlainFileName(const char* name) {
    if (!name || !*name) return false;
    for (const char* c = name; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_' && *c != '-' && *c != '.') return false;
    return true;
}

} // namespace Game
