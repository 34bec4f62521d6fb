// A VR runtime library with nothing behind it: no runtime is installed and no
// headset is present. The entry points are the ones the game's VR start looks
// up by name; each answers what a machine without VR answers, so the start
// ends in flat play at its "not installed" step and never waits for a runtime.

#include <cstdint>

namespace {

// The codes the start's messages name (its table of built-in names).
constexpr std::int32_t kNoError = 0;
constexpr std::int32_t kHeadsetNotFound = 108;
constexpr std::int32_t kHeadsetNotFoundPresenceFailed = 126;
constexpr std::int32_t kConnectFailed = 301;
constexpr std::int32_t kCompositorConnectFailed = 306;
constexpr std::int32_t kNamespaceUnavailable = 310;

} // namespace

#define ZB_VR_EXPORT extern "C" __attribute__((visibility("default")))

// Never starts: without a headset there is nothing to connect to.
ZB_VR_EXPORT std::uint32_t VR_InitInternal2(std::int32_t* error, std::int32_t /*applicationType*/,
                                            const char* /*startupInfo*/) {
    if (error) *error = kHeadsetNotFound;
    return 0;
}

ZB_VR_EXPORT void VR_ShutdownInternal() {}

ZB_VR_EXPORT bool VR_IsHmdPresent() { return false; }

ZB_VR_EXPORT bool VR_IsRuntimeInstalled() { return false; }

// No interface exists while nothing is started.
ZB_VR_EXPORT void* VR_GetGenericInterface(const char* /*interfaceVersion*/, std::int32_t* error) {
    if (error) *error = kHeadsetNotFound;
    return nullptr;
}

ZB_VR_EXPORT const char* VR_GetVRInitErrorAsEnglishDescription(std::int32_t error) {
    switch (error) {
    case kNoError: return "No Error";
    case kHeadsetNotFound: return "Hmd Not Found";
    case kHeadsetNotFoundPresenceFailed: return "Hmd Not Found Presence Failed";
    case kConnectFailed: return "Connect Failed";
    case kCompositorConnectFailed: return "Shared IPC Compositor Connect Failed";
    case kNamespaceUnavailable: return "Shared IPC Namespace Unavailable";
    default: return "VR init error";
    }
}
