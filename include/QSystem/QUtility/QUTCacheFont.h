// A resource font for fonts too large to keep in main memory: at load it
// copies the small tables, moves every glyph sheet into auxiliary RAM, and
// afterwards fetches sheets on demand into a fixed number of cache pages,
// reusing the least recently used page that is not locked. The caller may
// free the resource once the font is built.
#pragma once

#include <cstdint>

#include "QSystem/QUtility/QUTResFont.h"
#include "pc_port/gx/gx.h"

class QKRAramBlock;
class QKRHeap;

class QUTCacheFont : public QUTResFont {
public:
    QUTCacheFont(const void* resource, std::uint32_t cacheBytes, QKRHeap* heap);
    ~QUTCacheFont() override;

    // The resource is checked and converted to host order first (in place,
    // once). Page memory from the heap when none is given. On failure
    // everything is released and the font stays invalid.
    bool load(const void* resource, void* pageMemory, std::uint32_t cacheBytes, QKRHeap* heap);
    // The same for a resource of `size` bytes.
    bool load(const void* resource, std::uint32_t size, void* pageMemory, std::uint32_t cacheBytes, QKRHeap* heap);
    // Brings the sheet of every character of a text into the cache; locked
    // pages are never evicted. False when a glyph has no sheet or no page can
    // be had.
    bool prefetch(const char* text, bool lock);
    void releaseAll();

    void loadGlyphSheet(int glyph, int textureMap) override;
    void indexBlocks() override;

    // With recency on, a page that is used moves to the front of the used list.
    void setRecencyMode(bool on) { mRecency = on ? 1 : 0; }
    std::uint32_t getPageSize() const { return mPageSize; }
    std::uint32_t getPageCount() const { return mPageCount; }
    std::uint32_t getEvictionCount() const { return mEvictions; }
    std::uint32_t getUsedPageCount() const;
    std::uint32_t getLockedPageCount() const;
    // The first glyph of the used pages, most recently used first (for
    // diagnostics), into at most `capacity` entries; answers the count.
    std::uint32_t getUsedPageFirsts(int* out, std::uint32_t capacity) const;
    // The image of the sheet holding the glyph when it is cached, else null.
    const std::uint8_t* getCachedSheet(int glyph) const;

private:
    struct Page {
        Page* mPrev;
        Page* mNext;
        std::uint16_t mFirst, mLast, mCellWidth, mCellHeight;
        std::uint32_t mSheetSize;
        std::uint16_t mFormat, mColumns, mRows, mSheetWidth, mSheetHeight;
        std::uint8_t mLocked;
        std::uint16_t mBlock; // the GLY1 block of the sheet
        int mSheet;
        GXTexObj mTexObj;
    };
    struct List {
        Page* mHead = nullptr;
        Page* mTail = nullptr;
    };

    bool loadChecked(const void* resource, std::uint32_t size, void* pageMemory, std::uint32_t cacheBytes,
                     QKRHeap* heap);
    bool sheetsAligned() const;
    bool allocCopies(QKRHeap* heap);
    bool makePages(void* pageMemory, std::uint32_t cacheBytes, QKRHeap* heap);
    static std::uint8_t* imageOf(Page* page);
    static void unlink(List& list, Page* page);
    static void pushFront(List& list, Page* page);
    static void pushBack(List& list, Page* page);
    Page* findPage(int glyph) const;
    Page* takePage();
    // The page that holds the glyph's sheet, filled when needed; null when no
    // GLY1 block covers it or no page can be had.
    Page* pageFor(int glyph);

    std::uint32_t mWid1Bytes = 0, mGly1Bytes = 0, mMap1Bytes = 0;
    std::uint8_t* mInfCopy = nullptr;
    std::uint8_t* mWid1Copies = nullptr;
    std::uint8_t* mGly1Headers = nullptr;
    std::uint8_t* mMap1Copies = nullptr;
    std::uint32_t mLargestSheet = 0;
    std::uint8_t mRecency = 0;
    std::uint8_t* mPageMemory = nullptr;
    std::uint8_t mOwnsPages = 0;
    std::uint32_t mPageSize = 0;
    std::uint32_t mPageCount = 0;
    List mUsed;
    List mFree;
    QKRAramBlock* mAramBlock = nullptr;
    std::uint32_t mEvictions = 0;
    std::uint64_t mAramBytes = 0; // sheets of every GLY1 block, each kept 32-byte aligned
};
