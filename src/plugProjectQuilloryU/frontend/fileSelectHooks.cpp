// The story's file state's calls of the file-select flow. The flow lives on
// the state's heap: destroying that heap destroys the flow and forgets it.
#include "Game/hooks/frontend.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "qil/FileSelect.h"

namespace {

qil::FileSelect::TMgr* flow() { return qil::FileSelect::TMgr::getInstance(); }

} // namespace

void fe_file_select_create(QKRHeap* heap, QUTGamePad* pad) {
    QKRHeap* before = heap->becomeCurrentHeap();
    qil::FileSelect::TMgr* mgr = qil::FileSelect::TMgr::createInstance();
    mgr->loadResource(heap, pad);
    if (before) before->becomeCurrentHeap();
}

void fe_file_select_start() {
    if (flow()) flow()->start();
}

void fe_file_select_update() {
    if (flow()) flow()->update();
}

void fe_file_select_draw() {
    if (flow()) flow()->draw();
}

bool fe_file_select_is_finish() { return flow() && flow()->isFinish(); }

int fe_file_select_result() { return flow() ? flow()->getResult() : 0; }

void fe_file_select_reset() {
    if (flow()) flow()->reset();
}
