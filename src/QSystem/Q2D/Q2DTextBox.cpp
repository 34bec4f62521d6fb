// Text boxes: the TBX1 and TBX2 records, text buffers, connection to a parent
// window, the plain draws through the printer and the material draws with
// the black and white programme of the material's TEV block.
#include "QSystem/Q2D/Q2DTextBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPrint.h"
#include "QSystem/QUtility/QUTResFont.h"
#include "src/QSystem/Q2D/Q2DRecordReader.h"
#include "src/QSystem/Q2D/Q2DShared.h"

namespace {

constexpr uint32_t kTypeFONT = 0x464F4E54; // 'FONT'
// One less than the largest 16-bit buffer size, which leaves room for the terminator.
constexpr uint16_t kMaxText = 65534;

// Inputs a, b, c, d of the text programmes: one stage (texture times vertex
// colour), or black-to-white by the texture then times the vertex colour.
constexpr uint8_t kOneColor[4] = {15, 8, 10, 15}, kOneAlpha[4] = {7, 4, 5, 7};
// The texture blends from a to b: at 0 the result is TEV colour 0, the black, and at full value
// TEV colour 1, the white. load() places those two in registers 1 and 2, which these inputs name.
constexpr uint8_t kMapColor[4] = {2, 4, 8, 15}, kMapAlpha[4] = {1, 2, 4, 7};
// Vertex colour times the previous stage's result.
constexpr uint8_t kTintColor[4] = {15, 10, 0, 15}, kTintAlpha[4] = {7, 5, 0, 7};

// With a clear black and a white white the blend would change nothing, so a single stage is
// enough.
bool isPlainText(GXColor black, GXColor white) { return is_clear(black) && is_white(white); }

// The bytes from the stream's position to the end of the block or stream.
uint32_t bytesLeft(QSURandomInputStream& stream, uint32_t blockEnd) {
    // Signed 64-bit arithmetic keeps a position past the end from wrapping: end 100 and position
    // 120 give 0, not a huge count.
    const int64_t end = std::min<int64_t>(blockEnd, stream.getLength());
    return uint32_t(std::max<int64_t>(0, end - stream.getPosition()));
}

void q2DTextBoxLoadIdentity() {
    pc_mtx34 identity;
    pc_mtx_identity(identity);
    GXLoadPositionMatrix(identity, GX_PNMTX0);
}

void q2DTextBoxSendPositionColorTexCoord() {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, 1);
    GXSetVertexDesc(GX_ATTR_CLR0, 1);
    GXSetVertexDesc(GX_ATTR_TEX0, 1);
}

} // namespace

// ---- construction and records ----

void Q2DTextBox::setDefaultsOfTextBox() {
    mKindTag = kKindTBX1;
    mFont = nullptr;
    mCharColor = mGradColor = mWhite = {255, 255, 255, 255};
    mBlack = {0, 0, 0, 0};
    mOffsetX = mOffsetY = mCharSpacing = mLineSpacing = mFontWidth = mFontHeight = 0.0f;
    mBinding = kLeftOrTop << 2 | kLeftOrTop;
    // Harmless while no font is set, since deleting null does nothing.
    mOwnsFont = true;
}

Q2DTextBox::Q2DTextBox() { setDefaultsOfTextBox(); }

Q2DTextBox::Q2DTextBox(Q2DPane* parent, QSURandomInputStream& stream, QKRArchive* archive) {
    setDefaultsOfTextBox();
    const Q2DBlockHeader block = q2dPeekBlockHeader(stream);
    if (block.size >= 8) stream.skip(8);
    readTbx1(parent, stream, archive, block.end);
    // The next record is found from the block's end, not from how much was read, so surplus or
    // short contents do not misplace it.
    stream.seek(int32_t(std::min<int64_t>(block.end, stream.getLength())), 0);
}

Q2DTextBox::Q2DTextBox(Q2DPane* parent, QSURandomInputStream& stream, uint32_t loadFlags, Q2DMaterial* materials,
                       uint32_t materialCount) {
    setDefaultsOfTextBox();
    const Q2DBlockHeader block = q2dPeekBlockHeader(stream);
    if (block.size >= 8) stream.skip(8);
    const Tbx2Fields f = readTbx2(parent, stream, loadFlags, block.end);
    stream.seek(int32_t(std::min<int64_t>(block.end, stream.getLength())), 0);
    mKindTag = kKindTBX1;
    // An index past the table names no entry: read as none.
    Q2DMaterial* m = f.materialIndex < materialCount && materials ? &materials[f.materialIndex] : nullptr;
    bool fontTaken = false;
    if (m) {
        mAlpha = m->getAlpha();
        if (Q2DTevBlock* b = m->getTevBlock()) {
            // The text box takes the font over only from a block that owns
            // it: a second text box over the same material borrows it.
            mFont = b->getFont();
            // Has to be asked before disownFont() below, after which the block no longer admits to
            // owning the font.
            fontTaken = mFont && b->isFontOwned();
            if (mFont) b->disownFont();
            // A one-stage programme has no black and white, so the defaults stay.
            if (b->getTevStageCount() != 1) {
                mBlack = b->getTevColor(0)->toColor();
                mWhite = b->getTevColor(1)->toColor();
            }
        }
    }
    if (f.connect != 0 && parentIsWindow()) mConnectParent = 1;
    // A borrowed font must not be deleted by this box. With no font at all the flag is set as in
    // the defaults.
    mOwnsFont = !mFont || fontTaken;
}

Q2DTextBox::Q2DTextBox(uint64_t tag, const Q2DBox& box, const void* fontResource, const char* text, uint16_t bufferSize,
                       uint8_t horizontalBinding, uint8_t verticalBinding)
    : Q2DPane(tag, box) {
    setDefaultsOfTextBox();
    if (fontResource) mFont = new QUTResFont(fontResource, nullptr);
    // Horizontal binding goes to bits 2 and 3, vertical to bits 0 and 1: 2 and 1 pack to 9.
    mBinding = uint8_t(horizontalBinding * 4 + verticalBinding);
    if (text && bufferSize != 0) {
        const size_t length = std::strlen(text);
        uint16_t size = bufferSize;
        // 0xFFFF asks for a buffer that fits the text: "abc" gets 4 bytes. Text too long for 16
        // bits keeps the size 0xFFFF and is cut to 65534 characters.
        if (size == 0xFFFF) size = length >= 0xFFFF ? uint16_t(0xFFFF) : uint16_t(length + 1);
        // A smaller buffer cuts the text: "abc" in 2 bytes is stored as "a". The subtraction
        // cannot wrap, as size 0 was ruled out above.
        replaceText(text, uint32_t(std::min<size_t>(length, size - 1u)), size);
    }
    // Spacing and glyph size come from the font here, where the record constructors read them from
    // the stream.
    if (mFont) {
        mLineSpacing = float(mFont->getLeading());
        mFontWidth = float(mFont->getWidth());
        mFontHeight = float(mFont->getHeight());
    }
}

Q2DTextBox::~Q2DTextBox() {
    deleteOwnFont();
    delete[] mText;
}

// A borrowed font is just forgotten. mOwnsFont is left as it was, so a caller that stores another
// font must set it.
void Q2DTextBox::deleteOwnFont() {
    if (mOwnsFont) delete mFont;
    mFont = nullptr;
}

// `length` must be below `bufferSize`, or the terminator lands outside the buffer. `text` must not
// point into mText, which is deleted before the copy.
void Q2DTextBox::replaceText(const char* text, uint32_t length, uint16_t bufferSize) {
    delete[] mText;
    mText = nullptr;
    mBufferSize = bufferSize;
    if (bufferSize == 0) return;
    mText = new char[bufferSize];
    std::memcpy(mText, text, length);
    mText[length] = '\0';
}

// Allocates the full `size` even when the text is shorter, and size 0 leaves no buffer at all.
void Q2DTextBox::readText(QSURandomInputStream& stream, uint32_t blockEnd, int32_t length, uint16_t size) {
    delete[] mText;
    mText = nullptr;
    mBufferSize = size;
    if (size == 0) return;
    mText = new char[size];
    // The smallest of three limits wins: the stated length, the buffer less its terminator, and
    // what the block still holds. Length 20 with size 8 reads at most 7 bytes.
    const uint32_t n = std::min<uint32_t>({uint32_t(std::max(length, 0)), size - 1u, bytesLeft(stream, blockEnd)});
    const int32_t got = n ? stream.read(mText, int32_t(n)) : 0;
    // Terminates after the bytes actually delivered, so a short read keeps its part and a failed
    // one gives an empty string.
    mText[std::max(got, 0)] = '\0';
}

// Fields are read strictly in stream order, since each read moves the position on. The font
// reference comes between the field count and the colours.
void Q2DTextBox::readTbx1(Q2DPane* parent, QSURandomInputStream& stream, QKRArchive* archive, uint32_t blockEnd) {
    readPan1(parent, stream, blockEnd);
    mKindTag = kKindTBX1;
    Q2DRecordReader r(stream, blockEnd);
    uint8_t count = 10;
    r.u8(count);
    if (void* font = readResourceReference(stream, kTypeFONT, archive, blockEnd)) mFont = new QUTResFont(font, nullptr);
    r.color(mCharColor);
    r.color(mGradColor);
    r.u8(mBinding);
    int16_t charSpacing = 0, lineSpacing = 0, length = 0;
    uint16_t width = 0, height = 0;
    r.s16(charSpacing);
    r.s16(lineSpacing);
    r.u16(width);
    r.u16(height);
    r.s16(length);
    // The record stores whole 16-bit numbers; the members are floats, hence the locals.
    mCharSpacing = charSpacing, mLineSpacing = lineSpacing;
    mFontWidth = width, mFontHeight = height;
    // A negative length would size the buffer at nothing (or at a huge
    // block): read as empty; a length past the block keeps what is there.
    const uint32_t n = std::min<uint32_t>(uint32_t(std::max<int16_t>(length, 0)), bytesLeft(stream, blockEnd));
    // `n` is at most 32767, so one more for the terminator fits in 16 bits.
    readText(stream, blockEnd, int32_t(n), uint16_t(n + 1));
    // The count tells which trailing fields follow the text: 10 means none, 11 the parent
    // connection, 12 the connection and black, and other values also white.
    if (count != 10) {
        uint8_t connect = 0;
        r.u8(connect);
        if (connect != 0 && (parent && parent->getTypeID() == TypeWindow)) mConnectParent = 1;
    }
    if (count != 10 && count != 11) r.color(mBlack);
    if (count != 10 && count != 11 && count != 12) r.color(mWhite);
    mOffsetX = mOffsetY = 0.0f;
    mOwnsFont = true;
}

// Reads the pane block and then the text fields, for both second-version constructors. What they
// treat differently, the material index, visibility index and connection, is returned instead of
// applied.
Q2DTextBox::Tbx2Fields Q2DTextBox::readTbx2(Q2DPane* parent, QSURandomInputStream& stream, uint32_t loadFlags,
                                            uint32_t blockEnd) {
    q2d_read_pane_sub_block(*this, parent, stream, blockEnd);
    Tbx2Fields f;
    Q2DRecordReader r(stream, blockEnd);
    uint16_t unused = 0, width = 0, height = 0, bufferSize = 0, length = 0;
    int16_t charSpacing = 0, lineSpacing = 0;
    uint8_t horizontal = kLeftOrTop, vertical = kLeftOrTop, pad[3];
    r.u16(unused);
    r.u16(f.visibilityAnm);
    r.u16(f.materialIndex);
    r.s16(charSpacing);
    r.s16(lineSpacing);
    r.u16(width);
    r.u16(height);
    r.u8(horizontal);
    r.u8(vertical);
    r.color(mCharColor);
    r.color(mGradColor);
    r.u8(f.connect);
    // Three padding bytes, read only to reach the buffer size.
    r.bytes(pad, 3);
    r.u16(bufferSize);
    r.u16(length);
    mCharSpacing = charSpacing, mLineSpacing = lineSpacing;
    mFontWidth = width, mFontHeight = height;
    mBinding = uint8_t(horizontal * 4 + vertical);
    // The text bytes stay unread in this case; the constructors' seek to the block end passes over
    // them.
    if (loadFlags & kLoadWithoutText) {
        mText = nullptr;
        mBufferSize = 0;
    } else {
        // 0xFFFF sizes the buffer to the text, in 16 bits.
        const uint16_t size = bufferSize == 0xFFFF ? uint16_t(length + 1) : bufferSize;
        readText(stream, blockEnd, length, size);
    }
    mOffsetX = mOffsetY = 0.0f;
    return f;
}

// ---- operations ----

bool Q2DTextBox::parentIsWindow() const {
    const Q2DPane* parent = getParentPane();
    return parent && parent->getTypeID() == TypeWindow;
}

// Sizes the buffer to the text exactly and returns the number of characters kept, at most 65534.
// Null is stored as an empty string.
uint16_t Q2DTextBox::setString(const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    const uint16_t n = uint16_t(std::min<size_t>(length, kMaxText));
    replaceText(text ? text : "", n, uint16_t(n + 1));
    return n;
}

// Without a window as parent the request is refused and the flag stays as it was. False therefore
// means either a refusal or a finished disconnection.
bool Q2DTextBox::setConnectParent(bool connect) {
    if (!parentIsWindow()) return false;
    mConnectParent = connect ? 1 : 0;
    return connect;
}

void Q2DTextBox::resize(float width, float height) {
    if (mConnectParent && parentIsWindow()) {
        Q2DPane* window = getParentPane();
        // The window changes by the same amount as the request: a box 180 wide in a window 200
        // wide, asked for 190, makes the window 210. The box's own size is not set here.
        window->resize(width - mBox.width() + window->getWidth(), height - mBox.height() + window->getHeight());
        return;
    }
    Q2DPane::resize(width, height);
}

bool Q2DTextBox::isUsingFont(const void* fontResource) const {
    if (mFont && mFont->getResource() == fontResource) return true;
    return Q2DPane::isUsingFont(fontResource);
}

void Q2DTextBox::setFont(QUTFont* font) {
    if (!font) return;
    // Setting the font already held must not delete it; it only becomes borrowed.
    if (font != mFont) deleteOwnFont();
    mFont = font;
    mOwnsFont = false;
}

// The colours are simply stored, since each draw hands them to a fresh printer. That is why this
// cannot fail, while the material version can.
bool Q2DTextBox::setBlack(GXColor black) {
    mBlack = black;
    return true;
}

bool Q2DTextBox::setWhite(GXColor white) {
    mWhite = white;
    return true;
}

bool Q2DTextBox::setBlackWhite(GXColor black, GXColor white) {
    mBlack = black;
    mWhite = white;
    return true;
}

// ---- plain draws ----

void Q2DTextBox::setupPlainTev() {
    GXSetIndStageCount(0);
    for (uint32_t s = 0; s < 16; ++s) GXSetTevDirect(s);
    GXSetTexCoordGenCount(1);
    // Passes texture coordinate 0 through unchanged, with the identity matrix (60) and the
    // identity post matrix (125).
    GXSetTexCoordGen(0, 1, 4, 60, 0, 125);
}

void Q2DTextBox::drawSelf(float x, float y) {
    pc_mtx34 identity;
    pc_mtx_identity(identity);
    drawSelf(x, y, identity);
}

// Draws within the pane tree: the context matrix is applied on top of the global matrix, and the
// alpha is mDrawAlpha rather than the box's own.
void Q2DTextBox::drawSelf(float x, float y, const pc_mtx34& contextMtx) {
    Q2DPrint print(mFont, mCharSpacing, mLineSpacing, mCharColor, mGradColor, mBlack, mWhite);
    // A negative size from a record or caller is drawn as 0.
    print.setGlyphSize(std::max(0.0f, mFontWidth), std::max(0.0f, mFontHeight));
    pc_mtx34 m;
    pc_mtx_concat(contextMtx, mGlobalMtx, m);
    GXLoadPositionMatrix(m, GX_PNMTX0);
    setupPlainTev();
    print.moveTo(x + mBox.x0, y + mBox.y0);
    // The binding unpacks as it was packed, so 9 gives horizontal 2 and vertical 1. The width gets
    // a small margin of 0.0001.
    if (mText)
        print.printInBox(mText, mBox.width() + 0.0001f, mBox.height(), mBinding >> 2 & 3, mBinding & 3, mOffsetX,
                         mOffsetY, mDrawAlpha);
}

// Draws at a given place outside the pane tree, so it builds its own matrix and uses mAlpha. The
// text is not fitted to the box.
void Q2DTextBox::drawAt(float x, float y) {
    if (!isVisible()) return;
    Q2DPrint print(mFont, mCharSpacing, mLineSpacing, mCharColor, mGradColor, mBlack, mWhite);
    print.setGlyphSize(std::max(0.0f, mFontWidth), std::max(0.0f, mFontHeight));
    makeMatrix(x, y, 0.0f, 0.0f);
    GXLoadPositionMatrix(mMtx, GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
    setupPlainTev();
    // The text is printed, not taken as a format.
    if (mText) print.print(0.0f, 0.0f, mAlpha, "%s", mText);
    // Later direct draws expect an identity matrix in this slot, not this box's placement.
    q2DTextBoxLoadIdentity();
}

void Q2DTextBox::drawInColumn(float x, float y, float width, uint8_t horizontalBinding) {
    if (!isVisible()) return;
    Q2DPrint print(mFont, mCharSpacing, mLineSpacing, mCharColor, mGradColor, mBlack, mWhite);
    print.setGlyphSize(std::max(0.0f, mFontWidth), std::max(0.0f, mFontHeight));
    makeMatrix(x, y, 0.0f, 0.0f);
    GXLoadPositionMatrix(mMtx, GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
    setupPlainTev();
    // The caller's width replaces the box's, the height is 0, and the text is raised by one glyph
    // height.
    if (mText) print.printInBox(mText, width, 0.0f, horizontalBinding, kLeftOrTop, 0.0f, -mFontHeight, mAlpha);
    q2DTextBoxLoadIdentity();
}

// Must agree with the inputs chosen in setBlackWhite(). With two stages, the first reads only the
// texture and the second only the vertex colour, so the parts not needed are 0xFF, none.
void Q2DTextBox::setTevOrders(Q2DTevBlock* block, bool twoStages) {
    const uint8_t max = block->getMaxStageCount();
    // Packed as coordinate | map << 8 | channel << 16.
    const uint32_t stage0 = twoStages ? 0xFF0000u : 0x040000u;
    const uint32_t stage1 = twoStages ? 0x04FFFFu : 0xFFFFFFu;
    // setTevOrder() does not check its index, so a one-stage block must be spared the second call.
    if (max > 0) block->setTevOrder(0, stage0);
    if (max > 1) block->setTevOrder(1, stage1);
}

// ---- material text boxes ----

Q2DTextBoxEx::Q2DTextBoxEx(Q2DPane* parent, QSURandomInputStream& stream, uint32_t loadFlags, Q2DMaterial* materials,
                           uint32_t materialCount) {
    // The base's default constructor has already run, so fields the record does not fill hold
    // their defaults.
    const Q2DBlockHeader header = q2dPeekBlockHeader(stream);
    if (header.size >= 8) stream.skip(8);
    const Tbx2Fields f = readTbx2(parent, stream, loadFlags, header.end);
    stream.seek(int32_t(std::min<int64_t>(header.end, stream.getLength())), 0);
    mKindTag = kKindTBX2;
    mVisibilityIndex = f.visibilityAnm;
    // An index past the table names no entry: read as none.
    const bool named = f.materialIndex < materialCount && materials;
    mMaterialIndex = named ? f.materialIndex : uint16_t(0xFFFF);
    mMaterial = named ? &materials[f.materialIndex] : nullptr;
    if (mMaterial) {
        mMaterial->setPane(this);
        // The material's alpha replaces the one read with the pane.
        mAlpha = mMaterial->getAlpha();
    }
    // A copy of the block's pointer. The font remains the block's affair, so the base destructor
    // must not delete it.
    mFont = block() ? block()->getFont() : nullptr;
    mOwnsFont = false;
    mBlack = {0, 0, 0, 0};
    mWhite = {255, 255, 255, 255};
    // Takes effect only under a window; otherwise the flag keeps its default.
    setConnectParent(f.connect != 0);
    // The material is an element of the caller's table: it must outlive this pane and must not be
    // deleted on its own.
    mOwnsMaterial = false;
}

Q2DTextBoxEx::~Q2DTextBoxEx() {
    if (mOwnsMaterial) delete mMaterial;
}

// Null without a material, or when the material has no block, so users test the result before
// going through it.
Q2DTevBlock* Q2DTextBoxEx::block() const { return mMaterial ? mMaterial->getTevBlock() : nullptr; }

void Q2DTextBoxEx::setCullMode(uint8_t mode) {
    if (mMaterial) mMaterial->getColorBlock()->setCullMode(mode);
    Q2DPane::setCullMode(mode);
}

void Q2DTextBoxEx::setAlpha(uint8_t alpha) {
    mAlpha = alpha;
    if (mMaterial) mMaterial->setAlpha(alpha);
}

// The reverse of setAlpha(): brings the material's alpha back into the pane after the material was
// changed directly.
void Q2DTextBoxEx::rewriteAlpha() {
    if (mMaterial) mAlpha = mMaterial->getAlpha();
}

// The four animation setters pass the pointer on to the material, and without one the call has no
// effect.
void Q2DTextBoxEx::setColorAnimation(Q2DAnmColor* anm) {
    if (mMaterial) mMaterial->setColorAnimation(anm);
}
void Q2DTextBoxEx::setTexPatternAnimation(Q2DAnmTexPattern* anm) {
    if (mMaterial) mMaterial->setTexPatternAnimation(anm);
}
void Q2DTextBoxEx::setTexSRTAnimation(Q2DAnmTextureSRTKey* anm) {
    if (mMaterial) mMaterial->setTexSRTAnimation(anm);
}
void Q2DTextBoxEx::setTevRegAnimation(Q2DAnmTevRegKey* anm) {
    if (mMaterial) mMaterial->setTevRegAnimation(anm);
}

void Q2DTextBoxEx::animationPane(const Q2DAnmTransform* anm) {
    animate_visibility(*this, mVisibilityAnm, mVisibilityIndex);
    Q2DTextBox::animationPane(anm);
}

// Asks the block's font and then goes straight to Q2DPane, bypassing the Q2DTextBox version and
// its mFont.
bool Q2DTextBoxEx::isUsingFont(const void* fontResource) const {
    const QUTFont* font = getFont();
    if (font && font->getResource() == fontResource) return true;
    return Q2DPane::isUsingFont(fontResource);
}

// The block is the authority on the font; mFont is a copy that does not follow a font set directly
// on the block. The draws use this method for that reason.
QUTFont* Q2DTextBoxEx::getFont() const { return block() ? block()->getFont() : nullptr; }

// The block only borrows the font, and deletes the one it held before if it owned that. Without a
// block the call is ignored.
void Q2DTextBoxEx::setFont(QUTFont* font) {
    if (!font || !block()) return;
    block()->setFont(font);
    mFont = font;
}

GXColor Q2DTextBoxEx::getBlack() const {
    Q2DTevBlock* b = block();
    // A one-stage programme does not blend, which equals a clear black and a white white.
    // getWhite() answers with the other half of that pair.
    if (!b || b->getTevStageCount() == 1) return {0, 0, 0, 0};
    return b->getTevColor(0)->toColor();
}

GXColor Q2DTextBoxEx::getWhite() const {
    Q2DTevBlock* b = block();
    if (!b || b->getTevStageCount() == 1) return {255, 255, 255, 255};
    return b->getTevColor(1)->toColor();
}

// Goes through setBlackWhite() with the current white, because the pair decides the number of
// stages: a clear black beside a white white returns to one stage.
bool Q2DTextBoxEx::setBlack(GXColor black) {
    if (!block()) return false;
    setBlackWhite(black, getWhite());
    return true;
}

bool Q2DTextBoxEx::setWhite(GXColor white) {
    if (!block()) return false;
    setBlackWhite(getBlack(), white);
    return true;
}

// Rebuilds the block's programme for the pair: one stage when the colours change nothing,
// otherwise a blend followed by the vertex tint.
bool Q2DTextBoxEx::setBlackWhite(GXColor black, GXColor white) {
    Q2DTevBlock* b = block();
    if (!b) return false;
    const bool twoStages = !isPlainText(black, white);
    // Refused before anything is written, so a one-stage block keeps its working programme.
    if (twoStages && b->getMaxStageCount() == 1) return false;
    b->setTevStageCount(twoStages ? 2 : 1);
    setTevOrders(b, twoStages);
    if (twoStages) {
        b->getTevStage(0)->setInputs(kMapColor, kMapAlpha, true);
        b->getTevStage(1)->setInputs(kTintColor, kTintAlpha, true);
        b->setTevColor(0, Q2DTevColor::from(black));
        b->setTevColor(1, Q2DTevColor::from(white));
    } else {
        // The colour registers keep their old values in this case, but the getters go by the stage
        // count and do not report them.
        b->getTevStage(0)->setInputs(kOneColor, kOneAlpha, true);
    }
    return true;
}

// Returns the alpha for the printed vertices and needs a material. When alpha does not come from
// the vertices, the pane's alpha goes to the channel register and 255 is returned, so it is not
// applied twice.
uint8_t Q2DTextBoxEx::materialAlpha(bool inheritToChannel) const {
    if (mMaterial->alphaFromVertex()) return mMaterial->getVertexAlpha() == 1 ? mDrawAlpha : uint8_t(255);
    // The alpha channel reads its register: the pane's alpha goes there.
    if (inheritToChannel && isAlphaInherited()) {
        // Works on a copy: the material keeps its own alpha and only the register receives the
        // pane's.
        GXColor c = *mMaterial->getColorBlock()->getMatColor(0);
        c.a = mDrawAlpha;
        GXSetChannelMaterialColor(2, c);
    }
    return 255;
}

void Q2DTextBoxEx::drawSelf(float x, float y, const pc_mtx34& contextMtx) {
    // Spacing, glyph size and box are cut to whole units here, so 10.9 counts as 10; drawDirect()
    // keeps the fractions.
    Q2DPrint print(getFont(), std::trunc(mCharSpacing), std::trunc(mLineSpacing), mCharColor, mGradColor, mBlack,
                   mWhite);
    print.setGlyphSize(std::max(0.0f, std::trunc(mFontWidth)), std::max(0.0f, std::trunc(mFontHeight)));
    if (!mMaterial) return;
    mMaterial->load();
    pc_mtx34 m;
    pc_mtx_concat(contextMtx, mGlobalMtx, m);
    GXLoadPositionMatrix(m, GX_PNMTX0);
    q2DTextBoxSendPositionColorTexCoord();
    print.moveTo(x + mBox.x0, y + mBox.y0);
    // The material state and matrix are already loaded at this point; a disabled material or
    // missing text only skips the printing.
    if (!mMaterial->getEnable() || !mText) return;
    const uint8_t alpha = materialAlpha(true);
    print.printInBox(mText, std::trunc(mBox.width() + 0.0001f), std::trunc(mBox.height()), mBinding >> 2 & 3,
                     mBinding & 3, mOffsetX, mOffsetY, alpha);
}

// Common body of drawAt() and drawInColumn(), where `column` chooses between fitting to a width
// and printing freely.
void Q2DTextBoxEx::drawDirect(float x, float y, bool column, float width, uint8_t horizontalBinding) {
    if (!isVisible()) return;
    // Drawn outside the tree, so no alpha comes from a parent and the pane's own is used as it is.
    mDrawAlpha = mAlpha;
    if (!mMaterial) return;
    Q2DPrint print(getFont(), mCharSpacing, mLineSpacing, mCharColor, mGradColor, mBlack, mWhite);
    print.setGlyphSize(std::max(0.0f, mFontWidth), std::max(0.0f, mFontHeight));
    mMaterial->load();
    makeMatrix(x, y, 0.0f, 0.0f);
    GXLoadPositionMatrix(mMtx, GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
    if (!mMaterial->getEnable()) return;
    q2DTextBoxSendPositionColorTexCoord();
    const uint8_t alpha = mMaterial->getVertexAlpha() == 1 ? mDrawAlpha : uint8_t(255);
    if (mText) {
        if (column)
            print.printInBox(mText, width, 0.0f, horizontalBinding, kLeftOrTop, 0.0f, -mFontHeight, alpha);
        else
            print.print(0.0f, 0.0f, alpha, "%s", mText);
    }
    // Clears what the material may have set, so that it does not leak into later draws. The swap
    // tables matter most, because setupPlainTev() does not touch them.
    for (uint32_t t = 0; t < 4; ++t) GXSetTevSwapTable(t, 0, 1, 2, 3);
    GXSetIndStageCount(0);
    for (uint32_t s = 0; s < 16; ++s) GXSetTevDirect(s);
    q2DTextBoxLoadIdentity();
}

// The width and binding passed here are placeholders, read only in column mode.
void Q2DTextBoxEx::drawAt(float x, float y) { drawDirect(x, y, false, 0.0f, 0); }

void Q2DTextBoxEx::drawInColumn(float x, float y, float width, uint8_t horizontalBinding) {
    drawDirect(x, y, true, width, horizontalBinding);
}
