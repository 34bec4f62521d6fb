// Byte streams: memory input, seeking, alignment, strings and the output
// interface.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QSupport/QSUInputStream.h"

namespace {

// An output stream into a vector that takes at most `limit` bytes.
class VecOut : public QSUOutputStream {
public:
    // Stores what fits and returns that count, so a return below `count` is how a full sink shows
    // itself to the base class.
    int32_t writeData(const void* buffer, int32_t count) override {
        // The outer max turns a negative count or an overfull vector into 0, which keeps the
        // insert range from running backwards. With limit 3 and 2 bytes held, a count of 6 stores
        // 1.
        const int32_t n = std::max(0, std::min<int32_t>(count, limit - int32_t(bytes.size())));
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + n);
        return n;
    }
    std::vector<uint8_t> bytes;
    int32_t limit = 1 << 30;
};

TEST(MemoryStream, ReadsShortAtTheEnd) {
    const uint8_t data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QSUMemoryInputStream s(data, 10);
    uint8_t buf[16] = {};
    s.seekPos(4, 0);
    EXPECT_EQ(s.readData(buf, 16), 6);
    EXPECT_EQ(s.getState(), 0) << "readData sets no state";
    EXPECT_EQ(std::memcmp(buf, data + 4, 6), 0);
    EXPECT_EQ(s.getAvailable(), 0);
    EXPECT_EQ(s.readData(buf, 4), 0);

    // The same short read through read(), which also records the shortage in the state.
    s.seekPos(4, 0);
    EXPECT_EQ(s.read(buf, 16), 6);
    EXPECT_EQ(s.getState(), kQSUStateShort);
    EXPECT_EQ(s.read(buf, -3), 0) << "a negative count reads nothing";
}

TEST(MemoryStream, SeekSkipAlignPeek) {
    const uint8_t data[10] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    QSUMemoryInputStream s(data, 10);
    struct Case {
        int32_t offset, origin, expectPos;
    } cases[] = {{-5, 0, 0}, {5, 2, 5}, {3, 7, 5}, {100, 1, 10}, {-100, 1, 0}, {11, 0, 10}, {-1, 2, 10}};
    for (const Case& c : cases) {
        const int32_t before = s.getPosition();
        // seekPos returns the signed distance really moved after clamping, not the new position.
        EXPECT_EQ(s.seekPos(c.offset, c.origin), c.expectPos - before) << c.offset << "," << c.origin;
        EXPECT_EQ(s.getPosition(), c.expectPos);
    }

    s.seekPos(0, 0);
    EXPECT_EQ(s.skip(3), 3);
    EXPECT_TRUE(s.isGood());
    EXPECT_EQ(s.skip(20), 7) << "to the end";
    EXPECT_EQ(s.getState(), kQSUStateShort);
    EXPECT_EQ(s.seek(5, 0), -5);
    EXPECT_TRUE(s.isGood()) << "seek clears the short bit";

    EXPECT_EQ(s.align(4), 3);
    EXPECT_EQ(s.getPosition(), 8);
    EXPECT_EQ(s.align(4), 0);
    // The result is the padding asked for, 16 - 8 = 8, although the position moves only 2.
    EXPECT_EQ(s.align(16), 8) << "only 10 bytes: moves to the end, short";
    EXPECT_EQ(s.getPosition(), 10);
    EXPECT_EQ(s.getState(), kQSUStateShort);

    s.seek(2, 0);
    uint8_t two[2];
    EXPECT_EQ(s.peek(two, 2), 2);
    EXPECT_EQ(two[0], 12);
    EXPECT_EQ(s.getPosition(), 2) << "peek does not move";
}

TEST(MemoryStream, Strings) {
    // Length 5 in host order (the bytes 05 00 on a little-endian host).
    const uint16_t five = 5;
    std::vector<uint8_t> data(2);
    std::memcpy(data.data(), &five, 2);
    for (char c : std::string("hello, world")) data.push_back(uint8_t(c));
    // The unbounded readString is given no capacity, so the buffer holds the longest string a
    // 16-bit length can announce, 65535 characters, and its terminator.
    std::vector<char> big(65536, 'x');

    QSUMemoryInputStream s(data.data(), int32_t(data.size()));
    EXPECT_EQ(std::string(s.readString(big.data())), "hello");
    EXPECT_TRUE(s.isGood());

    // Bounded: keeps capacity - 1 characters and skips the rest.
    s.seek(0, 0);
    char small[4];
    EXPECT_EQ(std::string(s.readString(small, sizeof small)), "hel");
    // 2 length bytes and all 5 characters are consumed though only 3 were kept, so a following
    // read starts after the string.
    EXPECT_EQ(s.getPosition(), 7);
    EXPECT_TRUE(s.isGood());
    EXPECT_EQ(s.readString(small, 0), nullptr);

    // The length does not come.
    QSUMemoryInputStream one(data.data(), 1);
    // A non-zero mark, so that the check below proves the failed read wrote the terminator.
    small[0] = 'q';
    EXPECT_EQ(one.readString(small, sizeof small), nullptr);
    EXPECT_EQ(small[0], '\0');
    EXPECT_EQ(one.getState(), kQSUStateShort);

    // Fewer characters than the length: what came, and the short bit.
    QSUMemoryInputStream cut(data.data(), 5);
    EXPECT_EQ(std::string(cut.readString(small, sizeof small)), "hel");
    EXPECT_EQ(cut.getState(), kQSUStateShort) << "the rest to skip is missing";
    cut.seek(0, 0);
    EXPECT_EQ(std::string(cut.readString(big.data())), "hel");
    EXPECT_EQ(cut.getState(), kQSUStateShort);
    cut.seek(0, 0);
    char tenth[10];
    EXPECT_EQ(std::string(cut.readString(tenth, sizeof tenth)), "hel");
    EXPECT_EQ(cut.getState(), kQSUStateShort);
}

TEST(OutputStream, WriteAndWriteString) {
    VecOut out;
    out.writeString("abc");
    const uint16_t three = 3;
    uint8_t expect[5];
    std::memcpy(expect, &three, 2);
    std::memcpy(expect + 2, "abc", 3);
    EXPECT_EQ(out.bytes, std::vector<uint8_t>(expect, expect + 5));
    EXPECT_TRUE(out.isGood());

    out.bytes.clear();
    // A null string is written as an empty one: a zero length and no characters.
    out.writeString(nullptr);
    EXPECT_EQ(out.bytes, std::vector<uint8_t>(2, 0));

    out.bytes.clear();
    // 70000 does not fit the 16-bit length, so not even the length is written.
    const std::string huge(70000, 'z');
    out.writeString(huge.c_str());
    EXPECT_TRUE(out.bytes.empty());
    EXPECT_EQ(out.getState(), kQSUStateTooLong);

    VecOut tight;
    // Room for the 2 length bytes and one character, after which the sink is full and the next
    // write returns 0.
    tight.limit = 3;
    tight.writeString("abcdef");
    EXPECT_EQ(tight.getState(), kQSUStateShort);
    EXPECT_EQ(tight.write("x", 1), 0);
}

// The operation in the place of a position operation does nothing: no byte
// is written and the state stays as it was.
TEST(OutputStream, ThePositionOperationDoesNothing) {
    VecOut out;
    out.write("ab", 2);
    QSUOutputStream& stream = out;
    stream.positionOperation();
    EXPECT_EQ(out.bytes, (std::vector<uint8_t>{'a', 'b'}));
    EXPECT_TRUE(out.isGood());
    out.setState(kQSUStateShort);
    stream.positionOperation();
    EXPECT_EQ(out.getState(), kQSUStateShort);
    EXPECT_EQ(out.write("c", 1), 1); // the stream goes on writing after it
    EXPECT_EQ(out.bytes.size(), 3u);
}

} // namespace
