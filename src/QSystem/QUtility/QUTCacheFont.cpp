/*
 * Keeps a font's glyph sheets in auxiliary RAM and brings them into a limited number of
 * main-memory pages on demand. Loading counts the resource's blocks, allocates copies and pages
 * from those totals, then fills the copies and sends the images across. After that loadGlyphSheet
 * and prefetch both go through pageFor, which searches the used list and otherwise fills a free or
 * evicted page. A page sits in either mFree or mUsed, except while takePage's caller is holding
 * it.
 */
#include "QSystem/QUtility/QUTCacheFont.h"

#include <cstring>
#include <new>

#include "QSystem/QKernel/QKRAram.h"
#include "QSystem/QKernel/QKRAramTransfer.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTReport.h"
#include "QUTFontFormat.h"

using namespace qutfont;

namespace {

// Passed on as the size by the load overload that is given none.
constexpr std::uint32_t kTrustHeader = 0xFFFFFFFFu;
constexpr std::uint32_t kInfCopySize = 32;

// Rounds up to a multiple of 32: 33 gives 64, while 32 and 0 stay as they are. The 64-bit type
// keeps sizes near the 32-bit limit from wrapping.
std::uint64_t round32(std::uint64_t v) { return (v + 31u) & ~std::uint64_t(31); }

// The auxiliary-RAM address of a GLY1 header copy's sheets (its first word).
std::uint32_t aramAddressOf(const std::uint8_t* header) { return rd32(header); }

bool isAligned32(const void* p) { return (reinterpret_cast<std::uintptr_t>(p) & 31u) == 0; }

// An area of `bytes` from the heap; true when it was had (or none was needed).
bool allocArea(std::uint8_t** area, std::size_t bytes, QKRHeap* heap) {
    *area = bytes ? static_cast<std::uint8_t*>(::operator new(bytes, heap, 4)) : nullptr;
    // Zero bytes leave the area null but still count as success, so a font without a given kind of
    // block is not refused here.
    return bytes == 0 || *area;
}

} // namespace

// The result is dropped, so a caller that has to know about failure should use load. The null page
// memory makes makePages allocate the pages from the heap.
QUTCacheFont::QUTCacheFont(const void* resource, std::uint32_t cacheBytes, QKRHeap* heap) {
    (void)load(resource, nullptr, cacheBytes, heap);
}

QUTCacheFont::~QUTCacheFont() { releaseAll(); }

bool QUTCacheFont::load(const void* resource, void* pageMemory, std::uint32_t cacheBytes, QKRHeap* heap) {
    return loadChecked(resource, kTrustHeader, pageMemory, cacheBytes, heap);
}

bool QUTCacheFont::load(const void* resource, std::uint32_t size, void* pageMemory, std::uint32_t cacheBytes,
                        QKRHeap* heap) {
    return loadChecked(resource, size, pageMemory, cacheBytes, heap);
}

// Also runs at the start of each load and after a failed one, so it has to cope with a half-built
// font and with being called twice; that is why pointers are nulled and totals zeroed.
void QUTCacheFont::releaseAll() {
    // Page memory given by the caller is only forgotten, not freed.
    if (mOwnsPages) ::operator delete(mPageMemory);
    mPageMemory = nullptr;
    mOwnsPages = 0;
    delete mAramBlock;
    mAramBlock = nullptr;
    ::operator delete(mInfCopy);
    ::operator delete(mWid1Copies);
    ::operator delete(mGly1Headers);
    ::operator delete(mMap1Copies);
    mInfCopy = mWid1Copies = mGly1Headers = mMap1Copies = nullptr;
    mWid1Bytes = mGly1Bytes = mMap1Bytes = mLargestSheet = mAramBytes = 0;
    mPageSize = mPageCount = 0;
    mUsed = List{};
    mFree = List{};
    mEvictions = 0;
    releaseTables();
    resetState();
}

// The pages and auxiliary-RAM transfers need 32-byte aligned sheets: each
// GLY1 block's images start on a 32-byte boundary of a 32-byte aligned
// resource and every sheet size is a multiple of 32.
bool QUTCacheFont::sheetsAligned() const {
    const std::uint8_t* b = mResource + kHeaderSize;
    for (std::uint32_t i = 0, n = resourceBlocks(mResource); i < n; ++i, b += blockSize(b)) {
        if (blockMagic(b) != kGly1) continue;
        // Both tests are needed: sheet k starts k * sheetSize bytes after the first, so an aligned
        // start with an odd size would misalign later sheets.
        if (!isAligned32(b + kGly1HeaderSize) || GlyphBlock(b).sheetSize % 32 != 0) return false;
    }
    return true;
}

bool QUTCacheFont::loadChecked(const void* resource, std::uint32_t size, void* pageMemory, std::uint32_t cacheBytes,
                               QKRHeap* heap) {
    // The old font goes first, so a failed load does not leave it in place.
    releaseAll();
    if (!prepareResource(resource, size)) return false;
    mResource = static_cast<const std::uint8_t*>(resource);
    if (!sheetsAligned()) {
        QUTReportString("QUTCacheFont: glyph sheets not 32-byte aligned\n");
        releaseAll();
        return false;
    }
    mValid = 1;
    const std::uint8_t* b = mResource + kHeaderSize;
    // This pass only adds up counts and sizes, because the areas must be allocated before
    // indexBlocks can fill them. Both passes must treat the block kinds alike, or the copies would
    // overrun their areas.
    for (std::uint32_t i = 0, n = resourceBlocks(mResource); i < n; ++i, b += blockSize(b)) {
        const std::uint32_t length = blockSize(b);
        switch (blockMagic(b)) {
        case kWid1:
            ++mWid1Count;
            mWid1Bytes += length;
            break;
        case kGly1: {
            ++mGly1Count;
            mGly1Bytes += length;
            // Rounded per block, just as indexBlocks advances its address, so that each block's
            // images start on 32 bytes in auxiliary RAM.
            mAramBytes += round32(length - kGly1HeaderSize);
            const std::uint32_t sheet = GlyphBlock(b).sheetSize;
            // Any page may receive any sheet, so the largest one decides the page size.
            if (sheet > mLargestSheet) mLargestSheet = sheet;
            break;
        }
        case kMap1:
            ++mMap1Count;
            mMap1Bytes += length;
            break;
        case kInf1: break;
        default: QUTReportString("QUTCacheFont: Unknown data block\n"); break;
        }
    }
    // indexBlocks writes into all of these, so it runs only once they all exist. Whatever was
    // obtained before a failure is given back by releaseAll.
    if (!allocCopies(heap) || !makePages(pageMemory, cacheBytes, heap) || !allocTables(heap)) {
        releaseAll();
        return false;
    }
    indexBlocks();
    return true;
}

bool QUTCacheFont::allocCopies(QKRHeap* heap) {
    if (!allocArea(&mInfCopy, kInfCopySize, heap) || !allocArea(&mWid1Copies, mWid1Bytes, heap) ||
        !allocArea(&mGly1Headers, std::size_t(mGly1Count) * kGly1HeaderSize, heap) ||
        !allocArea(&mMap1Copies, mMap1Bytes, heap))
        return false;
    if (mGly1Count) {
        QKRAramHeap* aram = QKRAram::getAramHeap();
        // Checked before the cast below, which would cut a larger total to 32 bits.
        if (mAramBytes > 0xFFFFFFFFu) return false;
        mAramBlock = aram ? aram->alloc(std::uint32_t(mAramBytes), false) : nullptr;
        if (!mAramBlock) return false;
    }
    return true;
}

// Divides the cache into equal pages, each a Page header followed by room for the largest sheet.
// If the rounded header took 96 bytes and the sheet 8192, a page would be 8288 bytes, and a
// 20000-byte cache would give 2 pages with 3424 bytes unused.
bool QUTCacheFont::makePages(void* pageMemory, std::uint32_t cacheBytes, QKRHeap* heap) {
    const std::uint64_t pageSize = round32(sizeof(Page)) + round32(mLargestSheet);
    if (pageSize > cacheBytes) return false; // not one page
    mPageSize = std::uint32_t(pageSize);
    std::uint8_t* memory = static_cast<std::uint8_t*>(pageMemory);
    if (memory) {
        // Given memory may start anywhere; the pages start on 32 bytes.
        const std::uint32_t lost = std::uint32_t(-reinterpret_cast<std::uintptr_t>(memory) & 31u);
        // Memory starting 20 bytes past a boundary loses 12. Without this test the unsigned
        // subtraction could wrap to a huge size.
        if (cacheBytes < lost) return false;
        memory += lost;
        cacheBytes -= lost;
    }
    mPageCount = cacheBytes / mPageSize;
    if (mPageCount == 0) return false;
    if (!memory) {
        memory = static_cast<std::uint8_t*>(::operator new(std::size_t(mPageCount) * mPageSize, heap, 32));
        if (!memory) return false;
        // Set only for memory allocated here, since releaseAll frees the pages by this flag.
        mOwnsPages = 1;
    }
    mPageMemory = memory;
    for (std::uint32_t i = 0; i < mPageCount; ++i) {
        auto* page = new (memory + std::size_t(i) * mPageSize) Page{};
        // Added at the back, so free pages are first handed out from the lowest address up.
        pushBack(mFree, page);
    }
    return true;
}

// Second walk over the blocks. Copies of one kind lie end to end in their area, and the tables
// point at these copies instead of into the resource. Only the headers of GLY1 blocks are copied
// to main memory; their images go to auxiliary RAM.
void QUTCacheFont::indexBlocks() {
    std::uint16_t widths = 0, glyphs = 0, maps = 0;
    std::uint8_t* widthAt = mWid1Copies;
    std::uint8_t* mapAt = mMap1Copies;
    std::uint32_t aramAt = mAramBlock ? mAramBlock->getAddress() : 0;
    const std::uint8_t* b = mResource + kHeaderSize;
    for (std::uint32_t i = 0, n = resourceBlocks(mResource); i < n; ++i, b += blockSize(b)) {
        const std::uint32_t length = blockSize(b);
        switch (blockMagic(b)) {
        case kWid1:
            std::memcpy(widthAt, b, length);
            mWid1[widths++] = widthAt;
            widthAt += length;
            break;
        case kMap1:
            std::memcpy(mapAt, b, length);
            mMap1[maps++] = mapAt;
            noteMapBlock(mapAt);
            mapAt += length;
            break;
        case kInf1: {
            // A short INF1 block leaves the rest of the copy zero.
            std::memset(mInfCopy, 0, kInfCopySize);
            std::memcpy(mInfCopy, b, length < kInfCopySize ? length : kInfCopySize);
            mInf1 = mInfCopy;
            mLeadByteRule = leadByteRuleFor(rd16(mInfCopy + 8));
            break;
        }
        case kGly1: {
            std::uint8_t* header = mGly1Headers + std::size_t(glyphs) * kGly1HeaderSize;
            std::memcpy(header, b, kGly1HeaderSize);
            const std::uint32_t images = length - kGly1HeaderSize;
            if (images && !QKRAramPiece::mainToAram(b + kGly1HeaderSize, aramAt, images, mAramBlock))
                QUTException::panic("QUTCacheFont.cpp", 477, "%s", "trouble occurred in QKRMainRamToAram.");
            // Overwrites the first word of the copy, where the block's magic stood, with the
            // address that aramAddressOf reads back. It must follow the memcpy, and blockMagic no
            // longer works on this copy.
            wr32(header, aramAt);
            mGly1[glyphs++] = header;
            aramAt += std::uint32_t(round32(images));
            break;
        }
        default: QUTReportString("Unknown data block\n"); break;
        }
    }
}

// ------------------------------------------------------------------- pages

std::uint8_t* QUTCacheFont::imageOf(Page* page) {
    // The image starts at the rounded header size, so it is 32-byte aligned whenever the page is.
    return reinterpret_cast<std::uint8_t*>(page) + round32(sizeof(Page));
}

// The page must be in the given list. A missing neighbour means the page is at that end, so the
// list's head or tail is changed instead.
void QUTCacheFont::unlink(List& list, Page* page) {
    (page->mPrev ? page->mPrev->mNext : list.mHead) = page->mNext;
    (page->mNext ? page->mNext->mPrev : list.mTail) = page->mPrev;
    page->mPrev = page->mNext = nullptr;
}

void QUTCacheFont::pushFront(List& list, Page* page) {
    page->mPrev = nullptr;
    page->mNext = list.mHead;
    (list.mHead ? list.mHead->mPrev : list.mTail) = page;
    list.mHead = page;
}

void QUTCacheFont::pushBack(List& list, Page* page) {
    page->mNext = nullptr;
    page->mPrev = list.mTail;
    (list.mTail ? list.mTail->mNext : list.mHead) = page;
    list.mTail = page;
}

// Leaves the list order alone, so a lookup by itself does not protect a page from eviction.
QUTCacheFont::Page* QUTCacheFont::findPage(int glyph) const {
    for (Page* p = mUsed.mHead; p; p = p->mNext)
        if (p->mFirst <= glyph && glyph <= p->mLast) return p;
    return nullptr;
}

// A free page, or else the least recently used one that is not locked.
QUTCacheFont::Page* QUTCacheFont::takePage() {
    // The page returned is in neither list, and the caller must push it onto one or it is lost to
    // the cache.
    if (Page* p = mFree.mHead) {
        unlink(mFree, p);
        return p;
    }
    for (Page* p = mUsed.mTail; p; p = p->mPrev) {
        // If every used page is locked the loop finds nothing, and pageFor then fails rather than
        // drop a locked sheet.
        if (p->mLocked) continue;
        unlink(mUsed, p);
        ++mEvictions;
        return p;
    }
    return nullptr;
}

// Returns the page holding the glyph's sheet, filling one if needed, or null if no block holds the
// glyph, no page can be taken or the transfer fails. A hit changes the current block and sheet but
// not the list order.
QUTCacheFont::Page* QUTCacheFont::pageFor(int glyph) {
    if (Page* hit = findPage(glyph)) {
        mCurrentGly1 = hit->mBlock;
        mCurrentSheet = hit->mSheet;
        return hit;
    }
    std::uint16_t block = 0;
    while (block < mGly1Count && !GlyphBlock(mGly1[block]).holds(glyph)) ++block;
    // Checked before takePage, so a glyph the font lacks evicts nothing.
    if (block == mGly1Count) return nullptr;
    Page* page = takePage();
    if (!page) return nullptr;

    const GlyphBlock g(mGly1[block]);
    const int perSheet = int(g.perSheet()); // at most kMaxCellsPerSheet in a checked resource
    // With first 100 and 64 cells per sheet, glyph 170 is on sheet 70 / 64 = 1, one sheetSize into
    // the block's images. That page then starts at glyph 164.
    const int sheet = (glyph - g.first) / perSheet;
    const std::uint32_t source = aramAddressOf(mGly1[block]) + std::uint32_t(sheet) * g.sheetSize;
    if (!QKRAramPiece::aramToMain(source, imageOf(page), g.sheetSize, mAramBlock)) {
        // An evicted page has lost its place in mUsed by now, so its former glyphs must be read in
        // again when next wanted.
        pushFront(mFree, page); // unread: the page stays free
        return nullptr;
    }
    page->mFirst = std::uint16_t(g.first + sheet * perSheet);
    const int last = page->mFirst + perSheet - 1;
    // The last sheet may be partly filled. If the block ends at 200, the page from 164 covers 164
    // to 200, not 227, and findPage will not match glyphs beyond the block.
    page->mLast = std::uint16_t(last < g.last ? last : g.last);
    page->mCellWidth = g.cellWidth;
    page->mCellHeight = g.cellHeight;
    page->mSheetSize = g.sheetSize;
    page->mFormat = g.format;
    page->mColumns = g.columns;
    page->mRows = g.rows;
    page->mSheetWidth = g.sheetWidth;
    page->mSheetHeight = g.sheetHeight;
    page->mLocked = 0;
    page->mBlock = block;
    page->mSheet = sheet;
    // The texture object points into this page, so it is set up on each fill and can be reused on
    // later hits.
    GXInitTexObj(&page->mTexObj, imageOf(page), g.sheetWidth, g.sheetHeight, g.format, GX_WRAP_CLAMP, GX_WRAP_CLAMP, 0);
    GXInitTexObjFilter(&page->mTexObj, GX_FILTER_LINEAR, GX_FILTER_LINEAR, 0.0f, 0.0f, 0.0f, 0, 0, 0);
    pushFront(mUsed, page);
    mCurrentGly1 = block;
    mCurrentSheet = sheet;
    return page;
}

// If no page can be had, the cell position and sheet image keep their earlier values and no
// texture is loaded.
void QUTCacheFont::loadGlyphSheet(int glyph, int textureMap) {
    Page* page = pageFor(glyph);
    if (!page) return;
    const int local = glyph - page->mFirst;
    // With 8 columns of 24 by 24 cells, local index 19 is column 3, row 2, giving X 72 and Y 48.
    mCellX = local % page->mColumns * page->mCellWidth;
    mCellY = local / page->mColumns * page->mCellHeight;
    mSheetImage = imageOf(page);
    GXLoadTexObj(&page->mTexObj, std::uint32_t(textureMap));
    // A page just filled is already at the head. With mRecency off pages stay in the order they
    // were filled, so takePage evicts the oldest unlocked fill instead of the least recently used.
    if (mRecency && mUsed.mHead != page) {
        unlink(mUsed, page);
        pushFront(mUsed, page);
    }
}

// Brings in the sheets for a whole text and stops with false at the first character that gets no
// page; pages already brought in, and their locks, remain. Without locking, a text needing more
// sheets than there are pages can evict its own earlier ones.
bool QUTCacheFont::prefetch(const char* text, bool lock) {
    if (!text) return true;
    for (const auto* p = reinterpret_cast<const std::uint8_t*>(text);;) {
        int code = *p++;
        if (code == 0) return true;
        if (isLeadByte(code)) {
            // Stops here so the terminator is not taken as a second byte, which would let the loop
            // run past the end.
            if (*p == 0) return true; // a lead byte at the end of the text
            // The lead byte becomes the high half: 0x82 followed by 0xA0 gives 0x82A0.
            code = code << 8 | *p++;
        }
        Page* page = pageFor(getGlyphIndex(code));
        if (!page) return false;
        // Set only when asked for, so a later prefetch without lock does not release the page.
        if (lock) page->mLocked = 1;
    }
}

std::uint32_t QUTCacheFont::getUsedPageCount() const {
    std::uint32_t n = 0;
    for (const Page* p = mUsed.mHead; p; p = p->mNext) ++n;
    return n;
}

std::uint32_t QUTCacheFont::getLockedPageCount() const {
    std::uint32_t n = 0;
    // Walking mUsed is enough, because takePage never evicts a locked page.
    for (const Page* p = mUsed.mHead; p; p = p->mNext) n += p->mLocked ? 1 : 0;
    return n;
}

// Writes each used page's first glyph, from the list head on, and returns how many were written; a
// small capacity makes that fewer than the pages in use.
std::uint32_t QUTCacheFont::getUsedPageFirsts(int* out, std::uint32_t capacity) const {
    std::uint32_t n = 0;
    for (const Page* p = mUsed.mHead; p && n < capacity; p = p->mNext) out[n++] = p->mFirst;
    return n;
}

// Only looks, without loading or reordering, and gives null for a sheet not in a page. The pointer
// holds good until that page is refilled or released.
const std::uint8_t* QUTCacheFont::getCachedSheet(int glyph) const {
    Page* page = findPage(glyph);
    return page ? imageOf(page) : nullptr;
}
