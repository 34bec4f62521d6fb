#include "dr/Lib2D.h"

#include "Z2QME/Mgr.h"
#include "Z2QME/TRenderingProcessor.h"

namespace dr {

Lib2D* lib2D = nullptr;

void Lib2D::createInstance() {
    if (lib2D) return;
    lib2D = new Lib2D;
    lib2D->simpleMessage.create();
    // Screen messages may carry ruby: it is drawn in the message font.
    if (Z2QME::TRenderingProcessor* renderer = lib2D->renderer()) renderer->setRubyFont(Z2QME::mgr->font);
}

Lib2D::~Lib2D() {
    if (lib2D == this) lib2D = nullptr;
}

} // namespace dr
