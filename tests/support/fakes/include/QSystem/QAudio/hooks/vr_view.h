// Fake of include/QSystem/QAudio/hooks/vr_view.h: one gain for every track,
// and the last track asked about.
#pragma once

namespace zbtest::fake::QAudio {

struct View {
    float gain = 1.0f;
    const void* last_track = nullptr;
};
View& view();

} // namespace zbtest::fake::QAudio
