// The save scene's calls of the save flow. The flow is made on the scene's
// heap and goes with it; until then (or without a scene) every call finds
// none and the flow counts as finished.
#include "Game/PlayData/MemoryCard.h"
#include "dr/hooks/frontend.h"
#include "qil/CardAccess.h"
#include "qil/Save.h"

namespace {

qil::Save::TMgr* flow() { return qil::Save::TMgr::getInstance(); }

} // namespace

void fe_save_prepare(QKRHeap* heap) {
    qil::Save::TMgr* mgr = qil::Save::TMgr::createInstance();
    mgr->loadResource(heap);
    qil::cardManager()->loadHeaderResources(heap);
}

void fe_save_setup(QUTGamePad* pad, int saveKind, bool noContinue, bool skipQuestion) {
    qil::Save::TMgr* mgr = flow();
    if (!mgr) return;
    mgr->setController(pad);
    mgr->saveKind = saveKind;
    mgr->noContinue = noContinue;
    mgr->skipQuestion = skipQuestion;
}

void fe_save_start() {
    if (qil::Save::TMgr* mgr = flow()) mgr->start();
}

void fe_save_update() {
    if (qil::Save::TMgr* mgr = flow()) mgr->update();
}

void fe_save_draw() {
    if (qil::Save::TMgr* mgr = flow()) mgr->draw();
}

bool fe_save_is_finish() {
    qil::Save::TMgr* mgr = flow();
    return !mgr || mgr->isFinish();
}

int fe_save_result() {
    qil::Save::TMgr* mgr = flow();
    return mgr ? mgr->getResult() : qil::Save::kNotSavedPlayOn;
}
