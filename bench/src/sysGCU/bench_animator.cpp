// 1000 skeletal animators with four keys each stepped one frame, and the same
// stepping as a plain loop over arrays of frames and keys. The animations
// loop between their start and end keys, so every repetition steps the same
// kind of work.
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "SysShape/Animator.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kAnimators = 1000;
constexpr int kFrames = 60;
// Loop start, two cues, loop end.
constexpr int kKeyFrames[4] = {2, 10, 20, 40};
constexpr int kKeyTypes[4] = {SysShape::KeyEvent::kLoopStart, 7, 8, SysShape::KeyEvent::kLoopEnd};

struct Counter : SysShape::MotionListener {
    int events = 0;
    void onKeyEvent(const SysShape::KeyEvent&) override { ++events; }
};

// Where each animator starts, shared by both forms.
const std::vector<float>& startFrames() {
    static const std::vector<float> frames = [] {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> f(0.0f, 39.0f);
        std::vector<float> v;
        for (int i = 0; i < kAnimators; ++i) v.push_back(f(rng));
        return v;
    }();
    return frames;
}

struct Animators {
    Q3DAnmTransformKey data;
    SysShape::AnimMgr mgr;
    Counter listener;
    std::vector<SysShape::Animator> animators{kAnimators};

    Animators() {
        data.frameMax = kFrames;
        auto* info = new SysShape::AnimInfo;
        info->id = mgr.nextId++;
        info->animation = &data;
        for (int k = 0; k < 4; ++k) {
            auto* key = new SysShape::KeyEvent;
            key->frame = kKeyFrames[k];
            key->type = kKeyTypes[k];
            info->keys.add(key);
        }
        mgr.anims.add(info);
        for (int i = 0; i < kAnimators; ++i) {
            animators[size_t(i)].manager = &mgr;
            animators[size_t(i)].startAnim(0, &listener);
            animators[size_t(i)].setCurrFrame(startFrames()[size_t(i)]);
        }
    }
};

// Every animator meets its four keys a loop, so a frame of the whole set
// sends its listener about a loop's share of them; a frame with under half
// that share (one frame alone scatters round it) skipped keys or animators.
void requireEvents(benchmark::State& state, int events) {
    const double least = double(kAnimators) * 4.0 / double(kKeyFrames[3] - kKeyFrames[0]) / 2.0;
    zbbench::require_work(state, "events_a_frame", double(events) / double(state.iterations()), least);
}

void AnimatorStep(benchmark::State& state) {
    static Animators* a = new Animators;
    const int before = a->listener.events;
    for (auto _ : state) {
        for (SysShape::Animator& animator : a->animators) animator.animate(1.0f);
        benchmark::DoNotOptimize(a->listener.events);
    }
    state.SetItemsProcessed(state.iterations() * kAnimators);
    requireEvents(state, a->listener.events - before);
}
BENCHMARK(AnimatorStep)->Repetitions(zbbench::repetitions(9));

// The same frames, keys, loop jumps and shown frames over plain arrays; the
// events reach a listener as the animators' do.
void PlainStepLoop(benchmark::State& state) {
    Counter counter;
    SysShape::MotionListener* listener = &counter;
    benchmark::DoNotOptimize(listener);
    SysShape::KeyEvent event;
    std::vector<float> frame(startFrames());
    std::vector<int> next(kAnimators);
    std::vector<float> shown(kAnimators);
    for (int i = 0; i < kAnimators; ++i) {
        int k = 0;
        while (k < 4 && kKeyFrames[k] < int(frame[size_t(i)])) ++k;
        next[size_t(i)] = k;
    }
    for (auto _ : state) {
        for (int i = 0; i < kAnimators; ++i) {
            float& f = frame[size_t(i)];
            int& k = next[size_t(i)];
            f += 1.0f;
            while (k < 4 && kKeyFrames[k] < int(f)) {
                event.frame = kKeyFrames[k];
                event.type = kKeyTypes[k];
                listener->onKeyEvent(event);
                if (kKeyTypes[k] == SysShape::KeyEvent::kLoopEnd) {
                    f = float(kKeyFrames[0]);
                    k = 0;
                    break;
                }
                ++k;
            }
            if (f >= float(kFrames)) f = float(kFrames - 1);
            shown[size_t(i)] = f < float(kFrames - 1) ? f : float(kFrames - 1);
        }
        benchmark::DoNotOptimize(counter.events);
        benchmark::DoNotOptimize(shown.data());
    }
    state.SetItemsProcessed(state.iterations() * kAnimators);
    requireEvents(state, counter.events);
}
BENCHMARK(PlainStepLoop)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"1000 animators with four keys stepped one frame", "AnimatorStep", "PlainStepLoop", 3.0},
        };
    });
}
