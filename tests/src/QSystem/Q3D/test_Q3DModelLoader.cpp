// Loads run in a child process with a heap of their own: the library's
// objects free only themselves, and the heap takes the rest with it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "QSystem/Q3D/GDTexture.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DJointTree.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DShapeMtx.h"
#include "QSystem/Q3D/Q3DSwapDisplayList.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/Q3D/Q3DTexture.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fake_texture_table.h"
#include "tests/support/model_file_writer.h"

namespace {

using zbtest::ModelFileContents;

// A file buffer that lives as long as the model data made over it.
struct File {
    std::vector<uint8_t> bytes;
    explicit File(const ModelFileContents& s) : bytes(zbtest::buildModelFile(s).bytes) {}
    uint32_t size() const { return uint32_t(bytes.size()); }
};

Q3DModelData* loadOf(File& f, uint32_t flags = 0) { return Q3DModelLoader::load(f.bytes.data(), f.size(), flags); }

template <typename F>
void inHeap(F body) {
    auto r = heaptest::inChild([&] {
        QKRExpHeap* heap = heaptest::makeRoot(1 << 23);
        heap->becomeCurrentHeap();
        body();
    });
    EXPECT_CHILD_OK(r);
}

ModelFileContents twoJointModel() {
    ModelFileContents s = zbtest::oneTriangleModel();
    s.joints = {zbtest::ModelJoint{}, zbtest::ModelJoint{}};
    s.joints[1].translation[0] = 2;
    s.drawMatrices = {{0, 0}, {0, 1}};
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}, {0x10, 1}, {2, 0}};
    s.textures = {zbtest::ModelTexture{}};
    return s;
}

// The main thread's draw state while a model loads: a texture table of its
// own (64x32 textures) and size records marked so that any write shows.
struct MainDrawState {
    static constexpr Q3DTexSizeRecord kMark{7, 5, 3, 2};
    zbtest::FakeTextureTable table{{zbtest::FakeTexture{}}};
    MainDrawState() {
        q3dSys.textureTable = table.table();
        for (Q3DTexSizeRecord& r : q3dSys.texSize) r = kMark;
    }
    bool untouched() {
        bool same = q3dSys.textureTable == table.table();
        for (const Q3DTexSizeRecord& r : q3dSys.texSize) {
            same = same && r.width == kMark.width && r.height == kMark.height && r.sFlag == kMark.sFlag &&
                   r.tFlag == kMark.tFlag;
        }
        return same;
    }
};

// A model whose one material shows texture 0 of its own TEX1, a 16x4 image
// unlike any of the main thread's.
ModelFileContents texturedModel() {
    ModelFileContents s = twoJointModel();
    s.textures[0].width = 16;
    s.textures[0].height = 4;
    s.materials.texNos = {0};
    s.materials.records[0].texNo[0] = 0;
    return s;
}

// Whether `list` holds, at `offset`, the load of texture 0 of the model's own
// table on map 0: its image address, then its 16x4 size and format.
bool loadsTheModelsTexture(const Q3DModelData& d, const Q3DSwapDisplayList* list, uint32_t offset) {
    const Q3DTexHeader* h = d.materialTable.texture ? d.materialTable.texture->getHeader(0) : nullptr;
    if (!h || !list || !list->front || offset + 10 > list->size) return false;
    const uint32_t address = pc_host_to_vt_phys(reinterpret_cast<const uint8_t*>(h) + h->imageOffset) >> 5;
    const uint32_t attr = (16 - 1) | (4 - 1) << 10 | uint32_t(h->format & 15) << 20;
    const uint8_t want[10] = {0x61, GD_TEX_IMAGE_ADDR, uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address),
                              0x61, GD_TEX_IMAGE_ATTR, uint8_t(attr >> 16),    uint8_t(attr >> 8),    uint8_t(attr)};
    return std::memcmp(list->front + offset, want, sizeof want) == 0;
}

} // namespace

TEST(Q3DModelLoader, LoadsASynthesizedModel) {
    inHeap([] {
        File f(twoJointModel());
        Q3DModelData* d = loadOf(f);
        HCHECK(d != nullptr);
        if (!d) return;
        const Q3DJointTree& t = d->jointTree;
        HCHECK_EQ(t.jointCount, 2);
        HCHECK(t.root == t.joints[0]);
        HCHECK(t.joints[0]->child == t.joints[1]);
        HCHECK(t.calc != nullptr);
        HCHECK_EQ(t.drawMtxData.count, 2);
        HCHECK_EQ(t.drawMtxData.fullWeightCount, 2);
        HCHECK_EQ(t.dominantJoints[1], 1);
        HCHECK_EQ(d->materialTable.count, 1);
        Q3DMaterial* m = d->materialTable.materials[0];
        HCHECK(m->joint == t.joints[0]);
        HCHECK_EQ(d->shapeTable.count, 1);
        Q3DShape* s = d->shapeTable.shapes[0];
        HCHECK(s && s->material == m && m->shape == s);
        HCHECK(s && s->vertexData == &d->vertexData);
        HCHECK(d->vertexData.positions != nullptr);
        HCHECK(d->materialTable.texture && d->materialTable.texture->getNum() == 1);
        HCHECK_EQ(d->vertexData.vertexCount, 3u);

        // A second load of the same buffer changes no byte of it.
        std::vector<uint8_t> once = f.bytes;
        HCHECK(loadOf(f) != nullptr);
        HCHECK(once == f.bytes);
    });
}

TEST(Q3DModelLoader, MaterialBlockByKind) {
    inHeap([] {
        // Both blocks: each kind reads its own (MAT2 materials of a model load
        // without instances never compare equal).
        for (const char* kind : {"bmd3", "bmd2"}) {
            ModelFileContents s = twoJointModel();
            s.kind = kind;
            s.order = {"INF1", "VTX1", "EVP1", "DRW1", "JNT1", "SHP1", "MAT2", "MAT3", "TEX1"};
            File f(s);
            Q3DModelData* d = loadOf(f);
            HCHECK(d != nullptr);
            if (!d) return;
            HCHECK_EQ(d->materialTable.count, 1);
            uint32_t id = d->materialTable.materials[0]->diffId;
            HCHECK((std::strcmp(kind, "bmd2") == 0) == (id == 0xC0000000u));
        }
    });
}

TEST(Q3DModelLoader, KindsAndEntryPoints) {
    inHeap([] {
        ModelFileContents s = twoJointModel();
        s.kind = "bdl4";
        File dl(s);
        HCHECK(loadOf(dl) == nullptr);
        File plain(twoJointModel());
        HCHECK(Q3DModelLoader::loadDisplayList(plain.bytes.data(), plain.size(), 0) == nullptr);
        HCHECK(Q3DModelLoader::load(nullptr, 0u) == nullptr);
        // Calculator value 3 gives none.
        ModelFileContents c = twoJointModel();
        c.infFlags = 3;
        File cf(c);
        Q3DModelData* d = loadOf(cf);
        HCHECK(d && d->jointTree.calc == nullptr);
    });
}

TEST(Q3DModelLoader, MaterialIds) {
    inHeap([] {
        ModelFileContents s = twoJointModel();
        // Two materials sharing record 0, and a third on record 1.
        s.materials.records.push_back(zbtest::MaterialRecord{});
        s.materials.index = {0, 0, 1};
        s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}, {0x11, 1}, {0x11, 2}, {2, 0}};
        File a(s), b(s);
        Q3DModelLoader::setIdCounter(5);
        Q3DModelData* da = loadOf(a);
        Q3DModelData* db = loadOf(b);
        HCHECK(da && db);
        if (!da || !db) return;
        Q3DMaterial** ma = da->materialTable.materials;
        HCHECK_EQ(ma[0]->diffId, 0x50000u);
        HCHECK_EQ(ma[0]->diffId, ma[1]->diffId);
        HCHECK_EQ(ma[2]->diffId, 0x50001u);
        HCHECK_EQ(da->materialTable.uniqueCount, 2);
        HCHECK(db->materialTable.materials[0]->diffId != ma[0]->diffId);

        // The counter wraps at 16384, and 0 becomes 1.
        Q3DModelLoader::setIdCounter(16384);
        HCHECK_EQ(Q3DModelLoader::takeIdBase(), 0x10000u);
        HCHECK_EQ(Q3DModelLoader::takeIdBase(), 0x10000u);
        HCHECK_EQ(Q3DModelLoader::takeIdBase(), 0x20000u);

        // One instance per distinct record as the materials' base.
        File c(s);
        Q3DModelData* dc = loadOf(c, 0x200000);
        HCHECK(dc && dc->materialTable.instances);
        if (dc) {
            HCHECK(dc->materialTable.materials[1]->baseMaterial == &dc->materialTable.instances[0]);
            HCHECK(dc->materialTable.materials[2]->baseMaterial == &dc->materialTable.instances[1]);
        }
    });
}

TEST(Q3DModelLoader, DisplayListModelFromMDL3Alone) {
    inHeap([] {
        ModelFileContents s = twoJointModel();
        s.kind = "bdl4";
        zbtest::DisplayListMaterial m;
        m.list.assign(32, 0);
        s.displayLists = {m};
        s.order = {"INF1", "VTX1", "EVP1", "DRW1", "JNT1", "SHP1", "MAT3", "MDL3", "TEX1"};
        File f(s);
        Q3DModelData* d = Q3DModelLoader::loadDisplayList(f.bytes.data(), f.size(), 0x1000);
        HCHECK(d != nullptr);
        if (!d) return;
        HCHECK_EQ(d->materialTable.count, 1);
        HCHECK_EQ(d->materialTable.displayListOnly, 1);
        HCHECK_EQ(d->materialTable.materials[0]->diffId, 0xC0000000u);
        HCHECK(d->materialTable.materials[0]->sharedDisplayList != nullptr);
        HCHECK_EQ(d->jointTree.modelKind, 1u);
    });
}

TEST(Q3DModelLoader, BillboardJointsAndEnvelopeFlags) {
    inHeap([] {
        ModelFileContents s = twoJointModel();
        s.shapes[0].matrixType = 1;
        File f(s);
        Q3DModelData* d = loadOf(f, 0x100);
        HCHECK(d != nullptr);
        if (!d) return;
        HCHECK_EQ(d->hasBillboards, 1);
        HCHECK_EQ(d->jointTree.joints[0]->kind & 0xF0, 0x10);
        HCHECK((d->shapeTable.shapes[0]->flags & 0x200) != 0);
    });
}

TEST(Q3DModelLoader, FilesThatDoNotFitAreRefused) {
    inHeap([] {
        File good(twoJointModel());
        // Cut short: refused, the buffer untouched.
        for (uint32_t len : {40u, good.size() / 2, good.size() - 1}) {
            std::vector<uint8_t> b(good.bytes.begin(), good.bytes.begin() + len);
            std::vector<uint8_t> before = b;
            HCHECK(Q3DModelLoader::load(b.data(), len, 0) == nullptr);
            HCHECK(b == before);
        }
        // A draw matrix naming joint 9 of two.
        ModelFileContents s = twoJointModel();
        s.drawMatrices = {{0, 0}, {0, 9}};
        File bad(s);
        HCHECK(loadOf(bad) == nullptr);
        // An envelope naming a joint without an inverse bind matrix.
        ModelFileContents e = twoJointModel();
        e.envelopes = {{{1, 1.0f}}};
        e.drawMatrices = {{0, 0}, {1, 0}, {1, 0}};
        File env(e);
        HCHECK(loadOf(env) == nullptr);
        e.inverseBinds.assign(2, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
        File envOk(e);
        Q3DModelData* d = loadOf(envOk);
        HCHECK(d != nullptr);
        if (d) HCHECK_EQ(d->jointTree.drawMtxData.fullWeightCount, 1);
        // A shape no hierarchy entry names stays null.
        ModelFileContents u = twoJointModel();
        u.shapes.push_back(u.shapes[0]);
        File unnamed(u);
        Q3DModelData* du = loadOf(unnamed);
        HCHECK(du && du->shapeTable.count == 2 && du->shapeTable.shapes[1] == nullptr);
    });
}

// The hierarchy moved one byte on inside INF1 (its entries and the offset
// that names them): in place its entries would be read off their alignment.
// Loading and measuring refuse it, with the loader's line.
TEST(Q3DModelLoader, AHierarchyOffItsAlignmentIsRefused) {
    const ModelFileContents s = twoJointModel();
    const zbtest::ModelFile file = zbtest::buildModelFile(s);
    std::vector<uint8_t> odd = file.bytes;
    const uint32_t inf1 = file.blockAt.at("INF1");
    const size_t entries = (s.hierarchy.size() + 1) * 4;
    std::memmove(&odd[inf1 + 25], &odd[inf1 + 24], entries);
    odd[inf1 + 24] = 0;
    odd[inf1 + 23] = 25; // the big-endian offset's low byte
    auto r = heaptest::inChild([&] {
        heaptest::makeRoot(1 << 23)->becomeCurrentHeap();
        std::vector<uint8_t> measured = odd;
        HCHECK_EQ(Q3DModelLoader_v26().measureModel(measured.data(), uint32_t(measured.size()), 0), 0u);
        HCHECK(Q3DModelLoader::load(odd.data(), uint32_t(odd.size()), 0) == nullptr);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("INF1's hierarchy does not start on a 2-byte boundary; not loaded"), std::string::npos)
        << r.out;
}

// A damaged hierarchy that nests past the joint tree's depth, or names a
// joint twice (a joint linked below itself), would exhaust the stack in the
// joint calculation: loading and measuring refuse it with the loader's line.
// Nesting right up to the depth still loads.
TEST(Q3DModelLoader, AHierarchyTooDeepOrWithAJointTwiceIsRefused) {
    using Entries = std::vector<std::pair<uint16_t, uint16_t>>;
    auto nested = [](int levels) {
        Entries e{{0x10, 0}};
        e.insert(e.end(), size_t(levels), {1, 0});
        e.insert(e.end(), size_t(levels), {2, 0});
        return e;
    };
    struct Case {
        const char* what;
        Entries hierarchy;
        const char* line; // null: loads
    } cases[] = {
        {"at the depth", nested(Q3DJointTree::kMaxDepth), nullptr},
        {"past the depth", nested(Q3DJointTree::kMaxDepth + 1), "INF1's hierarchy nests deeper than 256 levels"},
        {"a joint below itself",
         {{0x10, 0}, {1, 0}, {0x10, 0}, {0x10, 0}, {0x10, 0}, {2, 0}},
         "INF1's hierarchy names a joint twice"},
        {"a joint twice at one level",
         {{0x10, 0}, {1, 0}, {0x10, 1}, {0x10, 1}, {2, 0}},
         "INF1's hierarchy names a joint twice"},
    };
    for (const Case& c : cases) {
        ModelFileContents s = twoJointModel();
        s.hierarchy = c.hierarchy;
        const std::vector<uint8_t> bytes = zbtest::buildModelFile(s).bytes;
        auto r = heaptest::inChild([&] {
            heaptest::makeRoot(1 << 23)->becomeCurrentHeap();
            std::vector<uint8_t> measured = bytes;
            std::vector<uint8_t> loaded = bytes;
            const uint32_t size = uint32_t(bytes.size());
            HCHECK_EQ(Q3DModelLoader_v26().measureModel(measured.data(), size, 0) == 0u, c.line != nullptr);
            HCHECK_EQ(Q3DModelLoader::load(loaded.data(), size, 0) == nullptr, c.line != nullptr);
        });
        EXPECT_CHILD_OK(r) << c.what;
        if (c.line) {
            EXPECT_NE(r.out.find(std::string(c.line) + "; not loaded"), std::string::npos) << c.what << r.out;
        } else {
            EXPECT_EQ(r.out.find("not loaded"), std::string::npos) << c.what << r.out;
        }
    }
}

// The draw-matrix indices moved one byte on inside DRW1 (the table and the
// offset that names it): in place they would be read off their alignment.
TEST(Q3DModelLoader, DrawMatrixIndicesOffTheirAlignmentAreRefused) {
    const zbtest::ModelFile file = zbtest::buildModelFile(twoJointModel());
    std::vector<uint8_t> odd = file.bytes;
    const uint32_t drw1 = file.blockAt.at("DRW1");
    const uint32_t count = uint32_t(odd[drw1 + 8]) << 8 | odd[drw1 + 9];
    const uint32_t indices = uint32_t(odd[drw1 + 18]) << 8 | odd[drw1 + 19];
    std::memmove(&odd[drw1 + indices + 1], &odd[drw1 + indices], 2 * count);
    odd[drw1 + 19] = uint8_t(indices + 1); // the big-endian offset's low byte
    auto r = heaptest::inChild([&] {
        heaptest::makeRoot(1 << 23)->becomeCurrentHeap();
        HCHECK(Q3DModelLoader::load(odd.data(), uint32_t(odd.size()), 0) == nullptr);
        std::vector<uint8_t> whole = file.bytes;
        HCHECK(Q3DModelLoader::load(whole.data(), uint32_t(whole.size()), 0) != nullptr);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("DRW1's indices do not start on a 2-byte boundary; not loaded"), std::string::npos) << r.out;
}

// Tables moved on inside their block (the table named by one of the block
// header's offsets and everything after it, and the offsets that name them):
// a VTX1 format list off four bytes, EVP1 joints off two or weights and
// inverse bind matrices off four would be read off their alignment, so the
// load is refused with its line; moved four bytes on they load.
TEST(Q3DModelLoader, TablesOffTheirAlignmentAreRefused) {
    ModelFileContents s = twoJointModel();
    s.envelopes = {{{1, 0.5f}, {0, 0.5f}}};
    s.inverseBinds.assign(2, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
    s.drawMatrices = {{0, 0}, {1, 0}, {1, 0}};
    const zbtest::ModelFile file = zbtest::buildModelFile(s);
    struct Case {
        const char* block;
        uint32_t offsets; // where the block's table offsets start
        int offsetCount;
        int table; // the first table moved
        uint32_t by;
        const char* line; // none: it loads
    };
    const char* formats = "VTX1's vertex format list does not start on a 4-byte boundary; not loaded";
    const char* joints = "EVP1's joints or weights do not start on their boundaries; not loaded";
    const char* binds = "EVP1's inverse bind matrices do not start on a 4-byte boundary; not loaded";
    const Case cases[] = {
        {"VTX1", 8, 14, 0, 1, formats}, {"VTX1", 8, 14, 0, 4, nullptr}, {"EVP1", 12, 4, 1, 1, joints},
        {"EVP1", 12, 4, 1, 4, nullptr}, {"EVP1", 12, 4, 2, 2, joints},  {"EVP1", 12, 4, 2, 4, nullptr},
        {"EVP1", 12, 4, 3, 1, binds},   {"EVP1", 12, 4, 3, 4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.block << " table " << c.table << " by " << c.by);
        std::vector<uint8_t> moved = file.bytes;
        const uint32_t block = file.blockAt.at(c.block);
        auto offsetAt = [&](int i) { return block + c.offsets + 4 * uint32_t(i); };
        auto read32 = [&](uint32_t at) {
            return uint32_t(moved[at]) << 24 | uint32_t(moved[at + 1]) << 16 | uint32_t(moved[at + 2]) << 8 |
                   moved[at + 3];
        };
        const uint32_t blockEnd = block + read32(block + 4);
        const uint32_t from = read32(offsetAt(c.table));
        std::memmove(&moved[block + from + c.by], &moved[block + from], blockEnd - (block + from) - c.by);
        for (int i = 0; i < c.offsetCount; i++) {
            const uint32_t off = read32(offsetAt(i));
            if (off < from) continue;
            for (int k = 0; k < 4; k++) moved[offsetAt(i) + uint32_t(k)] = uint8_t((off + c.by) >> (24 - 8 * k));
        }
        auto r = heaptest::inChild([&] {
            heaptest::makeRoot(1 << 23)->becomeCurrentHeap();
            HCHECK((Q3DModelLoader::load(moved.data(), uint32_t(moved.size()), 0) == nullptr) == (c.line != nullptr));
        });
        EXPECT_CHILD_OK(r);
        if (c.line) {
            EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        }
    }
}

// Display-list loads run on the loader thread while the main thread draws:
// the stored texture numbers of the file's lists are resolved against the
// model's own table, and the main thread's table and size records stay as
// they are.
TEST(Q3DModelLoader, DisplayListLoadsLeaveTheMainThreadsTexturesAlone) {
    for (uint32_t flags : {0u, 0x2000u}) {
        SCOPED_TRACE(flags);
        inHeap([flags] {
            MainDrawState main;
            ModelFileContents s = texturedModel();
            s.kind = "bdl4";
            zbtest::DisplayListMaterial m;
            m.list = {0x61, GD_TEX_IMAGE_ADDR, 0x00, 0x00, 0x00}; // texture 0, stored by number
            m.list.resize(32, 0);
            s.displayLists = {m};
            s.order = {"INF1", "VTX1", "EVP1", "DRW1", "JNT1", "SHP1", "MAT3", "MDL3", "TEX1"};
            File f(s);
            Q3DModelData* d = nullptr;
            std::thread loader([&] { d = Q3DModelLoader::loadDisplayList(f.bytes.data(), f.size(), flags); });
            loader.join();
            HCHECK(d != nullptr);
            if (!d) return;
            HCHECK(main.untouched());
            const Q3DMaterial* mat = d->materialTable.materials[0];
            HCHECK(loadsTheModelsTexture(*d, mat->sharedDisplayList, mat->tevBlock->getTextureOffset()));
        });
    }
}

// Shared lists written from a plain model's materials, double or single
// buffered, bind the model's own textures too.
TEST(Q3DModelLoader, SharedListsOfAModelLeaveTheMainThreadsTexturesAlone) {
    for (uint32_t flags : {0u, 0x40000u}) {
        SCOPED_TRACE(flags);
        inHeap([flags] {
            MainDrawState main;
            File f(texturedModel());
            Q3DModelData* d = loadOf(f);
            HCHECK(d != nullptr);
            if (!d) return;
            d->createSharedDisplayLists(flags);
            d->makeSharedDisplayLists();
            HCHECK(main.untouched());
            const Q3DMaterial* mat = d->materialTable.materials[0];
            HCHECK(loadsTheModelsTexture(*d, mat->sharedDisplayList, mat->tevBlock->getTextureOffset()));
        });
    }
}

// The loader thread and the main thread take material id bases at once:
// none is handed out twice.
TEST(Q3DModelLoader, IdBasesTakenOnTwoThreadsAtOnceAreUnique) {
    inHeap([] {
        constexpr int kEach = 4000; // both together stay short of the wrap
        Q3DModelLoader::setIdCounter(1);
        std::vector<uint32_t> taken[2];
        for (std::vector<uint32_t>& t : taken) t.reserve(kEach);
        std::atomic<int> ready{0};
        auto take = [&](std::vector<uint32_t>& out) {
            ready.fetch_add(1);
            while (ready.load() < 2) {}
            for (int i = 0; i < kEach; i++) out.push_back(Q3DModelLoader::takeIdBase());
        };
        std::thread other(take, std::ref(taken[1]));
        take(taken[0]);
        other.join();
        std::set<uint32_t> all(taken[0].begin(), taken[0].end());
        all.insert(taken[1].begin(), taken[1].end());
        HCHECK_EQ(all.size(), size_t(2 * kEach));
    });
}
