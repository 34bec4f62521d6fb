#include "Game/pictureTextureSwap.h"

#include <cstdint>
#include <cstring>

#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "pc_port/platform/bytes.h"

namespace {

constexpr uint32_t kExtraHeapSize = 0x800000;

struct SwapState {
    QKRHeap* extraHeap = nullptr;
    const QUTImageHeader* known[2] = {nullptr, nullptr};
} g_swap;

QKRHeap* mainHeap() {
    QKRHeap* heap = QKRHeap::getSystemHeap();
    return heap ? heap : QKRHeap::getRootHeap();
}

// Width and height in host order: a header converted in place says so in
// its mark; any other one is still the file's big-endian form.
void imageSize(const QUTImageHeader* image, uint16_t& width, uint16_t& height) {
    if (image->mark == QUTImageHeader::kConverted) {
        width = image->width;
        height = image->height;
        return;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(image);
    width = pcplat::read_be16(bytes + offsetof(QUTImageHeader, width));
    height = pcplat::read_be16(bytes + offsetof(QUTImageHeader, height));
}

void swapInPicture(Q2DPicture* picture, const QUTImageHeader* replacement1, const QUTImageHeader* replacement2) {
    QUTTexture* texture = picture->getTextureCount() > 0 ? picture->getTexture(0) : nullptr;
    if (!texture) return;
    const QUTImageHeader* shown = texture->getHeader();
    if (replacement1 && isSameTextureImage(shown, g_swap.known[0]))
        picture->replaceTexture(replacement1, 0);
    else if (replacement2 && isSameTextureImage(shown, g_swap.known[1]))
        picture->replaceTexture(replacement2, 0);
}

} // namespace

void createExtraResourceHeap() {
    if (g_swap.extraHeap) return;
    QKRHeap* main = mainHeap();
    // A heap asked for more than its parent holds takes what is left; the
    // extra heap must not leave the main heap with nothing for the rest.
    if (!main || main->getMaxAllocatableSize(16) < kExtraHeapSize) return;
    g_swap.extraHeap = QKRExpHeap::create(kExtraHeapSize, main, false);
    if (main) main->becomeCurrentHeap();
}

QKRHeap* getExtraResourceHeap() { return g_swap.extraHeap; }

bool isSameTextureImage(const QUTImageHeader* a, const QUTImageHeader* b) {
    if (!a || !b) return false;
    if (a->format != b->format) return false;
    uint16_t wa, ha, wb, hb;
    imageSize(a, wa, ha);
    imageSize(b, wb, hb);
    if (wa != wb || ha != hb) return false;
    const uint64_t bytes = QUTTexture::imageBytes(wa, ha, a->format, 0, 1);
    if (bytes == QUTTexture::kTooLarge) return false;
    const auto* imageA = reinterpret_cast<const uint8_t*>(a) + sizeof(QUTImageHeader);
    const auto* imageB = reinterpret_cast<const uint8_t*>(b) + sizeof(QUTImageHeader);
    return std::memcmp(imageA, imageB, size_t(bytes)) == 0;
}

void setKnownCaptainIcons(const QUTImageHeader* first, const QUTImageHeader* second) {
    g_swap.known[0] = first;
    g_swap.known[1] = second;
}

void swapPictureTextures(Q2DPane* pane, const QUTImageHeader* replacement1, const QUTImageHeader* replacement2) {
    if (!pane) return;
    for (Q2DPane* child = pane->getFirstChild(); child; child = child->getNextSibling()) {
        // Screens and plain panes only hold the pictures below them.
        if (child->getTypeID() == Q2DPane::TypePicture)
            swapInPicture(static_cast<Q2DPicture*>(child), replacement1, replacement2);
        swapPictureTextures(child, replacement1, replacement2);
    }
}

void resetPictureTextureSwap() { g_swap = SwapState{}; }
