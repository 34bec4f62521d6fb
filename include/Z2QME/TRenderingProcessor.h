// The game's rendering processors: they lay a message out in a text box and
// draw it with the message font (colours from the colour table, sizes,
// spacings, ruby, inline buttons, alignment, pages). Every message is
// measured once without drawing, so that each line knows its width and each
// page its lines before the first frame is drawn.
//
// Front door for a screen pane that draws one message whole (the screens'
// message panes, the boot screens' simple message):
//   TRenderingProcessor p(mgr->reference); p.setFont(mgr->font);
//   p.setTextBoxInfo(pane);            // where a layout gives a text box
//   each frame: p.drawMessage(group, index);   (or processMessageTag(&p, tag))
#pragma once

#include <cstdint>

#include "QSystem/QMessage/QMSControl.h"
#include "Z2QME/messageObj.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"

class Q2DPane;
class QUTFont;
class QUTTexture;

namespace Z2QME {

// Dispatches the game's tags to one operation each; every one accepts the
// tag and does nothing here.
class TRenderingProcessorBase : public QMessage::TRenderingProcessor {
public:
    explicit TRenderingProcessorBase(const QMessage::TReference* reference)
        : QMessage::TRenderingProcessor(reference) {}

    bool onTag(std::uint32_t code, const QMessage::TagData& data) override;

    virtual bool onTagColor(const QMessage::TagData& data);
    virtual bool onTagScale(const QMessage::TagData& data);
    virtual bool onTagRuby(const QMessage::TagData& data);
    virtual bool onTagSystem3(const QMessage::TagData& data);
    virtual bool onTagButton(std::uint16_t id, const QMessage::TagData& data);
    virtual bool onTagColorPair(std::uint16_t id, const QMessage::TagData& data);
    virtual bool onTagControl(std::uint16_t id, const QMessage::TagData& data);
    virtual bool onTagLayout(std::uint16_t id, const QMessage::TagData& data);
};

// Walks messages for screens that read their tags through their own
// overrides; draws nothing.
class Analyzer : public TRenderingProcessorBase {
public:
    using TRenderingProcessorBase::TRenderingProcessorBase;
};

class TRenderingProcessor : public TRenderingProcessorBase {
public:
    static constexpr int kMaxLines = 64;
    static constexpr int kMaxPages = 10;
    static constexpr std::uint32_t kRubyBytes = 32;

    // Flag bits.
    static constexpr std::uint32_t kMeasuring = 0x1;
    static constexpr std::uint32_t kLinesLeft = 0x10;
    static constexpr std::uint32_t kLinesCentred = 0x20;
    static constexpr std::uint32_t kLinesRight = 0x40;
    static constexpr std::uint32_t kPagesTop = 0x100;
    static constexpr std::uint32_t kPagesCentred = 0x200;
    static constexpr std::uint32_t kPagesBottom = 0x400;
    static constexpr std::uint32_t kPageEndPending = 0x10000000;
    static constexpr std::uint32_t kLineFlags = kLinesLeft | kLinesCentred | kLinesRight;
    static constexpr std::uint32_t kPageFlags = kPagesTop | kPagesCentred | kPagesBottom;

    explicit TRenderingProcessor(const QMessage::TReference* reference);
    ~TRenderingProcessor() override;

    void setFont(QUTFont* font_) { font = font_; }
    void setRubyFont(QUTFont* font_) { rubyFont = font_; }
    // A text-box pane becomes the text area; another pane is skipped with a
    // line (the first eight of the run).
    void setTextBoxInfo(Q2DPane* pane);
    void setTextBox(float width, float height) {
        boxWidth = width;
        boxHeight = height;
    }
    void setTextOrigin(float x, float y) {
        x0 = penX = x;
        y0 = penY = y;
    }
    void setMatrices(const pc_mtx34* first, const pc_mtx34* second) {
        firstMatrix = first;
        secondMatrix = second;
    }

    // The measuring pass of a message, by code or by ID pair.
    void measureMessage(std::uint16_t group, std::uint16_t index);
    void measureMessageByID(std::uint32_t mainId, std::uint32_t subId);
    // Measures message (group, index), then draws it whole.
    void drawMessage(std::uint16_t group, std::uint16_t index);

    // The four steps a screen's draw makes, in this order.
    void resetToMessage(std::uint16_t group, std::uint16_t index) { measureMessage(group, index); }
    void resetProcessing() { reset({}); }
    void selectMessage(std::uint16_t group, std::uint16_t index) { beginByCode(group, index); }
    void processToEnd() { process(nullptr); }

    // QMessage::TProcessor
    void onCharacter(int code) override;
    bool onSystemTag(std::uint16_t, const QMessage::TagData&) override { return false; }
    void onSelectBegin(int choices, int depth, const char* first) override;
    void onSelectEnd() override;
    void onSelectSeparate() override;
    void onBegin(const std::uint8_t* entry, const char* text) override;

    // TRenderingProcessorBase
    bool onTagColor(const QMessage::TagData& data) override;
    bool onTagScale(const QMessage::TagData& data) override;
    bool onTagRuby(const QMessage::TagData& data) override;
    bool onTagSystem3(const QMessage::TagData&) override { return true; }
    bool onTagButton(std::uint16_t id, const QMessage::TagData& data) override;
    bool onTagColorPair(std::uint16_t id, const QMessage::TagData& data) override;
    bool onTagControl(std::uint16_t id, const QMessage::TagData& data) override;
    bool onTagLayout(std::uint16_t id, const QMessage::TagData& data) override;

    virtual void onUpdate(bool result) { (void)result; }
    virtual void onControlReset() { offsetX = offsetY = 0.0f; }
    virtual void onNewLine();
    virtual void drawPicture(QUTTexture* texture, float x, float y, float width, float height);
    virtual float drawRubyCharacter(float x, float y, float width, float height, int code, bool flag);
    virtual float drawCharacter(float x, float y, float width, float height, int code, bool flag);
    virtual void onPageEnd() { flags |= kPageEndPending; }
    virtual bool checkVisible(float x, float y) {
        (void)x, (void)y;
        return true;
    }

    bool isMeasuring() const { return (flags & kMeasuring) != 0; }
    // The measured layout: lines, their widths, pages and the total height.
    int getMeasuredLineCount() const { return measuredLines; }
    float getLineWidth(int line) const { return line >= 0 && line < kMaxLines ? lineWidths[line] : 0.0f; }
    float getTotalHeight() const { return totalHeight; }
    int getPage() const { return page; }

    // Back to an empty ruby text; for tests.
    static void resetRubyBufferForTest();

    // Text box and pen.
    float boxWidth = 100.0f, boxHeight = 100.0f;
    float x0 = 0.0f, y0 = 0.0f;
    float penX = 0.0f, penY = 0.0f;
    float offsetX = 0.0f, offsetY = 0.0f;
    QUTFont* font = nullptr;
    QUTFont* rubyFont = nullptr;
    QUTFont* drawFont = nullptr; // the font the simple message keeps a second time
    const pc_mtx34* firstMatrix = nullptr;
    const pc_mtx34* secondMatrix = nullptr;
    // Colours.
    GXColor topColour = {255, 255, 255, 255}, bottomColour = {255, 255, 255, 255};
    GXColor rubyColour = {255, 255, 255, 255};
    GXColor pictureTop = {255, 255, 255, 255}, pictureBottom = {255, 255, 255, 255};
    GXColor tint1 = {0, 0, 0, 0}, tint2 = {255, 255, 255, 255};
    GXColor boxCharColour = {255, 255, 255, 255}, boxGradColour = {255, 255, 255, 255};
    GXColor defaultTop = {255, 255, 255, 255}, defaultBottom = {255, 255, 255, 255};
    float textAlpha = 1.0f;
    float colourFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t flags = kLinesLeft | kPagesTop;
    // Spacings and scales.
    float defaultCharSpacing = 0.0f, charSpacing = 0.0f;
    float defaultLineSpacing = 42.0f, lineSpacing = 42.0f;
    float defaultScaleX = 1.0f, defaultScaleY = 1.0f, scaleX = 1.0f, scaleY = 1.0f;
    std::uint8_t topIndex = 0, bottomIndex = 0;
    std::uint8_t appearance = 0;

protected:
    float lineStartX() const;
    float lineTopY() const;
    // The colour of an index, or the default, with alpha times the text alpha.
    GXColor colourOf(std::uint8_t index, GXColor fallback) const;
    float glyphAdvance(QUTFont* f, int code, float width) const;
    void closePage();
    void drawPendingRuby();
    // The pen at the start of the current choice of a select.
    void placeChoice();
    void afterCharacter();
    int linesWithWidthOnPage() const;
    int linesOfPage() const;
    bool rubySwitchOn() const;

    // Layout tables.
    float lineWidths[kMaxLines] = {};
    std::uint8_t linePageSize[kMaxLines] = {};
    std::uint8_t pageLines[kMaxPages][2] = {};
    std::uint8_t lineCount = 0, lineInPage = 0, page = 0;
    int selectChoice = 0;
    int measuredLines = 0;
    int charactersDrawn = 0, messageCharacters = 0;
    float totalHeight = 0.0f;
    // Ruby.
    bool rubyPending = false;
    char* rubyText;
    std::uint32_t rubyLength = 0;
    int rubyBase = 0, rubyStart = 0;
    float rubyX = 0.0f, rubyTop = 0.0f, rubyScale = 0.5f;
};

// Resets a processor to the message of a tag text (its ID pair, "0001_00")
// and walks it to its end.
void processMessageTag(TRenderingProcessor* processor, const char* tag);

} // namespace Z2QME
