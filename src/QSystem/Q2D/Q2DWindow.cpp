// Windows: the WIN1 and WIN2 records, frame information, the eight frame
// pieces and the contents, plainly with the window's own textures or through
// the five materials of the material form.
#include "QSystem/Q2D/Q2DWindow.h"

#include <algorithm>
#include <iterator>

#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "src/QSystem/Q2D/Q2DRecordReader.h"
#include "src/QSystem/Q2D/Q2DShared.h"

namespace {

constexpr uint32_t kTypeTIMG = 0x54494D47; // 'TIMG'
constexpr uint32_t kTypeTLUT = 0x544C5554; // 'TLUT'
// The U16 texture coordinate format has 15 fraction bits, so 0x8000 / 32768 is 1.0. sendQuad puts
// that format back after its float coordinates, and the frame quads depend on it.
constexpr uint16_t kOne = 0x8000;          // 1.0 with 15 fraction bits

// Which image each of the eight pieces shows: the corner, or the corner an
// edge repeats.
constexpr int kPieceCorner[8] = {Q2DWindow::TopLeft,     Q2DWindow::TopRight,    Q2DWindow::TopRight,
                                 Q2DWindow::BottomRight, Q2DWindow::BottomRight, Q2DWindow::BottomRight,
                                 Q2DWindow::BottomLeft,  Q2DWindow::BottomLeft};

// A null texture or one without a header counts as having no alpha, which makes setupTev take the
// alpha from a register instead of the texel.
bool hasAlpha(const QUTTexture* t) { return t && t->getHeader() && t->getHeader()->transparency != 0; }
// Picks between the presets in Q2DWindowEx::setBlackWhite: where this holds, the stage alpha comes
// from the vertex or from white and the texel has no part in it.
bool q2DWindowIsIntensityWithoutAlpha(const QUTTexture* t) {
    return t && t->getHeader() && t->getHeader()->format < 2 && t->getHeader()->transparency == 0;
}

// Two textures draw alike when they show the same image through the same
// palette with the same wrap modes, filters, minimum level and bias.
bool drawsAlike(const QUTTexture* a, const QUTTexture* b) {
    // Two nulls count as alike, but past this line both pointers are dereferenced, so neither may
    // be null alone. initInfo meets this by checking for all four corners first.
    if (a == b) return true;
    const QUTImageHeader* ha = a->getHeader();
    const QUTImageHeader* hb = b->getHeader();
    if (!ha || !hb) return ha == hb;
    // A palette in use outranks the texture's own. Palettes and images are compared by pointer, so
    // two equal copies in different places count as different, which costs one extra load and
    // nothing more.
    const QUTPalette* pa = a->getPaletteInUse() ? a->getPaletteInUse() : a->getPalette();
    const QUTPalette* pb = b->getPaletteInUse() ? b->getPaletteInUse() : b->getPalette();
    return a->getImage() == b->getImage() && pa == pb && ha->wrapS == hb->wrapS && ha->wrapT == hb->wrapT &&
           ha->minFilter == hb->minFilter && ha->magFilter == hb->magFilter && a->getMinLod() == b->getMinLod() &&
           a->getLodBias() == b->getLodBias();
}

// Called once a window has drawn with its own matrix, so that the window's placement does not stay
// in GX_PNMTX0 for whatever draws next.
void q2DWindowLoadIdentity() {
    pc_mtx34 identity;
    pc_mtx_identity(identity);
    GXLoadPositionMatrix(identity, GX_PNMTX0);
}

// Returns the swap tables, the indirect stage count and all 16 stages to their plain state. The
// material form calls this after drawing, because GX state persists and what its materials loaded
// could otherwise reach later drawing.
void resetDirectState() {
    for (uint32_t t = 0; t < 4; ++t) GXSetTevSwapTable(t, 0, 1, 2, 3);
    GXSetIndStageCount(0);
    for (uint32_t s = 0; s < 16; ++s) GXSetTevDirect(s);
}

// Undoes the textured setup of the frame: stage 0 goes back to passing the vertex colour, and
// texture coordinates leave both the generator and the vertex description. Later untextured quads
// would otherwise have to send coordinates too.
void endFrame() {
    GXSetTevPresetOp(0, 4);
    GXSetTevOrder(0, 0xFF, 0xFF, 4);
    GXSetTexCoordGenCount(0);
    GXSetVertexDesc(GX_ATTR_TEX0, 0);
}

void setStageOps(uint32_t stage) {
    GXSetTevColorOp(stage, 0, 0, 0, 1, 0);
    GXSetTevAlphaOp(stage, 0, 0, 0, 1, 0);
}

// Texture coordinates that keep an image at its pixel size, centred in r.
void centredCoords(const Q2DBox& r, const QUTTexture* t, float st[4]) {
    // A box 100 wide with an image 40 wide gives sw = 2.5 and s from -0.75 to 1.75, so 0 to 1
    // covers the pixels 30 to 70. Outside that range the texture's wrap mode decides what shows.
    // The max with 1 keeps a size of 0 from dividing by zero.
    const float sw = r.width() / float(std::max(t->getWidth(), 1));
    const float th = r.height() / float(std::max(t->getHeight(), 1));
    st[0] = (1.0f - sw) / 2.0f, st[1] = st[0] + sw;
    st[2] = (1.0f - th) / 2.0f, st[3] = st[2] + th;
}

GXColor withAlpha(GXColor c, uint8_t a) {
    c.a = a;
    return c;
}

// Presets of the material form's frame stages: colour inputs, alpha inputs.
constexpr uint8_t kPresets[6][2][4] = {
    {{15, 8, 10, 15}, {7, 4, 5, 7}}, {{15, 8, 10, 15}, {5, 7, 7, 7}}, {{15, 10, 0, 15}, {7, 5, 0, 7}},
    {{2, 4, 8, 15}, {1, 2, 4, 7}},   {{2, 4, 8, 15}, {7, 7, 7, 2}},   {{15, 15, 15, 10}, {7, 7, 7, 5}},
};

} // namespace

// ---- construction and records ----

Q2DWindow::Q2DWindow() {}

Q2DWindow::Q2DWindow(Q2DPane* parent, QSURandomInputStream& stream, QKRArchive* archive) {
    const Q2DBlockHeader block = q2dPeekBlockHeader(stream);
    if (block.size >= 8) stream.skip(8);
    readWin1(parent, stream, archive, block.end);
    // Seeking to the block's end puts the stream at the next block however many bytes the reads
    // above consumed. The comparison is in 64 bits so that signed and unsigned values do not mix,
    // and a block that claims to run past the stream stops at its length.
    stream.seek(int32_t(std::min<int64_t>(block.end, stream.getLength())), 0);
    initInfo();
}

// Builds a plain window out of a WIN2 record: the first texture of each named material is taken
// over, the colours and alpha come from the top-left material, and nothing refers to the materials
// afterwards.
Q2DWindow::Q2DWindow(Q2DPane* parent, QSURandomInputStream& stream, Q2DMaterial* materials, uint32_t materialCount) {
    const Q2DBlockHeader block = q2dPeekBlockHeader(stream);
    if (block.size >= 8) stream.skip(8);
    const Win2Fields f = readWin2(parent, stream, block.end);
    stream.seek(int32_t(std::min<int64_t>(block.end, stream.getLength())), 0);
    // The record was a WIN2, but the object now holds textures of its own like one read from a
    // WIN1, so it carries that kind.
    mKindTag = kKindWIN1;
    // An index past the table names no entry: read as none.
    const auto entry = [&](uint16_t i) { return materials && i < materialCount ? &materials[i] : nullptr; };
    Q2DMaterial* topLeft = entry(f.frame[TopLeft]);
    if (topLeft) mAlpha = topLeft->getAlpha();
    Q2DTevBlock* b = topLeft ? topLeft->getTevBlock() : nullptr;
    // Registers 0 and 1 hold black and white in the two-stage form that Q2DWindowEx::setBlackWhite
    // sets up. With a single stage they are not read here and the window keeps its initial
    // colours.
    if (b && b->getTevStageCount() != 1) {
        mBlack = b->getTevColor(0)->toColor();
        mWhite = b->getTevColor(1)->toColor();
    }
    // The window takes the images over from the blocks, which may die once
    // the layout is read. A texture another pane took before (materials are
    // shared) is only borrowed, so no texture has two owners.
    mOwnedTextures = 0;
    // Ownership moves by clearing bit 0 in the block and setting the window's own bit. If all four
    // corners name one material, the first call takes the texture and the next three find it no
    // longer owned, so mOwnedTextures ends as 1 and the others borrow it.
    const auto take = [this](Q2DMaterial* m, int bit) -> QUTTexture* {
        Q2DTevBlock* tb = m ? m->getTevBlock() : nullptr;
        QUTTexture* t = tb ? tb->getTexture(0) : nullptr;
        if (t && tb->isTextureOwned(0)) {
            tb->maskTextureOwnership(0xFE);
            mOwnedTextures = uint8_t(mOwnedTextures | 1 << bit);
        }
        return t;
    };
    for (int c = 0; c < 4; ++c) mCorners[c] = take(entry(f.frame[c]), c);
    // Bit 4 stands for the contents texture, after bits 0 to 3 for the corners. The destructor
    // reads the mask with the same numbering.
    mContents = take(entry(f.contentsMaterial), 4);
    initInfo();
}

Q2DWindow::~Q2DWindow() {
    // Corners may share one texture object: each dies once.
    QUTTexture* owned[5] = {};
    int count = 0;
    const auto release = [&](QUTTexture* t, int bit) {
        // A texture is skipped when it is null, when its bit says it is borrowed, or when an
        // earlier slot already deleted the same pointer.
        if (!t || !(mOwnedTextures >> bit & 1) || std::find(owned, owned + count, t) != owned + count) return;
        owned[count++] = t;
        delete t;
    };
    for (int c = 0; c < 4; ++c) release(mCorners[c], c);
    release(mContents, 4);
    delete mPalette;
}

void Q2DWindow::readWin1(Q2DPane* parent, QSURandomInputStream& stream, QKRArchive* archive, uint32_t blockEnd) {
    readPan1(parent, stream, blockEnd);
    mKindTag = kKindWIN1;
    Q2DRecordReader r(stream, blockEnd);
    // Tells which optional fields end the record: 14 has none, 15 adds the contents image, 16 adds
    // black as well, and any other value is read as having white too.
    uint8_t count = 14;
    r.u8(count);
    uint16_t x = 0, y = 0, w = 0, h = 0;
    r.u16(x);
    r.u16(y);
    r.u16(w);
    r.u16(h);
    // The record stores a corner and a size while the box stores two corners: x = 10 and w = 100
    // give x0 = 10 and x1 = 110. The box is relative to the window's top-left corner, and
    // drawFrame adds the frame's origin.
    mContentsBox = Q2DBox{float(x), float(y), float(x) + float(w), float(y) + float(h)};
    // Yields null for a missing resource or one that fails the size check. A single null corner is
    // enough to turn off the whole frame, since hasAllCorners then fails.
    const auto image = [&]() -> QUTTexture* {
        void* res = readResourceReference(stream, kTypeTIMG, archive, blockEnd);
        if (!res || !image_fits_its_resource(res)) return nullptr;
        return new QUTTexture(converted(static_cast<const QUTImageHeader*>(res)), 0);
    };
    // The references follow one another in the stream, so the reads must keep this order: four
    // corners, palette, mirror bits, colours, then the optional fields.
    for (QUTTexture*& c : mCorners) c = image();
    if (void* tlut = readResourceReference(stream, kTypeTLUT, archive, blockEnd)) mPalette = new QUTPalette(0, tlut);
    r.u8(mMirror);
    for (GXColor& c : mContentsColors) r.color(c);
    if (count != 14) mContents = image();
    if (count != 14 && count != 15) r.color(mBlack);
    if (count != 14 && count != 15 && count != 16) r.color(mWhite);
}

// Reads the record but leaves the material references as plain indices, because its two callers
// use them differently: the plain window takes textures out of the materials, while Q2DWindowEx
// keeps pointers to them.
Q2DWindow::Win2Fields Q2DWindow::readWin2(Q2DPane* parent, QSURandomInputStream& stream, uint32_t blockEnd) {
    q2d_read_pane_sub_block(*this, parent, stream, blockEnd);
    Win2Fields f;
    Q2DRecordReader r(stream, blockEnd);
    r.skip(16);
    // Unlike in WIN1, the frame references and mirror bits come before the contents box here. The
    // skips step over bytes this code does not use and keep the later fields aligned.
    for (uint16_t& m : f.frame) r.u16(m);
    r.u8(mMirror);
    r.skip(1);
    uint16_t x = 0, y = 0, w = 0, h = 0;
    r.u16(x);
    r.u16(y);
    r.u16(w);
    r.u16(h);
    mContentsBox = Q2DBox{float(x), float(y), float(x) + float(w), float(y) + float(h)};
    r.u16(f.visibilityAnm);
    r.u16(f.contentsMaterial);
    r.skip(2);
    for (uint16_t& v : f.vertexColorAnm) r.u16(v);
    for (GXColor& c : mContentsColors) r.color(c);
    return f;
}

bool Q2DWindow::hasAllCorners() const { return mCorners[0] && mCorners[1] && mCorners[2] && mCorners[3]; }

// A box exactly at the minimum still draws. Below it the callers skip contents and frame together,
// because the corners would no longer fit side by side.
bool Q2DWindow::atLeastMinimum(float width, float height) const {
    return width >= float(mMinWidth) && height >= float(mMinHeight);
}

void Q2DWindow::initInfo() {
    mReloadMask = 0;
    if (!hasAllCorners()) {
        // Without all corners there is no frame to make room for, so any box of at least 1 by 1
        // passes the size test and the contents can still be drawn.
        mMinWidth = mMinHeight = 1;
        return;
    }
    QUTTexture* const* c = mCorners;
    mMinWidth = int16_t(c[TopLeft]->getWidth() + c[TopRight]->getWidth());
    mMinHeight = int16_t(c[TopLeft]->getHeight() + c[BottomLeft]->getHeight());
    // The pieces load in the order top-left, top-right, bottom-right,
    // bottom-left; a texture that draws like the one before is not reloaded.
    const QUTTexture* last = c[TopLeft];
    // The comparison is with the texture loaded last, not with the neighbour in the array. Images
    // A, A, B, B give mask 2, since only the third needs a load; A, B, A, A give 3, since the
    // third must bring A back.
    if (!drawsAlike(c[TopRight], last)) mReloadMask |= 1, last = c[TopRight];
    if (!drawsAlike(c[BottomRight], last)) mReloadMask |= 2, last = c[BottomRight];
    if (!drawsAlike(c[BottomLeft], last)) mReloadMask |= 4;
}

// ---- operations ----

void Q2DWindow::setContentsColor(GXColor topLeft, GXColor topRight, GXColor bottomLeft, GXColor bottomRight) {
    // The array goes row by row, while quads are sent around the outline, so sendQuad takes its
    // colours in the order 0, 1, 3, 2.
    mContentsColors[0] = topLeft, mContentsColors[1] = topRight;
    mContentsColors[2] = bottomLeft, mContentsColors[3] = bottomRight;
}

void Q2DWindow::resize(float width, float height) {
    // The differences must be taken before the pane's resize, which changes mBox; afterwards both
    // would come out as zero.
    const float dw = width - mBox.width(), dh = height - mBox.height();
    Q2DPane::resize(width, height);
    // Only the far corner moves, so the borders keep their thickness. When a window grows from 200
    // to 260 wide, contents from 20 to 180 become 20 to 240.
    mContentsBox.x1 += dw;
    mContentsBox.y1 += dh;
    for (Q2DPane* c = getFirstChild(); c; c = c->getNextSibling()) {
        // Connected text boxes grow by the same difference as the window; other children keep
        // their size. The type test must come first, as the cast is valid for text boxes alone.
        if (c->getTypeID() != TypeTextBox || !static_cast<Q2DTextBox*>(c)->isConnected()) continue;
        // The pane's own resize: the text box's would come back here.
        c->Q2DPane::resize(c->getWidth() + dw, c->getHeight() + dh);
    }
}

bool Q2DWindow::isUsingImage(const QUTImageHeader* image) const {
    for (const QUTTexture* t : mCorners)
        if (t && t->getHeader() == image) return true;
    if (mContents && mContents->getHeader() == image) return true;
    return Q2DPane::isUsingImage(image);
}

QUTTexture* Q2DWindow::getFrameTexture(uint8_t frame, uint8_t index) const {
    // A plain window has one texture for each corner, so any index but 0 has no answer.
    return frame <= 3 && index == 0 ? mCorners[frame] : nullptr;
}

bool Q2DWindow::setBlack(GXColor black) {
    mBlack = black;
    return true;
}

bool Q2DWindow::setWhite(GXColor white) {
    mWhite = white;
    return true;
}

// The colours are just stored. They reach the hardware through setupTev when the next frame is
// drawn, so a plain window can accept any pair, whereas Q2DWindowEx may refuse one.
bool Q2DWindow::setBlackWhite(GXColor black, GXColor white) {
    mBlack = black;
    mWhite = white;
    return true;
}

// ---- drawing ----

void Q2DWindow::drawSelf(float x, float y) {
    // With no context matrix given, the identity stands in and the window's global matrix applies
    // unchanged.
    pc_mtx34 identity;
    pc_mtx_identity(identity);
    drawSelf(x, y, identity);
}

void Q2DWindow::drawSelf(float x, float y, const pc_mtx34& contextMtx) {
    const Q2DBox frame{mBox.x0 + x, mBox.y0 + y, mBox.x1 + x, mBox.y1 + y};
    if (atLeastMinimum(frame.width(), frame.height())) {
        pc_mtx34 m;
        pc_mtx_concat(contextMtx, mGlobalMtx, m);
        GXLoadPositionMatrix(m, GX_PNMTX0);
        drawFrame(frame, mContentsBox);
    }
    // Runs even when the window was too small to draw, so the clip follows the contents box in
    // both cases.
    clip(mContentsBox);
}

void Q2DWindow::drawAt(float x, float y, float width, float height) { drawInRect(Q2DBox{x, y, x + width, y + height}); }

void Q2DWindow::drawInRect(const Q2DBox& rect) {
    // The contents fill what the corners leave free, and mContentsBox is not consulted. A 200 by
    // 100 rectangle with 16 by 16 corners gets contents from (16, 16) to (184, 84); if a corner is
    // missing they fill the whole rectangle.
    Q2DBox contents{0, 0, rect.width(), rect.height()};
    if (hasAllCorners())
        contents = Q2DBox{float(mCorners[TopLeft]->getWidth()), float(mCorners[TopLeft]->getHeight()),
                          rect.width() - float(mCorners[TopRight]->getWidth()),
                          rect.height() - float(mCorners[BottomLeft]->getHeight())};
    drawWithContents(rect, contents);
}

void Q2DWindow::drawWithContents(const Q2DBox& rect, const Q2DBox& contents) {
    if (!atLeastMinimum(rect.width(), rect.height()) || !isVisible()) return;
    // The matrix carries the rectangle's position, which is why the frame below starts at 0, 0.
    // Passing rect itself would apply the offset twice.
    makeMatrix(rect.x0, rect.y0, 0.0f, 0.0f);
    GXLoadPositionMatrix(mMtx, GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
    // Drawing directly into a rectangle uses the window's own alpha, with no parent's alpha mixed
    // in. It has to be set before drawFrame, which reads it for both contents and frame.
    mDrawAlpha = mAlpha;
    drawFrame(Q2DBox{0, 0, rect.width(), rect.height()}, contents);
    q2DWindowLoadIdentity();
}

void Q2DWindow::setVertexDescription(bool texCoord) {
    // Vertex attributes persist between draws, so they are cleared first. A leftover attribute
    // would make the hardware expect data that the quads do not send.
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, 1);
    GXSetVertexDesc(GX_ATTR_CLR0, 1);
    if (texCoord) GXSetVertexDesc(GX_ATTR_TEX0, 1);
}

// Lays the frame out as four corners and four stretched edges. The callers set the load flags,
// which all start out false here.
void Q2DWindow::framePieces(const Q2DBox& f, const float size[4][2], bool materialForm, Piece out[8]) const {
    const float* tl = size[TopLeft];
    const float* tr = size[TopRight];
    const float* bl = size[BottomLeft];
    const float* br = size[BottomRight];
    // The bottom-right corner fixes where the right column and bottom row begin. For a frame 200
    // by 100 with 16 by 16 corners, x1 = 184 and y1 = 84, and the edges span 168 and 68.
    const float x1 = f.x1 - br[0], y1 = f.y1 - br[1];
    const float spanX = f.x0 + tl[0], spanY = f.y0 + tl[1];
    const float spanW = x1 - spanX, spanH = y1 - spanY;
    // mMirror has two bits per corner, s above t: 7 and 6 for top-left, 5 and 4 for top-right, 3
    // and 2 for bottom-left, 1 and 0 for bottom-right. A set bit runs that coordinate from 1 to 0.
    const auto bit = [this](int b) { return (mMirror >> b & 1) != 0; };
    // Corners: s and t run 0 to 1 unless mirrored; edges repeat the row or
    // column of the corner that touches them.
    const auto corner = [&](float x, float y, float w, float h, int sBit, int tBit) {
        return Piece{x, y, w, h, bit(sBit), !bit(sBit), bit(tBit), !bit(tBit), false};
    };
    // Equal s values stretch one texel column along the edge. The horizontal edges borrow from the
    // corner on their right, whose left side has s = 0, or s = 1 when mirrored, so the seam
    // matches either way. The vertical edges do the same with t and the corner below them.
    const auto rowEdge = [&](float x, float y, float w, float h, int sBit, int tBit) {
        return Piece{x, y, w, h, bit(sBit), bit(sBit), bit(tBit), !bit(tBit), false};
    };
    const auto columnEdge = [&](float x, float y, float w, float h, int sBit, int tBit) {
        return Piece{x, y, w, h, bit(sBit), !bit(sBit), bit(tBit), bit(tBit), false};
    };
    // The material form sizes the top-right and bottom-left pieces from
    // their neighbours.
    const float trW = materialForm ? br[0] : tr[0], trH = materialForm ? tl[1] : tr[1];
    const float blW = materialForm ? tl[0] : bl[0], blH = materialForm ? br[1] : bl[1];
    // The order must match kPieceCorner, and pieces with the same image must stay together: 1 and
    // 2 show top-right, 3 to 5 bottom-right, 6 and 7 bottom-left. That is why a load on pieces 0,
    // 1, 3 and 6 serves all eight.
    out[0] = corner(f.x0, f.y0, tl[0], tl[1], 7, 6);
    out[1] = corner(x1, f.y0, trW, trH, 5, 4);
    out[2] = rowEdge(spanX, f.y0, spanW, trH, 5, 4);
    out[3] = corner(x1, y1, br[0], br[1], 1, 0);
    out[4] = rowEdge(spanX, y1, spanW, br[1], 1, 0);
    out[5] = columnEdge(x1, spanY, br[0], spanH, 1, 0);
    out[6] = corner(f.x0, y1, blW, blH, 3, 2);
    out[7] = columnEdge(f.x0, spanY, blW, spanH, 3, 2);
}

void Q2DWindow::drawFrame(const Q2DBox& frame, const Q2DBox& contents) {
    // The contents go first so that the frame covers them where they overlap. Their box is
    // relative to the window, hence the frame's origin added to both corners.
    drawContents(
        Q2DBox{contents.x0 + frame.x0, contents.y0 + frame.y0, contents.x1 + frame.x0, contents.y1 + frame.y0});
    // drawContents may have left a description without texture coordinates and a generator count
    // of 0, so both are set again for the frame.
    setVertexDescription(true);
    GXSetTexCoordGenCount(1);
    if (hasAllCorners()) {
        float size[4][2];
        for (int c = 0; c < 4; ++c)
            size[c][0] = float(mCorners[c]->getWidth()), size[c][1] = float(mCorners[c]->getHeight());
        Piece pieces[8];
        framePieces(frame, size, false, pieces);
        // The first piece loads whatever the mask says, because the contents may have just put
        // their own texture into slot 0.
        pieces[0].load = true;
        pieces[1].load = (mReloadMask & 1) != 0;
        pieces[3].load = (mReloadMask & 2) != 0;
        pieces[6].load = (mReloadMask & 4) != 0;
        for (int i = 0; i < 8; ++i) drawFrameTexture(pieces[i], mCorners[kPieceCorner[i]]);
    }
    endFrame();
}

void Q2DWindow::sendFrameQuad(const Piece& p, uint8_t alpha) {
    // The vertex colour is white, so only the alpha can change how the image looks.
    const GXColor c = {255, 255, 255, alpha};
    const uint16_t s0 = p.s0 ? kOne : 0, s1 = p.s1 ? kOne : 0, t0 = p.t0 ? kOne : 0, t1 = p.t1 ? kOne : 0;
    // Positions are sent as floats, and the S16 format goes back afterwards. A return between the
    // two would leave later S16 vertices misread.
    set_position_format(GX_COMP_F32);
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    vertex(p.x, p.y, c);
    GXTexCoord2Int(s0, t0);
    vertex(p.x + p.w, p.y, c);
    GXTexCoord2Int(s1, t0);
    vertex(p.x + p.w, p.y + p.h, c);
    GXTexCoord2Int(s1, t1);
    vertex(p.x, p.y + p.h, c);
    GXTexCoord2Int(s0, t1);
    GXEnd();
    set_position_format(GX_COMP_S16);
}

void Q2DWindow::drawFrameTexture(const Piece& piece, QUTTexture* texture) {
    // Without a load the piece relies on the texture and stages that the piece before it left in
    // place, so nothing may change them between the pieces of one frame.
    if (piece.load) {
        texture->load(0);
        setupTev(texture, mBlack, mWhite);
    }
    sendFrameQuad(piece, mDrawAlpha);
}

void Q2DWindow::setupTev(const QUTTexture* texture, GXColor black, GXColor white) {
    const bool alpha = hasAlpha(texture);
    // Images without alpha take theirs from register 2, held opaque.
    if (!alpha) GXSetTevColor(3, GXColor{255, 255, 255, 255});
    // Blending from clear black to full white would give back the texel itself, so one stage that
    // multiplies texel and vertex colour is enough.
    if (is_clear(black) && is_white(white)) {
        GXSetTevStageCount(1);
        GXSetTevOrder(0, 0, 0, 4);
        GXSetTevColorInputs(0, 15, 8, 10, 15);
        GXSetTevAlphaInputs(0, 7, alpha ? 4 : 3, 5, 7);
        setStageOps(0);
    } else {
        // Stage 0 uses the texel to blend from black to white, and stage 1 multiplies the result
        // by the vertex colour. With black 50 and white 250, a texel halfway up gives 150.
        GXSetTevStageCount(2);
        GXSetTevOrder(0, 0, 0, 0xFF);
        GXSetTevColor(1, black);
        GXSetTevColor(2, white);
        // Replaces the opaque value set above, so white's own alpha becomes the factor of the
        // alpha blend for images without alpha.
        if (!alpha) GXSetTevColor(3, white);
        GXSetTevColorInputs(0, 2, 4, 8, 15);
        GXSetTevAlphaInputs(0, 1, 2, alpha ? 4 : 3, 7);
        GXSetTevOrder(1, 0xFF, 0xFF, 4);
        GXSetTevColorInputs(1, 15, 0, 10, 15);
        GXSetTevAlphaInputs(1, 7, 0, 5, 7);
        setStageOps(0);
        setStageOps(1);
    }
    GXSetTexCoordGen(0, 1, 4, 60, 0, 125);
    // drawContents switches blending off for fully opaque contents, so it has to be turned on
    // again here for textures with alpha or partly transparent colours.
    GXSetBlendMode(1, 4, 5, 15);
}

void Q2DWindow::scaledContentsColors(GXColor out[4]) const {
    for (int i = 0; i < 4; ++i) {
        // The scaling is done on a copy, so the stored colours do not fade further with each draw.
        // An alpha of 200 with a draw alpha of 128 gives 200 * 128 / 255 = 100, rounded down.
        out[i] = mContentsColors[i];
        if (mDrawAlpha != 255) out[i].a = uint8_t(out[i].a * mDrawAlpha / 255);
    }
}

// Corners in the order top-left, top-right, bottom-right, bottom-left; `st`
// holds s0, s1, t0, t1 when texture coordinates go with them.
void Q2DWindow::sendQuad(const Q2DBox& r, const GXColor colors[4], const float* st) {
    set_position_format(GX_COMP_F32);
    if (st) set_tex_coord_format(GX_COMP_F32, 0);
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    vertex(r.x0, r.y0, colors[0]);
    if (st) GXTexCoord2f(st[0], st[2]);
    vertex(r.x1, r.y0, colors[1]);
    if (st) GXTexCoord2f(st[1], st[2]);
    // The corner order runs around the quad, so the bottom-right colour, number 3, comes before
    // number 2.
    vertex(r.x1, r.y1, colors[3]);
    if (st) GXTexCoord2f(st[1], st[3]);
    vertex(r.x0, r.y1, colors[2]);
    if (st) GXTexCoord2f(st[0], st[3]);
    GXEnd();
    // The 15 fraction bits must come back, as sendFrameQuad sends its coordinates as integers in
    // that format.
    if (st) set_tex_coord_format(GX_COMP_U16, 15);
    set_position_format(GX_COMP_S16);
}

void Q2DWindow::drawContents(const Q2DBox& r) {
    // An inverted box is skipped, which can happen when the borders are wider than the rectangle.
    // A box of zero size passes.
    if (r.x1 < r.x0 || r.y1 < r.y0) return;
    GXSetColorChannelCount(1);
    GXSetTexCoordGenCount(0);
    GXSetTevStageCount(1);
    GXSetTevPresetOp(0, 4);
    GXSetTevOrder(0, 0xFF, 0xFF, 4);
    // Blending can be off only if the draw alpha and all four corner alphas are 255; one lower
    // value turns it on for the whole quad.
    bool opaque = mDrawAlpha == 255;
    for (const GXColor& c : mContentsColors) opaque = opaque && c.a == 255;
    if (opaque)
        GXSetBlendMode(0, 1, 0, 15);
    else
        GXSetBlendMode(1, 4, 5, 15);
    setVertexDescription(mContents != nullptr);
    GXSetChannelControl(4, 0, 0, 1, 0, 0, 2);
    GXSetIndStageCount(0);
    for (uint32_t s = 0; s < 16; ++s) GXSetTevDirect(s);
    if (mContents) {
        drawContentsTexture(r);
        return;
    }
    GXColor colors[4];
    scaledContentsColors(colors);
    sendQuad(r, colors, nullptr);
}

void Q2DWindow::drawContentsTexture(const Q2DBox& r) {
    mContents->load(0);
    // Clear black and full white select the single-stage setup, so mBlack and mWhite tint the
    // frame but leave the contents image alone.
    setupTev(mContents, GXColor{0, 0, 0, 0}, GXColor{255, 255, 255, 255});
    // drawContents set the generator count to 0 for the untextured case, so the textured quad must
    // raise it again before it is sent.
    GXSetTexCoordGenCount(1);
    float st[4];
    centredCoords(r, mContents, st);
    GXColor colors[4];
    scaledContentsColors(colors);
    sendQuad(r, colors, st);
}

// ---- material windows ----

Q2DWindowEx::Q2DWindowEx(Q2DPane* parent, QSURandomInputStream& stream, uint32_t, Q2DMaterial* materials,
                         uint32_t materialCount) {
    const Q2DBlockHeader block = q2dPeekBlockHeader(stream);
    if (block.size >= 8) stream.skip(8);
    const Win2Fields f = readWin2(parent, stream, block.end);
    stream.seek(int32_t(std::min<int64_t>(block.end, stream.getLength())), 0);
    mKindTag = kKindWIN2;
    // An index past the table names no entry: read as none.
    const auto index = [&](uint16_t i) { return materials && i < materialCount ? i : uint16_t(0xFFFF); };
    for (int c = 0; c < 4; ++c) {
        mFrameIndex[c] = index(f.frame[c]);
        mFrame[c] = mFrameIndex[c] != 0xFFFF ? &materials[mFrameIndex[c]] : nullptr;
    }
    mContentsIndex = index(f.contentsMaterial);
    mContentsMaterial = mContentsIndex != 0xFFFF ? &materials[mContentsIndex] : nullptr;
    mVisibilityIndex = f.visibilityAnm;
    std::copy(std::begin(f.vertexColorAnm), std::end(f.vertexColorAnm), mVertexColorIndex);
    forEachMaterial([this](Q2DMaterial* m) { m->setPane(this); });
    // The contents material decides the alpha here, while the plain window built from the same
    // record takes it from the top-left frame material.
    if (mContentsMaterial) mAlpha = mContentsMaterial->getAlpha();
    initInfoEx();
}

Q2DWindowEx::~Q2DWindowEx() {
    // Bits 0 to 3 mark owned frame materials and 0x10 the contents material, the same layout as
    // mOwnedTextures. A material whose bit is clear is left to its owner.
    for (int c = 0; c < 4; ++c)
        if (mOwnedMaterials >> c & 1) delete mFrame[c];
    if (mOwnedMaterials & 0x10) delete mContentsMaterial;
}

template <class Fn>
void Q2DWindowEx::forEachMaterial(Fn fn) const {
    // A material shared by several corners is visited once for each of them, so fn must give the
    // same result when repeated. handToMaterials is the one that skips repeated frame materials.
    for (Q2DMaterial* m : mFrame)
        if (m) fn(m);
    if (mContentsMaterial) fn(mContentsMaterial);
}

bool Q2DWindowEx::hasAllFrameBlocks() const {
    for (Q2DMaterial* m : mFrame)
        if (!m || !m->getTevBlock()) return false;
    return true;
}

// Succeeds only if all four first textures exist. On false, out may be partly filled or untouched
// and must not be read.
bool Q2DWindowEx::frameTextures(QUTTexture* out[4]) const {
    if (!hasAllFrameBlocks()) return false;
    for (int c = 0; c < 4; ++c) {
        out[c] = mFrame[c]->getTevBlock()->getTexture(0);
        if (!out[c]) return false;
    }
    return true;
}

// Sets just the minimum size. No reload mask is needed, because drawFrameEx compares material
// pointers while drawing.
void Q2DWindowEx::initInfoEx() {
    QUTTexture* t[4];
    if (!frameTextures(t)) {
        mMinWidth = mMinHeight = 1;
        return;
    }
    mMinWidth = int16_t(t[TopLeft]->getWidth() + t[TopRight]->getWidth());
    mMinHeight = int16_t(t[TopLeft]->getHeight() + t[BottomLeft]->getHeight());
}

void Q2DWindowEx::setCullMode(uint8_t mode) {
    forEachMaterial([mode](Q2DMaterial* m) { m->getColorBlock()->setCullMode(mode); });
    Q2DPane::setCullMode(mode);
}

void Q2DWindowEx::setAlpha(uint8_t alpha) {
    mAlpha = alpha;
    // The materials need the value as well: the frame pieces read their alpha from them, and
    // rewriteAlpha copies the contents material's alpha back into mAlpha.
    forEachMaterial([alpha](Q2DMaterial* m) { m->setAlpha(alpha); });
}

void Q2DWindowEx::rewriteAlpha() {
    // The contents material has the last word on alpha, so a change made directly on it is picked
    // up here. Without that material mAlpha stays as it was.
    if (mContentsMaterial) mAlpha = mContentsMaterial->getAlpha();
}

bool Q2DWindowEx::isUsingImage(const QUTImageHeader* image) const {
    bool using_ = false;
    forEachMaterial([&](Q2DMaterial* m) {
        if (Q2DTevBlock* b = m->getTevBlock())
            for (uint32_t i = 0; i < 8; ++i)
                if (const QUTTexture* t = b->getTexture(i)) using_ = using_ || t->getHeader() == image;
    });
    return using_ || Q2DPane::isUsingImage(image);
}

namespace {

// Each distinct frame material once, then the contents material.
template <class Anm>
void handToMaterials(Q2DMaterial* const frame[4], Q2DMaterial* contents, Anm* anm, void (Q2DMaterial::*set)(Anm*)) {
    for (int c = 0; c < 4; ++c) {
        if (!frame[c]) continue;
        bool earlier = false;
        // With frame materials A, A, B, A the animation is set at corners 0 and 2 only.
        for (int e = 0; e < c; ++e) earlier = earlier || frame[e] == frame[c];
        if (!earlier) (frame[c]->*set)(anm);
    }
    if (contents) (contents->*set)(anm);
}

} // namespace

void Q2DWindowEx::setColorAnimation(Q2DAnmColor* anm) {
    handToMaterials(mFrame, mContentsMaterial, anm, &Q2DMaterial::setColorAnimation);
}
void Q2DWindowEx::setTexPatternAnimation(Q2DAnmTexPattern* anm) {
    handToMaterials(mFrame, mContentsMaterial, anm, &Q2DMaterial::setTexPatternAnimation);
}
void Q2DWindowEx::setTexSRTAnimation(Q2DAnmTextureSRTKey* anm) {
    handToMaterials(mFrame, mContentsMaterial, anm, &Q2DMaterial::setTexSRTAnimation);
}
void Q2DWindowEx::setTevRegAnimation(Q2DAnmTevRegKey* anm) {
    handToMaterials(mFrame, mContentsMaterial, anm, &Q2DMaterial::setTevRegAnimation);
}

void Q2DWindowEx::setVertexColorAnimation(Q2DAnmVtxColor* anm) {
    mAnimatedCorners = animated_corners(anm, mVertexColorIndex);
    // When no corner is animated the pointer is dropped, so mVertexColorAnm is non-null only
    // together with a non-zero corner mask.
    mVertexColorAnm = mAnimatedCorners ? anm : nullptr;
}

void Q2DWindowEx::animationPane(const Q2DAnmTransform* anm) {
    animate_visibility(*this, mVisibilityAnm, mVisibilityIndex);
    // Writes into mContentsColors itself, so animated corners replace what setContentsColor stored
    // and the next drawContents shows them.
    animate_corner_colors(mVertexColorAnm, mAnimatedCorners, mVertexColorIndex, mContentsColors);
    Q2DWindow::animationPane(anm);
}

QUTTexture* Q2DWindowEx::getFrameTexture(uint8_t frame, uint8_t index) const {
    if (frame > 3 || !mFrame[frame] || !mFrame[frame]->getTevBlock()) return nullptr;
    return mFrame[frame]->getTevBlock()->getTexture(index);
}

QUTTexture* Q2DWindowEx::getContentsTexture(uint8_t index) const {
    Q2DTevBlock* b = mContentsMaterial ? mContentsMaterial->getTevBlock() : nullptr;
    return b ? b->getTexture(index) : nullptr;
}

void Q2DWindowEx::getMaterials(Q2DWindowMaterials& out) const {
    std::copy(std::begin(mFrame), std::end(mFrame), out.frame);
    out.contents = mContentsMaterial;
}

GXColor Q2DWindowEx::getBlack() const {
    Q2DTevBlock* b = mFrame[TopLeft] ? mFrame[TopLeft]->getTevBlock() : nullptr;
    // A one-stage block does not use the registers, so the neutral colour is returned; getWhite
    // does the same with full white. The top-left corner answers for all, as setBlackWhite gives
    // the four frame materials the same pair.
    if (!b || b->getTevStageCount() == 1) return {0, 0, 0, 0};
    return b->getTevColor(0)->toColor();
}

GXColor Q2DWindowEx::getWhite() const {
    Q2DTevBlock* b = mFrame[TopLeft] ? mFrame[TopLeft]->getTevBlock() : nullptr;
    if (!b || b->getTevStageCount() == 1) return {255, 255, 255, 255};
    return b->getTevColor(1)->toColor();
}

// The other colour is read from the top-left material and written to all four, so frame materials
// that held different pairs become uniform.
bool Q2DWindowEx::setBlack(GXColor black) { return setBlackWhite(black, getWhite()); }
bool Q2DWindowEx::setWhite(GXColor white) { return setBlackWhite(getBlack(), white); }

bool Q2DWindowEx::setBlackWhite(GXColor black, GXColor white) {
    if (!hasAllFrameBlocks()) return false;
    const bool twoStages = !(is_clear(black) && is_white(white));
    // All four blocks are checked before any is changed, so a refusal leaves the frame as it was.
    // A block limited to one stage can still take the neutral pair.
    if (twoStages)
        for (Q2DMaterial* m : mFrame)
            if (m->getTevBlock()->getMaxStageCount() == 1) return false;
    for (Q2DMaterial* m : mFrame) {
        Q2DTevBlock* b = m->getTevBlock();
        b->setTevStageCount(twoStages ? 2 : 1);
        Q2DTextBox::setTevOrders(b, twoStages);
        const bool intensity = q2DWindowIsIntensityWithoutAlpha(b->getTexture(0));
        // Presets 0 and 3 use the same inputs as the one-stage and two-stage forms of setupTev.
        // Presets 1 and 4 differ in alpha, which comes from the vertex or from white because the
        // image has none.
        const auto preset = [b](uint32_t stage, int p) {
            b->getTevStage(stage)->setInputs(kPresets[p][0], kPresets[p][1], true);
        };
        if (twoStages) {
            preset(0, intensity ? 4 : 3);
            preset(1, 2);
            b->setTevColor(0, Q2DTevColor::from(black));
            b->setTevColor(1, Q2DTevColor::from(white));
        } else {
            preset(0, intensity ? 1 : 0);
        }
    }
    return true;
}

void Q2DWindowEx::drawSelf(float x, float y, const pc_mtx34& contextMtx) {
    pc_mtx34 m;
    pc_mtx_concat(contextMtx, mGlobalMtx, m);
    GXLoadPositionMatrix(m, GX_PNMTX0);
    if (atLeastMinimum(mBox.width(), mBox.height()))
        drawFrameEx(Q2DBox{mBox.x0 + x, mBox.y0 + y, mBox.x1 + x, mBox.y1 + y}, mContentsBox);
    clip(mContentsBox);
}

void Q2DWindowEx::drawInRect(const Q2DBox& rect) {
    // A frame without textures still gets past this test if its blocks exist: the contents then
    // fill the rectangle, and drawFrameEx draws them without any frame pieces.
    if (!hasAllFrameBlocks()) return;
    Q2DBox contents{0, 0, rect.width(), rect.height()};
    QUTTexture* t[4];
    if (frameTextures(t))
        contents =
            Q2DBox{float(t[TopLeft]->getWidth()), float(t[TopLeft]->getHeight()),
                   rect.width() - float(t[TopRight]->getWidth()), rect.height() - float(t[BottomLeft]->getHeight())};
    drawWithContents(rect, contents);
}

void Q2DWindowEx::drawWithContents(const Q2DBox& rect, const Q2DBox& contents) {
    // Must run before mAlpha is copied to mDrawAlpha, or a change made on the contents material
    // would show one draw late.
    rewriteAlpha();
    mDrawAlpha = mAlpha;
    makeMatrix(rect.x0, rect.y0, 0.0f, 0.0f);
    GXLoadPositionMatrix(mMtx, GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
    if (atLeastMinimum(rect.width(), rect.height())) drawFrameEx(Q2DBox{0, 0, rect.width(), rect.height()}, contents);
    resetDirectState();
    q2DWindowLoadIdentity();
}

void Q2DWindowEx::drawFrameEx(const Q2DBox& frame, const Q2DBox& contents) {
    // One missing block suppresses the contents too, whereas a plain window with a missing corner
    // still draws its contents.
    if (!hasAllFrameBlocks()) return;
    drawContents(
        Q2DBox{contents.x0 + frame.x0, contents.y0 + frame.y0, contents.x1 + frame.x0, contents.y1 + frame.y0});
    setVertexDescription(true);
    QUTTexture* t[4];
    if (frameTextures(t)) {
        float size[4][2];
        for (int c = 0; c < 4; ++c) size[c][0] = float(t[c]->getWidth()), size[c][1] = float(t[c]->getHeight());
        Piece pieces[8];
        framePieces(frame, size, true, pieces);
        // Materials load when they differ from the one drawn before.
        pieces[0].load = true;
        // Comparing with the preceding corner is enough, since the pieces are drawn in this order.
        // The first piece loads in any case, because the contents material was loaded before it.
        pieces[1].load = mFrame[TopRight] != mFrame[TopLeft];
        pieces[3].load = mFrame[BottomRight] != mFrame[TopRight];
        pieces[6].load = mFrame[BottomLeft] != mFrame[BottomRight];
        for (int i = 0; i < 8; ++i) {
            Q2DMaterial* m = mFrame[kPieceCorner[i]];
            // Disabling a material removes its corner together with the edges that borrow from it:
            // for bottom-right, pieces 3, 4 and 5.
            if (m->getEnable()) drawFramePiece(pieces[i], m);
        }
    }
    endFrame();
}

void Q2DWindowEx::drawFramePiece(const Piece& piece, Q2DMaterial* m) {
    const Q2DPane* parent = getParentPane();
    const bool inherit = parent && isAlphaInherited();
    const uint8_t parentAlpha = parent ? parent->getDrawAlpha() : uint8_t(255);
    uint8_t alpha = 255;
    // Here the alpha travels in the vertices, so it is worked out for all pieces, including those
    // that do not load. A material alpha of 200 under a parent drawn at 128 gives 100; a vertex
    // alpha setting other than 1 leaves 255.
    if (m->alphaFromVertex()) {
        if (m->getVertexAlpha() == 1) alpha = inherit ? uint8_t(m->getAlpha() * parentAlpha / 255) : m->getAlpha();
        if (piece.load) m->load();
    } else if (piece.load) {
        // Here the alpha sits in the channel's material colour. The load must come first so that
        // the colour scaled by the parent is the one that stays in effect; later pieces of the
        // same material keep using it.
        m->load();
        if (inherit)
            GXSetChannelMaterialColor(
                2, withAlpha(*m->getColorBlock()->getMatColor(0), uint8_t(m->getAlpha() * parentAlpha / 255)));
    }
    sendFrameQuad(piece, alpha);
}

void Q2DWindowEx::drawContents(const Q2DBox& r) {
    Q2DMaterial* m = mContentsMaterial;
    if (r.x1 < r.x0 || r.y1 < r.y0 || !m || !m->getEnable()) return;
    // The material sets up the stages, so only the vertex format is left to choose: coordinates
    // are sent if its block has a texture in slot 0, and left out otherwise.
    m->load();
    QUTTexture* texture = m->getTevBlock() ? m->getTevBlock()->getTexture(0) : nullptr;
    setVertexDescription(texture != nullptr);
    GXColor colors[4];
    // A copy is scaled, so the stored colours survive for the next draw.
    std::copy(std::begin(mContentsColors), std::end(mContentsColors), colors);
    if (m->alphaFromVertex()) {
        if (m->getVertexAlpha() == 1)
            for (GXColor& c : colors) c.a = uint8_t(c.a * mDrawAlpha / 255);
    } else if (isAlphaInherited()) {
        GXSetChannelMaterialColor(2, withAlpha(*m->getColorBlock()->getMatColor(0), mDrawAlpha));
    }
    // Filled only when there is a texture; without one sendQuad gets a null pointer and the values
    // are never read.
    float st[4];
    if (texture) centredCoords(r, texture, st);
    sendQuad(r, colors, texture ? st : nullptr);
}
