// A font over a "FONT"/"bfn1" resource: the message fonts of the game's
// archives and the built-in console font. A resource in the file's big-endian
// form is checked whole and then converted to host order in place, once; a
// resource already in host order is checked and used as it lies. The caller
// keeps the resource alive; the font owns only its block tables.
#pragma once

#include <array>
#include <cstdint>

#include "QSystem/QUtility/QUTFont.h"
#include "pc_port/gx/gx.h"

class QKRHeap;

class QUTResFont : public QUTFont {
public:
    // Block magics as host-order words.
    static constexpr std::uint32_t kInf1 = 0x494E4631;
    static constexpr std::uint32_t kWid1 = 0x57494431;
    static constexpr std::uint32_t kGly1 = 0x474C5931;
    static constexpr std::uint32_t kMap1 = 0x4D415031;
    // Mapping kinds of MAP1.
    static constexpr int kMapLinear = 0;
    static constexpr int kMapKanji = 1;
    static constexpr int kMapTable = 2;
    static constexpr int kMapPairs = 3;

    QUTResFont();
    QUTResFont(const void* resource, QKRHeap* heap);
    ~QUTResFont() override;

    // Parses a resource whose header size is trusted; table memory from the
    // heap (the current heap when none). On failure the font is empty and
    // invalid.
    bool load(const void* resource, QKRHeap* heap);
    // The same for a resource of `size` bytes: refused when its header claims
    // more.
    bool load(const void* resource, std::uint32_t size, QKRHeap* heap);

    void setDrawState() override;
    void setDrawStateBlend(GXColor from, GXColor to) override;
    float drawGlyph(float x, float y, float width, float height, int code, bool kerning) override;
    int getLeading() const override;
    int getAscent() const override;
    int getDescent() const override;
    int getHeight() const override;
    int getWidth() const override;
    void getGlyphWidth(int code, std::uint8_t out[2]) const override;
    int getCellWidth() const override;
    int getCellHeight() const override;
    int getEncoding() const override;
    const void* getResource() const override { return mResource; }
    bool isLeadByte(int byte) const override;
    void loadGlyphSheet(int glyph, int textureMap) override;
    void indexBlocks() override;

    std::uint16_t getGlyphIndex(int code) const;
    // Fills the width pair when asked, then loads the glyph's sheet.
    void selectGlyph(int code, int textureMap, std::uint8_t widthPair[2]);

    std::uint16_t getWidthBlockCount() const { return mWid1Count; }
    std::uint16_t getGlyphBlockCount() const { return mGly1Count; }
    std::uint16_t getMapBlockCount() const { return mMap1Count; }
    int getCurrentSheet() const { return mCurrentSheet; }
    int getCellX() const { return mCellX; }
    int getCellY() const { return mCellY; }
    GXTexObj* getTexObj() { return &mTexObj; }

    // Checks a resource and, when it is in the big-endian form, converts it in
    // place; false (with the report line) when it breaks a rule. A resource
    // that fails is left as it was.
    static bool prepareResource(const void* resource, std::uint32_t size);

protected:
    using LeadByteRule = bool (*)(int byte);

    bool parseResource(const void* resource, std::uint32_t size, QKRHeap* heap);
    // Frees the block tables and forgets the resource.
    void releaseTables();
    bool allocTables(QKRHeap* heap);
    // The INF1 encoding's lead-byte rule.
    static LeadByteRule leadByteRuleFor(int encoding);
    void noteMapBlock(const std::uint8_t* block);
    // The texture rectangle of the current cell, in 1/32768 of the sheet.
    void cellTexRect(std::uint16_t rect[4]) const;

    int mCellX = 0;
    int mCellY = 0;
    GXTexObj mTexObj{};
    int mCurrentSheet = -1;
    const std::uint8_t* mSheetImage = nullptr; // the image of the current sheet
    const std::uint8_t* mResource = nullptr;
    const std::uint8_t* mInf1 = nullptr;
    const std::uint8_t** mTableMemory = nullptr;
    const std::uint8_t** mWid1 = nullptr;
    const std::uint8_t** mGly1 = nullptr;
    const std::uint8_t** mMap1 = nullptr;
    std::uint16_t mWid1Count = 0;
    std::uint16_t mGly1Count = 0;
    std::uint16_t mMap1Count = 0;
    std::uint16_t mCurrentGly1 = 0;
    std::uint16_t mLowestMapCode = 0xFFFF;
    LeadByteRule mLeadByteRule = nullptr;
};

// The built-in console font resource (host order): characters 0x20..0x7F in
// 12 x 12 cells.
inline constexpr std::uint32_t kQUTSystemFontSize = 16736;
extern const std::array<std::uint8_t, kQUTSystemFontSize> kQUTSystemFontResource;
