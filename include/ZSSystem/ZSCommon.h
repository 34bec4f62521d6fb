// Two small bases of the sound layer: the process-wide instance of a
// manager, and the text data files (music lists, conductor lists, track
// maps) loaded whole and parsed from a bounded text stream.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"
#include "QSystem/QUtility/QUTException.h"

class Stream;

namespace ZSSystem {

// A second base of a sound-layer manager T: constructing T stores it as
// the instance, destroying it clears the instance.
template <typename T>
class SingletonBase {
public:
    static T* getInstance() { return sInstance; }
    // Test-only: forgets the instance without destroying it.
    static void forgetInstanceForTests() { sInstance = nullptr; }

protected:
    explicit SingletonBase(T* self) { sInstance = self; }
    virtual ~SingletonBase() { sInstance = nullptr; }
    SingletonBase(const SingletonBase&) = delete;
    SingletonBase& operator=(const SingletonBase&) = delete;

    // A creator that makes one on demand first checks that none exists.
    static void checkNone() {
        if (sInstance) QUTException::panic("include/ZSSystem/ZSCommon", 118, "Z2Assert");
    }
    static void checkNoneForTail() {
        if (sInstance) QUTException::panic("include/ZSSystem/ZSCommon", 126, "Z2Assert");
    }

private:
    static inline T* sInstance = nullptr;
};

class TextDataBase : public QKRDisposer {
public:
    // Where the loaded image is taken from the current heap.
    enum class Alloc : int { Head = 1, Tail = 2 };

    TextDataBase() = default;
    ~TextDataBase() override;
    TextDataBase(const TextDataBase&) = delete;
    TextDataBase& operator=(const TextDataBase&) = delete;

    // Loads the file and parses it: read's answer, or 0 when the file could
    // not be loaded (no image is kept then).
    int32_t loadAndRead(const char* file, Alloc alloc);
    // Loads the file only: whether an image was loaded.
    bool loadFile(const char* file, Alloc alloc);
    // The file's parser, over a text stream bounded by the image's size.
    virtual int32_t read(Stream& stream);

    // Takes an image already in memory (owned from now on, freed through
    // the heap that holds it).
    void adoptImage(void* data, uint32_t size);
    // The disc file the image was loaded from, for the reads of the image
    // (QUTException::ReadingGameFile): a stop in them names it to the
    // player. An adopted image names the file being read around it.
    const char* sourcePath() const;

    void* image = nullptr;
    uint32_t imageSize = 0;
    char path[128] = {};
};

} // namespace ZSSystem
