// Layout and drawing of the game's messages. A message is walked twice: once
// measuring (no drawing: each line's width and each page's lines), then each
// frame drawing up to what the sequence has revealed. The limits below are
// what the message data must keep to; breaking one is a data fault that stops
// the program.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Game/PlayData/CommonSaveData.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTFont.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "SimpleMessage.h"
#include "System.h"
#include "Z2QME/Mgr.h"
#include "Z2QME/TRenderingProcessor.h"
#include "pc_port/host/hooks/vr_controls.h"
#include "pc_port/host/pc_input.h"

namespace Z2QME {

namespace {

constexpr const char* kMessageRenderingSource = "src/sysVTU/messageRendering";
// Indexed by the button number of a button tag, in the same order as Mgr::kButtonNames and
// kButtons; the three must be changed together.
constexpr const char* kButtonLetters = "abcxyzlrspt";
constexpr std::uint8_t kGroupButton = 0, kGroupColourPair = 1, kGroupControl = 2, kGroupLayout = 3;
constexpr std::uint8_t kGroupLast = 0xBF; // groups up to this one are the game's
constexpr float kButtonSize = 32.0f;
constexpr float kVrNameMinScale = 0.6f;
constexpr int kPaneLinesLogged = 8;

// One buffer serves all processors, as the constructor points each rubyText at it. A pending ruby
// must therefore be drawn before another processor takes a ruby tag, or its text is replaced.
char sRubyBuffer[TRenderingProcessor::kRubyBytes] = {};
int sNonTextPanesLogged = 0;

[[noreturn]] void dataFault(int line) { QUTException::panic(kMessageRenderingSource, line, "Z2Assert"); }

// The text colour is for a button shown as a name; the tints and the gradient are for one shown as
// a picture.
struct ButtonLook {
    GXColor text;
    GXColor tint1, tint2;
    GXColor gradTop, gradBottom;
};

constexpr GXColor kWhite = {255, 255, 255, 255};
constexpr GXColor kGrey = {225, 225, 225, 255};
constexpr GXColor kDarkGrey = {136, 136, 136, 255};
constexpr GXColor kBlack = {0, 0, 0, 255};
constexpr GXColor kPictureGradBottom = {205, 205, 205, 255};

constexpr ButtonLook kButtons[Mgr::kButtonCount] = {
    {{90, 215, 90, 255}, {0, 166, 0, 0}, kWhite, kWhite, kPictureGradBottom},
    {{240, 80, 70, 255}, {255, 0, 0, 0}, kWhite, kWhite, kPictureGradBottom},
    {{245, 215, 40, 255}, {255, 255, 0, 0}, kBlack, kWhite, kPictureGradBottom},
    {kGrey, {200, 200, 200, 0}, kBlack, kWhite, kPictureGradBottom},
    {kGrey, {200, 200, 200, 0}, kBlack, kWhite, kPictureGradBottom},
    {{140, 140, 255, 255}, {255, 255, 255, 0}, {0, 0, 255, 255}, kWhite, kPictureGradBottom},
    {kGrey, {200, 200, 200, 0}, kBlack, kWhite, kPictureGradBottom},
    {kGrey, {200, 200, 200, 0}, kBlack, kWhite, kPictureGradBottom},
    {kGrey, {0, 0, 0, 0}, kWhite, kGrey, kDarkGrey},
    {kGrey, {0, 0, 0, 0}, kWhite, kGrey, kDarkGrey},
    {kGrey, {0, 0, 0, 0}, kWhite, kGrey, kDarkGrey},
};
// Buttons 0 to 7 take their tints from the table; the later ones are drawn with fixed tints, so
// their tint entries have no effect.
constexpr int kTintedButtons = 8;

// A channel value rounded to the nearest byte, halves upwards, clamped to
// 0..255. Every drawn character rounds ten channels, so this stays inline
// instead of a library call.
std::uint8_t roundChannel(float value) {
    // Written as a negated test so that NaN also gives 0 and never reaches the conversion to int,
    // which would be undefined for it.
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    const auto whole = int(value);
    // The value is below 255 here, so the sum is 255 at most: 254.6 gives 254 + 1, and 127.5 gives
    // 128.
    return std::uint8_t(whole + (value - float(whole) >= 0.5f));
}

std::uint8_t scaledChannel(std::uint8_t channel, float factor) { return roundChannel(float(channel) * factor); }

GXColor withAlpha(GXColor c, float alpha) {
    c.a = roundChannel(float(c.a) * alpha);
    return c;
}

} // namespace

// ---- TRenderingProcessorBase -----------------------------------------------

bool TRenderingProcessorBase::onTag(std::uint32_t code, const QMessage::TagData& data) {
    // Bits 16 to 23 hold the group and the low 16 bits the number within it: 0x00020000 is group
    // 2, number 0, and goes to onTagControl. Groups up to kGroupLast with no handler are accepted
    // and ignored; unknown ones above it return false.
    const auto group = std::uint8_t(code >> 16);
    const auto id = std::uint16_t(code);
    switch (group) {
    case kGroupButton: return onTagButton(id, data);
    case kGroupColourPair: return onTagColorPair(id, data);
    case kGroupControl: return onTagControl(id, data);
    case kGroupLayout: return onTagLayout(id, data);
    case QMessage::kGroupSystem:
        if (id == 0) return onTagColor(data);
        if (id == 1) return onTagScale(data);
        if (id == 2) return onTagRuby(data);
        if (id == 3) return onTagSystem3(data);
        return false;
    default: return group <= kGroupLast;
    }
}

// The base handlers accept their tags and do nothing, so a derived class overrides just those it
// acts on.
bool TRenderingProcessorBase::onTagColor(const QMessage::TagData&) { return true; }
bool TRenderingProcessorBase::onTagScale(const QMessage::TagData&) { return true; }
bool TRenderingProcessorBase::onTagRuby(const QMessage::TagData&) { return true; }
bool TRenderingProcessorBase::onTagSystem3(const QMessage::TagData&) { return true; }
bool TRenderingProcessorBase::onTagButton(std::uint16_t, const QMessage::TagData&) { return true; }
bool TRenderingProcessorBase::onTagColorPair(std::uint16_t, const QMessage::TagData&) { return true; }
bool TRenderingProcessorBase::onTagControl(std::uint16_t, const QMessage::TagData&) { return true; }
bool TRenderingProcessorBase::onTagLayout(std::uint16_t, const QMessage::TagData&) { return true; }

// ---- TRenderingProcessor: set-up -------------------------------------------

TRenderingProcessor::TRenderingProcessor(const QMessage::TReference* reference)
    : TRenderingProcessorBase(reference), rubyText(sRubyBuffer) {}

TRenderingProcessor::~TRenderingProcessor() = default;

void TRenderingProcessor::resetRubyBufferForTest() {
    std::memset(sRubyBuffer, 0, sizeof sRubyBuffer);
    sNonTextPanesLogged = 0;
}

// Copies the box's look into the processor. The font must be set before this call, as the default
// scales are the box's font size divided by the font's own. The line positions depend on the box
// size and alignment taken here.
void TRenderingProcessor::setTextBoxInfo(Q2DPane* pane) {
    if (!pane) return;
    if (pane->getTypeID() != Q2DPane::TypeTextBox) {
        // The limit is shared by all processors, so a screen that passes a wrong pane each frame
        // doesn't flood the log.
        if (sNonTextPanesLogged < kPaneLinesLogged) {
            ++sNonTextPanesLogged;
            char tag[9] = {};
            const std::uint64_t t = pane->getTag();
            for (int i = 0; i < 8; ++i) tag[i] = char(t >> (56 - 8 * i));
            std::printf("[PC Port] setTextBoxInfo: pane '%s' type=%u is not a text box; skipped\n", tag,
                        unsigned(pane->getTypeID()));
        }
        return;
    }
    auto* box = static_cast<Q2DTextBox*>(pane);
    boxCharColour = tint1 = box->getCharColor();
    boxGradColour = tint2 = box->getGradColor();
    defaultTop = box->getCharColor();
    defaultBottom = box->getGradColor();
    textAlpha = float(pane->getAlpha()) / 255.0f;
    defaultCharSpacing = charSpacing = box->getCharSpacing();
    defaultLineSpacing = lineSpacing = box->getLineSpacing();
    boxWidth = pane->getWidth();
    boxHeight = pane->getHeight();
    // A box font width of 30 with a font width of 20 gives a scale of 1.5. A missing font or a
    // zero size leaves the former scale in place instead of dividing by zero.
    if (font && font->getWidth() > 0) defaultScaleX = box->getFontWidth() / float(font->getWidth());
    if (font && font->getAscent() + font->getDescent() > 0)
        defaultScaleY = box->getFontHeight() / float(font->getAscent() + font->getDescent());
    const std::uint8_t binding = box->getBinding();
    static constexpr std::uint32_t kHorizontal[] = {kLinesCentred, kLinesRight, kLinesLeft};
    static constexpr std::uint32_t kVertical[] = {kPagesCentred, kPagesBottom, kPagesTop};
    // Bits 2 and 3 hold the horizontal alignment and bits 0 and 1 the vertical one, each 0 for
    // centred, 1 for right or bottom and 2 for left or top. Binding 6 is binary 01 10, so lines go
    // right and pages to the top. The value 3 has no table entry and leaves the flags as they
    // were.
    if (((binding >> 2) & 3) < 3) flags = (flags & ~kLineFlags) | kHorizontal[(binding >> 2) & 3];
    if ((binding & 3) < 3) flags = (flags & ~kPageFlags) | kVertical[binding & 3];
}

// ---- measuring -------------------------------------------------------------

void TRenderingProcessor::measureMessage(std::uint16_t group, std::uint16_t index) {
    // Set before the message begins, because onBegin already asks isMeasuring for the first pen
    // position and the font's draw state.
    flags |= kMeasuring;
    lineCount = 0;
    std::fill(std::begin(lineWidths), std::end(lineWidths), 0.0f);
    std::fill(std::begin(linePageSize), std::end(linePageSize), std::uint8_t(0));
    std::memset(pageLines, 0, sizeof pageLines);
    totalHeight = 0.0f;
    reset({});
    beginByCode(group, index);
    if (getCurrent()) process(nullptr);
    // The last line usually has no newline of its own, so it is ended here by hand. This counts
    // one line even when there was no message to process.
    lineWidths[lineCount] = penX;
    onNewLine();
    for (int l = pageLines[page][0]; l < lineCount; ++l) linePageSize[l] = std::uint8_t(lineCount - pageLines[page][0]);
    if (!(flags & kPageEndPending) && pageLines[page][0] < lineCount) closePage();
    measuredLines = lineCount;
    // Cleared after the last onNewLine, which records widths just while this flag is set.
    flags &= ~kMeasuring;
    // This is the pen's height for the line that would follow the last one, not the bottom of the
    // last line.
    totalHeight = penY;
}

void TRenderingProcessor::measureMessageByID(std::uint32_t mainId, std::uint32_t subId) {
    // The code packs the group in the high half and the index in the low half.
    const std::uint32_t code = findCodeByID(mainId, subId);
    measureMessage(std::uint16_t(code >> 16), std::uint16_t(code));
}

// A pane names its message by a tag of two numbers, taken as a group and an
// index. The manager loads one message table, which provides one group, so a
// tag whose group no table provides is taken as the message ID pair that
// message tags name everywhere else (main number, then sub number).
void TRenderingProcessor::drawMessage(std::uint16_t group, std::uint16_t index) {
    if (!findResource(group)) {
        const std::uint32_t code = findCodeByID(group, index);
        if (code != QMessage::kNoMessageCode) {
            group = std::uint16_t(code >> 16);
            index = std::uint16_t(code);
        }
    }
    // Nothing is measured here. Centred or right-aligned text takes its widths from the last
    // measureMessage, so the same message must have been measured before.
    resetToMessage(group, index);
    resetProcessing();
    selectMessage(group, index);
    if (getCurrent()) processToEnd();
}

// Element 0 of a page's entry is its first line and element 1 its last, both counted from the
// start of the message. The bound keeps the last page from writing a start for a page beyond the
// array.
void TRenderingProcessor::closePage() {
    pageLines[page][1] = std::uint8_t(lineCount - 1);
    if (page + 1 < kMaxPages) pageLines[page + 1][0] = lineCount;
}

// ---- line and page positions -------------------------------------------------

int TRenderingProcessor::linesOfPage() const {
    const int first = pageLines[page][0];
    // Never less than 1, so a page without measured lines is still placed as if it had one.
    if (lineCount - lineInPage >= 0 && first < kMaxLines) return std::max(1, int(linePageSize[first]));
    return 1;
}

// Lines of zero width are left out, so blank lines don't add to the height of the block that
// lineTopY centres.
int TRenderingProcessor::linesWithWidthOnPage() const {
    const int first = pageLines[page][0];
    const int count = first < kMaxLines ? linePageSize[first] : 0;
    int n = 0;
    for (int l = first; l < first + count && l < kMaxLines; ++l) n += lineWidths[l] > 0.0f;
    return n;
}

float TRenderingProcessor::lineStartX() const {
    // While measuring, the line's width is not known yet, so it starts at the origin whatever the
    // alignment.
    if (isMeasuring()) return x0;
    // The width is the pen's recorded end position, which includes the spacing after the last
    // character. In a box 200 wide, a line of 120 starts at 40 when centred and at 80 when aligned
    // right.
    const float width = lineWidths[std::min<int>(lineCount, kMaxLines - 1)];
    if (flags & kLinesCentred) return (boxWidth - width) / 2.0f;
    if (flags & kLinesRight) return boxWidth - width;
    return x0;
}

// Returns the baseline, not the top edge, as the ascent is added in. Pages lie one box height
// apart. The size comes from defaultScaleY, so a scale tag within the text doesn't move the line.
float TRenderingProcessor::lineTopY() const {
    const float a = font ? float(font->getAscent()) : 0.0f;
    const float d = font ? float(font->getDescent()) : 0.0f;
    const float vs = defaultScaleY, s = lineSpacing, p = float(page), l = float(lineInPage), H = boxHeight;
    if (isMeasuring()) return a * vs + y0 + p * H + l * s;
    if (flags & kPagesCentred) {
        // With ascent 20, descent 4, scale 1, spacing 30, box height 100, origin 0 and two lines,
        // S is 60 and the first baseline is 20 + 3 + 20 = 43, the second 73. The text then spans
        // 23 to 77, with equal space above and below.
        const float S = s * float(linesWithWidthOnPage());
        return a * vs + y0 + (s - (a + d) * vs) / 2.0f + p * H + l * s + (H - S) / 2.0f;
    }
    // Counted up from the lower edge, without y0: with the same numbers the last baseline is 96,
    // so its descent ends at 100, and the line before it is at 66.
    if (flags & kPagesBottom) return -d * vs + (p + 1.0f) * H - (float(linesOfPage()) - l - 1.0f) * s;
    return a * vs + y0 + p * H + l * s;
}

// Runs in both passes. The width is stored before the line count advances, and the pen is placed
// after line and page have moved on, because lineStartX and lineTopY read the new values.
void TRenderingProcessor::onNewLine() {
    if (isMeasuring()) lineWidths[lineCount] = penX;
    ++lineCount;
    // Checked straight after the increment, so the next write to lineWidths stays in range. The
    // closing call of measureMessage counts too, so a message can have at most kMaxLines - 1
    // lines.
    if (lineCount >= kMaxLines) dataFault(__LINE__);
    ++lineInPage;
    // A page end takes effect at the next line end, so the line that holds the tag still belongs
    // to the old page.
    if (flags & kPageEndPending) {
        closePage();
        if (isMeasuring())
            for (int l = pageLines[page][0]; l < lineCount; ++l)
                linePageSize[l] = std::uint8_t(lineCount - pageLines[page][0]);
        lineInPage = 0;
        ++page;
        if (page >= kMaxPages) dataFault(__LINE__);
        pageLines[page][0] = lineCount;
        flags &= ~kPageEndPending;
    }
    penX = lineStartX();
    penY = lineTopY();
}

// ---- characters --------------------------------------------------------------

void TRenderingProcessor::onBegin(const std::uint8_t* entry, const char*) {
    scaleX = defaultScaleX;
    scaleY = defaultScaleY;
    topIndex = bottomIndex = 0;
    charactersDrawn = messageCharacters = 0;
    rubyPending = false;
    flags &= ~kPageEndPending;
    lineCount = lineInPage = page = 0;
    const std::uint8_t* resourceEntry = entry;
    const int entrySize = getResourceCache() ? getResourceCache()->getEntrySize() : 0;
    // Byte 4 of the message's entry is a signed spacing, so 0xFE means -2. It replaces the spacing
    // taken from the text box; entries too short to hold it give 0.
    defaultCharSpacing = resourceEntry && entrySize > 4 ? float(std::int8_t(resourceEntry[4])) : 0.0f;
    charSpacing = defaultCharSpacing;
    lineSpacing = defaultLineSpacing;
    // Placed after the counters and spacing are set, since both functions read them.
    penX = lineStartX();
    penY = lineTopY();
    appearance = 0;
    if (font) {
        font->setGradColor(boxCharColour, boxGradColour);
        if (!isMeasuring()) font->setDrawState();
    }
}

// Index 0 means the fallback colour, and so does an index the container has no colour for. The
// text's alpha is applied in each case: alpha 255 at 0.5 gives 128.
GXColor TRenderingProcessor::colourOf(std::uint8_t index, GXColor fallback) const {
    GXColor c = fallback;
    const QMessage::TResourceContainer* container = getReference() ? getReference()->mContainer : nullptr;
    std::uint8_t rgba[4];
    if (index && container && container->getColour(index, rgba)) c = {rgba[0], rgba[1], rgba[2], rgba[3]};
    return withAlpha(c, textAlpha);
}

// The second byte of the pair is taken as the glyph's width and scaled from the font's cell to the
// wanted width: 18 in a cell of 24, drawn 48 wide, advances 36.
float TRenderingProcessor::glyphAdvance(QUTFont* f, int code, float width) const {
    if (!f || f->getCellWidth() <= 0) return 0.0f;
    float glyph;
    if (f->isFixed()) {
        glyph = float(f->getFixedWidth());
    } else {
        std::uint8_t pair[2] = {0, 0};
        f->getGlyphWidth(code, pair);
        glyph = float(pair[1]);
    }
    return glyph * width / float(f->getCellWidth());
}

bool TRenderingProcessor::rubySwitchOn() const {
    const Game::CommonSaveData* save = sys ? sys->getCommonSaveData() : nullptr;
    // Without a save to ask, ruby is shown.
    return !save || save->rubyText != 0;
}

// The ruby is tried before the count goes up, so drawPendingRuby sees the number of characters
// before this one; onTagRuby allows for that in rubyStart.
void TRenderingProcessor::afterCharacter() {
    if (rubySwitchOn()) drawPendingRuby();
    ++messageCharacters;
}

void TRenderingProcessor::onCharacter(int code) {
    // A newline works without a font and counts as a message character, so it also counts towards
    // a ruby's base. Other characters are skipped uncounted when there is no font.
    if (code == '\n') {
        onNewLine();
        afterCharacter();
        return;
    }
    if (!font) return;
    // Measuring draws nothing, so it needs no colours.
    if (!isMeasuring()) {
        topColour = colourOf(topIndex, defaultTop);
        bottomColour = colourOf(bottomIndex, defaultBottom);
    }
    const float width = float(font->getWidth()) * scaleX;
    const float height = float(font->getAscent() + font->getDescent()) * scaleY;
    float advance;
    if (isMeasuring())
        advance = glyphAdvance(font, code, width);
    else
        advance = drawCharacter(penX + offsetX, penY + offsetY, width, height, code, false);
    penX += advance + charSpacing;
    ++charactersDrawn;
    afterCharacter();
}

// The colour factors are applied at each draw and the stored colours stay unchanged, so the
// factors don't build up from one character to the next.
float TRenderingProcessor::drawCharacter(float x, float y, float width, float height, int code, bool flag) {
    auto scaled = [&](GXColor c) {
        return GXColor{scaledChannel(c.r, colourFactor[0]), scaledChannel(c.g, colourFactor[1]),
                       scaledChannel(c.b, colourFactor[2]), scaledChannel(c.a, colourFactor[3])};
    };
    font->setGradColor(scaled(topColour), scaled(bottomColour));
    return font->drawGlyph(x, y, width, height, code, flag);
}

float TRenderingProcessor::drawRubyCharacter(float x, float y, float width, float height, int code, bool flag) {
    QUTFont* f = rubyFont ? rubyFont : font;
    const GXColor c = withAlpha(rubyColour, textAlpha);
    f->setGradColor(c, c);
    return f->drawGlyph(x, y, width, height, code, flag);
}

// ---- ruby ----------------------------------------------------------------------

bool TRenderingProcessor::onTagRuby(const QMessage::TagData& data) {
    // Ruby adds nothing to a line's width, so the measuring pass can skip it.
    if (!rubySwitchOn() || isMeasuring()) return true;
    // The first byte is the number of base characters and the rest is the text. The limit on the
    // whole length leaves room for the closing zero, as rubyLength is one less.
    if (data.length > kRubyBytes) dataFault(__LINE__);
    std::uint8_t base = 0;
    if (!data.u8(0, base)) return true;
    rubyLength = data.length - 1;
    std::memcpy(rubyText, data.data + 1, rubyLength);
    rubyText[rubyLength] = 0;
    rubyBase = base;
    // One less than the count, to match afterCharacter. With 5 characters before the tag and a
    // base of 2, rubyStart is 4 and the ruby is due when the count reaches 6, which is seen after
    // the second base character.
    rubyStart = messageCharacters - 1;
    rubyX = penX;
    rubyTop = penY - std::round(font ? float(font->getAscent()) * scaleY : 0.0f);
    rubyPending = true;
    return true;
}

void TRenderingProcessor::drawPendingRuby() {
    if (!rubyPending || isMeasuring() || !font) return;
    QUTFont* f = rubyFont ? rubyFont : font;
    // Keeps the highest position met, so base characters enlarged after the tag don't run into the
    // ruby.
    rubyTop = std::min(rubyTop, penY - std::round(float(font->getAscent()) * scaleY));
    if (messageCharacters < rubyStart + rubyBase) return;
    // The ruby's characters and their widths.
    int codes[kRubyBytes];
    int n = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(rubyText);
    // Two-byte characters are joined, so 0x83 0x65 becomes 0x8365. A lead byte without its second
    // byte, or a control character, becomes a question mark. Each code uses at least one byte, so
    // codes cannot overflow.
    for (std::uint32_t i = 0; i < rubyLength && bytes[i];) {
        int code = bytes[i];
        if (f->isLeadByte(code) && i + 1 < rubyLength && bytes[i + 1]) {
            code = code << 8 | bytes[i + 1];
            i += 2;
        } else {
            if (code < 0x20 || code >= 0x7F) code = '?';
            ++i;
        }
        codes[n++] = code;
    }
    const float glyphWidth = float(f->getWidth()) * rubyScale;
    float total = 0.0f;
    for (int i = 0; i < n; ++i) total += glyphAdvance(f, codes[i], glyphWidth);
    // The base's width, without the spacing added after its last character.
    const float m = penX - charSpacing - rubyX;
    // Free space is shared equally before, between and after the characters. With a base of 60 and
    // two ruby characters totalling 30, each gap is 10. If the ruby is wider, say 30 over a base
    // of 20 without spacing, the gap is 0 and the ruby starts 5 to the left, centred over the
    // base.
    const float g = std::max(charSpacing * rubyScale, (m - total) / float(n + 1));
    float x = rubyX + (m - (float(n + 1) * g + total)) / 2.0f + g;
    const float height = float(f->getLeading()) * rubyScale;
    for (int i = 0; i < n; ++i) {
        x += drawRubyCharacter(x + offsetX, rubyTop + offsetY, glyphWidth, height, codes[i], false) + g;
        ++charactersDrawn;
    }
    rubyPending = false;
}

// ---- tags ------------------------------------------------------------------------

bool TRenderingProcessor::onTagColor(const QMessage::TagData& data) {
    std::uint8_t c = 0;
    data.u8(0, c);
    topIndex = c;
    // A colour number names a pair of neighbouring entries: 3 gives top 3 and bottom 4. Zero
    // returns both to the default colours.
    bottomIndex = c ? std::uint8_t(c + 1) : 0;
    return true;
}

bool TRenderingProcessor::onTagColorPair(std::uint16_t id, const QMessage::TagData& data) {
    if (id != 0) return true;
    data.u8(0, topIndex);
    data.u8(1, bottomIndex);
    return true;
}

bool TRenderingProcessor::onTagScale(const QMessage::TagData& data) {
    std::uint16_t percent = 0;
    // The percentage replaces the scale and is not multiplied with the box's default, so 100 means
    // the font's own size.
    if (data.u16(0, percent)) scaleX = scaleY = float(percent) / 100.0f;
    return true;
}

bool TRenderingProcessor::onTagControl(std::uint16_t id, const QMessage::TagData& data) {
    if (id == 0) onPageEnd();
    if (id == 2) data.u8(0, appearance);
    return true;
}

// Even numbers restore a default and odd numbers set a value. Values that can't be read leave the
// setting unchanged.
bool TRenderingProcessor::onTagLayout(std::uint16_t id, const QMessage::TagData& data) {
    std::int8_t signedValue = 0;
    std::uint16_t percent = 0;
    switch (id) {
    case 0: charSpacing = defaultCharSpacing; break;
    case 1:
        if (data.s8(0, signedValue)) charSpacing = float(signedValue);
        break;
    case 2:
        lineSpacing = defaultLineSpacing;
        penY = lineTopY();
        break;
    case 3:
        if (data.s8(0, signedValue)) lineSpacing = float(signedValue);
        penY = lineTopY();
        break;
    case 4: scaleY = defaultScaleY; break;
    case 5:
        if (data.u16(0, percent)) scaleY = float(percent) / 100.0f;
        break;
    case 6: scaleX = defaultScaleX; break;
    case 7:
        if (data.u16(0, percent)) scaleX = float(percent) / 100.0f;
        break;
    default: break;
    }
    return true;
}

// ---- buttons ---------------------------------------------------------------------

bool TRenderingProcessor::onTagButton(std::uint16_t id, const QMessage::TagData& data) {
    if (data.length != 1 || id != 0) dataFault(__LINE__);
    const std::uint8_t b = data.data[0];
    if (!font) return true;
    const float w = kButtonSize * scaleX;
    char name[48] = {};
    // An empty name after this selects the picture. Measuring and drawing both make this choice,
    // so the measured width fits what is drawn.
    if (b < Mgr::kButtonCount) pc_input_glyph_label(kButtonLetters[b], name, sizeof name);
    if (name[0]) {
        // The bound control's name, in the button's colour.
        const GXColor savedTop = topColour, savedBottom = bottomColour;
        topColour = bottomColour = withAlpha(kButtons[b].text, textAlpha);
        float size = float(font->getWidth()) * scaleX;
        const float height = float(font->getLeading()) * scaleY;
        if (bw_play_vr_on()) {
            float natural = 0.0f;
            for (const char* c = name; *c; ++c) natural += glyphAdvance(font, std::uint8_t(*c), size);
            // Names wider than two pictures are narrowed, but not below 0.6 of their width. At
            // scale 1 the limit is 64: a name of 80 is scaled by 0.8, while one of 128 would need
            // 0.5 and stays at 0.6. The height is unchanged.
            if (natural > 2.0f * w) size *= std::max(kVrNameMinScale, 2.0f * w / natural);
        }
        for (const char* c = name; *c; ++c) {
            const int code = std::uint8_t(*c);
            penX += isMeasuring() ? glyphAdvance(font, code, size)
                                  : drawCharacter(penX + offsetX, penY + offsetY, size, height, code, false);
        }
        topColour = savedTop;
        bottomColour = savedBottom;
    } else {
        if (!isMeasuring()) {
            if (b >= Mgr::kButtonCount) dataFault(__LINE__);
            QUTTexture* picture = mgr && mgr->buttons && b < mgr->buttonCount ? mgr->buttons[b] : nullptr;
            // The tints are members that drawPicture reads, so they are set for this picture and
            // put back afterwards.
            const GXColor savedTint1 = tint1, savedTint2 = tint2;
            const ButtonLook& look = kButtons[b];
            const std::uint8_t alpha = roundChannel(255.0f * textAlpha);
            if (b < kTintedButtons) {
                tint1 = look.tint1;
                tint2 = look.tint2;
            } else {
                tint1 = {0, 0, 0, 0};
                tint2 = kWhite;
            }
            pictureTop = look.gradTop;
            pictureBottom = look.gradBottom;
            pictureTop.a = pictureBottom.a = alpha;
            if (picture) drawPicture(picture, penX + offsetX, penY + offsetY, w, kButtonSize * scaleY);
            tint1 = savedTint1;
            tint2 = savedTint2;
        }
        // The pen advances even when the picture is absent, so the line keeps its measured width.
        penX += w;
    }
    ++charactersDrawn;
    font->setGradColor(boxCharColour, boxGradColour);
    return true;
}

void TRenderingProcessor::drawPicture(QUTTexture* texture, float x, float y, float width, float height) {
    if (!font) return;
    // The font's blend state is the picture's: tint 1 where the picture is
    // black, tint 2 where it is white, times the vertex colour.
    font->setDrawStateBlend(tint1, tint2);
    texture->load(GX_TEXMAP0);
    // The picture stands on the line's descent, not on its baseline: with y 100, descent 4, scale
    // 1 and height 32 it covers 72 to 104.
    const float bottom = y + float(font->getDescent()) * scaleY;
    const float top = bottom - height;
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    const float xs[4] = {x, x + width, x + width, x};
    const float ys[4] = {top, top, bottom, bottom};
    const std::int32_t ss[4] = {0, 32768, 32768, 0};
    const std::int32_t ts[4] = {0, 0, 32768, 32768};
    for (int v = 0; v < 4; ++v) {
        // The first two corners are the upper ones, so the gradient runs from top to bottom.
        const GXColor c = v < 2 ? pictureTop : pictureBottom;
        GXPosition3f(xs[v], ys[v], 0.0f);
        GXColor4u8(c.r, c.g, c.b, c.a);
        GXTexCoord2Int(ss[v], ts[v]);
    }
    GXEnd();
    // Gives the font its own draw state back; the glyphs that follow would otherwise be drawn with
    // the picture's state.
    font->setDrawState();
}

// ---- selects -----------------------------------------------------------------------

// Each choice of a select starts on a row of its own below the text origin,
// indented by three characters, whatever the choice before it drew.
void TRenderingProcessor::placeChoice() {
    if (!font) return;
    penX = x0 + 3.0f * float(font->getWidth());
    // The first choice is three font heights below the origin and the next one four. The font's
    // unscaled size is used, so scale tags don't shift the rows.
    penY = y0 + float(font->getAscent() + font->getDescent()) * float(selectChoice + 3);
}

void TRenderingProcessor::onSelectBegin(int, int, const char*) {
    selectChoice = 0;
    placeChoice();
}

void TRenderingProcessor::onSelectSeparate() {
    ++selectChoice;
    placeChoice();
}

// Text after the select goes on one font height below the origin, above the rows of the choices.
void TRenderingProcessor::onSelectEnd() {
    if (!font) return;
    penX = x0;
    penY = y0 + float(font->getAscent() + font->getDescent());
}

// Processes the message without measuring it first, so centred or right-aligned lines use the
// widths already in the processor. A null processor or a message that isn't found does nothing
// further.
void processMessageTag(TRenderingProcessor* processor, const char* tag) {
    if (!processor) return;
    // A tag's two numbers are the message's ID pair, as for a control.
    std::uint16_t mainId = 0, subId = 0;
    splitMessageTagString(tag, mainId, subId);
    processor->reset({});
    processor->beginByID(mainId, subId);
    if (processor->getCurrent()) processor->process(nullptr);
}

} // namespace Z2QME
