// The rendering processor until the message library exists: it keeps its
// reference and fonts and draws nothing. No processor is made while the
// message manager is absent.
#include "Z2QME/TRenderingProcessor.h"

namespace Z2QME {

TRenderingProcessor::TRenderingProcessor(TReference* reference_) : reference(reference_) {}

void TRenderingProcessor::resetToMessage(uint16_t, uint16_t) {}

void TRenderingProcessor::resetProcessing() {}

void TRenderingProcessor::selectMessage(uint16_t, uint16_t) {}

void TRenderingProcessor::processToEnd() {}

} // namespace Z2QME
