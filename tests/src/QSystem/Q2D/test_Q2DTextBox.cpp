// Text boxes: the TBX1 and TBX2 records (field counts, text buffers, the
// text-less load flag, short and corrupt records), text and connection
// rules, the plain draws through the printer and the material form's black
// and white programme.
#include <memory>
#include <string>

#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "tests/src/QSystem/Q2D/q2d_test.h"
#include "tests/support/fake_font.h"
#include "tests/support/layout_record_writer.h"

using namespace q2dtest;
using gxrec::Fn;

namespace {

class Q2DTextBoxTest : public Q2DTest {};

// A pane that answers as a window does.
class WindowLike : public Q2DPane {
public:
    // The box is 200 by 100, and the resize test builds on those numbers: a child that grows by 10
    // each way must turn them into 210 by 110.
    WindowLike() : Q2DPane(0, Q2DBox{0, 0, 200, 100}) {}
    // A text box accepts its connection by what the parent's type ID says, so overriding this one
    // method is enough to stand in for a window.
    int getTypeID() const override { return TypeWindow; }
    // Notes the requested size first and then lets the base class apply it, so a test can see both
    // that the call came and how often.
    void resize(float w, float h) override {
        resizes.push_back({w, h});
        Q2DPane::resize(w, h);
    }
    std::vector<std::pair<float, float>> resizes;
};

// GXColor is a plain struct without an equality operator, so the four channels are compared one by
// one, alpha included.
bool same(GXColor a, GXColor b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Reads a record through `make` and checks the stream ends at the block end.
template <class Make>
auto readRecord(const std::vector<uint8_t>& bytes, Make make) {
    QSUMemoryInputStream in(bytes.data(), int32_t(bytes.size()));
    auto box = make(in);
    // A constructor that stops early or runs on would leave the next block of a layout misread,
    // hence the exact position rather than an upper limit.
    EXPECT_EQ(in.getPosition(), int32_t(bytes.size()));
    return box;
}

// The record's field count says how many fields it has: 10 stops before the connection, 11 adds
// it, 12 adds black and 13 adds white. A field that isn't counted must give its default, which is
// unconnected, black with all channels 0 and white with all channels 255.
TEST_F(Q2DTextBoxTest, Tbx1FieldCountsDecideTheFieldsAfterTheText) {
    struct Case {
        uint8_t count;
        bool connected;
        GXColor black, white;
    } cases[] = {
        {10, false, {0, 0, 0, 0}, {255, 255, 255, 255}},
        {11, true, {0, 0, 0, 0}, {255, 255, 255, 255}},
        {12, true, {1, 2, 3, 4}, {255, 255, 255, 255}},
        {13, true, {1, 2, 3, 4}, {5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.count));
        zbtest::Tbx1Fields f;
        f.count = c.count;
        f.connect = 1;
        // The colours are set in every case, also where the count leaves them out. With count 11 a
        // reader that ignored the count would return {1, 2, 3, 4} for black instead of zeros.
        f.black = {1, 2, 3, 4}, f.white = {5, 6, 7, 8};
        f.charSpacing = -2, f.lineSpacing = 20, f.fontWidth = 12, f.fontHeight = 14;
        // Declared before the box and renewed for each case, since the connection flag can only
        // come out true when the parent is a window.
        WindowLike window;
        const auto bytes = zbtest::write_tbx1(f);
        auto* box = readRecord(bytes, [&](QSUMemoryInputStream& in) { return new Q2DTextBox(&window, in, nullptr); });
        EXPECT_EQ(box->getKindTag(), Q2DTextBox::kKindTBX1);
        EXPECT_STREQ(box->getString(), "text");
        // Four characters of "text" plus the terminator.
        EXPECT_EQ(box->getBufferSize(), 5);
        EXPECT_EQ(box->isConnected(), c.connected);
        EXPECT_TRUE(same(box->getBlack(), c.black));
        EXPECT_TRUE(same(box->getWhite(), c.white));
        EXPECT_EQ(box->getCharSpacing(), -2.0f);
        EXPECT_EQ(box->getFontHeight(), 14.0f);
        EXPECT_TRUE(box->ownsFont());
        EXPECT_EQ(box->getFont(), nullptr);
    }
}

TEST_F(Q2DTextBoxTest, ANegativeTextLengthReadsAsEmpty) {
    // An empty string still has a buffer of one byte for its terminator, so the result is "" and
    // not null. That differs from a TBX2 record with buffer size 0, which has no string.
    for (int16_t length : {int16_t(-1), int16_t(-2), int16_t(-32767)}) {
        SCOPED_TRACE(length);
        zbtest::Tbx1Fields f;
        f.length = length;
        const auto bytes = zbtest::write_tbx1(f);
        auto box = readRecord(
            bytes, [](QSUMemoryInputStream& in) { return std::make_unique<Q2DTextBox>(nullptr, in, nullptr); });
        ASSERT_NE(box->getString(), nullptr);
        EXPECT_STREQ(box->getString(), "");
        EXPECT_EQ(box->getBufferSize(), 1);
    }
    // A length past the block keeps the bytes the block holds.
    zbtest::Tbx1Fields f;
    f.count = 10;
    f.text = "ab";
    // The record claims 30000 characters but carries two. The check below compares just those two,
    // because bytes that follow them in the block may be kept as well; a buffer of 5 leaves room
    // for four characters and the terminator.
    f.length = 30000;
    const auto bytes = zbtest::write_tbx1(f);
    auto box =
        readRecord(bytes, [](QSUMemoryInputStream& in) { return std::make_unique<Q2DTextBox>(nullptr, in, nullptr); });
    EXPECT_EQ(std::string(box->getString()).substr(0, 2), "ab");
    EXPECT_LE(box->getBufferSize(), 5);
}

// The stored buffer size counts the terminator. Size 3 keeps "he" and a zero byte, size 40 keeps
// the whole word in a buffer of 40, and 0xFFFF asks for a buffer that fits the text, which is 5 +
// 1 = 6 for "hello".
TEST_F(Q2DTextBoxTest, Tbx2BufferSizesCutOrFitTheText) {
    struct Case {
        uint16_t size;
        std::string text;
        // Wider than the 16-bit field so that -1 can mean the text's own length while 0xFFFF is
        // still a length to be stored. In the fitted case 0xFFFF + 1 wraps to 0, so no buffer is
        // made and the string is null.
        int32_t length;
        const char* kept; // null: no text
        uint16_t buffer;
    } cases[] = {
        {0xFFFF, "hello", -1, "hello", 6}, {3, "hello", -1, "he", 3},
        {0, "hello", -1, nullptr, 0},      {0xFFFF, "", 0xFFFF, nullptr, 0}, // length + 1 in 16 bits
        {40, "hello", -1, "hello", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        zbtest::Tbx2Fields f;
        f.bufferSize = c.size, f.text = c.text, f.length = c.length;
        const auto bytes = zbtest::write_tbx2(f);
        auto box = readRecord(
            bytes, [](QSUMemoryInputStream& in) { return std::make_unique<Q2DTextBox>(nullptr, in, 0u, nullptr, 0u); });
        // The plain class reports the TBX1 kind even when it was read from a TBX2 record; the
        // material class is the one that reports TBX2.
        EXPECT_EQ(box->getKindTag(), Q2DTextBox::kKindTBX1);
        if (c.kept)
            EXPECT_STREQ(box->getString(), c.kept);
        else
            EXPECT_EQ(box->getString(), nullptr);
        EXPECT_EQ(box->getBufferSize(), c.buffer);
    }
}

TEST_F(Q2DTextBoxTest, TheTextlessLoadFlagSkipsTheText) {
    zbtest::Tbx2Fields f;
    f.text = "skipped";
    const auto bytes = zbtest::write_tbx2(f);
    // The text bytes must still be stepped over, since readRecord expects the stream at the block
    // end although no string is kept.
    auto box = readRecord(bytes, [](QSUMemoryInputStream& in) {
        return std::make_unique<Q2DTextBox>(nullptr, in, Q2DTextBox::kLoadWithoutText, nullptr, 0u);
    });
    EXPECT_EQ(box->getString(), nullptr);
    EXPECT_EQ(box->getBufferSize(), 0);
}

TEST_F(Q2DTextBoxTest, Tbx2PlainFormTakesFontAlphaAndColoursFromItsMaterial) {
    // Allocated on the heap because the plain text box takes the font over from the material and
    // deletes it. The material form leaves ownership alone, which is why later tests can pass it a
    // font from the stack.
    zbtest::FakeFont* font = new zbtest::FakeFont();
    Q2DMaterial materials[2];
    materials[1].setTevBlock(new Q2DTevBlock4());
    Q2DTevBlock* block = materials[1].getTevBlock();
    block->setFont(static_cast<QUTFont*>(font));
    block->setTevStageCount(2);
    // Register 0 becomes black and register 1 becomes white. The registers are wider than a
    // GXColor channel, so 0x1FF has to come out as 0xFF.
    block->setTevColor(0, Q2DTevColor{0x1FF, 2, 3, 4});
    block->setTevColor(1, Q2DTevColor{5, 6, 7, 8});
    materials[1].setAlpha(77);
    zbtest::Tbx2Fields f;
    f.material = 1, f.horizontal = 1, f.vertical = 0;
    const auto bytes = zbtest::write_tbx2(f);
    auto box = readRecord(
        bytes, [&](QSUMemoryInputStream& in) { return std::make_unique<Q2DTextBox>(nullptr, in, 0u, materials, 2u); });
    EXPECT_EQ(box->getFont(), font);
    EXPECT_TRUE(box->ownsFont()); // dies with the text box
    EXPECT_EQ(box->getAlpha(), 77);
    EXPECT_TRUE(same(box->getBlack(), {0xFF, 2, 3, 4}));
    EXPECT_TRUE(same(box->getWhite(), {5, 6, 7, 8}));
    EXPECT_EQ(box->getBinding(), 4);
}

TEST_F(Q2DTextBoxTest, MaterialIndicesPastTheTableNameNoMaterial) {
    Q2DMaterial materials[1];
    materials[0].setAlpha(10);
    zbtest::Tbx2Fields f;
    // One past the end of a table with a single entry, the smallest index that is out of range.
    f.material = 1;
    const auto bytes = zbtest::write_tbx2(f);
    auto plain = readRecord(
        bytes, [&](QSUMemoryInputStream& in) { return std::make_unique<Q2DTextBox>(nullptr, in, 0u, materials, 1u); });
    EXPECT_EQ(plain->getAlpha(), 255);
    auto ex = readRecord(bytes, [&](QSUMemoryInputStream& in) {
        return std::make_unique<Q2DTextBoxEx>(nullptr, in, 0u, materials, 1u);
    });
    // The material form drops the bad index altogether and reports 0xFFFF, and entry 0 isn't
    // claimed in its place. Without a material it draws nothing and refuses black and white.
    EXPECT_EQ(ex->getMaterial(), nullptr);
    EXPECT_EQ(ex->getMaterialIndex(), 0xFFFF);
    EXPECT_EQ(ex->getKindTag(), Q2DTextBox::kKindTBX2);
    EXPECT_EQ(materials[0].getPane(), nullptr);
    ex->drawSelf(0, 0);
    EXPECT_EQ(gxrec::count(Fn::GXBegin), 0u);
    EXPECT_FALSE(ex->setBlackWhite({0, 0, 0, 255}, kWhite));
}

TEST_F(Q2DTextBoxTest, TruncatedAndCorruptRecordsStayInsideTheirBlock) {
    zbtest::Tbx1Fields f1;
    f1.text = "a longer text";
    const auto tbx1 = zbtest::write_tbx1(f1);
    zbtest::Tbx2Fields f2;
    f2.text = "a longer text";
    const auto tbx2 = zbtest::write_tbx2(f2);
    for (size_t cut = 0; cut < tbx1.size(); ++cut) {
        // Each prefix gets a vector of its own, so a read past the cut leaves the allocation
        // instead of quietly finding the rest of the record.
        std::vector<uint8_t> b(tbx1.begin(), tbx1.begin() + long(cut));
        QSUMemoryInputStream in(b.data(), int32_t(b.size()));
        Q2DTextBox box(nullptr, in, nullptr);
        EXPECT_LE(in.getPosition(), int32_t(cut));
        // Very short prefixes may end before any text is made, so null is allowed. Where there is
        // a string, its length must be below the buffer size, which means the terminator lies
        // inside the buffer.
        if (box.getString()) {
            EXPECT_LT(std::strlen(box.getString()), size_t(box.getBufferSize()));
        }
    }
    for (size_t cut = 0; cut < tbx2.size(); ++cut) {
        std::vector<uint8_t> b(tbx2.begin(), tbx2.begin() + long(cut));
        QSUMemoryInputStream in(b.data(), int32_t(b.size()));
        Q2DTextBoxEx box(nullptr, in, 0u, nullptr, 0u);
        EXPECT_LE(in.getPosition(), int32_t(cut));
    }
    // A block size that claims less than the record: the text stops there.
    const auto shortBlock = zbtest::write_tbx1(f1, int64_t(tbx1.size()) - 12);
    QSUMemoryInputStream in(shortBlock.data(), int32_t(shortBlock.size()));
    Q2DTextBox box(nullptr, in, nullptr);
    EXPECT_EQ(in.getPosition(), int32_t(tbx1.size()) - 12);
    EXPECT_LT(std::strlen(box.getString()), f1.text.size());
}

TEST_F(Q2DTextBoxTest, SetStringKeepsAtMost65534Characters) {
    Q2DTextBox box;
    const std::string longText(70000, 'x');
    // The buffer size is held in 16 bits, so 65534 characters plus the terminator make 65535, the
    // largest value it can show. The return value is the number of characters kept.
    EXPECT_EQ(box.setString(longText.c_str()), 65534);
    EXPECT_EQ(std::strlen(box.getString()), 65534u);
    EXPECT_EQ(box.getBufferSize(), 65535);
    EXPECT_EQ(box.setString("50%"), 3);
    EXPECT_STREQ(box.getString(), "50%");
}

TEST_F(Q2DTextBoxTest, OnlyAWindowParentTakesTheConnectionAndTheResizes) {
    Q2DPane plain(0, Q2DBox{0, 0, 100, 100});
    auto* loose = new Q2DTextBox();
    plain.appendChild(loose);
    EXPECT_FALSE(loose->setConnectParent(true));
    EXPECT_FALSE(loose->isConnected());

    WindowLike window;
    auto* box = new Q2DTextBox(0, Q2DBox{0, 0, 50, 20}, nullptr, "x", 0xFFFF, 2, 2);
    // The box has to be a child before setConnectParent is called, because the answer depends on
    // the parent it has at that moment.
    window.appendChild(box);
    EXPECT_TRUE(box->setConnectParent(true));
    // The box passes on the change and not its new size: 60 - 50 and 30 - 20 add 10 to each side
    // of the 200 by 100 window.
    box->resize(60, 30);
    ASSERT_EQ(window.resizes.size(), 1u);
    EXPECT_EQ(window.resizes[0].first, 210.0f);
    EXPECT_EQ(window.resizes[0].second, 110.0f);
    EXPECT_EQ(box->getWidth(), 50.0f); // the window sizes its children
}

TEST_F(Q2DTextBoxTest, NegativeFontSizesDrawGlyphsAtSizeZero) {
    zbtest::FakeFont font;
    Q2DTextBox box(0, Q2DBox{0, 0, 200, 50}, nullptr, "ab", 0xFFFF, 2, 2);
    box.setFont(&font);
    box.setFontSize(-16, -16);
    box.drawSelf(0, 0);
    // Without this the loop below would also pass if no glyph had been drawn at all.
    ASSERT_FALSE(font.glyphs.empty());
    for (const auto& g : font.glyphs) {
        EXPECT_EQ(g.width, 0.0f);
        EXPECT_EQ(g.height, 0.0f);
    }
}

TEST_F(Q2DTextBoxTest, DrawAtPrintsPerCentSignsAsText) {
    zbtest::FakeFont font;
    // Read as a format string, "%d" would ask for an argument that nobody passes, so the
    // characters must reach the printer unchanged.
    Q2DTextBox box(0, Q2DBox{0, 0, 200, 50}, nullptr, "5%d", 0xFFFF, 2, 2);
    box.setFont(&font);
    box.setFontSize(16, 32);
    box.drawAt(10, 20);
    std::string drawn;
    for (const auto& g : font.glyphs) drawn += char(g.code);
    EXPECT_EQ(drawn, "5%d");
    // The identity goes back into position matrix 0.
    const gxrec::Call* last = gxrec::last(Fn::GXLoadPositionMatrix);
    // Elements 0 and 3 are the x scale and x translation of the first row. A matrix left over from
    // drawAt(10, 20) would show up as a translation other than 0.
    EXPECT_EQ(last->f[0], 1.0f);
    EXPECT_EQ(last->f[3], 0.0f);
}

TEST_F(Q2DTextBoxTest, MaterialTextBoxesSwitchTheirProgrammeByBlackAndWhite) {
    zbtest::FakeFont font;
    Q2DMaterial materials[2];
    materials[0].setTevBlock(new Q2DTevBlock1());
    materials[1].setTevBlock(new Q2DTevBlock4());
    materials[0].getTevBlock()->setFont(static_cast<QUTFont*>(&font));
    zbtest::Tbx2Fields f;
    f.material = 0;
    auto one = readRecord(zbtest::write_tbx2(f), [&](QSUMemoryInputStream& in) {
        return std::make_unique<Q2DTextBoxEx>(nullptr, in, 0u, materials, 2u);
    });
    EXPECT_EQ(materials[0].getPane(), one.get());
    EXPECT_EQ(one->getFont(), &font);
    EXPECT_FALSE(one->ownsFont());
    // A one-stage block cannot map black and white.
    EXPECT_FALSE(one->setBlackWhite({0, 0, 0, 255}, kWhite));
    // Black of zeros with full white leaves the texture as it is, so a single stage can do it and
    // the call succeeds.
    EXPECT_TRUE(one->setBlackWhite({0, 0, 0, 0}, kWhite));
    // The return value doesn't tell whether the colour was taken; the getter below does, with
    // alpha still 0.
    EXPECT_TRUE(one->setBlack({0, 0, 0, 255})); // refused inside, still true
    EXPECT_EQ(one->getBlack().a, 0);

    f.material = 1;
    auto four = readRecord(zbtest::write_tbx2(f), [&](QSUMemoryInputStream& in) {
        return std::make_unique<Q2DTextBoxEx>(nullptr, in, 0u, materials, 2u);
    });
    Q2DTevBlock* b = materials[1].getTevBlock();
    ASSERT_TRUE(four->setBlackWhite({10, 20, 30, 40}, {200, 210, 220, 230}));
    // Two stages are needed: the first mixes black and white by the texture, the second brings in
    // the vertex colour. So stage 0 has no colour channel (0xFF) and stage 1 has the channel but
    // no texture map.
    EXPECT_EQ(b->getTevStageCount(), 2);
    EXPECT_EQ(b->getTevOrder(0)->channel, 0xFF);
    EXPECT_EQ(b->getTevOrder(1)->channel, 4);
    EXPECT_EQ(b->getTevOrder(1)->texMap, 0xFF);
    const Q2DTevStage* s0 = b->getTevStage(0);
    // In GX numbering these inputs are C0, C1, the texture colour and zero, which gives (1 - t) *
    // black + t * white. For red 10 and 200, a texel of 0 gives 10, a full one 200 and one half
    // about 105. The alpha inputs below follow the same pattern.
    EXPECT_EQ((std::vector<uint32_t>{s0->colorA(), s0->colorB(), s0->colorC(), s0->colorD()}),
              (std::vector<uint32_t>{2, 4, 8, 15}));
    EXPECT_EQ((std::vector<uint32_t>{s0->alphaA(), s0->alphaB(), s0->alphaC(), s0->alphaD()}),
              (std::vector<uint32_t>{1, 2, 4, 7}));
    EXPECT_TRUE(same(four->getBlack(), {10, 20, 30, 40}));
    EXPECT_TRUE(same(four->getWhite(), {200, 210, 220, 230}));
    // Changing white alone must carry the current black along.
    ASSERT_TRUE(four->setWhite(kWhite));
    EXPECT_TRUE(same(four->getBlack(), {10, 20, 30, 40}));
    // The neutral pair folds the two stages back into one, which then has to take both the texture
    // (input 8) and colour channel 4 itself.
    ASSERT_TRUE(four->setBlackWhite({0, 0, 0, 0}, kWhite));
    EXPECT_EQ(b->getTevStageCount(), 1);
    EXPECT_EQ(b->getTevOrder(0)->channel, 4);
    EXPECT_EQ(b->getTevStage(0)->colorB(), 8u);
    EXPECT_EQ(four->getWhite().r, 255);
}

TEST_F(Q2DTextBoxTest, AMaterialDrawLoadsTheMaterialThenPrints) {
    zbtest::FakeFont font;
    Q2DMaterial materials[1];
    materials[0].setTevBlock(new Q2DTevBlock2());
    materials[0].getTevBlock()->setFont(static_cast<QUTFont*>(&font));
    zbtest::Tbx2Fields f;
    f.material = 0, f.text = "hi";
    f.pane.width = 100, f.pane.height = 40;
    auto box = readRecord(zbtest::write_tbx2(f), [&](QSUMemoryInputStream& in) {
        return std::make_unique<Q2DTextBoxEx>(nullptr, in, 0u, materials, 1u);
    });
    box->drawSelf(0, 0);
    EXPECT_EQ(font.glyphs.size(), 2u);
    EXPECT_GT(gxrec::count(Fn::GXSetTevOrder), 0u);
    // The fake font keeps adding to its list, so glyphs of the first draw would hide that a
    // disabled material prints nothing.
    font.glyphs.clear();
    materials[0].setEnable(0);
    box->drawSelf(0, 0);
    EXPECT_TRUE(font.glyphs.empty());
}

} // namespace
