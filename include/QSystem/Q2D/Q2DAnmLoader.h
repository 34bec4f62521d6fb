// 2D animation files: the "Q3D1" container with the 2D kinds. Loading brings
// the file to host order in place once (the container's conversion is the 3D
// library's, shared, and marks the buffer so it is never converted twice),
// then makes the animation of the file's kind and lets the key or the full
// reader point its fields at the file's tables. The caller owns the
// animation and the buffer; the buffer must outlive the animation.
//
// A table is pointed at only when it lies in its block, past the block's
// header, at an offset aligned to its values; any other table is absent.
#pragma once

#include <cstdint>

class Q2DAnmBase;

class Q2DAnmLoader {
public:
    // The animation of a file of `length` bytes; null for null data, a short
    // header, another signature or a kind of no 2D animation.
    static Q2DAnmBase* load(void* data, uint32_t length);
    // The same, believing the file size the header holds at byte 8.
    static Q2DAnmBase* load(void* data);

    explicit Q2DAnmLoader(Q2DAnmBase* anm) : mAnm(anm) {}
    virtual ~Q2DAnmLoader() = default;
    Q2DAnmLoader(const Q2DAnmLoader&) = delete;
    Q2DAnmLoader& operator=(const Q2DAnmLoader&) = delete;

    // Reads every block of the converted file that matches the animation the
    // reader was made with; returns it.
    Q2DAnmBase* readBlocks(const void* data, uint32_t length) {
        readBlocksInto(mAnm, data, length);
        return mAnm;
    }
    // The same into a given animation.
    void readBlocksInto(Q2DAnmBase* anm, const void* data, uint32_t length);

protected:
    // One block whose tag and size are in host order; false when the reader
    // has no block of that tag for the animation's kind.
    virtual bool readBlock(Q2DAnmBase* anm, uint32_t tag, const uint8_t* block, uint32_t size) = 0;

    Q2DAnmBase* mAnm;
};

// "bck1", "bpk1", "btk1", "brk1", "bxk1".
class Q2DAnmKeyLoader_v15 : public Q2DAnmLoader {
public:
    using Q2DAnmLoader::Q2DAnmLoader;

protected:
    bool readBlock(Q2DAnmBase* anm, uint32_t tag, const uint8_t* block, uint32_t size) override;
};

// "bca1", "bpa1", "btp1", "bva1", "bxa1".
class Q2DAnmFullLoader_v15 : public Q2DAnmLoader {
public:
    using Q2DAnmLoader::Q2DAnmLoader;

protected:
    bool readBlock(Q2DAnmBase* anm, uint32_t tag, const uint8_t* block, uint32_t size) override;
};
