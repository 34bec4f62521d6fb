// The dr screens' 2D library object: holds the message renderer that every
// message pane of the screens draws through. One at most; it lives in the heap
// that was current when it was made and goes with that heap.
#pragma once

#include "QSystem/QKernel/QKRDisposer.h"
#include "SimpleMessage.h"

namespace Z2QME {
class TRenderingProcessor;
}

namespace dr {

class Lib2D : public QKRDisposer {
public:
    // Makes the instance and its renderer once; a later call keeps the first.
    // Without the message manager the renderer stays null (one line).
    static void createInstance();
    ~Lib2D() override;

    // The screens' message renderer, or null.
    Z2QME::TRenderingProcessor* renderer() const { return simpleMessage.processor; }

    SimpleMessage simpleMessage;

private:
    Lib2D() = default;
};

// The instance, null before it is made and after its heap is gone.
extern Lib2D* lib2D;

} // namespace dr
