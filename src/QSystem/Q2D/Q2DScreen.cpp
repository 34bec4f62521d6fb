/*
 * Loads a 2D layout from a block stream into a tree of panes, then draws, searches and animates
 * it. private_set checks the header, reads the screen's size and colour, and walks the blocks
 * through readPaneHierarchy, which calls itself for nested levels. Resource tables feed the
 * materials and the materials feed some of the panes, so the stream must bring them in that order.
 * kMaterialDriven decides whether tables and materials stay with the screen after loading; without
 * it clean drops them and the material animations have nothing to act on. The screen owns these
 * and releases them in clean.
 */
#include "QSystem/Q2D/Q2DScreen.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DMaterialFactory.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DPictureEx.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/Q2D/Q2DWindow.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QSupport/QSUInputStream.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "Q2DRecordReader.h"
#include "pc_port/platform/bytes.h"

// Shared by every screen and only ever counted up here, so the progress lines number panes over
// the whole run, not per layout.
int32_t Q2DScreen::sPaneCounter = 0;

namespace {

// Packs four characters with the first in the top byte, the same order read_be32 gives for a tag
// in the stream: "INF1" becomes 0x494E4631.
constexpr uint32_t tagOf(const char (&t)[5]) {
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
           uint32_t(uint8_t(t[3]));
}
constexpr uint32_t kINF1 = tagOf("INF1"), kTEX1 = tagOf("TEX1"), kFNT1 = tagOf("FNT1"), kMAT1 = tagOf("MAT1");
constexpr uint32_t kBGN1 = tagOf("BGN1"), kEND1 = tagOf("END1"), kEXT1 = tagOf("EXT1");
constexpr uint32_t kPAN1 = tagOf("PAN1"), kPAN2 = tagOf("PAN2"), kPIC1 = tagOf("PIC1"), kPIC2 = tagOf("PIC2");
constexpr uint32_t kTBX1 = tagOf("TBX1"), kTBX2 = tagOf("TBX2"), kWIN1 = tagOf("WIN1"), kWIN2 = tagOf("WIN2");

// The informational lines print only while ZIBBET_VERBOSE is set; it is
// looked up at each one, so it can change while the program runs.
bool verbose() { return std::getenv("ZIBBET_VERBOSE") != nullptr; }

__attribute__((format(printf, 1, 2))) void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

uint32_t freeBytes() {
    QKRHeap* heap = QKRHeap::getCurrentHeap();
    return heap ? heap->getFreeSize() : 0;
}

void failHierarchy() { say("[PC Port] Q2DScreen::private_set: hierarchy failed (code %d)\n", 2); }

// Head of the current heap for what the screen keeps, tail for what goes
// when loading ends.
int heapEnd(uint32_t flags) { return (flags & Q2DScreen::kMaterialDriven) ? 4 : -4; }

// A size of 0 asks for one byte, so an empty table still has a block of its own to point at and
// release.
uint8_t* allocBytes(uint32_t size, int end) { return static_cast<uint8_t*>(operator new[](size ? size : 1, end)); }

} // namespace

// ---- resource tables ----

uint16_t Q2DResourceTable::getCount() const {
    // The count is read in host order because readResourceTable has already swapped it; a table
    // too short to hold one counts as empty.
    if (!mData || mSize < 2) return 0;
    std::uint16_t count;
    std::memcpy(&count, mData, 2);
    return count;
}

const uint8_t* Q2DResourceTable::getEntry(uint16_t index) const {
    // Offsets follow the two-byte count, two bytes each: index 3 lies in bytes 8 and 9, so the
    // table must hold at least 10 bytes. The count alone proves nothing about the size.
    if (index >= getCount() || 2 + 2 * uint32_t(index) + 2 > mSize) return nullptr;
    std::uint16_t offset;
    std::memcpy(&offset, mData + 2 + 2 * index, 2);
    // The kind, the length and as many name bytes as the length byte says
    // inside the table: the reference's resolution copies them all.
    if (uint32_t(offset) + 2 > mSize || uint32_t(offset) + 2 + mData[offset + 1] > mSize) return nullptr;
    return mData + offset;
}

// The result lives in one static buffer, so it lasts only until the next call; a caller that needs
// two names at once must copy the first. A missing entry gives an empty string, not null.
const char* Q2DResourceTable::getName(uint16_t index) const {
    static char sName[128];
    sName[0] = '\0';
    const uint8_t* e = getEntry(index);
    if (!e) return sName;
    const uint8_t kind = e[0];
    // The length byte is taken as signed, so 0x80 and above count as an empty name.
    const int length = int8_t(e[1]) > 0 ? int8_t(e[1]) : 0;
    const char* name = reinterpret_cast<const char*>(e + 2);
    int from = 0;
    // Kind 4 keeps only what follows the last slash: for "timg/a.bti" the length is 10, from
    // becomes 5 and "a.bti" is returned. Kinds 2 and 3 keep the whole name, and other kinds give
    // an empty one.
    if (kind == 4) {
        for (int i = 0; i < length; i++)
            if (name[i] == '/' || name[i] == '\\') from = i + 1;
    } else if (kind != 2 && kind != 3) {
        return sName;
    }
    // At most 127 characters are copied, which leaves the last byte of the buffer for the
    // terminator.
    const int n = length - from < 127 ? length - from : 127;
    std::memcpy(sName, name + from, size_t(n));
    sName[n] = '\0';
    return sName;
}

// ---- construction ----

Q2DScreen::Q2DScreen() : Q2DPane(nullptr, true, Q2DTagOf("root"), Q2DBox{0, 0, 640, 480}) {}

Q2DScreen::~Q2DScreen() { clean(); }

// Each pointer is nulled after its release, so the destructor can call this again after
// private_set has already done so.
void Q2DScreen::clean() {
    if (mMaterials) {
        // The materials were built one by one in raw storage by makeMaterialArray, so their
        // destructors are run by hand, last one first, before the storage goes. mMaterialCount
        // must still be the number built at this point.
        for (int i = int(mMaterialCount) - 1; i >= 0; i--) mMaterials[i].~Q2DMaterial();
        operator delete[](mMaterials);
    }
    mMaterials = nullptr;
    mMaterialCount = 0;
    const auto dropTable = [](Q2DResourceTable*& t) {
        // The bytes go before the table object, because the pointer to them is read from it.
        if (t) operator delete[](const_cast<uint8_t*>(t->data()));
        delete t;
        t = nullptr;
    };
    dropTable(mTextureTable);
    dropTable(mFontTable);
    operator delete[](mMaterialNameData);
    mMaterialNameData = nullptr;
    delete mMaterialNames;
    mMaterialNames = nullptr;
}

void* Q2DScreen::findResource(const char* name) {
    return name ? QKRFileLoader::getGlobalResource(name, nullptr) : nullptr;
}

// Gives null for an index past the end and for any index once clean has dropped the materials.
Q2DMaterial* Q2DScreen::getMaterial(uint16_t index) const {
    return mMaterials && index < mMaterialCount ? &mMaterials[index] : nullptr;
}

// ---- loading ----

bool Q2DScreen::set(const char* name, uint32_t flags, QKRArchive* archive) {
    void* resource = QKRFileLoader::getGlobalResource(name, archive);
    // The length of the data can only come from the archive, so a null archive fails here even if
    // the resource was found.
    if (!resource || !archive) return false;
    const int32_t size = archive->getResSize(resource);
    if (size <= 0) return false;
    QSUMemoryInputStream stream(resource, size);
    // Panes and materials of a layout loaded by name find their images
    // through the mounted volumes.
    return private_set(stream, flags, nullptr);
}

// The stream must hold a 32-byte file header, then INF1, then the other blocks. After a failed
// hierarchy with kMaterialDriven set, what is still loaded stays until the destructor.
bool Q2DScreen::private_set(QSURandomInputStream& stream, uint32_t flags, QKRArchive* archive) {
    uint8_t header[32];
    const bool whole = stream.getLength() - stream.getPosition() >= 32 && stream.read(header, 32) == 32;
    if (!whole || std::memcmp(header, "SCRN", 4) != 0 ||
        (std::memcmp(header + 4, "blo1", 4) != 0 && std::memcmp(header + 4, "blo2", 4) != 0)) {
        say("[PC Port] Q2DScreen::private_set: bad signature\n");
        return false;
    }
    if (!readInformation(stream)) {
        say("[PC Port] Q2DScreen::private_set: bad INF1\n");
        return false;
    }
    const bool keep = (flags & kMaterialDriven) != 0;
    // Only kFailed counts as failure: an END1 met at the top level ends the layout just as EXT1
    // does.
    if (readPaneHierarchy(this, stream, flags, archive) == kFailed) {
        failHierarchy();
        if (!keep) clean();
        return false;
    }
    // This has to wait until the last pane is built, since makePane hands mMaterials to the pane
    // constructors.
    if (!keep) clean();
    return stream.isGood();
}

// The fields sit at fixed places in the first 16 bytes: tag at 0, size at 4, width at 8, height at
// 10 and the four colour bytes from 12.
bool Q2DScreen::readInformation(QSURandomInputStream& stream) {
    uint8_t b[16];
    if (stream.getLength() - stream.getPosition() < 16 || stream.read(b, 16) != 16) return false;
    if (pcplat::read_be32(b) != kINF1) return false;
    const uint32_t size = pcplat::read_be32(b + 4);
    place(Q2DBox{0, 0, float(pcplat::read_be16(b + 8)), float(pcplat::read_be16(b + 10))});
    mColor = {b[12], b[13], b[14], b[15]};
    // Passes over whatever the block holds beyond the 16 bytes read, 16 more for a size of 32. The
    // amount is capped because skip is given a signed count.
    if (size > 16) stream.skip(int32_t(size - 16 < 0x7FFFFFFFu ? size - 16 : 0x7FFFFFFFu));
    return true;
}

// Panes of one level all get the same parent, while BGN1 opens a level under the pane made last.
// For PAN1, BGN1, PIC1, END1, TBX1 the picture becomes a child of the PAN1 pane and the text box
// its sibling. Since last starts as parent, a BGN1 before any pane nests under the parent itself.
Q2DScreen::Hierarchy Q2DScreen::readPaneHierarchy(Q2DPane* parent, QSURandomInputStream& stream, uint32_t flags,
                                                  QKRArchive* archive) {
    Q2DPane* last = parent;
    for (;;) {
        const int32_t start = stream.getPosition();
        const Q2DBlockHeader h = q2dPeekBlockHeader(stream);
        // A header cut off, a block shorter than its header or one running
        // past the stream would be met again and again: the layout is
        // broken.
        if (!h.read || h.size < 8 || int64_t(start) + h.size > stream.getLength()) return kFailed;
        // The header was only peeked at, so the stream still stands at the block's start and a
        // relative move by the full size reaches the next block.
        const auto skipBlock = [&] { stream.seek(int32_t(h.size), 1); };
        switch (h.tag) {
        case kFNT1:
        case kTEX1: {
            Q2DResourceTable* table = readResourceTable(stream, flags);
            Q2DResourceTable*& slot = h.tag == kFNT1 ? mFontTable : mTextureTable;
            // A later block of the same kind replaces the earlier table, whose bytes and object
            // are released first.
            if (slot) {
                operator delete[](const_cast<uint8_t*>(slot->data()));
                delete slot;
            }
            slot = table;
            if (h.tag == kFNT1) {
                say("[PC Port] Q2D FNT1: count=%u\n", unsigned(table->getCount()));
            } else if (verbose()) {
                say("[PC Port] Q2D TEX1: count=%u\n", unsigned(table->getCount()));
            }
            break;
        }
        // The materials are built with mTextureTable and mFontTable as they stand now, so TEX1 and
        // FNT1 must come earlier in the stream than MAT1.
        case kMAT1:
            if (!createMaterials(stream, flags, archive)) {
                say("[PC Port] Q2D: MAT1 createMaterial failed (len=%d)\n", int(h.size));
                return kFailed;
            }
            break;
        case kBGN1: {
            skipBlock();
            const Hierarchy r = readPaneHierarchy(last, stream, flags, archive);
            // Only a closed level lets this one go on. EXT1 or a failure inside a nested level is
            // passed up and ends every level above it.
            if (r != kLevelClosed) return r;
            break;
        }
        case kEND1: skipBlock(); return kLevelClosed;
        case kEXT1: skipBlock(); return kLayoutEnded;
        default: {
            const BlockHeader header{h.tag, h.size};
            Q2DPane* pane = archive ? createPaneFromBlock(header, stream, parent, flags, archive)
                                    : createPaneFromBlock(header, stream, parent, flags);
            // Nothing is skipped after a pane: its own reading must leave the stream at the next
            // block's header, or the loop would take pane data for a tag.
            if (!pane) return kFailed;
            last = pane;
            countPane(h.tag);
            break;
        }
        }
    }
}

void Q2DScreen::countPane(uint32_t tag) {
    ++sPaneCounter;
    if (sPaneCounter % 50 != 0 || !verbose()) return;
    // The tag is split back into its characters without a terminator, which is why the format
    // limits the string to four.
    const char t[4] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
    say("[PC Port] Q2D pane#%d type=%.4s free=%u\n", sPaneCounter, t, freeBytes());
}

Q2DPane* Q2DScreen::createPaneFromBlock(const BlockHeader& header, QSURandomInputStream& stream, Q2DPane* parent,
                                        uint32_t flags, QKRArchive* archive) {
    return makePane(header.tag, stream, parent, flags, archive);
}

// The kinds ending in 2 take the material array, so MAT1 must have been read before them; without
// it they are given a null array and a count of 0. The Ex classes are chosen only with
// kMaterialDriven, the case in which private_set leaves that array alive after loading.
Q2DPane* Q2DScreen::makePane(uint32_t tag, QSURandomInputStream& stream, Q2DPane* parent, uint32_t flags,
                             QKRArchive* archive) {
    const bool materialDriven = (flags & kMaterialDriven) != 0;
    switch (tag) {
    case kPAN1: return new Q2DPane(parent, stream, 0);
    case kPAN2: return new Q2DPane(parent, stream, 1);
    case kPIC1: return new Q2DPicture(parent, stream, archive);
    case kPIC2:
        if (materialDriven) return new Q2DPictureEx(parent, stream, flags, mMaterials, mMaterialCount);
        return new Q2DPicture(parent, stream, mMaterials, mMaterialCount);
    case kTBX1: return new Q2DTextBox(parent, stream, archive);
    case kTBX2:
        if (materialDriven) return new Q2DTextBoxEx(parent, stream, flags, mMaterials, mMaterialCount);
        return new Q2DTextBox(parent, stream, flags, mMaterials, mMaterialCount);
    case kWIN1: return new Q2DWindow(parent, stream, archive);
    case kWIN2:
        if (materialDriven) return new Q2DWindowEx(parent, stream, flags, mMaterials, mMaterialCount);
        return new Q2DWindow(parent, stream, mMaterials, mMaterialCount);
    default: {
        // Any other kind is a plain pane read from the block's start; the
        // rest of the block is passed over.
        const int32_t start = stream.getPosition();
        // Start and size are taken before the pane is built, because its constructor moves the
        // stream.
        const Q2DBlockHeader h = q2dPeekBlockHeader(stream);
        Q2DPane* pane = new Q2DPane(parent, stream, 0);
        stream.seek(int32_t(q2dBlockEnd(start, h.size)), 0);
        return pane;
    }
    }
}

// Copies the table out of the block and turns its count and offsets to host order, which getCount
// and getEntry rely on. The stream ends up at the block's end, where the hierarchy loop expects
// the next header.
Q2DResourceTable* Q2DScreen::readResourceTable(QSURandomInputStream& stream, uint32_t flags) {
    const int32_t start = stream.getPosition();
    uint8_t b[16];
    stream.peek(b, 16);
    const uint32_t size = pcplat::read_be32(b + 4);
    // The hierarchy reader has checked that the block lies in the stream;
    // a table offset past the block leaves an empty table.
    const uint32_t offset = size >= 16 ? pcplat::read_be32(b + 12) : size;
    // The offset counts from the block's start and is held to the block's size: a block of 64
    // bytes with offset 16 gives a table of 48 bytes.
    const uint32_t at = offset <= size ? offset : size;
    const uint32_t length = size - at;
    uint8_t* data = allocBytes(length, heapEnd(flags));
    stream.seek(start + int32_t(at), 0);
    stream.read(data, int32_t(length));
    stream.seek(int32_t(q2dBlockEnd(start, size)), 0);
    // The count and the entry offsets to host order; the entries are bytes.
    uint32_t count = length >= 2 ? pcplat::read_be16(data) : 0;
    // Slot 0 is the count itself, hence the <=: a count of 3 swaps four values, bytes 0 to 7. The
    // second condition stops the loop when the table is shorter than its count claims.
    for (uint32_t i = 0; i <= count && 2 * i + 2 <= length; i++) {
        const uint16_t v = pcplat::read_be16(data + 2 * i);
        std::memcpy(data + 2 * i, &v, 2);
    }
    return new (heapEnd(flags)) Q2DResourceTable(data, length);
}

// ---- materials ----

bool Q2DScreen::makeMaterialArray(uint16_t count, uint32_t flags) {
    // No materials is not a failure: the array pointer is simply left as it was, and
    // createMaterials has nulled it by then.
    if (!count) return true;
    void* raw = operator new[](sizeof(Q2DMaterial) * count, heapEnd(flags));
    if (!raw) return false;
    mMaterials = static_cast<Q2DMaterial*>(raw);
    for (uint16_t i = 0; i < count; i++) new (&mMaterials[i]) Q2DMaterial();
    return true;
}

bool Q2DScreen::createMaterials(QSURandomInputStream& stream, uint32_t flags, QKRArchive* archive) {
    const int32_t start = stream.getPosition();
    // Zeroed because only 8 bytes are sure to be there. The count lies in bytes 8 and 9, so it is
    // read only from a block of at least 10 bytes and is otherwise 0.
    uint8_t head[12] = {};
    stream.peek(head, int32_t(stream.getLength() - start >= 12 ? 12 : 8));
    const uint32_t size = pcplat::read_be32(head + 4);
    const uint16_t count = size >= 10 ? pcplat::read_be16(head + 8) : 0;
    if (verbose()) say("[PC Port] Q2D MAT1: size=%u count=%u free=%u\n", size, unsigned(count), freeBytes());
    // Materials of an earlier MAT1 block go.
    if (mMaterials) {
        for (int i = int(mMaterialCount) - 1; i >= 0; i--) mMaterials[i].~Q2DMaterial();
        operator delete[](mMaterials);
        mMaterials = nullptr;
    }
    mMaterialCount = count;
    const bool made = makeMaterialArray(count, flags);
    // The block is working memory taken from the tail of the heap and lives only until the
    // materials are built.
    uint8_t* block = allocBytes(size, -4);
    if (!made || !block) {
        operator delete[](block);
        mMaterialCount = 0;
        clean();
        return false;
    }
    stream.read(block, int32_t(size));
    Q2DConvertMat1(block, size);
    buildMaterials(block, size, flags, archive);
    // The names are copied now because the block holding them is deleted next.
    if (flags & kMaterialDriven) keepMaterialNames(block, size);
    operator delete[](block);
    return true;
}

void Q2DScreen::buildMaterials(uint8_t* block, uint32_t size, uint32_t flags, QKRArchive* archive) {
    Q2DMaterialFactory factory(block, size);
    for (uint16_t i = 0; i < mMaterialCount; i++) {
        factory.create(&mMaterials[i], i, flags, mTextureTable, mFontTable, archive);
        // Logs the first of every 40 and the last one: with 100 materials the lines show 1, 41, 81
        // and 100.
        if (verbose() && (i % 40 == 0 || i + 1 == mMaterialCount))
            say("[PC Port] Q2D MAT1 create[%u/%u] free=%u\n", unsigned(i + 1), unsigned(mMaterialCount), freeBytes());
    }
}

// The material names stay with a screen that keeps its materials: the name
// table at header offset 20, converted and copied out of the block up to the
// end of its last name.
void Q2DScreen::keepMaterialNames(const uint8_t* block, uint32_t size) {
    if (size < kQ2DMat1HeaderSize) return;
    uint32_t offset;
    // The header field is read in host order since Q2DConvertMat1 has been over the block, while
    // the name table it leads to is still read as big-endian.
    std::memcpy(&offset, block + 20, 4);
    if (offset == 0 || offset >= size || size - offset < 4) return;
    const uint8_t* t = block + offset;
    const uint32_t room = size - offset;
    const uint16_t count = pcplat::read_be16(t);
    // The table starts with a count and two more bytes, then has four bytes per name, the last two
    // of which are the string's offset from the table's start.
    if (4 + 4 * uint32_t(count) > room) return;
    uint32_t end = 4 + 4 * uint32_t(count);
    if (count) {
        // The last string's end gives the size to copy. With 2 names its offset is read at byte
        // 10; if that is 18 and the string has 6 characters, the zero is at 24 and end is 25. A
        // string with no zero inside the block means no names are kept.
        const uint32_t last = pcplat::read_be16(t + 4 + 4 * (count - 1) + 2);
        const void* zero = last < room ? std::memchr(t + last, 0, room - last) : nullptr;
        if (!zero) return;
        end = uint32_t(static_cast<const uint8_t*>(zero) - t) + 1;
        // A string offset that points back into the records would give a copy too short for the
        // swap loop below, so the copy is never smaller than the records.
        if (end < 4 + 4 * uint32_t(count)) end = 4 + 4 * uint32_t(count);
    }
    uint8_t* copy = allocBytes(end, 4);
    std::memcpy(copy, t, end);
    // Swaps the count, the two bytes after it and two halfwords per name, 6 halfwords or 12 bytes
    // for 2 names. The strings after them are left as they are.
    for (uint32_t i = 0; i < 2 + 2 * uint32_t(count); i++) {
        const uint16_t v = pcplat::read_be16(copy + 2 * i);
        std::memcpy(copy + 2 * i, &v, 2);
    }
    operator delete[](mMaterialNameData);
    delete mMaterialNames;
    mMaterialNameData = copy;
    mMaterialNames = new QUTNameTab(copy, end);
}

// ---- drawing ----

void Q2DScreen::calcMtx() { makeMatrix(mTranslateX, mTranslateY); }

void Q2DScreen::draw(float x, float y, const Q2DGrafContext* context) {
    uint32_t sx = 0, sy = 0, sw = 0, sh = 0;
    // The scissor is saved before the panes draw and set again afterwards, so their clipping does
    // not leak into later drawing.
    if (mScissor) GXGetScissor(&sx, &sy, &sw, &sh);
    if (context) {
        Q2DPane::draw(x, y, context, mScissor, true);
    } else {
        // Without a context the screen is drawn in a 640 by 480 view of its own, which lives until
        // the panes are done.
        Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
        ortho.setPort();
        Q2DPane::draw(x, y, &ortho, mScissor, true);
    }
    if (mScissor) GXSetScissor(sx, sy, sw, sh);
    // The resting 2D shape for whatever draws next.
    GXSetIndStageCount(0);
    // All 16 stages are reset, not just the one left in use, so a stage enabled later does not
    // inherit a setting from a pane.
    for (uint32_t s = 0; s < 16; s++) GXSetTevDirect(s);
    GXSetTevStageCount(1);
    GXSetTevPresetOp(0, 4);
    GXSetTevOrder(0, 255, 255, 4);
    GXSetVertexDesc(13, 0);
    GXSetCullMode(0);
    GXSetTexCoordGenCount(0);
    GXSetChannelControl(4, 0, 0, 1, 0, 0, 2);
    for (uint32_t t = 0; t < 4; t++) GXSetTevSwapTable(t, 0, 1, 2, 3);
}

// Fills the screen's box with its background colour, before which the two alphas are multiplied:
// 128 and 128 give 64. The division rounds down, so very faint fills become 0 and are not drawn.
void Q2DScreen::drawSelf(float, float, const pc_mtx34&) {
    const uint8_t alpha = uint8_t(uint32_t(mColor.a) * mAlpha / 255);
    if (alpha == 0) return;
    const float w = mBox.width(), h = mBox.height();
    GXSetBlendMode(1, 4, 5, 15);
    GXSetVertexAttrFormat(0, 9, 1, 4, 0);
    GXBegin(0x80, 0, 4);
    // The corners go round the rectangle, since a quad joins them in the order sent, and their
    // number must match the 4 given to GXBegin.
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (const auto& c : corners) {
        GXPosition3f(c[0], c[1], 0.0f);
        GXColor4u8(mColor.r, mColor.g, mColor.b, alpha);
    }
    GXEnd();
    // The vertex format is shared state, so the type changed to 4 for this quad is set to 3 for
    // what draws next.
    GXSetVertexAttrFormat(0, 9, 1, 3, 0);
}

// ---- searches ----

Q2DPane* Q2DScreen::search(uint64_t tag) { return tag ? Q2DPane::search(tag) : nullptr; }

// An info of 0 finds nothing, even if some pane carries 0.
Q2DPane* Q2DScreen::searchUserInfo(uint64_t info) { return info ? Q2DPane::searchUserInfo(info) : nullptr; }

int32_t Q2DScreen::gatherPanesByTag(Q2DPane** out, uint64_t low, uint64_t high, int32_t capacity) {
    int32_t count = 0;
    Q2DPane::gatherPanesByTag(out, low, high, capacity, &count);
    return count;
}

// ---- animations ----

void Q2DScreen::animate() {
    animationPane(getTransformAnimation());
    // After loading without kMaterialDriven the count is 0, so only the panes are animated.
    for (uint16_t i = 0; i < mMaterialCount && mMaterials; i++) mMaterials[i].animate();
}

// Passing null returns at once and so does not detach an animation set earlier. The animation is
// bound to this screen before its material indices are read.
void Q2DScreen::setColorAnimation(Q2DAnmColor* anm) {
    if (!anm) return;
    anm->bindMaterials(this);
    for (uint16_t i = 0; i < anm->getUpdateMaterialNum(); i++) {
        const uint16_t m = anm->getUpdateMaterialID(i);
        // An index the screen has no material for is passed over: with 3 materials, indices 0 and
        // 2 are set and 7 is ignored.
        if (m < mMaterialCount && mMaterials) mMaterials[m].setColorAnimation(anm);
    }
}

void Q2DScreen::setTexPatternAnimation(Q2DAnmTexPattern* anm) {
    if (!anm) return;
    anm->bindMaterials(this);
    for (uint16_t i = 0; i < anm->getUpdateMaterialNum(); i++) {
        const uint16_t m = anm->getUpdateMaterialID(i);
        if (m < mMaterialCount && mMaterials) mMaterials[m].setTexPatternAnimation(anm);
    }
}

void Q2DScreen::setTexSRTAnimation(Q2DAnmTextureSRTKey* anm) {
    if (!anm) return;
    anm->bindMaterials(this);
    for (uint16_t i = 0; i < anm->getUpdateMaterialNum(); i++) {
        const uint16_t m = anm->getUpdateMaterialID(i);
        if (m < mMaterialCount && mMaterials) mMaterials[m].setTexSRTAnimation(anm);
    }
}

void Q2DScreen::setTevRegAnimation(Q2DAnmTevRegKey* anm) {
    if (!anm) return;
    anm->bindMaterials(this);
    for (uint16_t i = 0; i < anm->getCRegUpdateMaterialNum(); i++) {
        const uint16_t m = anm->getCRegUpdateMaterialID(i);
        if (m < mMaterialCount && mMaterials) mMaterials[m].setTevRegAnimation(anm);
    }
    // The animation keeps two separate lists of materials, and one named in both is simply given
    // the same animation twice.
    for (uint16_t i = 0; i < anm->getKRegUpdateMaterialNum(); i++) {
        const uint16_t m = anm->getKRegUpdateMaterialID(i);
        if (m < mMaterialCount && mMaterials) mMaterials[m].setTevRegAnimation(anm);
    }
}
