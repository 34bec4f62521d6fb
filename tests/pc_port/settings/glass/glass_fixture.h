// The overlay renderer's neighbours for its tests: a recording graphics
// backend in place of the present layer, and a disc of archives in memory in
// place of the kernel's ripper (a heap switch decides whether the system heap
// exists yet). Every test starts with empty batches, nothing attempted and
// the 640 x 480 canvas.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pc_port/settings/glass/glass_atlas.h"
#include "pc_port/settings/glass/glass_batch.h"
#include "pc_port/settings/glass/glass_text.h"
#include "tests/support/glass_archives.h"

namespace zbtest {

struct GlassRecord {
    struct Draw {
        std::vector<GlassVertex> vertices;
        int32_t canvasWidth = 0, canvasHeight = 0;
        const uint8_t* font = nullptr;
        int32_t fontWidth = 0, fontHeight = 0;
    };
    std::vector<Draw> draws;
    int atlasSets = 0;
    int32_t atlasVersion = 0;
    std::map<std::string, std::vector<uint8_t>> disc; // paths with their leading slash
    std::vector<std::string> loads;
    bool heapReady = true;
};
GlassRecord& glassRecord();

inline void glassRecordDraw(const PcGxUiVertex* v, int32_t count, int32_t cw, int32_t ch, const uint8_t* font,
                            int32_t fw, int32_t fh) {
    glassRecord().draws.push_back({std::vector<GlassVertex>(v, v + count), cw, ch, font, fw, fh});
}
inline void glassRecordAtlas(const uint8_t*, int32_t, int32_t, int32_t version) {
    ++glassRecord().atlasSets;
    glassRecord().atlasVersion = version;
}
inline bool glassHeapReady() { return glassRecord().heapReady; }
inline void* glassLoad(const char* path, uint32_t* size) {
    GlassRecord& r = glassRecord();
    r.loads.push_back(path);
    auto it = r.disc.find(path);
    *size = 0;
    if (it == r.disc.end()) return nullptr;
    void* copy = std::malloc(it->second.size() + 1);
    std::memcpy(copy, it->second.data(), it->second.size());
    *size = uint32_t(it->second.size());
    return copy;
}
inline void glassRelease(void* data) { std::free(data); }

// Puts the menu archives and the font on the in-memory disc.
inline void glassPutSampleDisc(GlassRecord& r) {
    for (auto& a : glass::menuArchives()) r.disc["/" + a.path] = a.rarc;
    const glass::Archive f = glass::fontArchive();
    r.disc["/" + f.path] = f.rarc;
}

class GlassTest : public ::testing::Test {
protected:
    void SetUp() override {
        glassRecord() = GlassRecord{};
        static const GlassBackend backend{glassRecordDraw, glassRecordAtlas};
        static const GlassFiles files{glassHeapReady, glassLoad, glassRelease};
        glass_set_backend(&backend);
        glass_set_files(&files);
        resetGlass();
    }
    void TearDown() override {
        resetGlass();
        glass_set_backend(nullptr);
        glass_set_files(nullptr);
    }
    static void resetGlass() {
        glass_forget_atlas();
        glass_flush();
        glass_atlas_reset();
        glass_canvas() = GlassCanvas{};
        glassRecord().draws.clear();
        glassRecord().atlasSets = 0;
    }
    void useSampleDisc() { glassPutSampleDisc(glassRecord()); }
    static GlassRecord& record() { return glassRecord(); }
};

} // namespace zbtest
