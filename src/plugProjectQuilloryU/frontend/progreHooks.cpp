// The boot section's calls of the progressive-scan prompt. The section
// makes one at its start; it lives as long as the section's heap.
#include "QSystem/QUtility/QUTGamePad.h"
#include "hooks/frontend.h"
#include "qil/ScreenProgre.h"

namespace {

qil::TScreenProgre* gPrompt = nullptr;

} // namespace

// The blend step of the sparkles comes from the frame time itself. The
// prompt reads the first port, as the boot does.
void fe_progre_create(float) {
    gPrompt = new qil::TScreenProgre();
    gPrompt->pad = new QUTGamePad(0);
}
void fe_progre_load_resource() {
    if (gPrompt) gPrompt->loadResource();
}
void fe_progre_update() {
    if (gPrompt) gPrompt->update();
}
void fe_progre_draw() {
    if (gPrompt) gPrompt->draw();
}
// 0 opens the question, 1 and 2 the messages for No and Yes.
void fe_progre_set_state(int state, int frames) {
    if (gPrompt) gPrompt->open(std::uint32_t(state), std::uint32_t(frames < 0 ? 0 : frames));
}
void fe_progre_confirm() {
    if (gPrompt) gPrompt->decide();
}
bool fe_progre_close(int frames) { return gPrompt && gPrompt->close(std::uint32_t(frames < 0 ? 0 : frames)); }
bool fe_progre_is_finished() { return !gPrompt || gPrompt->isClosed(); }
bool fe_progre_choice_yes() { return gPrompt && gPrompt->yesSelected; }
bool fe_progre_is_decided() { return gPrompt && gPrompt->decided; }
