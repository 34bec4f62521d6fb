// Panes: the nodes of a 2D layout. A pane is a rectangle with its own
// transform (translation, rotation about a centre, scale), an alpha that may
// multiply into its children's, a visibility flag and an ordered list of
// child panes it owns. The visible kinds (pictures, text boxes, windows)
// derive from it and draw themselves through drawSelf; a plain pane groups
// and moves its children.
#pragma once

#include <cstdint>

#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/QSupport/QSUPtrList.h"

class Q2DAnmBase;
class Q2DAnmTransform;
class Q2DAnmColor;
class Q2DAnmTexPattern;
class Q2DAnmTextureSRTKey;
class Q2DAnmTevRegKey;
class Q2DAnmVisibilityFull;
class Q2DAnmVtxColor;
class QKRArchive;
class QSURandomInputStream;
struct QUTImageHeader;

// A name of up to eight letters read as a big-endian number, trailing zero
// bytes dropped: 'N_ab' is the four bytes N, _, a, b.
uint64_t Q2DTagOf(const char* name);
// Puts the wide-screen debug log's switch and tag tables back to their start.
void Q2DResetWideLog();

class Q2DPane {
public:
    enum TypeID : int {
        TypeScreen = 8,
        TypePane = 16,
        TypeWindow = 17,
        TypePicture = 18,
        TypeTextBox = 19,
    };
    static constexpr uint32_t kKindPAN1 = 0x50414E31; // 'PAN1'
    static constexpr uint32_t kKindPAN2 = 0x50414E32; // 'PAN2'
    static constexpr uint16_t kNoAnimation = 0xFFFF;

    Q2DPane();
    Q2DPane(Q2DPane* parent, bool visible, uint64_t tag, const Q2DBox& box);
    Q2DPane(uint64_t tag, const Q2DBox& box);
    // A PAN1-form block (form 0) or a PAN2 block (form 1) at the stream's
    // position; the stream is left at the end of the block.
    Q2DPane(Q2DPane* parent, QSURandomInputStream& stream, uint8_t form);
    virtual ~Q2DPane();
    Q2DPane(const Q2DPane&) = delete;
    Q2DPane& operator=(const Q2DPane&) = delete;

    virtual int getTypeID() const { return TypePane; }
    virtual void move(float x, float y);
    virtual void addTranslation(float dx, float dy);
    virtual void resize(float width, float height);
    virtual void setCullBack(bool cull);
    virtual void setCullMode(uint8_t mode);
    virtual void setAlpha(uint8_t alpha) { mAlpha = alpha; }
    virtual bool setConnectParent(bool connect);
    virtual void calcMtx();
    virtual void emptyHook() {}
    virtual void drawSelf(float x, float y);
    virtual void drawSelf(float x, float y, const pc_mtx34& contextMtx);
    virtual Q2DPane* search(uint64_t tag);
    virtual Q2DPane* searchUserInfo(uint64_t info);
    virtual void makeMatrix(float x, float y);
    virtual void makeMatrix(float x, float y, float originX, float originY);
    virtual bool isUsingImage(const QUTImageHeader* image) const;
    virtual bool isUsingFont(const void* fontResource) const;
    virtual void clearTransformAnimation();
    // Material-driven kinds copy their material's alpha into the pane here.
    virtual void rewriteAlpha() {}
    virtual void setAnimation(Q2DAnmBase* anm);
    virtual void setTransformAnimation(Q2DAnmTransform* anm) { mTransformAnm = anm; }
    virtual void setColorAnimation(Q2DAnmColor*) {}
    virtual void setTexPatternAnimation(Q2DAnmTexPattern*) {}
    virtual void setTexSRTAnimation(Q2DAnmTextureSRTKey*) {}
    virtual void setTevRegAnimation(Q2DAnmTevRegKey*) {}
    virtual void setVisibilityAnimation(Q2DAnmVisibilityFull*) {}
    virtual void setVertexColorAnimation(Q2DAnmVtxColor*) {}
    virtual void animationTransform(const Q2DAnmTransform* anm);
    virtual void setVisibilityAnimationTree(Q2DAnmVisibilityFull* anm);
    virtual void setVisibilityAnimationSelf(Q2DAnmVisibilityFull* anm) { setVisibilityAnimation(anm); }
    virtual void setVertexColorAnimationTree(Q2DAnmVtxColor* anm);
    virtual void setVertexColorAnimationSelf(Q2DAnmVtxColor* anm) { setVertexColorAnimation(anm); }
    virtual void animationPane(const Q2DAnmTransform* anm);

    // Unused by the system; kept for the interface.
    void initialize();
    void initialize(Q2DPane* parent, bool visible, uint64_t tag, const Q2DBox& box);
    void initialize(uint64_t tag, const Q2DBox& box);

    // ---- tree ----
    bool appendChild(Q2DPane* child);
    bool prependChild(Q2DPane* child);
    bool insertChild(Q2DPane* before, Q2DPane* child);
    bool removeChild(Q2DPane* child);
    Q2DPane* getFirstChild() const;
    Q2DPane* getNextSibling() const;
    Q2DPane* getParentPane() const;
    uint32_t getChildCount() const { return mChildren.getNumLinks(); }
    // Pre-order; every pane whose tag lies in lo..hi counts, the first
    // `capacity` of them are stored.
    void gatherPanesByTag(Q2DPane** out, uint64_t lo, uint64_t hi, int32_t capacity, int32_t* count);
    // The same from this pane, answering how many were stored (at most
    // `limit`).
    int32_t gatherByTagRange(Q2DPane** out, uint64_t lo, uint64_t hi, int32_t limit);

    // ---- geometry ----
    // The rectangle in the parent's top-left space; the pane keeps the
    // anchoring its current box shows.
    void place(const Q2DBox& rect);
    // The rectangle in the parent's top-left space, in one shared box that
    // the next call overwrites.
    const Q2DBox& getBounds();
    void rotate(float centreX, float centreY, uint8_t axis, float angle);
    void rotate(float angle);
    // The base position's nine points, row by row from the top-left; the
    // centre is the one screens are anchored at.
    static constexpr int32_t kBaseCentre = 4;
    void setBasePosition(int32_t position);
    void setAlphaInherited(bool inherit, bool keepVisibleAlpha);
    void getGlobalCorner(pc_vec3* out, uint8_t corner) const;
    void clip(const Q2DBox& rect);
    [[noreturn]] float getRotate() const;

    // ---- drawing and animation ----
    void draw(float x, float y, const Q2DGrafContext* context, bool clip, bool drawFlag);
    void animationTransform();
    void updateTransform(const Q2DAnmTransform* anm);
    // The x extent of the visible non-plain descendants, x being this pane's
    // translation; rotation and scale are not counted.
    void measureContentSpan(float x, float* lo, float* hi) const;

    // ---- layout stream helpers ----
    void readPan1(Q2DPane* parent, QSURandomInputStream& stream, uint32_t blockEnd);
    void readPan2(Q2DPane* parent, QSURandomInputStream& stream, uint32_t blockEnd);
    void rebaseToBasePosition(Q2DPane* parent);
    static void* readResourceReference(QSURandomInputStream& stream, uint32_t resourceType, QKRArchive* archive);
    // The same, reading nothing at or past `blockEnd`.
    static void* readResourceReference(QSURandomInputStream& stream, uint32_t resourceType, QKRArchive* archive,
                                       uint32_t blockEnd);
    static int16_t toFixed(float value, uint8_t fractionBits);

    // ---- accessors ----
    bool isVisible() const { return mVisible != 0; }
    void show() { mVisible = 1; }
    void hide() { mVisible = 0; }
    void setVisible(bool visible) { mVisible = visible ? 1 : 0; }
    uint64_t getTag() const { return mTag; }
    void setTag(uint64_t tag) { mTag = tag; }
    uint64_t getUserInfo() const { return mUserInfo; }
    void setUserInfo(uint64_t info) { mUserInfo = info; }
    uint32_t getKindTag() const { return mKindTag; }
    uint8_t getAlpha() const { return mAlpha; }
    uint8_t getDrawAlpha() const { return mDrawAlpha; }
    bool isAlphaInherited() const { return mInheritAlpha != 0; }
    uint8_t getCullMode() const { return mCullMode; }
    uint8_t getBasePosition() const { return mBasePosition; }
    uint8_t getRotateAxis() const { return mRotateAxis; }
    const Q2DBox& getBox() const { return mBox; }
    float getWidth() const { return mBox.width(); }
    float getHeight() const { return mBox.height(); }
    const Q2DBox& getGlobalBox() const { return mGlobalBox; }
    // The box moved by this pane's and its parents' translations up to (not
    // with) `root`: where the layout puts it before a draw lays out the
    // global boxes.
    Q2DBox getLayoutBox(const Q2DPane* root) const;
    const Q2DBox& getClipBox() const { return mClipBox; }
    float getTranslateX() const { return mTranslateX; }
    float getTranslateY() const { return mTranslateY; }
    float getScaleX() const { return mScaleX; }
    float getScaleY() const { return mScaleY; }
    float getRotateX() const { return mRotateX; }
    float getRotateY() const { return mRotateY; }
    float getRotateZ() const { return mRotateZ; }
    float getCentreX() const { return mCentreX; }
    float getCentreY() const { return mCentreY; }
    uint16_t getTransformAnmIndex() const { return mAnmIndex; }
    void setTransformAnmIndex(uint16_t index) { mAnmIndex = index; }
    Q2DAnmTransform* getTransformAnimation() const { return mTransformAnm; }
    const pc_mtx34& getMtx() const { return mMtx; }
    const pc_mtx34& getGlobalMtx() const { return mGlobalMtx; }
    // A pane drawn on another screen's pane takes that pane's placement: its
    // own matrix holds until the next rebuild, the global one for this frame.
    void setMtx(const pc_mtx34& mtx) { pc_mtx_copy(mtx, mMtx); }
    void setGlobalMtx(const pc_mtx34& mtx) { pc_mtx_copy(mtx, mGlobalMtx); }
    void setTranslation(float x, float y);
    void setScale(float x, float y);
    void setRotation(float x, float y, float z);

    // A screen raises it for the time it draws a full-screen backdrop (its
    // full-screen pictures stretch over a wide target) and lowers it after;
    // `Q2DWideBackdrop` does both.
    static uint8_t wideBackdropFlag;

protected:
    // The base offset of a w x h box for a base position: (w x c, h x r) with
    // c and r from (0, 0.5, 1) by column and row.
    static void baseOffset(uint8_t position, float w, float h, float* bx, float* by);
    void setDefaults();
    void resetLook();
    // What a wide-screen adjustment changed for this pane's own drawing, put
    // back before the children draw.
    struct WideUndo {
        bool stretched = false;
        bool extended = false;
        pc_mtx34 globalMtx;
        Q2DBox box;
        int16_t texCoords[8];
    };
    // A pane's extent on the screen, as the wide-screen rules judge it.
    struct WideSpan {
        float d;      // width of each extra side strip of the wide picture
        float gw, gh; // screen width and height
        float left, right;
        bool fullWidth, edgePiece, unrotatedPicture;
    };
    void wideShiftRoot(const Q2DGrafContext* context);
    bool widePrepare(const Q2DGrafContext* context, WideUndo* undo);
    bool wideStretch(float factor, float portWidth, const char* name, WideUndo* undo);
    bool wideExtend(const WideSpan& span, float portWidth, const char* name, WideUndo* undo);
    void wideUndo(WideUndo* undo);
    // The corner texture coordinates (s, t) x 4 a wide-screen extension may
    // change, and the corner colours the debug log shows: the pictures answer
    // theirs.
    virtual int16_t* wideTexCoords() { return nullptr; }
    virtual const GXColor* wideCornerColors() const { return nullptr; }
    void drawOwn(float x, float y, const Q2DGrafContext* context, bool clipping, bool visible);

    uint16_t mAnmIndex = kNoAnimation;
    uint32_t mKindTag = kKindPAN1;
    uint64_t mTag = 0;
    uint64_t mUserInfo = 0;
    Q2DBox mBox;
    Q2DBox mGlobalBox;
    Q2DBox mClipBox;
    pc_mtx34 mMtx = {};
    pc_mtx34 mGlobalMtx = {};
    uint8_t mVisible = 1;
    uint8_t mCullMode = 0;
    uint8_t mAlpha = 255;
    uint8_t mDrawAlpha = 255;
    uint8_t mInheritAlpha = 1;
    uint8_t mConnectParent = 0;
    uint8_t mRotateAxis = 'z';
    uint8_t mBasePosition = 0;
    float mRotateX = 0.0f, mRotateY = 0.0f, mRotateZ = 0.0f;
    float mCentreX = 0.0f, mCentreY = 0.0f;
    float mScaleX = 1.0f, mScaleY = 1.0f;
    float mTranslateX = 0.0f, mTranslateY = 0.0f;
    // The children's list knows its pane, so a child finds its parent from
    // the list that holds its link.
    struct ChildList : QSUList<Q2DPane> {
        explicit ChildList(Q2DPane* owner_) : owner(owner_) {}
        Q2DPane* owner;
    };
    ChildList mChildren;
    QSULink<Q2DPane> mLink;
    Q2DAnmTransform* mTransformAnm = nullptr;
};

// The wide-backdrop flag raised for one scope: a screen's draw of its
// full-screen backdrop.
struct Q2DWideBackdrop {
    Q2DWideBackdrop() { Q2DPane::wideBackdropFlag = 1; }
    ~Q2DWideBackdrop() { Q2DPane::wideBackdropFlag = 0; }
    Q2DWideBackdrop(const Q2DWideBackdrop&) = delete;
    Q2DWideBackdrop& operator=(const Q2DWideBackdrop&) = delete;
};
