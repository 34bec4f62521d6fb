#include "Game/Enemies/FamilyTexOverlay.h"

#include <cstdio>
#include <cstring>

#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "LoadResource.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTexture.h"

namespace Game::FamilyTexOverlay {

namespace {

constexpr size_t kMarkAt = 25;
constexpr size_t kPaletteOffsetAt = 12;
constexpr size_t kImageOffsetAt = 28;

void swap16(uint8_t* p) {
    const uint8_t t = p[0];
    p[0] = p[1];
    p[1] = t;
}

void swap32(uint8_t* p) {
    uint8_t t = p[0];
    p[0] = p[3];
    p[3] = t;
    t = p[1];
    p[1] = p[2];
    p[2] = t;
}

void convertFields(uint8_t* h) {
    swap16(h + 2);
    swap16(h + 4);
    swap16(h + 10);
    swap16(h + 26);
    swap32(h + kPaletteOffsetAt);
    swap32(h + kImageOffsetAt);
    h[kMarkAt] = kConverted;
}

uint32_t read32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void write32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

} // namespace

uint8_t* loadKindFile(const char* path) {
    if (auto* mounted = static_cast<uint8_t*>(QKRFileLoader::getGlobalResource(path))) return mounted;
    if (!LoadResource::mgr) return nullptr;
    LoadResource::Arg arg(path);
    LoadResource::Node* node = LoadResource::mgr->load(arg);
    return node ? static_cast<uint8_t*>(node->data) : nullptr;
}

namespace {

constexpr size_t kFormatAt = 0;
constexpr size_t kWidthAt = 2;
constexpr size_t kHeightAt = 4;
constexpr size_t kPaletteCountAt = 10;

uint32_t readBig(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// The block of the console's texture formats: width and height in texels
// and its bytes; none (0) for a format no kind file uses.
struct Block {
    int width;
    int height;
    int bytes;
};

Block blockOf(uint8_t format) {
    switch (format) {
    case 0:  // I4
    case 8:  // C4
    case 14: // compressed
        return {8, 8, 32};
    case 1: // I8
    case 2: // IA4
    case 9: // C8
        return {8, 4, 32};
    case 3:  // IA8
    case 4:  // RGB565
    case 5:  // RGB5A3
    case 10: // C14X2
        return {4, 4, 32};
    case 6: // RGBA8
        return {4, 4, 64};
    default: return {0, 0, 0};
    }
}

// A span of `length` bytes at `offset` within a file of `size`.
bool spanInside(int64_t offset, int64_t length, int64_t size) {
    return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
}

// The file's length as whichever source gave it knows it; -1 unknown.
uint8_t* loadWithSize(const char* path, int64_t& size) {
    size = -1;
    if (auto* mounted = static_cast<uint8_t*>(QKRFileLoader::getGlobalResource(path))) {
        size = QKRFileLoader::getGlobalResSize(mounted);
        return mounted;
    }
    if (!LoadResource::mgr) return nullptr;
    uint32_t length = 0;
    LoadResource::Arg arg(path);
    arg.size = &length;
    LoadResource::Node* node = LoadResource::mgr->load(arg);
    if (!node) return nullptr;
    size = int64_t(length);
    return static_cast<uint8_t*>(node->data);
}

} // namespace

bool textureFits(const uint8_t* file, int64_t size) {
    if (!file || size < int64_t(kHeaderSize)) return false;
    const Block block = blockOf(file[kFormatAt]);
    if (block.bytes == 0) return false;
    const int64_t width = readBig(file + kWidthAt, 2);
    const int64_t height = readBig(file + kHeightAt, 2);
    // A picture of no texels is a zeroed header, and the drawing would take
    // it for one of the largest size.
    if (width == 0 || height == 0) return false;
    const int64_t blocks = ((width + block.width - 1) / block.width) * ((height + block.height - 1) / block.height);
    const int64_t image = int64_t(int32_t(readBig(file + kImageOffsetAt, 4)));
    if (!spanInside(image, blocks * block.bytes, size)) return false;
    const int64_t colours = readBig(file + kPaletteCountAt, 2);
    if (colours == 0) return true;
    const int64_t palette = int64_t(int32_t(readBig(file + kPaletteOffsetAt, 4)));
    return spanInside(palette, colours * 2, size);
}

uint8_t* loadCheckedTexture(const char* path) {
    int64_t size = -1;
    uint8_t* texture = loadWithSize(path, size);
    // A file whose length no source knows is taken on trust, as before.
    if (!texture || (size >= 0 && !textureFits(texture, size))) {
        std::printf("[Enemy] missing/bad texture %s\n", path ? path : "");
        return nullptr;
    }
    prepareLoadedHeader(texture, path);
    return texture;
}

// The kind's picture is required: missing, or too short for the picture its
// header gives, it stops the game naming the file (its header would be read
// past its end).
uint8_t* loadKindTexture(const char* path, const char* source, int assertLine) {
    int64_t size = -1;
    uint8_t* texture = loadWithSize(path, size);
    if (!texture || (size >= 0 && !textureFits(texture, size)))
        QUTException::panicMissingFile(source, assertLine, path, "Z2Assert");
    prepareLoadedHeader(texture, path);
    return texture;
}

bool convertHeader(uint8_t* header) {
    if (!header || header[kMarkAt] == kConverted) return false;
    convertFields(header);
    return true;
}

void prepareLoadedHeader(uint8_t* header, const char* fileName) {
    if (!header) return;
    if (header[kMarkAt] == kConverted) {
        // A file whose byte 25 happens to hold the mark would otherwise stay
        // in file order for good and draw garbage.
        std::printf("[TexOverlay] %s: the header holds the converted mark before its conversion\n",
                    fileName ? fileName : "");
        convertFields(header);
        return;
    }
    convertFields(header);
}

bool overlayHeader(uint8_t* target, const uint8_t* kind) {
    if (!target || !kind) return false;
    // The rebased offsets are 32-bit and signed: on this host the two
    // buffers could lie further apart than they reach.
    const int64_t distance = int64_t(reinterpret_cast<intptr_t>(kind)) - int64_t(reinterpret_cast<intptr_t>(target));
    const int64_t image = distance + int64_t(int32_t(read32(kind + kImageOffsetAt)));
    const int64_t palette = distance + int64_t(int32_t(read32(kind + kPaletteOffsetAt)));
    if (image < INT32_MIN || image > INT32_MAX || palette < INT32_MIN || palette > INT32_MAX) return false;
    if (target != kind) std::memmove(target, kind, kHeaderSize);
    write32(target + kImageOffsetAt, uint32_t(int32_t(image)));
    write32(target + kPaletteOffsetAt, uint32_t(int32_t(palette)));
    return true;
}

void rewriteOwnLists(Q3DModel& model) {
    Q3DModelData* data = model.modelData;
    if (!data || !model.matPackets) return;
    q3dSys.currentModel = &model;
    q3dSys.textureTable = data->materialTable.texture;
    for (uint16_t i = 0; i < data->materialTable.count; i++) {
        Q3DMaterial* material = data->materialTable.getMaterial(i);
        Q3DMatPacket& packet = model.matPackets[i];
        const Q3DShapePacket* own = packet.initShapePacket;
        // The manager locked the material lists once they were made; only a
        // material given a list of its own takes this frame's image, through
        // that list, which its shape replays after the shared one.
        if (!material || !own || !own->displayList) continue;
        q3dSys.currentMatPacket = &packet;
        material->diff(own->diffFlags);
    }
}

bool overlayEntry(Q3DModelData& data, int entry, uint8_t* kindHeader) {
    Q3DTexture* table = data.materialTable.texture;
    if (!table || !kindHeader || entry < 0) return false;
    const Q3DTexHeader* image = table->getHeader(uint32_t(entry));
    if (!image) return false;
    // The image lies in the model data the manager loaded; the table hands
    // it out read-only for drawing, the overlay is its one writer.
    auto* target = reinterpret_cast<uint8_t*>(const_cast<Q3DTexHeader*>(image));
    convertHeader(kindHeader);
    convertHeader(target);
    return overlayHeader(target, kindHeader);
}

bool apply(Q3DModelData& data, Q3DModel* model, uint8_t* kindHeader) {
    if (!overlayEntry(data, 0, kindHeader)) return false;
    // Each material rewrites its list with its packet of this model current.
    if (model) rewriteOwnLists(*model);
    return true;
}

EnemyMgrBase* familyLender(const EnemyMgrBase* self, const int* types, int count, bool animations) {
    if (!generalEnemyMgr) return nullptr;
    for (int i = 0; i < count; ++i) {
        EnemyMgrBase* other = generalEnemyMgr->getEnemyMgr(types[i]);
        if (!other || other == self) continue;
        if (animations ? other->animMgr != nullptr : other->modelData != nullptr) return other;
    }
    return nullptr;
}

} // namespace Game::FamilyTexOverlay
