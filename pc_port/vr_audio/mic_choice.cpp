// Use My Microphone: the answer comes from ZIBBET_VR_MIC_USE (read once)
// or the setting vr_micUse, and answering the question sets the setting and
// the three microphone features.
#include "pc_port/vr_audio/mic_choice.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/vr/pcvr.h"

namespace {

// Settles whether the microphone may be used from two sources in order: an answer cached from the
// environment, then the saved setting. Once the player answers, the cache gives up its say, so the
// setting just written decides from then on.
constexpr int32_t kNotRead = -2;
constexpr int32_t kSettingDecides = -1;

struct MicChoiceState {
    std::atomic<int32_t> envAnswer{kNotRead};
};

MicChoiceState& micChoiceState() {
    static MicChoiceState s;
    return s;
}

// Without a use, a named test WAV counts as yes; an unknown word leaves the choice to the setting.
int32_t readEnvironment() {
    const char* use = std::getenv("ZIBBET_VR_MIC_USE");
    if (!use) {
        const char* wav = std::getenv("ZIBBET_VR_MIC_WAV");
        return wav && *wav ? 1 : kSettingDecides;
    }
    if (!std::strcmp(use, "yes") || !std::strcmp(use, "1")) return 1;
    if (!std::strcmp(use, "no") || !std::strcmp(use, "2")) return 2;
    if (!std::strcmp(use, "ask") || !std::strcmp(use, "0")) return 0;
    return kSettingDecides;
}

int32_t environmentAnswer() {
    std::atomic<int32_t>& cache = micChoiceState().envAnswer;
    int32_t expected = kNotRead;
    // Stores only while the cache still holds kNotRead, so a later change of the environment
    // cannot displace the first answer.
    cache.compare_exchange_strong(expected, readEnvironment());
    return cache.load();
}

} // namespace

int32_t bw_audio_mic_choice() {
    const int32_t env = environmentAnswer();
    // 0 is an answer too: "ask" returns 0 even when the setting already holds 1 or 2.
    if (env >= 0) return env;
    const int32_t setting = bw_vr_settings()->micUse;
    return setting == 1 || setting == 2 ? setting : 0;
}

void bw_audio_set_mic_use(bool yes) {
    environmentAnswer();
    micChoiceState().envAnswer.store(kSettingDecides);
    pcvr::VrSettings& s = *bw_vr_settings();
    s.micUse = yes ? 1 : 2;
    s.micWhistle = s.zibbetHearYou = s.zibbetParrot = yes;
    std::printf("[VR audio] Use My Microphone: %s\n",
                yes ? "yes - Mic Whistle, Zibbet Hear You and Zibbet Parrot on" : "no - no microphone opens");
    std::fflush(stdout);
}

void bw_audio_mic_choice_reset_for_tests() { micChoiceState().envAnswer.store(kNotRead); }
