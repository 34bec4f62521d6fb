// The "FVB" payload: its one conversion to host order in place, its parser
// and factory, and what each block's paragraphs set on its function value.
#include <cstring>

#include "QSystem/QStudio/QSTFunctionValue.h"

namespace QStudio {

using binary::loadHost16;
using binary::loadHost32;
using binary::loadHostf32;
using binary::TSpan;

namespace {

// Holds the tag at 0, the byte-order mark at 4, the version at 6, a word at 8 and the block count
// at 12.
constexpr std::uint32_t kPayloadHeaderSize = 16;
// Holds the block's whole size at 0, its kind at 4 and its id length at 6; the padded id follows,
// then the paragraphs.
constexpr std::uint32_t kBlockHeaderSize = 8;
// How the mark reads on a little-endian host once converted. An unconverted payload reads as
// 0xFFFE there and is refused by readHeader.
constexpr std::uint16_t kHostMark = 0xFEFF;

// Type 1 carries data whose layout depends on the block's kind; those from 0x10 on set attributes
// that several kinds share. TObject::prepare skips types not listed here.
enum TParagraphType : std::uint32_t {
    kParagraphEnd = 0,
    kParagraphData = 1,
    kParagraphReferByName = 0x10,
    kParagraphReferByIndex = 0x11,
    kParagraphRange = 0x12,
    kParagraphProgress = 0x13,
    kParagraphAdjust = 0x14,
    kParagraphOutside = 0x15,
    kParagraphInterpolate = 0x16,
};

// Running this twice on a little-endian host restores the old bytes, so each field must be
// converted exactly once.
void swap32(std::uint8_t* p) { binary::storeHost32(p, binary::loadBE32(p)); }
void swap16(std::uint8_t* p) { binary::storeHost16(p, binary::loadBE16(p)); }

// A refer-by-name list: its count and each name's length; names stay bytes.
void convertNames(std::uint8_t* data, std::uint32_t size) {
    if (size < 4) return;
    // Read before the swap, as the big-endian load would give a reversed number afterwards.
    const std::uint32_t count = binary::loadBE32(data);
    swap32(data);
    std::uint32_t at = 4;
    for (std::uint32_t i = 0; i < count && size - at >= 4; ++i) {
        const std::uint32_t length = binary::loadBE32(data + at);
        swap32(data + at);
        const std::uint32_t room = binary::padded(length);
        // A length close to the 32-bit limit can wrap when padded and come out smaller, which the
        // first test catches. The second keeps at within size, so size - at cannot wrap. The
        // length itself is already swapped when the loop stops here.
        if (room < length || room > size - at - 4) break;
        at += 4 + room;
    }
}

void convertParagraphData(std::uint32_t type, std::uint8_t* data, std::uint32_t size) {
    if (type == kParagraphReferByName) {
        convertNames(data, size);
    } else if (type == kParagraphOutside) {
        // Two 16-bit modes share this word; a 32-bit swap would also exchange the begin mode with
        // the end mode.
        if (size >= 4) {
            swap16(data);
            swap16(data + 2);
        }
    } else {
        // Whole words only; up to three trailing bytes stay as they are.
        for (std::uint32_t at = 0; at + 4 <= size; at += 4) swap32(data + at);
    }
}

// The paragraphs of one block, up to the first of type 0.
void convertParagraphs(const TSpan& body) {
    const std::uint8_t* p = body.mBegin;
    while (p < body.mEnd) {
        binary::TParagraph paragraph;
        // Must read the paragraph while its header is still big-endian; the type, size and next
        // pointer found here are used after the header has been swapped.
        if (!binary::readParagraph(body, p, binary::TByteOrder::Big, &paragraph)) return;
        auto* header = const_cast<std::uint8_t*>(p);
        // The flag is in the first byte as stored, and swapping moves that byte, so it is taken
        // beforehand. A long header has a further 32-bit word to convert.
        const bool longForm = header[0] & 0x80;
        swap16(header);
        swap16(header + 2);
        if (longForm) swap32(header + 4);
        // Tested after the header swap, so that the end mark is itself readable in host order when
        // prepare() walks the block.
        if (paragraph.mType == kParagraphEnd) return;
        if (paragraph.mData)
            convertParagraphData(paragraph.mType, const_cast<std::uint8_t*>(paragraph.mData), paragraph.mSize);
        p = paragraph.mNext;
    }
}

} // namespace

// Converts the payload in place, walking headers, blocks and paragraphs. A payload with another
// tag or mark is left untouched.
void convertFunctionValuePayload(std::uint8_t* payload, std::uint32_t size) {
    if (size < kPayloadHeaderSize || std::memcmp(payload, "FVB\0", 4) != 0) return;
    if (payload[4] != 0xFE || payload[5] != 0xFF) return;
    // Setting the mark first makes a repeated call do nothing, even when this one stops early at a
    // bad block; the blocks already converted would otherwise be swapped back.
    payload[4] = 0xFF;
    payload[5] = 0xFE;
    swap16(payload + 6);
    swap32(payload + 8);
    const std::uint32_t count = binary::loadBE32(payload + 12);
    swap32(payload + 12);
    const TSpan whole(payload, size);
    std::uint32_t at = kPayloadHeaderSize;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!whole.holds(at, kBlockHeaderSize)) return;
        std::uint8_t* block = payload + at;
        const std::uint32_t blockSize = binary::loadBE32(block);
        // A size below the header's would move the walk too little, or not at all for 0, and read
        // later blocks from the wrong place.
        if (blockSize < kBlockHeaderSize || !whole.holds(at, blockSize)) return;
        const std::uint32_t idSize = binary::loadBE16(block + 6);
        swap32(block);
        swap16(block + 4);
        swap16(block + 6);
        const TSpan span(block, blockSize);
        // The id is stepped over because its bytes are compared as they stand and have no byte
        // order.
        convertParagraphs(span.from(kBlockHeaderSize + binary::padded(idSize)));
        at += blockSize;
    }
}

namespace fvb {

// ---- block objects: own data ----

namespace {

// A count of `unit`-byte entries that must fit the `room` bytes left; the
// part past the block is cut off with one line.
std::uint32_t clampCount(std::uint32_t count, std::uint32_t room, std::uint32_t unit, const char* what) {
    // Dividing the room avoids the overflow that count * unit could have. With 20 bytes left and
    // 8-byte pairs, a count of 5 is cut to 2. Callers check the size before subtracting their
    // header, so room has not wrapped.
    const std::uint32_t fits = room / unit;
    if (count <= fits) return count;
    stb::reportFault(what, count);
    return fits;
}

} // namespace

void TObject_composite::prepareData(const std::uint8_t* data, std::uint32_t size) {
    if (size < 8) return;
    // The same four bytes are passed as a word and as a float: an index or an outside mode for
    // some operations, a number for the others.
    mFunctionValue.setData(loadHost32(data), loadHost32(data + 4), loadHostf32(data + 4));
}

void TObject_constant::prepareData(const std::uint8_t* data, std::uint32_t size) {
    if (size >= 4) mFunctionValue.mValue = loadHostf32(data);
}

void TObject_transition::prepareData(const std::uint8_t* data, std::uint32_t size) {
    if (size < 8) return;
    mFunctionValue.mValueBegin = loadHostf32(data);
    mFunctionValue.mValueEnd = loadHostf32(data + 4);
}

void TObject_list::prepareData(const std::uint8_t* data, std::uint32_t size) {
    if (size < 8) return;
    const std::uint32_t count =
        clampCount(loadHost32(data + 4), size - 8, 4, "function-value samples past their block; count cut from");
    // The layout is interval, count, then samples from byte 8. The samples are not copied here, so
    // the payload must stay in memory while the value is in use.
    mFunctionValue.setData(data + 8, count, loadHostf32(data));
}

void TObject_list_parameter::prepareData(const std::uint8_t* data, std::uint32_t size) {
    if (size < 4) return;
    const std::uint32_t count =
        clampCount(loadHost32(data), size - 4, 8, "function-value pairs past their block; count cut from");
    mFunctionValue.setData(data + 4, count);
}

void TObject_hermite::prepareData(const std::uint8_t* data, std::uint32_t size) {
    if (size < 4) return;
    const std::uint32_t word = loadHost32(data);
    // The top four bits are the floats per key and the lower 28 the key count: 0x30000005 means
    // five keys of three floats, 12 bytes each.
    const std::uint32_t stride = word >> 28;
    if (stride != 3 && stride != 4) {
        stb::reportFault("hermite key stride neither 3 nor 4", stride);
        // Leaves without calling setData, so a freshly initialized value keeps no keys and
        // evaluates to 0.
        return;
    }
    const std::uint32_t count =
        clampCount(word & 0x0FFFFFFF, size - 4, 4 * stride, "hermite keys past their block; count cut from");
    mFunctionValue.setData(data + 4, count, stride);
}

// ---- block objects: attributes ----

void TObject::prepareRefer(TFunctionValueAttribute_refer* refer, std::uint32_t type, const TSpan& data,
                           TControl* control) {
    if (!data.holds(0, 4)) return;
    const std::uint32_t count = loadHost32(data.mBegin);
    std::uint32_t at = 4;
    // References are looked up now, so they find just the blocks that the control already holds.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!data.holds(at, 4)) {
            stb::reportFault("function-value references past their paragraph; count", count);
            return;
        }
        const std::uint32_t word = loadHost32(data.at(at));
        TFunctionValue* value = nullptr;
        if (type == kParagraphReferByName) {
            if (!data.holds(at + 4, word)) {
                stb::reportFault("function-value reference name past its paragraph; length", word);
                return;
            }
            value = control->getFunctionValue(data.at(at + 4), word);
            const std::uint32_t room = binary::padded(word);
            // The last name may lack its padding; the step is then its bare length, which the
            // check above has shown to fit.
            at += 4 + (data.holds(at + 4, room) ? room : word);
        } else {
            value = control->getFunctionValue_index(word);
            at += 4;
        }
        // An unknown reference adds nothing, so the operands after it move up one place in the
        // composite's list.
        if (value) refer->push_back(value);
    }
}

// Applies a block's paragraphs to its function value, expecting host order. The attribute set
// holds a null pointer for an attribute that the value lacks, and paragraphs for it are passed
// over.
void TObject::prepare(const TSpan& body, TControl* control) {
    const TFunctionValueAttributeSet set = mValue->getAttributeSet();
    const std::uint8_t* p = body.mBegin;
    while (p < body.mEnd) {
        binary::TParagraph paragraph;
        if (!binary::readParagraph(body, p, binary::TByteOrder::Host, &paragraph)) {
            stb::reportFault("function-value paragraph past its block; offset", std::uint32_t(p - body.mBegin));
            // Leaves the loop and not the method, so what was read so far is still prepared below.
            break;
        }
        if (paragraph.mType == kParagraphEnd) break;
        const TSpan data(paragraph.mData, paragraph.mSize);
        const bool word = paragraph.mSize >= 4;
        switch (paragraph.mType) {
        case kParagraphData: prepareData(paragraph.mData, paragraph.mSize); break;
        case kParagraphReferByName:
        case kParagraphReferByIndex:
            if (set.mRefer) prepareRefer(set.mRefer, paragraph.mType, data, control);
            break;
        case kParagraphRange:
            if (set.mRange && paragraph.mSize >= 8)
                set.mRange->range_set(loadHostf32(paragraph.mData), loadHostf32(paragraph.mData + 4));
            break;
        case kParagraphProgress:
            // The word is cut to its low byte, which is all the field holds.
            if (set.mRange && word) set.mRange->mProgress = std::uint8_t(loadHost32(paragraph.mData));
            break;
        case kParagraphAdjust:
            if (set.mRange && word) set.mRange->mAdjust = std::uint8_t(loadHost32(paragraph.mData));
            break;
        case kParagraphOutside:
            if (set.mRange && word) {
                set.mRange->mOutsideBegin = loadHost16(paragraph.mData);
                set.mRange->mOutsideEnd = loadHost16(paragraph.mData + 2);
            }
            break;
        case kParagraphInterpolate:
            if (set.mInterpolate && word) set.mInterpolate->mInterpolate = loadHost32(paragraph.mData);
            break;
        default: break;
        }
        p = paragraph.mNext;
    }
    // Has to come after the paragraphs: the origin, scale and interpolation function are derived
    // from what they set. This is also why range, progress and interpolation may come in any
    // order.
    mValue->prepare();
}

// ---- factory and control ----

TObject* TFactory::create(std::uint32_t kind, const void* id, std::uint32_t idSize) {
    // The caller receives ownership of the new object. An unknown kind gives null, which readBlock
    // accepts or refuses by its flags.
    switch (kind) {
    case TFunctionValue::kComposite: return new TObject_composite(id, idSize);
    case TFunctionValue::kConstant: return new TObject_constant(id, idSize);
    case TFunctionValue::kTransition: return new TObject_transition(id, idSize);
    case TFunctionValue::kList: return new TObject_list(id, idSize);
    case TFunctionValue::kListParameter: return new TObject_list_parameter(id, idSize);
    case TFunctionValue::kHermite: return new TObject_hermite(id, idSize);
    default: return nullptr;
    }
}

TControl::~TControl() {
    // The blocks are the control's own (in a movie they go with its heap,
    // whose one-step reset runs no destructor).
    while (QSUPtrLink* link = mObjects.getFirstLink()) {
        // Unlinked before the delete, so the list does not point at a destroyed object while the
        // loop asks for its next first link.
        mObjects.remove(link);
        delete static_cast<TObject*>(link->getObjectPtr());
    }
}

// A linear search from the front of the list, so when two blocks share an id the earlier link
// wins.
TObject* TControl::getObject(const void* id, std::uint32_t size) const {
    for (QSUPtrLink* link = mObjects.getFirstLink(); link; link = link->getNext()) {
        auto* object = static_cast<TObject*>(link->getObjectPtr());
        if (object->isEqual(id, size)) return object;
    }
    return nullptr;
}

TFunctionValue* TControl::getFunctionValue(const void* id, std::uint32_t size) const {
    TObject* object = getObject(id, size);
    return object ? object->referFunctionValue() : nullptr;
}

TFunctionValue* TControl::getFunctionValue_index(std::uint32_t index) const {
    // Checked here because the link is dereferenced without a null test on the next line.
    if (index >= mObjects.getNumLinks()) return nullptr;
    return static_cast<TObject*>(mObjects.getNthLink(index)->getObjectPtr())->referFunctionValue();
}

// ---- parser ----

bool TParse::parse(const void* payload, std::uint32_t size, std::uint32_t flags) {
    if (!payload) return false;
    // The span and the flag must be set before the parse starts: readHeader and readBlock check
    // against the span, and a flag left from an earlier payload would refuse every block.
    mPayload = TSpan(payload, size);
    mEnded = false;
    const void* cursor = payload;
    return TParse_header_block::parse(&cursor, flags);
}

bool TParse::readHeader(const void** cursor, std::uint32_t* blockCount, std::uint32_t) {
    *blockCount = 0;
    if (!mPayload.holds(0, kPayloadHeaderSize)) {
        stb::reportFault("function-value payload shorter than its header", mPayload.size());
        return false;
    }
    const std::uint8_t* h = mPayload.mBegin;
    *cursor = h + kPayloadHeaderSize;
    const std::uint16_t version = loadHost16(h + 6);
    // Versions 2 to 256 are accepted. The mark test also turns away a payload that has not been
    // through convertFunctionValuePayload on a little-endian host.
    if (std::memcmp(h, "FVB\0", 4) != 0 || loadHost16(h + 4) != kHostMark || version < 2 || version > 256) {
        stb::reportFault("function-value header refused; version", version);
        return false;
    }
    std::uint32_t count = loadHost32(h + 12);
    // Each block takes at least its 8-byte header, so a 40-byte payload has room for at most (40 -
    // 16) / 8 = 3 blocks, and a larger count is cut to that.
    const std::uint32_t room = (mPayload.size() - kPayloadHeaderSize) / kBlockHeaderSize;
    if (count > room) {
        stb::reportFault("function-value block count past its payload", count);
        count = room;
    }
    *blockCount = count;
    return true;
}

bool TParse::readBlock(const void** cursor, std::uint32_t* size, std::uint32_t flags) {
    *size = 0;
    // After a bad block size the start of the next block is unknown, so further calls fail at once
    // without repeating the report.
    if (mEnded) return false;
    const auto* p = static_cast<const std::uint8_t*>(*cursor);
    // The order matters: the header must lie inside the payload before its size is loaded, and
    // that size must be plausible before it is used as an extent.
    if (!mPayload.contains(p, kBlockHeaderSize) || loadHost32(p) < kBlockHeaderSize ||
        !mPayload.contains(p, loadHost32(p))) {
        mEnded = true;
        stb::reportFault("function-value block past its payload; offset", std::uint32_t(p - mPayload.mBegin));
        return false;
    }
    // The cursor and size are handed out before the block's contents are judged, so a caller can
    // still step past a block that fails below.
    const std::uint32_t blockSize = loadHost32(p);
    *cursor = p + blockSize;
    *size = blockSize;
    const TSpan block(p, blockSize);
    const std::uint32_t kind = loadHost16(p + 4);
    const std::uint32_t idSize = loadHost16(p + 6);
    if (!block.holds(kBlockHeaderSize, binary::padded(idSize))) {
        stb::reportFault("function-value id past its block; length", idSize);
        return false;
    }
    const void* id = idSize ? p + kBlockHeaderSize : nullptr;
    // An id that the control already has counts as success, and its existing object is kept
    // without being prepared again.
    if ((flags & stb::kParseRestartExisting) && mControl->getObject(id, idSize)) return true;
    // The block has been checked and stepped over, but no object is made for it.
    if (flags & stb::kParseCreateNone) return true;
    TFactory* factory = mControl->getFactory();
    if (!factory) return false;
    TObject* object = factory->create(kind, id, idSize);
    // Nothing has been appended yet, so an unknown kind is either skipped as a success or reported
    // as a failure, as the flag asks.
    if (!object) return (flags & stb::kParseSkipUnaccepted) != 0;
    // Prepared before it is appended, so a composite's references cannot reach itself, by name or
    // by index; they reach blocks read earlier. Swapping these two lines would let a composite
    // call itself without end.
    object->prepare(block.from(kBlockHeaderSize + binary::padded(idSize)), mControl);
    mControl->appendObject(object);
    return true;
}

} // namespace fvb
} // namespace QStudio
