// The text file reader's own lines: values that hold no number are named
// with the file once its text is read.
#include <string>

#include <gtest/gtest.h>

#include "Game/TextFileLoad.h"

namespace {

struct ThreeValues {
    int values[3] = {};
};

void readThreeValues(Stream& stream, void* user) {
    auto* r = static_cast<ThreeValues*>(user);
    for (int& v : r->values) v = stream.readInt();
}

TEST(TextFileLoad, ValuesWithoutANumberAreNamedOnce) {
    struct Case {
        const char* name;
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"whole", "1 2 3\n", ""},
        {"one damaged", "1 \x10 3\n", "[TextFile] user/x/list.txt: 1 values that hold no number are read as 0\n"},
        {"two damaged", "' 0/5 x\n", "[TextFile] user/x/list.txt: 2 values that hold no number are read as 0\n"},
    };
    for (const Case& c : cases) {
        ThreeValues r;
        testing::internal::CaptureStdout();
        Game::readTextFile("user/x/list.txt", c.text.data(), c.text.size(), readThreeValues, &r);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line) << c.name;
    }
}

} // namespace
