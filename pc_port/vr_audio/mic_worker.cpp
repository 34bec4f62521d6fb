// The microphone's capture worker. The main thread writes the wishes as
// single words and never waits on the worker; the worker polls them every
// 50 ms (5 ms while the test pump plays). `mutex` guards the stop, the start
// and the wait; the name lock is taken only while it is released.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr_audio/mic_input.h"
#include "pc_port/vr_audio/mic_state.h"
#include "pc_port/vr_audio/mic_voice.h"
#include "pc_port/vr_audio/mic_worker.h"
#include "pc_port/vr_audio/vr_audio.h"

using pcvr::audio::UnplugWindow;
using pcvr::audio::Worker;

namespace {

// Runs a thread that opens, watches, switches and closes the capture device, or plays a test WAV
// in its place, following the wishes in the shared microphone state. ensure starts the thread and
// stopAndJoin ends it; in between, each pass of run either releases the device, keeps it closed or
// takes a device step. The device step looks for a loss or a better choice first, then tries to
// open a device if none is open. The SDL event watch reports through a counter and an id in the
// shared capture record, which the worker polls. Times and names kept in the worker carry
// decisions from one pass to the next.
constexpr double kWorkerFresh = 1.0;
constexpr double kPoll = 0.050;
constexpr double kPumpPoll = 0.005;
constexpr double kRecheck = 3.0;
constexpr double kAvoidFor = 30.0;
// 768 frames at 48 kHz are 16 ms, the length of one whistle hop.
constexpr int kCaptureFrames = 768;

// printf ignores surplus arguments, so a format may use fewer than three strings but never more.
void workerLog(const char* format, const std::string& a, const std::string& b = std::string(),
               const std::string& c = std::string()) {
    std::printf(format, a.c_str(), b.c_str(), c.c_str());
    std::printf("\n");
    std::fflush(stdout);
}

std::string joined(const std::vector<std::string>& list, const char* none) {
    if (list.empty()) return none;
    std::string out;
    for (const std::string& name : list) out += (out.empty() ? "" : ", ") + name;
    return out;
}

bool listed(const std::vector<std::string>& list, const std::string& name) {
    for (const std::string& n : list)
        if (n == name) return true;
    return false;
}

double seconds(const char* text) { return text ? std::strtod(text, nullptr) : 0.0; }

// iscapture must be set, or the event watch ignores the event. For a removal `which` is the id of
// the opened device; for an arrival it is a device index.
void pushDeviceEvent(uint32_t type, uint32_t which) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.adevice.type = type;
    e.adevice.which = which;
    e.adevice.iscapture = 1;
    SDL_PushEvent(&e);
}

struct WorkerHome {
    Worker* worker = nullptr;
};

WorkerHome& workerHome() {
    static WorkerHome h;
    return h;
}

} // namespace

// "2-5,8-9:stall" gives a removal from 2 to 5 s and a stall from 8 to 9 s. Items that do not
// parse, or that end no later than they start, are skipped.
std::vector<UnplugWindow> bw_audio_parse_unplug(const char* text) {
    std::vector<UnplugWindow> out;
    if (!text) return out;
    const std::string all = text;
    size_t start = 0;
    while (start <= all.size()) {
        // Without another comma the item runs to the end of the text, and the next start lies past
        // it, which ends the loop.
        const size_t end = std::min(all.find(',', start), all.size());
        const std::string item = all.substr(start, end - start);
        double from = 0.0, to = 0.0;
        if (std::sscanf(item.c_str(), "%lf-%lf", &from, &to) == 2 && to > from) {
            const size_t colon = item.find(':');
            const bool stall = colon != std::string::npos && item.compare(colon + 1, 5, "stall") == 0;
            out.push_back({from, to, stall});
        }
        start = end + 1;
    }
    return out;
}

// SDL may call this on whichever thread posts the event, so it leaves a note for the worker and
// touches no device.
int bw_audio_mic_device_watch(void*, SDL_Event* e) {
    if (!e || (e->type != SDL_AUDIODEVICEADDED && e->type != SDL_AUDIODEVICEREMOVED) || !e->adevice.iscapture) return 0;
    BwCaptureShared& shared = bw_audio_capture_shared();
    // 0 stands for no removal in the shared record, so an event without a device id just raises
    // the count.
    if (e->type == SDL_AUDIODEVICEREMOVED && e->adevice.which != 0) shared.removedDeviceId = e->adevice.which;
    shared.deviceEventCount.fetch_add(1);
    return 0;
}

Worker& bw_audio_mic_worker() {
    WorkerHome& h = workerHome();
    if (!h.worker) {
        PcHostHeapScope heap;
        h.worker = new Worker;
    }
    return *h.worker;
}

void bw_audio_mic_stop() {
    bw_audio_mic_state().stopping = true;
    // Checked through the holder, so that stopping does not create a worker that was never used.
    if (workerHome().worker) workerHome().worker->stopAndJoin();
}

void bw_audio_mic_worker_reset_for_tests() {
    if (workerHome().worker) workerHome().worker->stopAndJoin();
    PcHostHeapScope heap;
    delete workerHome().worker;
    workerHome().worker = nullptr;
}

// Calling it again while the thread runs does nothing; after stopAndJoin it starts a new one.
void Worker::ensure() {
    std::lock_guard<std::mutex> lock(mutex);
    if (started) return;
    started = true;
    stop = false;
    PcHostHeapScope heap;
    thread = std::thread([this] { run(); });
}

void Worker::stopAndJoin() {
    std::unique_lock<std::mutex> lock(mutex);
    if (!started) return;
    // Set under the mutex, so the worker cannot test it, miss the notification and then sleep
    // through a whole wait.
    stop = true;
    // The worker needs the mutex to leave its loop, so joining with it held would never return.
    lock.unlock();
    wake.notify_all();
    thread.join();
    lock.lock();
    started = false;
}

void Worker::readTestSettings() {
    const char* path = std::getenv("ZIBBET_VR_MIC_WAV");
    pcvr::audio::TestInputSettings t;
    if (path && *path) {
        std::string error;
        if (!bw_audio_load_test_wav(path, error)) {
            workerLog("[VR audio] mic: test WAV %s not used: %s", path, error);
        } else {
            bw_audio_mic_state().source = 2;
            if (const char* v = std::getenv("ZIBBET_VR_MIC_WAV_START")) t.startDelay = std::max(0.0, seconds(v));
            if (const char* v = std::getenv("ZIBBET_VR_MIC_WAV_LOOP")) t.loop = v[0] == '1';
            bw_audio_parse_mic_bleed(std::getenv("ZIBBET_VR_MIC_BLEED"), t.bleedGain, t.bleedDelay);
            char length[32];
            std::snprintf(length, sizeof length, "%.2f", double(bw_audio_test_wav_samples().size()) / 48000.0);
            workerLog("[VR audio] mic: test input %s (%s s, played at 48 kHz)%s", path, length,
                      t.bleedGain > 0.0f ? ", plus the game's own output (speaker bleed)" : "");
        }
    }
    unplug = bw_audio_parse_unplug(std::getenv("ZIBBET_VR_MIC_TEST_UNPLUG"));
    const char* via = std::getenv("ZIBBET_VR_MIC_WAV_VIA");
    // Set apart from the WAV's own settings, so the device route is taken over from the
    // environment even if no WAV was loaded.
    t.viaDevice = via && std::strcmp(via, "device") == 0;
    bw_audio_set_test_input(t);
}

void Worker::run() {
    pc_set_thread_uses_malloc(true);
    if (!settingsRead) {
        settingsRead = true;
        readTestSettings();
    }
    const char* mode = std::getenv("ZIBBET_VR_MIC");
    forceDevice = mode && std::strcmp(mode, "device") == 0;
    forbidDevice = mode && std::strcmp(mode, "off") == 0;
    std::unique_lock<std::mutex> lock(mutex);
    while (!stop) {
        double wait = kPoll;
        // The pass runs without the mutex, since opening a device can take long and ensure would
        // otherwise wait for it.
        lock.unlock();
        MicState& m = bw_audio_mic_state();
        const bool wanted =
            (m.wantWhistle.load() || m.wantVoice.load()) && bw_audio_now() - m.tickTime.load() < kWorkerFresh;
        const bool feeding = wanted && bw_audio_test_wav_loaded() && !bw_audio_test_input().viaDevice;
        // Feeding a WAV needs no device, so it goes on even when the mode is "off".
        if (!wanted || feeding || forbidDevice) {
            m.bleedOn = wanted && !forbidDevice;
            releaseStep(feeding, wanted, wait);
        } else if (!m.deviceAllowed.load() && !forceDevice) {
            m.bleedOn = true;
            wantedSince = -1.0;
            m.noMicrophone = false;
            closeDevice();
        } else {
            m.bleedOn = true;
            deviceStep(wait);
        }
        lock.lock();
        // A wait that wakes early just polls sooner, as the loop tests everything again.
        if (!stop) wake.wait_for(lock, std::chrono::duration<double>(wait));
    }
    lock.unlock();
    endOfThread();
}

void Worker::releaseStep(bool feeding, bool wanted, double& wait) {
    MicState& m = bw_audio_mic_state();
    wantedSince = -1.0;
    m.noMicrophone = false;
    closeDevice();
    if (feeding) {
        // The short wait lasts only while the pump reports more to play.
        wait = bw_audio_test_wav_pump() ? kPumpPoll : kPoll;
        return;
    }
    // A WAV that is no longer wanted is paused midway. The published state is cleared here because
    // closeDevice does nothing without an open device.
    if (!wanted && bw_audio_test_wav_loaded() && !bw_audio_test_input().viaDevice && bw_audio_test_wav_started() &&
        !bw_audio_test_wav_finished() && !bw_audio_test_wav_paused()) {
        bw_audio_test_wav_pause();
        m.deviceOpen = false;
        m.whistling = false;
        m.whistleLevel = 0.0f;
    }
}

void Worker::deviceStep(double& wait) {
    MicState& m = bw_audio_mic_state();
    const double now = bw_audio_now();
    if (!audioInit) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (!quiet) workerLog("[VR audio] mic: no audio subsystem (%s); no microphone", SDL_GetError());
            quiet = true;
            if (wantedSince < 0.0) wantedSince = now;
            m.noMicrophone = now - wantedSince > 1.0;
            return;
        }
        audioInit = true;
    }
    if (!watchInstalled) {
        SDL_AddEventWatch(bw_audio_mic_device_watch, nullptr);
        watchInstalled = true;
    }
    // Comes before the loss check: SDL_PushEvent runs the event watch before it returns, so a
    // simulated removal is noticed in the same pass.
    unplugStep(now);
    if (device) deviceOpenStep(now);
    // Tested again rather than as an else, since the step above may just have closed the device
    // and a replacement can be tried at once.
    if (!device) noDeviceStep(now);
    (void)wait;
}

void Worker::deviceOpenStep(double now) {
    BwCaptureShared& shared = bw_audio_capture_shared();
    const uint32_t removed = shared.removedDeviceId.exchange(0);
    const uint64_t count = shared.deliveryCount.load();
    if (count != deliveriesSeen) {
        deliveriesSeen = count;
        delivered = true;
        lastDelivery = now;
    }
    const char* reason = nullptr;
    if (removed == device)
        reason = "it was removed";
    else if (SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED || bw_audio_mic_state().unplugState.load() == 1)
        reason = "it stopped";
    else if (now - lastDelivery > (delivered ? 1.5 : 10.0))
        reason = "it stopped delivering sound";
    if (reason) {
        workerLog("[VR audio] mic: %s went away (%s); no microphone until one is back", openName, reason);
        closeDevice();
        // Must follow closeDevice, which sets retryAt to 0.
        retryAt = now + kRecheck;
        return;
    }
    deviceChangeCheck(now);
}

// Looks for a better device every 3 s, or at once after a device event. SteamVR's microphone comes
// first, then a headset recognised by name, then a changed default. Returns true if it switched.
bool Worker::deviceChangeCheck(double now) {
    const int events = bw_audio_capture_shared().deviceEventCount.load();
    if (now < nextCheck && events == eventsSeen) return false;
    // The count was read before the devices are listed, so an event that arrives during the
    // listing causes another check.
    eventsSeen = events;
    nextCheck = now + kRecheck;
    const std::vector<std::string> list = bw_audio_list_capture_devices();
    const std::string steamvr = bw_audio_steamvr_mic_name(list);
    // A device that failed to open is passed over for 30 s; otherwise each check would close the
    // working fallback to try it again.
    const auto allowed = [&](const std::string& n) { return n != avoidName || now >= avoidUntil; };
    if (!steamvr.empty() && steamvr != openName && allowed(steamvr) && listed(list, steamvr)) {
        workerLog("[VR audio] mic: SteamVR's headset microphone is %s: switching to it", steamvr);
    } else if (steamvr.empty() && !chosenByName) {
        std::string headset;
        for (const std::string& n : list)
            if (bw_audio_is_headset_name(n) && allowed(n)) {
                headset = n;
                break;
            }
        if (headset.empty()) return defaultCheck(now);
        workerLog("[VR audio] mic: a headset microphone is here (%s): switching to it", headset);
    } else {
        return defaultCheck(now);
    }
    closeDevice();
    openDevice(now);
    return true;
}

bool Worker::defaultCheck(double now) {
    // A device picked for another reason than being the default is not dropped when the default
    // changes.
    if (!followDefault) return false;
    const std::string name = bw_audio_default_capture_name();
    if (name.empty() || name == openName || !listed(bw_audio_list_capture_devices(), name)) return false;
    workerLog("[VR audio] mic: the default recording device is now %s: switching to it", name);
    closeDevice();
    openDevice(now);
    return true;
}

void Worker::noDeviceStep(double now) {
    MicState& m = bw_audio_mic_state();
    if (wantedSince < 0.0) wantedSince = now;
    // Reported after more than a second without a device, so a quick switch does not show as a
    // missing microphone.
    m.noMicrophone = now - wantedSince > 1.0;
    const int events = bw_audio_capture_shared().deviceEventCount.load();
    // An event cuts the 3 s wait short, but attempts stay a second apart. eventsSeen moves on only
    // with an attempt, so an event within that second still counts afterwards.
    if ((now >= retryAt || events != eventsSeen) && now - lastAttempt >= 1.0) {
        eventsSeen = events;
        lastAttempt = now;
        retryAt = now + kRecheck;
        openDevice(now);
    }
}

bool Worker::tryOpen(const std::string& name, SDL_AudioSpec& obtained) {
    SDL_AudioSpec want;
    std::memset(&want, 0, sizeof want);
    want.freq = 48000;
    want.format = AUDIO_F32LSB;
    want.channels = 1;
    want.samples = kCaptureFrames;
    want.callback = bw_audio_capture_callback;
    std::memset(&obtained, 0, sizeof obtained);
    bw_audio_mic_analysis_start(BwMicInput::Device);
    // Cleared before opening, since SDL can give the new device the id of one that was removed
    // earlier.
    bw_audio_capture_shared().removedDeviceId = 0;
    // Allowing no changes makes SDL convert whatever the hardware gives, so the callback gets 48
    // kHz mono floats.
    device = SDL_OpenAudioDevice(name.c_str(), 1, &want, &obtained, 0);
    return device != 0;
}

void Worker::openDevice(double now) {
    if (device) return;
    MicState& m = bw_audio_mic_state();
    // During a simulated unplug the list is empty, which also clears the default name below, so
    // nothing can be opened.
    const std::vector<std::string> list =
        m.unplugState.load() == 0 ? bw_audio_list_capture_devices() : std::vector<std::string>{};
    const std::string passOver = !avoidName.empty() && now < avoidUntil ? avoidName : std::string();
    std::string defaultName = bw_audio_default_capture_name();
    if (!listed(list, defaultName)) defaultName.clear();
    const pcvr::audio::MicChoice choice =
        bw_audio_choose_mic(list, bw_audio_steamvr_mic_name(list), defaultName, true, passOver);
    followDefault = choice.byDefault;
    chosenByName = choice.byName;
    if (choice.name.empty()) {
        if (!quiet) workerLog("[VR audio] mic: no capture device; no microphone, retrying quietly", "");
        quiet = true;
        return;
    }
    SDL_AudioSpec obtained;
    std::string name = choice.name;
    // The default is a second chance for a choice that fails, unless the default itself was that
    // choice.
    if (!tryOpen(name, obtained) && !defaultName.empty() && (choice.byName || defaultName != name)) {
        workerLog("[VR audio] mic: cannot open %s (%s); trying the default recording device", name, SDL_GetError());
        avoidName = name;
        avoidUntil = now + kAvoidFor;
        name = defaultName;
        // The fallback is now treated as the default, so later changes of the default are
        // followed.
        followDefault = true;
        chosenByName = false;
        tryOpen(name, obtained);
    }
    if (!device) {
        avoidName = name;
        avoidUntil = now + kAvoidFor;
        if (!quiet)
            workerLog("[VR audio] mic: cannot open %s (%s); no microphone, retrying quietly. Devices: %s", name,
                      SDL_GetError(), joined(list, "none"));
        quiet = true;
        return;
    }
    openName = name;
    delivered = false;
    lastDelivery = now;
    BwCaptureShared& shared = bw_audio_capture_shared();
    // Starting from the present count keeps blocks of the previous device from passing as the new
    // one's first delivery.
    deliveriesSeen = shared.deliveryCount.load();
    wantedSince = -1.0;
    nextCheck = now + kRecheck;
    m.noMicrophone = false;
    // Set at the first successful open and kept, so the unplug windows run on one clock across
    // later reopenings.
    if (unplugOrigin < 0.0) unplugOrigin = now;
    const pcvr::audio::TestInputSettings& test = bw_audio_test_input();
    if (test.viaDevice && shared.viaDeviceStart.load() < 0.0) shared.viaDeviceStart = now + test.startDelay;
    shared.deviceJustOpened = true;
    m.source = test.viaDevice ? 2 : 1;
    char rate[16];
    std::snprintf(rate, sizeof rate, "%d", obtained.freq);
    std::printf("[VR audio] mic: listening on %s (%s; %s Hz, in memory only; devices: %s)\n", openName.c_str(),
                name == choice.name ? choice.reason : "the default recording device", rate,
                joined(list, "none listed").c_str());
    std::fflush(stdout);
    quiet = false;
    bw_audio_mic_set_device_name(openName.c_str());
    m.deviceOpen = true;
    // SDL opens devices paused. Starting comes last, so the callback finds the shared state
    // already prepared.
    SDL_PauseAudioDevice(device, 0);
}

void Worker::closeDevice() {
    if (!device) return;
    MicState& m = bw_audio_mic_state();
    m.deviceOpen = false;
    // SDL lets a running callback finish before this returns, so a late block cannot overwrite the
    // levels cleared below.
    SDL_CloseAudioDevice(device);
    device = 0;
    workerLog("[VR audio] mic: closed %s", openName);
    bw_audio_mic_set_device_name("");
    m.inputLevel = -120.0f;
    m.hopLevel = -120.0f;
    m.whistling.exchange(false);
    m.whistleLevel.exchange(0.0f);
    // Lets the next wish open a device without waiting out an old retry time.
    retryAt = 0.0;
}

void Worker::unplugStep(double now) {
    if (unplug.empty() || unplugOrigin < 0.0) return;
    const double t = now - unplugOrigin;
    int current = -1;
    // The start belongs to a window and the end does not; where windows overlap, the later one in
    // the list wins.
    for (size_t i = 0; i < unplug.size(); ++i)
        if (unplug[i].from <= t && t < unplug[i].to) current = int(i);
    if (current == unplugCurrent) return;
    unplugCurrent = current;
    MicState& m = bw_audio_mic_state();
    char at[32];
    std::snprintf(at, sizeof at, "%.2f", t);
    if (current < 0) {
        m.unplugState = 0;
        workerLog("[VR audio] mic test: plugged back in at %s s (SDL_AUDIODEVICEADDED posted)", at);
        pushDeviceEvent(SDL_AUDIODEVICEADDED, 0);
    } else if (unplug[size_t(current)].stall) {
        // Nothing is posted for a stall, so the loss has to be found by the delivery timeout.
        m.unplugState = 2;
        workerLog("[VR audio] mic test: unplugged at %s s (%s)", at, "the callback stops, nothing posted");
    } else {
        m.unplugState = 1;
        workerLog("[VR audio] mic test: unplugged at %s s (%s)", at, "silence, stopped, SDL_AUDIODEVICEREMOVED posted");
        if (device) pushDeviceEvent(SDL_AUDIODEVICEREMOVED, device);
    }
}

void Worker::endOfThread() {
    MicState& m = bw_audio_mic_state();
    wantedSince = -1.0;
    m.noMicrophone = false;
    // The device has to be closed before the audio subsystem is shut down.
    closeDevice();
    if (watchInstalled) SDL_DelEventWatch(bw_audio_mic_device_watch, nullptr);
    if (audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Cleared so that a thread started later sets up the subsystem and the watch again.
    watchInstalled = audioInit = false;
    // SDL keeps its error text in per-thread storage that only its own
    // threads free; this one is ours.
    SDL_TLSCleanup();
}
