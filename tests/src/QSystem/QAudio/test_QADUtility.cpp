// The binary form of the audio utilities' parameters.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QADUtility.h"

namespace {

using namespace QADUtility;
using Bytes = std::vector<uint8_t>;

class VecOut : public QSUOutputStream {
public:
    // Reports the full count as accepted, so a parameter written here never meets a short write.
    int32_t writeData(const void* buffer, int32_t count) override {
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + count);
        return count;
    }
    Bytes bytes;
};

// Uses a fresh stream for each call, so the result holds one parameter's value and its padding and
// nothing from earlier writes.
Bytes written(PrmBase& p) {
    VecOut out;
    p.write(out);
    return out.bytes;
}

TEST(QADUtility, ValuesAndPadding) {
    QSUList<PrmBase> set;
    // The second argument is the number of padding bytes after the value: one byte plus three
    // gives the four expected below.
    Prm<unsigned char> byte(&set, 3, 7);
    PrmSlider<short> slider(&set, 0, 0x1234);
    PrmRadioButton<unsigned char> radio(&set, 1, 0xAB);
    PrmBase bare(&set, 2);
    EXPECT_EQ(set.getNumLinks(), 4u);
    EXPECT_EQ(written(byte), (Bytes{7, 0, 0, 0}));
    EXPECT_EQ(written(slider), (Bytes{0x12, 0x34}));
    EXPECT_EQ(written(radio), (Bytes{0xAB, 0}));
    EXPECT_EQ(written(bare), (Bytes{0, 0}));

    // The whole set read back from what it wrote.
    VecOut all;
    // Values carry no names in the stream, so reading must walk the list in the order of writing.
    // The set takes 4 + 2 + 2 + 2 = 10 bytes, all consumed again.
    for (QSULink<PrmBase>* l = set.getFirst(); l; l = l->getNext()) l->getObject()->write(all);
    byte.value = 0;
    slider.value = 0;
    radio.value = 0;
    QSUMemoryInputStream in(all.bytes.data(), int32_t(all.bytes.size()));
    for (QSULink<PrmBase>* l = set.getFirst(); l; l = l->getNext()) l->getObject()->read(in);
    EXPECT_EQ(byte.value, 7);
    EXPECT_EQ(slider.value, 0x1234);
    EXPECT_EQ(radio.value, 0xAB);
    EXPECT_EQ(in.getAvailable(), 0);
    EXPECT_TRUE(in.isGood());

    PrmSlider<short> negative(nullptr, 0, -2);
    EXPECT_EQ(written(negative), (Bytes{0xFF, 0xFE}));

    {
        Prm<unsigned char> gone(&set, 0, 1);
        EXPECT_EQ(set.getNumLinks(), 5u);
    }
    EXPECT_EQ(set.getNumLinks(), 4u) << "a destroyed parameter leaves its set";
}

int g_calls = 0;
// The argument must be the address of a StrPrm pointer; the parameter that was read is stored
// through it.
void onRead(StrPrm* p, void* arg) {
    ++g_calls;
    *static_cast<StrPrm**>(arg) = p;
}

TEST(QADUtility, Texts) {
    char text[8] = "abc";
    // Without a length the text is written up to its zero: three characters, the zero and one
    // padding byte.
    StrPrm zero(nullptr, 1, text, sizeof text);
    EXPECT_EQ(written(zero), (Bytes{'a', 'b', 'c', 0, 0}));

    // With length 4 the text has no terminator in the stream: "xy" is filled up with zeros, and
    // "WXYZ" is read back whole.
    StrEditBox fixed(nullptr, 0, 6, 4);
    std::strcpy(fixed.value, "xy");
    EXPECT_EQ(written(fixed), (Bytes{'x', 'y', 0, 0}));

    // Reading: a zero-terminated text is cut to the buffer and the rest skipped.
    const Bytes stored{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', 0, 0x55, 'W', 'X', 'Y', 'Z', 'Q'};
    QSUMemoryInputStream in(stored.data(), int32_t(stored.size()));
    StrPrm* seen = nullptr;
    zero.setCallback(onRead, &seen);
    g_calls = 0;
    zero.read(in);
    EXPECT_STREQ(text, "hello w");
    EXPECT_EQ(in.getPosition(), 13) << "the text, its zero and one padding byte";
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(seen, &zero);
    fixed.read(in);
    EXPECT_STREQ(fixed.value, "WXYZ");
    EXPECT_EQ(in.getPosition(), 17);

    // A text that never ends stops at the end of the stream.
    const Bytes open{'o', 'p', 'e', 'n'};
    QSUMemoryInputStream cut(open.data(), 4);
    // The four characters still fit the 8-byte buffer with a zero, so the text is kept although
    // the stream reports the short read.
    zero.read(cut);
    EXPECT_STREQ(text, "open");
    EXPECT_EQ(cut.getState(), kQSUStateShort);
}

} // namespace
