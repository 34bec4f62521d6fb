// Screens: the root pane of a 2D layout. A screen reads a layout file
// ("SCRN", version "blo1" or "blo2") out of an archive, builds the pane tree
// it describes, owns the layout's materials and resource tables, fills its
// box with the background colour, passes 2D animations on to its materials
// and panes and draws the whole tree through a 2D graphics context.
//
// Load flags: bits 16 to 20 (kMaterialDriven) ask for the material-driven
// picture, text box and window kinds and keep the materials and their names
// after loading; the material factory and the pane constructors read the
// other bits they know (minimum TEV stages, full indirect blocks, text boxes
// without text).
#pragma once

#include <cstdint>

#include "QSystem/Q2D/Q2DPane.h"
#include "pc_port/gx/gx.h"

class Q2DMaterial;
class QUTNameTab;

// A resource reference table of a layout (TEX1, FNT1): a u16 count, a u16
// offset per entry from the table's start, then the entries (kind byte, name
// length byte, name bytes). The count and the offsets are in host order once
// the screen has read the table; an entry that does not lie inside the table
// is no entry.
class Q2DResourceTable {
public:
    Q2DResourceTable(const uint8_t* data, uint32_t size) : mData(data), mSize(size) {}

    uint16_t getCount() const;
    // The entry (kind, length, name), or null past the count or the table.
    const uint8_t* getEntry(uint16_t index) const;
    // The entry's name: the stored one for kinds 2 and 3, the part after the
    // last '/' or '\' for a path (kind 4), else empty. One buffer of the
    // process that the next call overwrites.
    const char* getName(uint16_t index) const;

    const uint8_t* data() const { return mData; }
    uint32_t size() const { return mSize; }

private:
    const uint8_t* mData;
    uint32_t mSize;
};

class Q2DScreen : public Q2DPane {
public:
    static constexpr uint32_t kMaterialDriven = 0x1F0000;

    Q2DScreen();
    ~Q2DScreen() override;

    // Loads the layout resource `name` of the archive; false, with the screen
    // unchanged, when the archive lacks it.
    bool set(const char* name, uint32_t flags, QKRArchive* archive);
    // Builds the screen from a layout stream at its file header.
    bool private_set(QSURandomInputStream& stream, uint32_t flags, QKRArchive* archive);
    bool private_set(QSURandomInputStream& stream, uint32_t flags) { return private_set(stream, flags, nullptr); }

    void draw(float x, float y, const Q2DGrafContext* context);
    void animate();
    void clean();

    Q2DMaterial* getMaterial(uint16_t index) const;
    uint16_t getMaterialCount() const { return mMaterialCount; }
    const Q2DResourceTable* getTextureTable() const { return mTextureTable; }
    const Q2DResourceTable* getFontTable() const { return mFontTable; }
    const QUTNameTab* getMaterialNameTable() const { return mMaterialNames; }
    GXColor getColor() const { return mColor; }
    void setColor(GXColor color) { mColor = color; }
    bool getScissor() const { return mScissor; }
    void setScissor(bool on) { mScissor = on; }

    // Every pane of the tree whose tag lies in [low, high], in pre-order:
    // the first `capacity` are stored, all are counted.
    int32_t gatherPanesByTag(Q2DPane** out, uint64_t low, uint64_t high, int32_t capacity);
    using Q2DPane::gatherPanesByTag;

    // The resource of that name in the first mounted volume that holds it;
    // null when none does.
    static void* findResource(const char* name);
    // Panes made by the layout loader since start-up, over all screens.
    static int32_t getPaneCounter() { return sPaneCounter; }

    // ---- pane operations the screen changes ----
    int getTypeID() const override { return TypeScreen; }
    void calcMtx() override;
    using Q2DPane::drawSelf;
    void drawSelf(float x, float y, const pc_mtx34& contextMtx) override;
    Q2DPane* search(uint64_t tag) override;
    Q2DPane* searchUserInfo(uint64_t info) override;
    void setColorAnimation(Q2DAnmColor* anm) override;
    void setTexPatternAnimation(Q2DAnmTexPattern* anm) override;
    void setTexSRTAnimation(Q2DAnmTextureSRTKey* anm) override;
    void setTevRegAnimation(Q2DAnmTevRegKey* anm) override;
    void setVisibilityAnimation(Q2DAnmVisibilityFull* anm) override { setVisibilityAnimationTree(anm); }
    void setVertexColorAnimation(Q2DAnmVtxColor* anm) override { setVertexColorAnimationTree(anm); }
    // The screen itself takes neither kind (which also keeps the tree forms
    // from calling back here).
    void setVisibilityAnimationSelf(Q2DAnmVisibilityFull*) override {}
    void setVertexColorAnimationSelf(Q2DAnmVtxColor*) override {}

    // The pane of one block, the header's tag and size in host order and the
    // stream at the block's start; a derived screen may make kinds of its
    // own. Null fails the load.
    struct BlockHeader {
        uint32_t tag;
        uint32_t size;
    };
    virtual Q2DPane* createPaneFromBlock(const BlockHeader& header, QSURandomInputStream& stream, Q2DPane* parent,
                                         uint32_t flags) {
        return createPaneFromBlock(header, stream, parent, flags, nullptr);
    }
    virtual Q2DPane* createPaneFromBlock(const BlockHeader& header, QSURandomInputStream& stream, Q2DPane* parent,
                                         uint32_t flags, QKRArchive* archive);

protected:
    // Results of reading one level of the hierarchy.
    enum Hierarchy { kLevelClosed = 0, kLayoutEnded = 1, kFailed = 2 };

    bool readInformation(QSURandomInputStream& stream);
    Hierarchy readPaneHierarchy(Q2DPane* parent, QSURandomInputStream& stream, uint32_t flags, QKRArchive* archive);
    bool createMaterials(QSURandomInputStream& stream, uint32_t flags, QKRArchive* archive);
    Q2DResourceTable* readResourceTable(QSURandomInputStream& stream, uint32_t flags);

private:
    bool makeMaterialArray(uint16_t count, uint32_t flags);
    void buildMaterials(uint8_t* block, uint32_t size, uint32_t flags, QKRArchive* archive);
    void keepMaterialNames(const uint8_t* block, uint32_t size);
    Q2DPane* makePane(uint32_t tag, QSURandomInputStream& stream, Q2DPane* parent, uint32_t flags, QKRArchive* archive);
    void countPane(uint32_t tag);

    bool mScissor = false;
    uint16_t mMaterialCount = 0;
    Q2DMaterial* mMaterials = nullptr;
    Q2DResourceTable* mTextureTable = nullptr;
    Q2DResourceTable* mFontTable = nullptr;
    uint8_t* mMaterialNameData = nullptr;
    QUTNameTab* mMaterialNames = nullptr;
    GXColor mColor = {255, 255, 255, 255};

    static int32_t sPaneCounter;
};
