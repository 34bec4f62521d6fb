// Panes: the tree, the own matrix from the transform and the base position,
// the tree draw that composes matrices, clip boxes and alpha downwards, the
// animation walks and the PAN1 and PAN2 records of layout files.
#include "QSystem/Q2D/Q2DPane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/hooks/watch.h"
#include "QSystem/QUtility/QUTResourceRef.h"
#include "pc_port/present/present_2d.h"
#include "src/QSystem/Q2D/Q2DRecordReader.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr uint32_t kTypeTIMG = 0x54494D47; // 'TIMG'

// Column and row factors (0, 0.5, 1) of a base position; positions above 8
// count as row 0.
float column_factor(uint8_t position) {
    // Position 4 gives 4 % 3 = 1, the middle column; 5 gives the right one.
    const int column = position % 3;
    return column == 1 ? 0.5f : column == 2 ? 1.0f : 0.0f;
}
float row_factor(uint8_t position) {
    if (position >= 3 && position <= 5) return 0.5f;
    if (position >= 6 && position <= 8) return 1.0f;
    return 0.0f;
}

// A tag from its big-endian letters: trailing zero bytes are dropped.
uint64_t drop_trailing_zeros(uint64_t tag) {
    while (tag != 0 && (tag & 0xFF) == 0) tag >>= 8;
    // 0x41420000 becomes 0x4142, the value Q2DTagOf gives for "AB", so tags from files and from
    // names compare equal.
    return tag;
}

// Multiplies on the right, so the rotation added last acts on a point first. An angle of zero is
// the identity and is skipped.
void concat_rotation(pc_mtx34 into, char axis, float degrees) {
    if (degrees == 0.0f) return;
    pc_mtx34 r;
    pc_mtx_rotate(r, axis, degrees * kDegToRad);
    pc_mtx_concat(into, r, into);
}

} // namespace

uint8_t Q2DPane::wideBackdropFlag = 0;

uint64_t Q2DTagOf(const char* name) {
    uint64_t tag = 0;
    // Letters past the eighth are ignored, and a shorter name is not padded.
    for (int k = 0; k < 8 && name[k]; ++k) tag = tag << 8 | uint8_t(name[k]);
    return tag;
}

// ---- construction ----

Q2DPane::Q2DPane() : mChildren(this), mLink(this) { setDefaults(); }

// The child list is given this pane as its owner, which is how a child later finds its parent.
Q2DPane::Q2DPane(Q2DPane* parent, bool visible, uint64_t tag, const Q2DBox& box) : mChildren(this), mLink(this) {
    initialize(parent, visible, tag, box);
}

Q2DPane::Q2DPane(uint64_t tag, const Q2DBox& box) : mChildren(this), mLink(this) { initialize(tag, box); }

// Form 0 reads a PAN1 record and any other form a PAN2 record. The header is only peeked at: it is
// skipped here for PAN1, while readPan2 reads it again itself. The final seek puts the stream at
// the block's end, however much of the block was read.
Q2DPane::Q2DPane(Q2DPane* parent, QSURandomInputStream& stream, uint8_t form) : mChildren(this), mLink(this) {
    setDefaults();
    // A header the stream cannot hold leaves the pane at its defaults.
    const Q2DBlockHeader block = q2dPeekBlockHeader(stream);
    if (block.read) mKindTag = block.tag;
    if (form == 0) {
        if (block.size >= 8) stream.skip(8);
        readPan1(parent, stream, block.end);
    } else {
        readPan2(parent, stream, block.end);
    }
    stream.seek(int32_t(block.end), 0);
}

// A pane owns its children, so they must come from `new`. It then leaves its parent's list, which
// would otherwise keep a link to a destroyed pane.
Q2DPane::~Q2DPane() {
    // Each child's deleting destructor takes it out of this list.
    while (QSULink<Q2DPane>* link = mChildren.getFirst()) delete link->getObject();
    if (QSUPtrList* list = mLink.getList()) list->remove(&mLink);
}

// What a new pane and `initialize` both start from: no cull, opaque and
// inheriting alpha, unrotated and unscaled, no animation.
void Q2DPane::resetLook() {
    // Box, translation, tag and visibility are not touched here, so the argument-less `initialize`
    // keeps the pane where it is.
    mCullMode = 0;
    mAlpha = 255;
    mDrawAlpha = 255;
    mInheritAlpha = 1;
    mConnectParent = 0;
    mRotateAxis = 'z';
    mBasePosition = 0;
    mRotateX = mRotateY = mRotateZ = 0.0f;
    mCentreX = mCentreY = 0.0f;
    mScaleX = mScaleY = 1.0f;
    mAnmIndex = kNoAnimation;
}

void Q2DPane::setDefaults() {
    mVisible = 1;
    resetLook();
    mTranslateX = mTranslateY = 0.0f;
    mBox = Q2DBox{};
    mTag = 0;
    mUserInfo = 0;
    mKindTag = kKindPAN1;
    mTransformAnm = nullptr;
    // calcMtx does nothing for a pane without a parent, so such a pane keeps the identity until
    // draw builds its matrix.
    pc_mtx_identity(mMtx);
    pc_mtx_identity(mGlobalMtx);
}

void Q2DPane::initialize() {
    resetLook();
    calcMtx();
}

void Q2DPane::initialize(Q2DPane* parent, bool visible, uint64_t tag, const Q2DBox& box) {
    setDefaults();
    mVisible = visible ? 1 : 0;
    mTag = tag;
    mBox = box;
    // The link has to be in the parent's list before calcMtx runs, because calcMtx looks for the
    // parent there.
    if (parent) parent->mChildren.append(&mLink);
    rebaseToBasePosition(parent);
    if (parent) calcMtx();
}

void Q2DPane::initialize(uint64_t tag, const Q2DBox& box) {
    setDefaults();
    mTag = tag;
    mBox = box;
    // No matrix is built here: a pane without a parent gets one in draw, where its position on
    // screen is known.
    rebaseToBasePosition(nullptr);
}

// ---- virtual operations ----

void Q2DPane::move(float x, float y) { place(Q2DBox{x, y, x + mBox.width(), y + mBox.height()}); }

void Q2DPane::addTranslation(float dx, float dy) {
    mTranslateX += dx;
    mTranslateY += dy;
    calcMtx();
}

// Works out the present top-left corner relative to the parent's, the form `place` expects, so the
// corner stays put. A translation of 50, a box from -20 and a parent box from -100 give 50 - 20 +
// 100 = 130.
void Q2DPane::resize(float width, float height) {
    float left = mTranslateX + mBox.x0;
    float top = mTranslateY + mBox.y0;
    if (const Q2DPane* parent = getParentPane()) {
        left -= parent->mBox.x0;
        top -= parent->mBox.y0;
    }
    place(Q2DBox{left, top, left + width, top + height});
}

void Q2DPane::setCullBack(bool cull) { setCullMode(cull ? 2 : 0); }

void Q2DPane::setCullMode(uint8_t mode) {
    mCullMode = mode;
    for (Q2DPane* c = getFirstChild(); c; c = c->getNextSibling()) c->setCullMode(mode);
}

// The argument is ignored: a plain pane never connects to its parent and reports so.
bool Q2DPane::setConnectParent(bool) {
    mConnectParent = 0;
    return false;
}

// A root is left out because its matrix also depends on the position passed to draw.
void Q2DPane::calcMtx() {
    if (getParentPane()) makeMatrix(mTranslateX, mTranslateY);
}

// A plain pane has nothing of its own to draw. The tree draw calls the overload that takes a
// matrix.
void Q2DPane::drawSelf(float, float) {}
void Q2DPane::drawSelf(float, float, const pc_mtx34&) {}

// Looks at the pane first and then at its children in order, so of several equal tags the first in
// that order is found. The key 0x41424344 also matches the tag 0x5F41424344.
Q2DPane* Q2DPane::search(uint64_t key) {
    // A four-letter key also finds a longer tag that ends in those letters.
    if (mTag == key || (key <= 0xFFFFFFFFu && mTag > 0xFFFFFFFFu && (mTag & 0xFFFFFFFFu) == key)) return this;
    for (Q2DPane* c = getFirstChild(); c; c = c->getNextSibling())
        if (Q2DPane* found = c->search(key)) return found;
    return nullptr;
}

// Zero is the default value, so a search for 0 stops at the first pane without user info.
Q2DPane* Q2DPane::searchUserInfo(uint64_t info) {
    if (mUserInfo == info) return this;
    for (Q2DPane* c = getFirstChild(); c; c = c->getNextSibling())
        if (Q2DPane* found = c->searchUserInfo(info)) return found;
    return nullptr;
}

// The negated box corner is the distance from the top-left corner to the base point.
void Q2DPane::makeMatrix(float x, float y) { makeMatrix(x, y, -mBox.x0, -mBox.y0); }

void Q2DPane::makeMatrix(float x, float y, float originX, float originY) {
    // T(c + (x, y)) x Ry x Rz(-z) x Rx x S x T(-c), c the centre in base-point space.
    const float cx = mCentreX - originX;
    // The centre is stored from the top-left corner, so the origin is taken off. With a box from
    // -50 to 50 and a centre of 50 this leaves 0, and the pane turns about its base point.
    const float cy = mCentreY - originY;
    pc_mtx34 r;
    pc_mtx_identity(r);
    concat_rotation(r, 'y', mRotateY);
    concat_rotation(r, 'z', -mRotateZ);
    concat_rotation(r, 'x', mRotateX);
    // Scaling the columns is the product with S on the right, so a pane is scaled before it is
    // rotated.
    for (int row = 0; row < 3; ++row) {
        r[row][0] *= mScaleX;
        r[row][1] *= mScaleY;
    }
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) mMtx[row][col] = r[row][col];
        mMtx[row][3] = -(r[row][0] * cx + r[row][1] * cy);
    }
    // Puts the centre back after T(-c). With scale 2, centre 10 and x = 100 the offset is -20 + 10
    // + 100 = 90, and the centre lands on 2 * 10 + 90 = 110, where it would be unscaled.
    mMtx[0][3] += cx + x;
    mMtx[1][3] += cy + y;
}

// The pane itself holds no image, so the answer comes from its children.
bool Q2DPane::isUsingImage(const QUTImageHeader* image) const {
    for (const Q2DPane* c = getFirstChild(); c; c = c->getNextSibling())
        if (c->isUsingImage(image)) return true;
    return false;
}

bool Q2DPane::isUsingFont(const void* fontResource) const {
    for (const Q2DPane* c = getFirstChild(); c; c = c->getNextSibling())
        if (c->isUsingFont(fontResource)) return true;
    return false;
}

void Q2DPane::clearTransformAnimation() {
    setTransformAnimation(nullptr);
    for (Q2DPane* c = getFirstChild(); c; c = c->getNextSibling()) c->clearTransformAnimation();
}

// The casts rely on getKind() matching the object's class. Null is ignored, so this call cannot be
// used to remove an animation.
void Q2DPane::setAnimation(Q2DAnmBase* anm) {
    if (!anm) return;
    switch (anm->getKind()) {
    case Q2DAnmBase::KindTransform: setTransformAnimation(static_cast<Q2DAnmTransform*>(anm)); break;
    case Q2DAnmBase::KindColor: setColorAnimation(static_cast<Q2DAnmColor*>(anm)); break;
    case Q2DAnmBase::KindTexPattern: setTexPatternAnimation(static_cast<Q2DAnmTexPattern*>(anm)); break;
    case Q2DAnmBase::KindTexSRT: setTexSRTAnimation(static_cast<Q2DAnmTextureSRTKey*>(anm)); break;
    case Q2DAnmBase::KindTevReg: setTevRegAnimation(static_cast<Q2DAnmTevRegKey*>(anm)); break;
    case Q2DAnmBase::KindVisibility: setVisibilityAnimation(static_cast<Q2DAnmVisibilityFull*>(anm)); break;
    case Q2DAnmBase::KindVertexColor: setVertexColorAnimation(static_cast<Q2DAnmVtxColor*>(anm)); break;
    default: break; // kind 3 and unknown kinds drive nothing
    }
}

void Q2DPane::animationTransform(const Q2DAnmTransform* anm) {
    // An animation drives the subtree until a descendant brings its own.
    const Q2DAnmTransform* effective = mTransformAnm ? mTransformAnm : anm;
    for (Q2DPane* c = getFirstChild(); c; c = c->getNextSibling()) c->animationTransform(effective);
    updateTransform(effective);
}

// Follows the same rule of inheritance as animationTransform. Where no animation is in force,
// updateTransform returns at once and the pane keeps its transform.
void Q2DPane::animationPane(const Q2DAnmTransform* anm) {
    const Q2DAnmTransform* effective = mTransformAnm ? mTransformAnm : anm;
    for (Q2DPane* c = getFirstChild(); c; c = c->getNextSibling()) c->animationPane(effective);
    updateTransform(effective);
}

// Sets the same animation on the whole subtree, replacing what a descendant had; there is no
// override as in the transform walk.
void Q2DPane::setVisibilityAnimationTree(Q2DAnmVisibilityFull* anm) {
    setVisibilityAnimationSelf(anm);
    for (Q2DPane* c = getFirstChild(); c; c = c->getNextSibling()) c->setVisibilityAnimationTree(anm);
}

void Q2DPane::setVertexColorAnimationTree(Q2DAnmVtxColor* anm) {
    setVertexColorAnimationSelf(anm);
    for (Q2DPane* c = getFirstChild(); c; c = c->getNextSibling()) c->setVertexColorAnimationTree(anm);
}

// ---- tree ----

Q2DPane* Q2DPane::getFirstChild() const {
    const QSULink<Q2DPane>* link = mChildren.getFirst();
    return link ? link->getObject() : nullptr;
}

Q2DPane* Q2DPane::getNextSibling() const {
    const QSULink<Q2DPane>* link = mLink.getNext();
    return link ? link->getObject() : nullptr;
}

Q2DPane* Q2DPane::getParentPane() const {
    // The parent is the owner of the list that holds this pane's link.
    // Pane links only ever go into the child lists of panes.
    const QSUPtrList* list = mLink.getList();
    // A pane in no list is a root and has no parent. The cast holds only while the rule above
    // about pane links does.
    return list ? static_cast<const ChildList*>(list)->owner : nullptr;
}

bool Q2DPane::appendChild(Q2DPane* child) {
    if (!child) return false;
    // Has to be read before the append, which puts the child in this list. With a box from -50, a
    // new child at 10 moves to -40; one that comes from another parent keeps its translation.
    const bool hadParent = child->getParentPane() != nullptr;
    mChildren.append(&child->mLink);
    // A position given relative to this pane's top-left corner becomes one
    // relative to its base point.
    if (!hadParent) child->addTranslation(mBox.x0, mBox.y0);
    child->calcMtx();
    return true;
}

// The child becomes the first of its siblings and is drawn before them. Translation is treated as
// in appendChild.
bool Q2DPane::prependChild(Q2DPane* child) {
    if (!child) return false;
    const bool hadParent = child->getParentPane() != nullptr;
    mChildren.prepend(&child->mLink);
    if (!hadParent) child->addTranslation(mBox.x0, mBox.y0);
    child->calcMtx();
    return true;
}

bool Q2DPane::insertChild(Q2DPane* before, Q2DPane* child) {
    // `before` must already be a child of this pane. If the insertion fails, the child's
    // translation is left as it was.
    if (!before || !child || before->mLink.getList() != &mChildren) return false;
    const bool hadParent = child->getParentPane() != nullptr;
    if (!mChildren.insert(&before->mLink, &child->mLink)) return false;
    if (!hadParent) child->addTranslation(mBox.x0, mBox.y0);
    child->calcMtx();
    return true;
}

bool Q2DPane::removeChild(Q2DPane* child) {
    if (!child || child->mLink.getList() != &mChildren) return false;
    mChildren.remove(&child->mLink);
    // Undoes the shift made on adding: -40 with a box from -50 becomes 10 again, so the pane can
    // be added elsewhere.
    child->addTranslation(-mBox.x0, -mBox.y0);
    child->calcMtx();
    return true;
}

// Both ends of the range count as matches. The count goes on past the capacity while `out` is no
// longer written: six matches with room for four store four and count six, which gatherByTagRange
// cuts back to four.
void Q2DPane::gatherPanesByTag(Q2DPane** out, uint64_t lo, uint64_t hi, int32_t capacity, int32_t* count) {
    if (mTag >= lo && mTag <= hi) {
        if (*count < capacity) out[*count] = this;
        ++*count;
    }
    for (Q2DPane* c = getFirstChild(); c; c = c->getNextSibling()) c->gatherPanesByTag(out, lo, hi, capacity, count);
}

int32_t Q2DPane::gatherByTagRange(Q2DPane** out, uint64_t lo, uint64_t hi, int32_t limit) {
    int32_t count = 0;
    gatherPanesByTag(out, lo, hi, limit, &count);
    return count < limit ? count : limit;
}

// ---- geometry ----

void Q2DPane::baseOffset(uint8_t position, float w, float h, float* bx, float* by) {
    *bx = w * column_factor(position);
    *by = h * row_factor(position);
}

// Expects the box in the parent's coordinates and leaves it relative to the base point. A box 10,
// 20 to 110, 60 with base position 4 gives the centre 50, 20, the translation 60, 40 and the box
// -50, -20 to 50, 20.
void Q2DPane::rebaseToBasePosition(Q2DPane* parent) {
    float bx, by;
    baseOffset(mBasePosition, mBox.width(), mBox.height(), &bx, &by);
    mCentreX = bx;
    mCentreY = by;
    mTranslateX = mBox.x0 + bx;
    mTranslateY = mBox.y0 + by;
    mBox = Q2DBox{mBox.x0 - mTranslateX, mBox.y0 - mTranslateY, mBox.x1 - mTranslateX, mBox.y1 - mTranslateY};
    // Translations count from the parent's base point: under a centred parent 200 wide, 60 becomes
    // -40. This must come after the box is rebased, which needs the unshifted translation.
    if (parent) {
        mTranslateX -= parent->mBox.width() * column_factor(parent->mBasePosition);
        mTranslateY -= parent->mBox.height() * row_factor(parent->mBasePosition);
    }
}

// Takes a rectangle relative to the parent's top-left corner and keeps the pane's anchoring. For a
// centred box, 100 to 180 gives the box -40 to 40 and the translation 140.
void Q2DPane::place(const Q2DBox& rect) {
    // The anchoring is read from the current box, not from the base position.
    Q2DBox box;
    const float w = rect.width();
    const float h = rect.height();
    // The left edge is tested first, so a box of zero width at 0 counts as anchored on the left.
    if (mBox.x0 == 0.0f) {
        box.x0 = 0.0f, box.x1 = w, mTranslateX = rect.x0;
    } else if (mBox.x1 == 0.0f) {
        box.x0 = -w, box.x1 = 0.0f, mTranslateX = rect.x1;
    } else {
        box.x0 = -w / 2.0f, box.x1 = w / 2.0f, mTranslateX = (rect.x0 + rect.x1) / 2.0f;
    }
    if (mBox.y0 == 0.0f) {
        box.y0 = 0.0f, box.y1 = h, mTranslateY = rect.y0;
    } else if (mBox.y1 == 0.0f) {
        box.y0 = -h, box.y1 = 0.0f, mTranslateY = rect.y1;
    } else {
        box.y0 = -h / 2.0f, box.y1 = h / 2.0f, mTranslateY = (rect.y0 + rect.y1) / 2.0f;
    }
    // Children keep their place relative to this pane's top-left corner.
    const float dx = box.x0 - mBox.x0;
    const float dy = box.y0 - mBox.y0;
    // When the left edge goes from -50 to -40, a child at -30 moves to -20 and is still 20 from
    // the edge.
    for (Q2DPane* c = getFirstChild(); c; c = c->getNextSibling()) {
        c->mTranslateX += dx;
        c->mTranslateY += dy;
        if (dx != 0.0f || dy != 0.0f) c->calcMtx();
    }
    mBox = box;
    // Turns the corner-relative position into one from the parent's base point: under a parent box
    // from -100, 140 becomes 40. calcMtx follows, as it uses the final box and translation.
    if (const Q2DPane* parent = getParentPane()) {
        mTranslateX += parent->mBox.x0;
        mTranslateY += parent->mBox.y0;
    }
    calcMtx();
}

// The inverse of `place`: the box relative to the parent's top-left corner, without rotation or
// scale. The result lives in one static shared by all panes, so copy it before the next call.
const Q2DBox& Q2DPane::getBounds() {
    static Q2DBox sBounds;
    float dx = mTranslateX, dy = mTranslateY;
    if (const Q2DPane* parent = getParentPane()) {
        dx -= parent->mBox.x0;
        dy -= parent->mBox.y0;
    }
    sBounds = Q2DBox{mBox.x0 + dx, mBox.y0 + dy, mBox.x1 + dx, mBox.y1 + dy};
    return sBounds;
}

// The centre is measured from the pane's top-left corner, as in setBasePosition.
void Q2DPane::rotate(float centreX, float centreY, uint8_t axis, float angle) {
    mRotateAxis = axis;
    mCentreX = centreX;
    mCentreY = centreY;
    rotate(angle);
}

// The angle is in degrees and replaces the old one. Any axis other than 'x' and 'y' counts as z.
void Q2DPane::rotate(float angle) {
    if (mRotateAxis == 'x')
        mRotateX = angle;
    else if (mRotateAxis == 'y')
        mRotateY = angle;
    else
        mRotateZ = angle;
    calcMtx();
}

// Moves the centre of rotation and scaling only; box and translation stay. A centre or axis set
// through `rotate` is lost.
void Q2DPane::setBasePosition(int32_t position) {
    mBasePosition = uint8_t(position);
    mRotateAxis = 'z';
    baseOffset(mBasePosition, mBox.width(), mBox.height(), &mCentreX, &mCentreY);
    calcMtx();
}

// Adds the translations up to, but not including, `root`; null goes through all ancestors.
// Rotation and scale are left out. A box from -20 to 20 under translations of 50 and 100 gives 130
// to 170.
Q2DBox Q2DPane::getLayoutBox(const Q2DPane* root) const {
    Q2DBox box = mBox;
    for (const Q2DPane* p = this; p && p != root; p = p->getParentPane()) {
        box.x0 += p->mTranslateX, box.x1 += p->mTranslateX;
        box.y0 += p->mTranslateY, box.y1 += p->mTranslateY;
    }
    return box;
}

void Q2DPane::setAlphaInherited(bool inherit, bool keepVisibleAlpha) {
    // With nothing to preserve, or no change of the flag, the pane's own alpha stays as it is.
    if (!keepVisibleAlpha || (mInheritAlpha != 0) == inherit) {
        mInheritAlpha = inherit ? 1 : 0;
        return;
    }
    // The visible alpha of the parent chain, held in a byte as it goes.
    uint8_t chain = 255;
    for (const Q2DPane* p = getParentPane(); p; p = p->getParentPane()) {
        if (p->mAlpha == 0) {
            chain = 0;
            break;
        }
        // Cut to a byte at each step, as draw does: 200 and then 128 give 100. An ancestor that
        // does not inherit ends the walk, since nothing above it affects what it shows.
        chain = uint8_t(float(chain) * float(p->mAlpha) / 255.0f);
        if (!p->mInheritAlpha) break;
    }
    uint8_t alpha;
    if (inherit) {
        // Divides the parent's share out, so the product in draw comes back to about the same
        // alpha: 50 under a chain of 100 becomes 127. An alpha above the chain's cannot be reached
        // and stops at 255; a chain of 0 would divide by zero.
        alpha = chain == 0 ? 0 : uint8_t(std::min(float(mAlpha) / float(chain) * 255.0f, 255.0f));
    } else {
        alpha = uint8_t(float(mAlpha) * float(chain) / 255.0f);
    }
    setAlpha(alpha);
    mInheritAlpha = inherit ? 1 : 0;
}

void Q2DPane::getGlobalCorner(pc_vec3* out, uint8_t corner) const {
    if (corner > 3) {
        *out = {0.0f, 0.0f, 0.0f};
        return;
    }
    // Bit 0 picks the right edge and bit 1 the bottom one, so corner 3 is the bottom right. The
    // global matrix is the one from the last draw.
    const pc_vec3 p = {(corner & 1) ? mBox.x1 : mBox.x0, (corner & 2) ? mBox.y1 : mBox.y0, 0.0f};
    pc_mtx_mult_vec(mGlobalMtx, &p, out);
}

// `rect` is relative to the pane's top-left corner. The clip box can only shrink and may end up
// inverted, in which case drawOwn draws nothing. A visible pane's next draw sets it anew.
void Q2DPane::clip(const Q2DBox& rect) {
    mClipBox.x0 = std::max(mClipBox.x0, rect.x0 + mGlobalBox.x0);
    mClipBox.y0 = std::max(mClipBox.y0, rect.y0 + mGlobalBox.y0);
    mClipBox.x1 = std::min(mClipBox.x1, rect.x1 + mGlobalBox.x0);
    mClipBox.y1 = std::min(mClipBox.y1, rect.y1 + mGlobalBox.y0);
}

float Q2DPane::getRotate() const {
    std::fprintf(stderr, "[PC Port] unimplemented (unused in original) function reached: %s\n",
                 "f32 Q2DPane::getRotate() const");
    std::abort();
}

// Sets the raw translation from the parent's base point, whereas `move` takes the position of the
// top-left corner.
void Q2DPane::setTranslation(float x, float y) {
    mTranslateX = x;
    mTranslateY = y;
    calcMtx();
}

void Q2DPane::setScale(float x, float y) {
    mScaleX = x;
    mScaleY = y;
    calcMtx();
}

void Q2DPane::setRotation(float x, float y, float z) {
    mRotateX = x;
    mRotateY = y;
    mRotateZ = z;
    calcMtx();
}

// ---- drawing ----

void Q2DPane::draw(float x, float y, const Q2DGrafContext* context, bool clip, bool drawFlag) {
    // A hidden pane still updates its global box and matrix and passes the flag down, so its
    // subtree is updated but not drawn.
    const bool visible = drawFlag && mVisible;
    // Clipping needs an ortho context, because drawOwn casts the context to that class.
    const bool clipping = clip && context && context->getContextKind() == Q2DGrafContext::KindOrtho;
    // An inverted box stops the pane and its subtree, not even updated.
    if (mBox.x1 < mBox.x0 || mBox.y1 < mBox.y0) return;

    mGlobalBox = Q2DBox{mBox.x0 + mTranslateX, mBox.y0 + mTranslateY, mBox.x1 + mTranslateX, mBox.y1 + mTranslateY};
    if (visible) {
        mClipBox = mBox;
        rewriteAlpha();
    }
    if (const Q2DPane* parent = getParentPane()) {
        // The difference between the parent's global and own box is the global place of its base
        // point. Global boxes add up translations only; rotation and scale are carried by the
        // matrix.
        const float dx = parent->mGlobalBox.x0 - parent->mBox.x0;
        const float dy = parent->mGlobalBox.y0 - parent->mBox.y0;
        mGlobalBox = Q2DBox{mGlobalBox.x0 + dx, mGlobalBox.y0 + dy, mGlobalBox.x1 + dx, mGlobalBox.y1 + dy};
        pc_mtx_concat(parent->mGlobalMtx, mMtx, mGlobalMtx);
        if (visible) {
            if (clipping) {
                // Boxes that do not overlap give an inverted result, which drawOwn tests for.
                mClipBox =
                    Q2DBox{std::max(mGlobalBox.x0, parent->mClipBox.x0), std::max(mGlobalBox.y0, parent->mClipBox.y0),
                           std::min(mGlobalBox.x1, parent->mClipBox.x1), std::min(mGlobalBox.y1, parent->mClipBox.y1)};
            }
            // Calculated in int: a parent alpha of 200 with an own alpha of 128 gives 25600 / 255
            // = 100.
            mDrawAlpha = mInheritAlpha ? uint8_t(parent->mDrawAlpha * mAlpha / 255) : mAlpha;
        }
    } else {
        // The draw position counts for the root alone, since children are called with 0, 0. It
        // goes into the box and the matrix but not into the stored translation, so repeated draws
        // do not add up.
        mGlobalBox = Q2DBox{mGlobalBox.x0 + x, mGlobalBox.y0 + y, mGlobalBox.x1 + x, mGlobalBox.y1 + y};
        makeMatrix(mTranslateX + x, mTranslateY + y);
        pc_mtx_copy(mMtx, mGlobalMtx);
        mDrawAlpha = mAlpha;
        mClipBox = mGlobalBox;
        wideShiftRoot(context);
    }

    // A stretched matrix or an extended box holds for this pane's own
    // drawing only.
    WideUndo undo;
    const bool adjusted = getParentPane() && widePrepare(context, &undo);
    if (visible) drawOwn(x, y, context, clipping, adjusted);
    // Must come before the children are drawn, because they take this pane's global box and matrix
    // as their starting point.
    if (adjusted) wideUndo(&undo);

    for (Q2DPane* c = getFirstChild(); c; c = c->getNextSibling()) c->draw(0.0f, 0.0f, context, clipping, visible);
}

void Q2DPane::drawOwn(float x, float y, const Q2DGrafContext* context, bool clipping, bool holdFullScissor) {
    pc_mtx34 identity;
    pc_mtx_identity(identity);
    const pc_mtx34& contextMtx = context ? context->positionMatrix() : identity;
    if (clipping) {
        const auto& ortho = static_cast<const Q2DOrthoGraph&>(*context);
        Q2DBox rect;
        ortho.mapToScissor(&rect, mClipBox);
        // Skips only this pane's own drawing; draw still visits the children.
        if (rect.x1 < rect.x0 || rect.y1 < rect.y0) return;
        // The scissor is not restored between panes: the screen restores it
        // after the whole tree.
        Q2DOrthoGraph copy = ortho;
        // Set on a copy, so the shared context keeps its own scissor box for the panes that
        // follow.
        copy.setScissorBox(rect);
        copy.applyScissor();
        GXSetCullMode(mCullMode);
        if (holdFullScissor) pc_gx_hold_full_scissor(true);
        drawSelf(x, y, copy.positionMatrix());
        if (holdFullScissor) pc_gx_hold_full_scissor(false);
        return;
    }
    // Set anew for each pane, as GX keeps the mode of whichever pane was drawn before.
    GXSetCullMode(mCullMode);
    if (holdFullScissor) pc_gx_hold_full_scissor(true);
    drawSelf(x, y, contextMtx);
    if (holdFullScissor) pc_gx_hold_full_scissor(false);
}

// ---- animation ----

void Q2DPane::animationTransform() {
    // Starts from this pane's own animation. Without one nothing runs, not even for descendants
    // that have theirs.
    if (mTransformAnm) animationTransform(mTransformAnm);
}

void Q2DPane::updateTransform(const Q2DAnmTransform* anm) {
    if (!anm || mAnmIndex == kNoAnimation) return;
    Q2DTransformInfo info;
    anm->getTransform(mAnmIndex, &info);
    // Angles are 16-bit fractions of a turn; the record's y and z swap.
    const auto degrees = [](int16_t a) { return float(uint16_t(a)) * 360.0f / 65535.0f; };
    // The y scale and translation come from the record's z as well. An angle of 16384 gives about
    // 90 degrees, and -16384, read as 49152, about 270 rather than a negative angle.
    mScaleX = info.scaleX;
    mScaleY = info.scaleZ;
    mTranslateX = info.translationX;
    mTranslateY = info.translationZ;
    mRotateX = degrees(info.rotationX);
    mRotateY = degrees(info.rotationZ);
    mRotateZ = degrees(info.rotationY);
    calcMtx();
}

// ---- layout records ----

void Q2DPane::readPan1(Q2DPane* parent, QSURandomInputStream& stream, uint32_t blockEnd) {
    Q2DRecordReader r(stream, blockEnd);
    uint8_t count = 6, visible = mVisible;
    uint32_t tag = 0;
    int16_t x = 0, y = 0, w = 0, h = 0;
    r.u8(count);
    r.u8(visible);
    r.skip(2);
    r.u32(tag);
    r.s16(x);
    r.s16(y);
    r.s16(w);
    r.s16(h);
    // The count includes the six fixed fields; held in a byte, a count below
    // six wraps and asks for all four optional ones.
    uint8_t remaining = uint8_t(count - 6);
    // A count of 8 leaves 2, so angle and base position are read while alpha stays 255 and
    // inheritance stays on. A count of 5 wraps to 255.
    uint16_t angle = 0;
    uint8_t base = 0, alpha = 255, inherit = 1;
    if (remaining != 0) {
        r.u16(angle);
        --remaining;
    }
    if (remaining != 0) {
        r.u8(base);
        --remaining;
    }
    if (remaining != 0) {
        r.u8(alpha);
        --remaining;
    }
    if (remaining != 0) r.u8(inherit);
    // Aligned to 4 for the fields of the pane kinds that follow, never past
    // the block.
    const int32_t at = stream.getPosition();
    // Rounds up to a multiple of 4: position 45 becomes 48, and 48 stays.
    const int32_t aligned = (at + 3) & ~3;
    if (aligned <= int32_t(blockEnd))
        stream.align(4);
    else
        stream.seek(std::min<int32_t>(int32_t(blockEnd), stream.getLength()), 0);

    mVisible = visible;
    mTag = drop_trailing_zeros(tag);
    // The record holds a corner and a size. They are added as floats, since 32000 + 1000 would not
    // fit in 16 bits.
    mBox = Q2DBox{float(x), float(y), float(x) + float(w), float(y) + float(h)};
    mRotateX = mRotateY = 0.0f;
    mRotateZ = float(angle);
    mRotateAxis = 'z';
    mBasePosition = base;
    mAlpha = alpha;
    mInheritAlpha = inherit != 0 ? 1 : 0;
    mCullMode = 0;
    mAnmIndex = kNoAnimation;
    mScaleX = mScaleY = 1.0f;
    mDrawAlpha = 255;
    mConnectParent = 0;
    mUserInfo = 0;
    if (parent) parent->mChildren.append(&mLink);
    // The box is still in the parent's coordinates and has to be rebased; calcMtx then needs both
    // the link and the rebased box.
    rebaseToBasePosition(parent);
    calcMtx();
}

void Q2DPane::readPan2(Q2DPane* parent, QSURandomInputStream& stream, uint32_t blockEnd) {
    const int32_t start = stream.getPosition();
    Q2DRecordReader r(stream, blockEnd);
    uint32_t kind = 0, size = 0;
    r.u32(kind);
    r.u32(size);
    // The block's own size bounds the record as well as the caller's limit.
    Q2DRecordReader f(stream, std::min(blockEnd, q2dBlockEnd(start, size)));
    uint16_t anmIndex = kNoAnimation;
    uint8_t visible = mVisible, base = 0;
    uint64_t tag = 0, info = 0;
    float w = 0, h = 0, sx = 1, sy = 1, rx = 0, ry = 0, rz = 0, tx = 0, ty = 0;
    f.skip(2);
    f.u16(anmIndex);
    f.u8(visible);
    f.u8(base);
    f.skip(2);
    f.u64(tag);
    f.u64(info);
    f.f32(w);
    f.f32(h);
    f.f32(sx);
    f.f32(sy);
    f.f32(rx);
    f.f32(ry);
    f.f32(rz);
    f.f32(tx);
    f.f32(ty);
    f.skip(4);

    mAnmIndex = anmIndex;
    mVisible = visible;
    mBasePosition = base;
    mTag = drop_trailing_zeros(tag);
    mUserInfo = info;
    // This record already gives the translation from the parent's base point, so the box is built
    // around the pane's own base point and rebaseToBasePosition is not called. A size of 100 by 40
    // with base position 4 gives -50, -20 to 50, 20.
    const int column = base % 3;
    const float cx = column == 1 ? w / 2.0f : column == 2 ? w : 0.0f;
    const float cy = base >= 6 ? h : base >= 3 ? h / 2.0f : 0.0f;
    mBox = Q2DBox{-cx, -cy, w - cx, h - cy};
    mCentreX = cx;
    mCentreY = cy;
    mScaleX = sx;
    mScaleY = sy;
    mRotateX = rx;
    mRotateY = ry;
    mRotateZ = rz;
    mTranslateX = tx;
    mTranslateY = ty;
    mRotateAxis = 'z';
    mAlpha = 255;
    // The record has no alpha field: the pane starts opaque and does not take on its parent's
    // alpha.
    mInheritAlpha = 0;
    mCullMode = 0;
    mDrawAlpha = 255;
    mConnectParent = 0;
    if (parent) parent->mChildren.append(&mLink);
    calcMtx();
}

void* Q2DPane::readResourceReference(QSURandomInputStream& stream, uint32_t resourceType, QKRArchive* archive) {
    return readResourceReference(stream, resourceType, archive, uint32_t(stream.getLength()));
}

void* Q2DPane::readResourceReference(QSURandomInputStream& stream, uint32_t resourceType, QKRArchive* archive,
                                     uint32_t blockEnd) {
    // The reference is copied out of the block first, so a name that runs
    // past the block's end is not read at all.
    Q2DRecordReader r(stream, blockEnd);
    // Two leading bytes, the second being the name's length, and then the name. A length byte is
    // at most 255, so the buffer holds the longest one.
    uint8_t record[2 + 255] = {};
    if (!r.bytes(record, 2)) return nullptr;
    if (!r.bytes(record + 2, record[1])) {
        // Moves past the block, or to the stream's end if that comes first, so the next read does
        // not start inside the cut-off name.
        stream.seek(std::min<int32_t>(int32_t(blockEnd), stream.getLength()), 0);
        return nullptr;
    }
    QUTResourceRef ref;
    void* resource = ref.getResource(record, resourceType, archive);
    if (!resource && archive) resource = ref.getResource(record, resourceType, nullptr);
    if (resource && resourceType == kTypeTIMG && ref.getName()[0] != '\0')
        bw_watch_replace_button_picture(resource, ref.getName());
    return resource;
}

// Scales by a power of two, drops the fraction towards zero and holds the result within 16 bits.
// With 8 fraction bits 1.5 gives 384, -1.5 gives -384 and 200 gives 32767 instead of 51200.
// Fifteen or more fraction bits give 0.
int16_t Q2DPane::toFixed(float value, uint8_t fractionBits) {
    if (fractionBits >= 15) return 0;
    const float scaled = value * float(1 << fractionBits);
    // NaN fails the comparisons below and would reach the integer conversion, which is undefined
    // for it.
    if (std::isnan(scaled)) return 0;
    if (scaled >= 0.0f) return scaled >= 32767.0f ? int16_t(32767) : int16_t(scaled);
    const float magnitude = -scaled;
    return magnitude > 32767.0f ? int16_t(-32768) : int16_t(-int32_t(magnitude));
}
