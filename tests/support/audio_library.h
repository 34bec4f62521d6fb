// A stand-in for the in-house audio library's audio thread, doing what the
// library does with the console host's audio path: at start three DMA
// buffers, AIInit, the DMA buffer and callback, the DSP start-up with its
// resampling filter and ADPCM table, the four aux buses, and DMA started. Its
// DMA callback posts a message without blocking; for each message the thread
// runs one DSP frame of seven 80-frame subframes over its 64 channel blocks,
// interleaves plane 1 (left) and plane 0 (right) and submits 560 frames.
// Tests link the console host (bramlow_stubs) beside it.
#pragma once

#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "pc_port/bramlow_stubs/audio/pc_adpcm.h"
#include "pc_port/bramlow_stubs/audio/pc_ai.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp.h"

namespace zbtest {

class FakeAudioLibrary {
public:
    FakeAudioLibrary() {
        std::memset(channels_, 0, sizeof channels_);
        // Linear interpolation as 64 phases of four Q15 taps summing to 32767.
        for (int p = 0; p < 64; ++p) {
            filter_[4 * p + 1] = int16_t(32767 - p * 512);
            filter_[4 * p + 2] = int16_t(p * 512);
        }
        instance() = this;
        thread_ = std::thread([this] { run(); });
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [this] { return started_; });
    }
    ~FakeAudioLibrary() {
        pc_ai_stop_dma();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        cv_.notify_all();
        thread_.join();
        pc_ai_register_dma_callback(nullptr);
        instance() = nullptr;
    }
    FakeAudioLibrary(const FakeAudioLibrary&) = delete;
    FakeAudioLibrary& operator=(const FakeAudioLibrary&) = delete;

    // Runs `fn` on the audio thread between two DSP frames, as the library
    // changes its channel blocks, and waits for it.
    void with_channels(const std::function<void(QASDsp::TChannel*)>& fn) {
        std::unique_lock<std::mutex> lock(mutex_);
        jobs_.push_back(fn);
        ++pending_jobs_;
        cv_.notify_all();
        cv_.wait(lock, [this] { return pending_jobs_ == 0; });
    }
    // Waits until the audio thread has rendered every DMA buffer asked for so
    // far and handed it to the output (a condition, not a time: a loaded
    // machine only makes the wait longer).
    void wait_idle() {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [this] { return messages_ == 0 && !rendering_ && jobs_.empty(); });
    }
    uint64_t frames_submitted() {
        std::lock_guard<std::mutex> lock(mutex_);
        return frames_;
    }
    const int16_t* filter() const { return filter_; }

private:
    static FakeAudioLibrary*& instance() {
        static FakeAudioLibrary* p = nullptr;
        return p;
    }
    static void dma_callback() {
        FakeAudioLibrary* self = instance();
        if (!self) return;
        std::lock_guard<std::mutex> lock(self->mutex_);
        ++self->messages_;
        self->cv_.notify_all();
    }

    void start() {
        AIInit(nullptr, 0);
        pc_ai_init_dma(uint32_t(uintptr_t(dma_[0])), kPcAiDmaBytes);
        pc_ai_register_dma_callback(&FakeAudioLibrary::dma_callback);
        pc_dsp_start(filter_, kPcAdpcmCoefficients);
        const int16_t taps[8] = {};
        for (uint32_t b = 0; b < 4; ++b) pc_dsp_configure_aux_bus(b, 0, 0, 0, 0, 0, 0, taps);
        pc_ai_start_dma();
    }

    void dsp_frame() {
        next_ = (next_ + 1) % 3;
        int16_t* dma = dma_[next_];
        pc_ai_init_dma(uint32_t(uintptr_t(dma)), kPcAiDmaBytes);
        pc_dsp_set_output(channels_, planar_, kPcAiDmaFrames, 7);
        for (uint32_t i = 0; i < 7; ++i) pc_dsp_run_subframe(i);
        for (uint32_t f = 0; f < kPcAiDmaFrames; ++f) {
            dma[2 * f] = planar_[kPcAiDmaFrames + f];
            dma[2 * f + 1] = planar_[f];
        }
        pc_audio_submit(dma, kPcAiDmaFrames);
    }

    void run() {
        start();
        std::unique_lock<std::mutex> lock(mutex_);
        started_ = true;
        cv_.notify_all();
        for (;;) {
            cv_.wait(lock, [this] { return quit_ || messages_ > 0 || !jobs_.empty(); });
            if (quit_) return;
            while (!jobs_.empty()) {
                auto job = jobs_.front();
                jobs_.pop_front();
                job(channels_);
                --pending_jobs_;
            }
            cv_.notify_all();
            if (messages_ == 0) continue;
            --messages_;
            rendering_ = true;
            lock.unlock();
            dsp_frame();
            lock.lock();
            rendering_ = false;
            frames_ += kPcAiDmaFrames;
            cv_.notify_all();
        }
    }

    alignas(32) QASDsp::TChannel channels_[kPcDspChannels];
    int16_t planar_[2 * kPcAiDmaFrames] = {};
    int16_t dma_[3][2 * kPcAiDmaFrames] = {};
    int16_t filter_[64 * 4] = {};
    int next_ = 0;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void(QASDsp::TChannel*)>> jobs_;
    int pending_jobs_ = 0;
    uint32_t messages_ = 0;
    uint64_t frames_ = 0;
    bool started_ = false, quit_ = false, rendering_ = false;
    std::thread thread_;
};

} // namespace zbtest
