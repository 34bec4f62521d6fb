// The kernel's log line reaches standard output as one piece.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QKernel/QKRLog.h"

namespace {

// Standard output swapped for an unbuffered stream that keeps every piece the
// library hands it, so a line written in two calls shows as two pieces.
struct PieceLog {
    std::vector<std::string> pieces;

    static ssize_t keep(void* self, const char* data, size_t size) {
        static_cast<PieceLog*>(self)->pieces.emplace_back(data, size);
        return ssize_t(size);
    }

    PieceLog() {
        std::fflush(stdout);
        saved = stdout;
        stream = fopencookie(this, "w", cookie_io_functions_t{nullptr, keep, nullptr, nullptr});
        std::setvbuf(stream, nullptr, _IONBF, 0);
        stdout = stream;
    }
    ~PieceLog() {
        stdout = saved;
        std::fclose(stream);
    }
    FILE* saved = nullptr;
    FILE* stream = nullptr;
};

TEST(QKRLog, EachLineIsHandedOverWholeWithItsEnd) {
    const std::string longText(600, 'x');
    struct Row {
        const char* text;
        size_t length;
    };
    for (const Row r :
         {Row{"[QKRArchive] a.arc: lookups by name pass them by", 48}, Row{"", 0}, Row{longText.c_str(), 510}}) {
        PieceLog log;
        QKRLogf("%s", r.text);
        ASSERT_EQ(log.pieces.size(), 1u) << r.length << ": another thread's text could come between";
        EXPECT_EQ(log.pieces[0].size(), r.length + 1);
        EXPECT_EQ(log.pieces[0].back(), '\n');
    }
}

} // namespace
