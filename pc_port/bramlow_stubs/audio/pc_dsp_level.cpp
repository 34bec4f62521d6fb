/*
 * Keeps the output factor in one atomic double, so writer and reader need no lock.
 */
#include "pc_port/bramlow_stubs/audio/pc_dsp_level.h"

#include <atomic>

namespace {
std::atomic<double> g_output_level{1.2};
}

void pc_dsp_set_output_level(float level) { g_output_level.exchange(level < 0.0f ? 0.0 : static_cast<double>(level)); }

double pc_dsp_output_level() { return g_output_level.load(); }
