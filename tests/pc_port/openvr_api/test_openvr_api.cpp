// The stand-in VR runtime library, loaded as the game's VR start loads it:
// every entry point it looks up is there, and each says that there is no
// runtime and no headset, so the start ends in flat play.
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <string>

#include <gtest/gtest.h>

namespace {

using InitFn = std::uint32_t (*)(std::int32_t*, std::int32_t, const char*);
using VoidFn = void (*)();
using BoolFn = bool (*)();
using InterfaceFn = void* (*)(const char*, std::int32_t*);
using DescribeFn = const char* (*)(std::int32_t);

// Opens the library afresh for each test by the path given at build time, looks its entry points
// up by name and calls them through the pointer types above. The handle is the only state; it must
// stay open as long as any looked-up pointer is in use, so it is closed in TearDown.
class VrLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves every function at load, so an unresolved one fails here with dlerror's
        // text and not at its first call.
        handle_ = dlopen(ZB_OPENVR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when the handle is null.
        if (handle_) dlclose(handle_);
    }
    template <class Fn>
    Fn entry(const char* name) {
        // The cast is unchecked, so Fn must match the library's real signature. A missing name
        // gives null, which the tests assert against before calling.
        return reinterpret_cast<Fn>(dlsym(handle_, name));
    }
    void* handle_ = nullptr;
};

} // namespace

TEST_F(VrLibrary, NamesTheLibraryTheGameLooksFor) {
    EXPECT_TRUE(std::string(ZB_OPENVR_LIBRARY).ends_with("/libopenvr_api.so")) << ZB_OPENVR_LIBRARY;
}

TEST_F(VrLibrary, NoRuntimeAndNoHeadset) {
    auto installed = entry<BoolFn>("VR_IsRuntimeInstalled");
    auto present = entry<BoolFn>("VR_IsHmdPresent");
    auto init = entry<InitFn>("VR_InitInternal2");
    auto shutdown = entry<VoidFn>("VR_ShutdownInternal");
    auto generic = entry<InterfaceFn>("VR_GetGenericInterface");
    auto describe = entry<DescribeFn>("VR_GetVRInitErrorAsEnglishDescription");
    ASSERT_TRUE(installed && present && init && shutdown && generic && describe);

    EXPECT_FALSE(installed());
    EXPECT_FALSE(present());
    std::int32_t error = 0;
    EXPECT_EQ(init(&error, 1, nullptr), 0u);
    EXPECT_EQ(error, 108);
    EXPECT_STREQ(describe(error), "Hmd Not Found");
    // Cleared because the 108 from init would otherwise satisfy the nonzero check below.
    error = 0;
    EXPECT_EQ(generic("FnTable:IVRSystem_026", &error), nullptr);
    EXPECT_NE(error, 0);
    EXPECT_EQ(init(nullptr, 1, nullptr), 0u); // no error variable: nothing written
    EXPECT_EQ(generic("FnTable:IVRCompositor_029", nullptr), nullptr);
    shutdown();
}

TEST_F(VrLibrary, DescribesTheCodesTheGameNames) {
    auto describe = entry<DescribeFn>("VR_GetVRInitErrorAsEnglishDescription");
    ASSERT_TRUE(describe);
    // The last two rows are unknown codes, one negative and one too large, which share a general
    // text.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "No Error"},
        {108, "Hmd Not Found"},
        {126, "Hmd Not Found Presence Failed"},
        {301, "Connect Failed"},
        {306, "Shared IPC Compositor Connect Failed"},
        {310, "Shared IPC Namespace Unavailable"},
        {-1, "VR init error"},
        {99999, "VR init error"},
    };
    for (auto [code, text] : cases) EXPECT_STREQ(describe(code), text) << code;
}
