// The audio interface as the in-house audio library sees it: a DMA callback,
// the DMA buffer, start and stop. The host has no audio clock of its own, so
// the retrace wait pumps the callback: as often as the output device needs
// more audio, or at the console's audio rate while no device is open. One
// callback makes the library prepare 560 frames (17.5 ms). Four are kept
// queued; each time retraces come too late to keep the device fed, four
// more, up to twelve (210 ms).
#pragma once

#include <atomic>
#include <cstdint>

using pc_ai_dma_callback = void (*)();

inline constexpr uint32_t kPcAiDmaFrames = 560;
inline constexpr uint32_t kPcAiDmaBytes = kPcAiDmaFrames * 4;

// Stores the callback and returns the previous one.
pc_ai_dma_callback pc_ai_register_dma_callback(pc_ai_dma_callback callback);
void pc_ai_init_dma(uint32_t address, uint32_t length);
void pc_ai_start_dma();
void pc_ai_stop_dma();
bool pc_ai_dma_started();
// Whether the sound goes by the play clock (ZIBBET_AUDIO_FRAME_CLOCK), not
// by what the device has played.
bool pc_ai_sound_by_play_clock();
uint32_t pc_ai_dma_address();
uint32_t pc_ai_dma_length();

void AIInit(void* buffer, uint32_t size);
void DSPInit(void* a, void* b, void* c);
uint32_t DSPCheckMailToDSP();
uint32_t DSPCheckMailFromDSP();
uint32_t DSPReadMailFromDSP();

// Link-port calls: no device is ever connected.
int32_t pc_link_reset(int32_t channel, uint8_t* status);
int32_t pc_link_get_status(int32_t channel, uint8_t* status);
int32_t pc_link_read(int32_t channel, void* buffer, uint8_t* status);
int32_t pc_link_write(int32_t channel, const void* buffer, uint8_t* status);
void pc_link_init();

// The queue target in 560-frame blocks that a layer above raises after the
// device ran dry and lowers again (0 while it asks nothing): the pump keeps
// the larger of it and its own floor queued. The word itself, so that the
// layer's raise and its decay stay one atomic step each.
std::atomic<int32_t>& pc_ai_raised_queue_target();

// Run by the retrace wait once per retrace, with the display rate frame timing
// uses. Does nothing while DMA is stopped or no callback is registered.
void pc_ai_pump(int display_rate_hz);
