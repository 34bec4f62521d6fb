// Platform meshes and attachers as the items load them from their archives.
#include <cstdio>

#include "Game/Map/PlatMgr.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "Sys/OBBTree.h"

namespace {

constexpr const char* kPlatformSource = "plugProjectTervaneU/collinfo";

// The smallest stream form of one attacher platform: its triangle count and
// one box record without a triangle list (the tree reader's own figures).
constexpr int64_t kMinPlatformBytes = 4 + 201 + 1;

bool refuseAttacher(const char* why, int value) {
    std::printf("[Platform] platform attacher refused: %s (%d); it places no platform\n", why, value);
    std::fflush(stdout);
    return false;
}

// Whether `bytes` more bytes can follow; a stream without a known end is
// trusted.
bool fits(Stream& stream, int64_t bytes) {
    const int64_t left = streamBytesLeft(stream);
    return left < 0 || bytes <= left;
}

} // namespace

// --- Platform ----------------------------------------------------------------

Platform::Platform() {}

Platform::~Platform() { release(); }

int Platform::getChildCount() { return CNode::getChildCount(); }

void Platform::release() {
    if (!tree) return;
    Sys::releaseNodes(tree->root);
    if (!ownsVertices_) tree->vertexTable = nullptr;
    if (!ownsTriangles_) tree->triangleTable = nullptr;
    Sys::releaseTables(*tree);
    delete tree;
    tree = nullptr;
}

void Platform::load(QKRFileLoader* archive, const char* fileName) {
    void* file = archive ? archive->getResource(fileName) : nullptr;
    if (!file) QUTException::panic(kPlatformSource, 236, "platform %s not found !\n", fileName);
    RamStream stream(file, archive->getResSize(file));
    read(stream);
}

bool Platform::read(Stream& stream) {
    release();
    tree = new Sys::OBBTree;
    ownsVertices_ = ownsTriangles_ = true;
    if (tree->read(stream)) return true;
    release();
    return false;
}

bool Platform::readOverVertices(Stream& stream, Sys::VertexTable* vertices) {
    release();
    tree = new Sys::OBBTree;
    ownsVertices_ = false;
    ownsTriangles_ = true;
    if (tree->readOverVertices(stream, vertices)) return true;
    release();
    return false;
}

void Platform::setMapCode(uint8_t code) {
    if (!tree || !tree->triangleTable) return;
    Sys::TriangleTable& tt = *tree->triangleTable;
    for (int i = 0; i < tt.num; i++) tt.objects[i].code = MapCode::Code(code);
}

Platform* Platform::cloneInWorld(const Matrix34f& m) {
    auto* copy = new Platform;
    if (!tree) return copy;
    copy->tree = static_cast<Sys::OBBTree*>(tree->clone(m));
    copy->ownsVertices_ = true;
    copy->ownsTriangles_ = false;
    return copy;
}

// --- PlatAttacher ------------------------------------------------------------

namespace Game {

PlatAttacher::PlatAttacher() {}

PlatAttacher::~PlatAttacher() { release(); }

void PlatAttacher::release() {
    delete[] platforms;
    platforms = nullptr;
    delete[] jointIndices;
    jointIndices = nullptr;
    if (vertices) {
        delete[] vertices->objects;
        delete vertices;
        vertices = nullptr;
    }
    count = 0;
}

bool PlatAttacher::read(Stream& stream) {
    release();
    if (!fits(stream, 4)) return refuseAttacher("cut short before the platform count", 0);
    const int32_t n = stream.readInt();
    // The joint indices, the vertex count and every platform's smallest form
    // must fit in what is left before anything is allocated.
    if (n < 0) return refuseAttacher("negative platform count", n);
    if (!fits(stream, int64_t(n) * (2 + kMinPlatformBytes) + 4))
        return refuseAttacher("platform count past the file's end", n);

    jointIndices = new int16_t[size_t(n)];
    for (int i = 0; i < n; i++) {
        jointIndices[i] = stream.readShort();
        if (jointIndices[i] < 0) {
            const int bad = jointIndices[i];
            release();
            return refuseAttacher("negative joint index", bad);
        }
    }
    vertices = new Sys::VertexTable;
    platforms = new Platform[size_t(n)];
    count = n;
    if (!Sys::OBBTree::readVertices(stream, *vertices)) {
        release();
        return false;
    }
    // The tree reader names what it refused; one line is enough.
    for (int i = 0; i < n; i++) {
        if (!platforms[i].readOverVertices(stream, vertices)) {
            release();
            return false;
        }
    }
    return true;
}

int PlatAttacher::getJointIndex(int index) {
    if (index < 0 || index >= count) QUTException::panic(kPlatformSource, 312, "Z2Assert");
    return jointIndices[index];
}

Platform* PlatAttacher::getPlatform(int index) {
    if (index < 0 || index >= count) QUTException::panic(kPlatformSource, 318, "Z2Assert");
    return &platforms[index];
}

void PlatAttacher::setMapCode(uint8_t code) {
    for (int i = 0; i < count; i++) platforms[i].setMapCode(code);
}

} // namespace Game
