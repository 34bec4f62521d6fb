// The VR section profile: per marked section of the frame its processor
// time, GPU time and draws are summed over frames and reported as means per
// frame every two seconds.
#include <cstdio>

#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/present/probes.h"

namespace {

constexpr double kReportGapMs = 2000.0;
constexpr double kLongestGpuMs = 1000.0;

// Indexed by section number, in step with the arrays of PcVrSectionFrame.
const char* const kSectionNames[kPcVrSections] = {
    "begin",       "map",    "zibbet",          "objects",          "sky",
    "see-through", "direct", "round shadows",   "post-shadow+copy", "last layers",
    "particles",   "gauges", "2D and the rest",
};

// GPU samples are counted apart from the rest, so that a frame with an unusable GPU time still
// adds its processor time and draws without pulling the GPU mean down.
struct SectionSums {
    double cpu = 0.0, gpu = 0.0, draws = 0.0;
    uint32_t samples = 0, gpu_samples = 0;
};

struct SectionReport {
    bool started = false;
    double last_ms = 0.0;
    uint32_t frames = 0;
    SectionSums sections[kPcVrSections];
};

SectionReport g_report;

// The frame is counted even when no section is marked, since the total is the divisor for the
// processor and draw means.
void add_frame(const PcVrSectionFrame& f) {
    ++g_report.frames;
    for (int i = 0; i < kPcVrSections; ++i) {
        if (!f.marked[i]) continue;
        SectionSums& s = g_report.sections[i];
        ++s.samples;
        s.cpu += f.cpu_ms[i];
        s.draws += f.draws[i];
        // A GPU time outside 0..1000 ms is a query that went wrong.
        if (f.gpu_ms[i] >= 0.0 && f.gpu_ms[i] <= kLongestGpuMs) {
            s.gpu += f.gpu_ms[i];
            ++s.gpu_samples;
        }
    }
}

void print_report() {
    // Processor time and draws are divided by all frames, GPU time only by the frames that gave a
    // usable one. A section marked in 30 of 120 frames, at 2 ms on each side, prints cpu 0.50 and
    // gpu 2.00.
    const double n = static_cast<double>(g_report.frames);
    double all_cpu = 0.0, all_gpu = 0.0, all_draws = 0.0;
    bool any_gpu = false;
    std::printf("[VR section] %d frames:", static_cast<int>(g_report.frames));
    for (int i = 0; i < kPcVrSections; ++i) {
        const SectionSums& s = g_report.sections[i];
        if (s.samples == 0) continue;
        const double cpu = s.cpu / n, draws = s.draws / n;
        // -1 marks a section without a usable GPU time. It is printed but kept out of the total,
        // which is itself -1 when no section had one.
        const double gpu = s.gpu_samples ? s.gpu / static_cast<double>(s.gpu_samples) : -1.0;
        std::printf(" | %s cpu %.2f gpu %.2f draws %.0f", kSectionNames[i], cpu, gpu, draws);
        all_cpu += cpu;
        all_draws += draws;
        if (s.gpu_samples) {
            all_gpu += gpu;
            any_gpu = true;
        }
    }
    std::printf(" || all cpu %.2f gpu %.2f draws %.0f\n", all_cpu, any_gpu ? all_gpu : -1.0, all_draws);
    std::fflush(stdout);
}

} // namespace

void pc_gx_vr_section_report(double now_ms) {
    // The first call only sets the start of the window, so the first report comes at least 2000 ms
    // later. Its frame is still counted.
    if (!g_report.started) {
        g_report.started = true;
        g_report.last_ms = now_ms;
    }
    PcVrSectionFrame frame;
    bw_render_section_frame(&frame);
    add_frame(frame);
    if (now_ms - g_report.last_ms < kReportGapMs || g_report.frames == 0) return;
    print_report();
    // The reset clears everything, so the flag and the time are put back. Without them the next
    // call would take itself for the first and move the window's start to its own time.
    const bool started = g_report.started;
    g_report = SectionReport{};
    g_report.started = started;
    g_report.last_ms = now_ms;
}

void pc_gx_reset_vr_section_report() { g_report = SectionReport{}; }
