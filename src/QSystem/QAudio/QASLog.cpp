/*
 * Gates the audio trace lines: a budget counts a take only while the log is on, up to its limit.
 */
#include "QSystem/QAudio/QASLog.h"

#include "pc_port/bramlow_stubs/env_switch.h"

namespace QASLog {

namespace {
PcEnvSwitch gAudioLog{"ZIBBET_AUDIO_LOG", PcEnvRule::Present};
}

bool on() { return gAudioLog.on(); }

bool Budget::take() {
    if (!on()) return false;
    return mUsed.fetch_add(1, std::memory_order_relaxed) < mLimit;
}

} // namespace QASLog
