// Shared set-up of the 2D library's tests: the recording fakes of the
// graphics API and the presentation emptied, every hook fake and the 2D
// library's own globals (wide-screen state, stretch switch, printer buffer,
// button replacement table) back at their start.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DPrint.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "QSystem/QSupport/QSUInputStream.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/present_2d_recorder.h"
#include "tests/support/timg_writer.h"

class QKRArchive;
class QKRHeap;

namespace q2dtest {

class Q2DTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
    static void resetAll() {
        gxrec::reset();
        zbtest::fake::reset_all();
        present2drec::reset();
        Q2DPerspGraph::resetWideState();
        Q2DPane::wideBackdropFlag = 0;
        Q2DPicture::resetReplacementTable();
        Q2DPrint::resetTextBuffer();
        Q2DResetWideLog();
    }
};

// A pane that counts its own draws and keeps the matrix it was given.
class CountingPane : public Q2DPane {
public:
    using Q2DPane::Q2DPane;
    void drawSelf(float x, float y, const pc_mtx34& m) override {
        ++draws;
        lastX = x, lastY = y;
        pc_mtx_copy(m, contextMtx);
    }
    int draws = 0;
    float lastX = 0, lastY = 0;
    pc_mtx34 contextMtx = {};
};

// A stream over a copy of the bytes, kept alive with it.
struct ByteStream {
    explicit ByteStream(std::vector<uint8_t> b) : bytes(std::move(b)), stream(bytes.data(), int32_t(bytes.size())) {}
    std::vector<uint8_t> bytes;
    QSUMemoryInputStream stream;
};

// The vertices (position, colour, texture coordinate) of the nth quad or line
// of the recording.
struct Vertex {
    float x = 0, y = 0;
    GXColor color = {};
    float s = 0, t = 0;
};
std::vector<Vertex> vertices(size_t nth = 0);

inline constexpr GXColor kWhite = {255, 255, 255, 255};

// Mounts a copy of an archive image in `heap`, as the game mounts one read
// from the disc (the archive keeps the copy; null when it does not mount).
QKRArchive* mountCopy(const std::vector<uint8_t>& image, QKRHeap* heap);

// A texture image in memory, 4-byte aligned as archives keep them.
struct Image {
    explicit Image(uint16_t w = 32, uint16_t h = 32, bool indexed = false, bool alpha = false) {
        zbtest::TimgFields f;
        f.width = w, f.height = h;
        f.transparency = alpha ? 1 : 0;
        std::vector<uint16_t> palette;
        if (indexed) {
            f.format = 9; // 8-bit indices
            f.palette_flag = 1, f.palette_count = 16, f.palette_offset = 32 + uint32_t(w) * h;
            palette.assign(16, 0x7FFF);
        }
        bytes = zbtest::write_timg(f, std::vector<uint8_t>(size_t(w) * h * 4, 0x80), palette);
    }
    const QUTImageHeader* header() const { return reinterpret_cast<const QUTImageHeader*>(bytes.data()); }
    std::vector<uint8_t> bytes;
};

} // namespace q2dtest
