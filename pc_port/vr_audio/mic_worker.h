// The microphone's capture worker: one thread that opens the chosen capture
// device while a feature wants the microphone, watches it, closes it when it
// is not wanted or goes away, and reopens one when it is back. The samples
// never pass through it: SDL's capture thread runs the analysis.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pcvr::audio {

// One window of the unplug test, in seconds after the first open.
struct UnplugWindow {
    double from = 0.0, to = 0.0;
    bool stall = false;
};

class Worker {
public:
    void ensure();
    void stopAndJoin();

private:
    void run();
    void openDevice(double now);
    void closeDevice();
    void readTestSettings();
    void releaseStep(bool feeding, bool wanted, double& wait);
    void deviceStep(double& wait);
    void deviceOpenStep(double now);
    bool deviceChangeCheck(double now);
    bool defaultCheck(double now);
    void noDeviceStep(double now);
    void unplugStep(double now);
    void endOfThread();
    bool tryOpen(const std::string& name, SDL_AudioSpec& obtained);

    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    bool started = false;
    SDL_AudioDeviceID device = 0;
    bool audioInit = false;
    bool watchInstalled = false;
    double retryAt = 0.0;
    double lastAttempt = -1e9;
    double nextCheck = 0.0;
    int eventsSeen = 0;
    bool quiet = false;
    bool followDefault = false;
    bool chosenByName = false;
    std::string avoidName;
    double avoidUntil = 0.0;
    std::string openName;
    uint64_t deliveriesSeen = 0;
    double lastDelivery = 0.0;
    bool delivered = false;
    double wantedSince = -1.0;
    // Read once per process on the thread, or at each thread start (mode).
    bool settingsRead = false;
    std::vector<UnplugWindow> unplug;
    double unplugOrigin = -1.0;
    int unplugCurrent = -1;
    bool forceDevice = false, forbidDevice = false;
};

} // namespace pcvr::audio

// The one worker, made on first use.
pcvr::audio::Worker& bw_audio_mic_worker();
// Stops the worker for good (the host's audio shutdown).
void bw_audio_mic_stop();
int bw_audio_mic_device_watch(void* user, SDL_Event* event);
std::vector<pcvr::audio::UnplugWindow> bw_audio_parse_unplug(const char* text);
// The worker stopped and its state back to the start (tests only).
void bw_audio_mic_worker_reset_for_tests();
