// The audio interface asks the disc whether a file is there: a file is, a
// folder, a missing name and a name outside the disc are not.
#include <gtest/gtest.h>

#include "QSystem/QAudio/QAInterface.h"
#include "tests/support/assets_tree.h"

namespace {

TEST(QAInterface, ExistsOnDiscOnlyForAFileOnTheDisc) {
    zbtest::AssetsTree tree;
    tree.write("AudioRes/Stream/here.strm", "strm");
    tree.mkdir("AudioRes/Seqs");
    tree.write_outside("beside.strm", "strm");
    const struct {
        const char* path;
        bool exists;
    } cases[] = {
        {"AudioRes/Stream/here.strm", true},
        {"/AudioRes/Stream/here.strm", true},
        {"AudioRes/Stream/gone.strm", false},
        {"AudioRes/Seqs", false},
        {"../beside.strm", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(QAInterface::existsOnDisc(c.path), c.exists) << c.path;
}

} // namespace
