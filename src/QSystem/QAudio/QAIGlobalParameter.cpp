// The output mode is only kept: no mixer reads it until the sequencer and its
// channels exist.
#include "QSystem/QAudio/QAIGlobalParameter.h"

#include <atomic>

namespace {
std::atomic<std::uint32_t> sOutputMode{1};
} // namespace

void QAIGlobalParameter::setParamSoundOutputMode(std::uint32_t mode) { sOutputMode.store(mode); }
std::uint32_t QAIGlobalParameter::getParamSoundOutputMode() { return sOutputMode.load(); }
