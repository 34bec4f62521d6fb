// The audio system's one door to the console host: the names the library
// uses for the host's audio interface, output, DSP and auxiliary RAM, each
// mapped onto the host call that does the work. Nothing else in the library
// includes the host's audio headers.
#pragma once

#include <cstdint>

#include "QSystem/QAudio/hooks/vr_audio.h"
#include "pc_port/bramlow_stubs/audio/pc_ai.h"
#include "pc_port/bramlow_stubs/audio/pc_aram.h"
#include "pc_port/bramlow_stubs/audio/pc_ast.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_stats.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp_level.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"

namespace QASHost {

using RequestCallback = void (*)();

inline RequestCallback registerRequestCallback(RequestCallback callback) {
    return pc_ai_register_dma_callback(callback);
}
inline void startOutput() { pc_ai_start_dma(); }
inline void stopOutput() { pc_ai_stop_dma(); }
// Once per run of the program; later calls do nothing.
inline void initOutput() { AIInit(nullptr, 0); }
inline void pushBlock(const int16_t* block, uint32_t frames) { pc_audio_submit(block, frames); }

// The host opens its output and takes the interpolation filter and ADPCM
// coefficient tables.
inline void startDsp(const int16_t* filter, const int16_t* adpcm) { pc_dsp_start(filter, adpcm); }
inline void beginFrame(QASDsp::TChannel* voices, int16_t* block, uint32_t samples, uint32_t subframes) {
    pc_dsp_set_output(voices, block, samples, subframes);
}
inline void mixSubframe(uint32_t index) { pc_dsp_run_subframe(index); }
inline void setEffectLine(uint32_t line, bool enabled, uint32_t length, uint16_t busA, uint16_t busB, int16_t volumeA,
                          int16_t volumeB, const int16_t taps[8]) {
    pc_dsp_configure_aux_bus(line, enabled ? 1u : 0u, length, busA, busB, volumeA, volumeB, taps);
}
inline void setOutputGain(float gain) { pc_dsp_set_output_level(gain); }

inline uint32_t aramUserStart() { return pc_ar_get_base(); }
// Null when the range leaves the store or the store cannot be made.
inline uint8_t* aramPointer(uint32_t address, uint32_t length) {
    if (!pc_aram_ensure()) return nullptr;
    return pc_aram_get_pointer(address, length);
}

inline void countDrop(uint32_t cause) { pc_audio_count_drop(cause); }
inline void noteDrop(uint32_t cause, uint32_t waveId) { pc_audio_count_wave_drop(cause, waveId); }

inline bool spatialRecent() { return bw_audio_3d_live(); }

// The host's stream output: one stream file, read and decoded whole.
inline int streamOpen(int entry) { return pc_ast_load(entry); }
inline void streamPlay() { pc_ast_start(); }
inline void streamStop() { pc_ast_stop(); }
inline void streamPause(bool paused) { pc_ast_set_paused(paused); }
inline void streamSetVolume(float left, float right) { pc_ast_set_volume(left, right); }
inline bool streamIsDone() { return pc_ast_is_finished(); }
// -1 for a name that is not on the disc.
inline int pathToEntry(const char* path) { return pc_dvd_path_to_entry(path); }
inline int32_t driveStatus() { return pc_dvd_get_drive_status(); }

} // namespace QASHost
