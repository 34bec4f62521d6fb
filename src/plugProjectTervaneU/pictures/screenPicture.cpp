// The picture behind a model: the view's camera, the screen-point texture
// matrix and the picture's header in a model's texture slot.
#include "Game/ScreenPicture.h"

#include <cstdint>
#include <cstring>

#include "Graphics.h"
#include "QSystem/Q3D/Q3DTexture.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "System.h"
#include "Viewport.h"
#include "hooks/sysGCU.h"

namespace Game {

namespace {

// The offset from `from` that reaches `to`, as a header holds it (wrapping
// at 32 bits); false when the two lie further apart than that reaches.
bool offsetBetween(const void* from, const void* to, uint32_t& out) {
    const intptr_t d = reinterpret_cast<intptr_t>(to) - reinterpret_cast<intptr_t>(from);
    if (d < INT32_MIN || d > INT32_MAX) return false;
    out = uint32_t(int32_t(d));
    return true;
}

} // namespace

Camera* currentViewCamera() {
    Graphics* g = sys ? sys->currentGraphics : nullptr;
    Viewport* v = g ? g->currentViewport : nullptr;
    return v ? v->camera : nullptr;
}

void screenPointMatrix(Camera* camera, float out[4][4]) {
    const float(*p)[4] = camera_projection(camera);
    for (int row : {0, 1}) std::memcpy(out[row], p[row], sizeof out[row]);
    std::memcpy(out[2], p[3], sizeof out[2]);
    const float last[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(out[3], last, sizeof out[3]);
}

bool putPictureHeader(Q3DTexHeader* slot, const QUTTexture& picture) {
    const QUTImageHeader* h = picture.getHeader();
    uint32_t image = 0, palette = 0;
    if (!offsetBetween(slot, picture.getImage(), image) ||
        !offsetBetween(slot, reinterpret_cast<const uint8_t*>(h) + h->paletteOffset, palette))
        return false;
    static_assert(sizeof(Q3DTexHeader) == sizeof(QUTImageHeader));
    std::memcpy(slot, h, sizeof *slot);
    slot->imageOffset = image;
    slot->paletteOffset = palette;
    return true;
}

} // namespace Game
