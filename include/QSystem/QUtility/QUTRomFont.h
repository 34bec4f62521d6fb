// The console's boot-ROM font as the host provides it: metrics from the host;
// glyph images from the host when it has them, else from the library's
// built-in glyphs, drawn into the shared data's sheet (512 x 512 I4, one cell
// per character of the host's cell size). Every ROM font shares one copy.
#pragma once

#include <cstdint>

#include "QSystem/QUtility/QUTFont.h"
#include "pc_port/bramlow_stubs/os/os_stubs.h"

class QKRHeap;

class QUTRomFont : public QUTFont {
public:
    static constexpr int kSheetSize = 512;

    QUTRomFont();
    // Takes the shared data, making it on the heap (the current heap when
    // none) for the first font.
    explicit QUTRomFont(QKRHeap* heap);
    ~QUTRomFont() override;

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
    const void* getResource() const override { return nullptr; }
    bool isLeadByte(int byte) const override;
    void loadGlyphSheet(int, int) override {}
    void indexBlocks() override {}

    // The shared data block (its header first) and the number of fonts using it.
    static const pc_os_font_header* getFontData() { return sData; }
    static int getReferenceCount() { return sReferences; }

private:
    struct Encoding {
        std::uint32_t type;
        std::uint32_t dataSize;
        bool (*isLead)(int byte);
    };

    static bool makeData(QKRHeap* heap);
    static void drawBuiltinSheet();
    // The glyph's sheet image, position and width.
    static const void* glyphImage(int code, int* x, int* y, int* width);

    static pc_os_font_header* sData;
    static const Encoding* sEncoding;
    static int sReferences;
};
