// The hub screens' sizes, colours and small drawing helpers, shared by the
// screens and overlays (hub_screens.cpp) and the blocking operations and
// questions that run them (hub_operations.cpp). Only constants and stateless
// helpers live here.
#pragma once

#include "launcher/ui/hub_impl.h"

#include "launcher/disc/disc_check.h"
#include "launcher/install/install_folder.h"
#include "launcher/platform/desktop.h"
#include "launcher/platform/platform.h"
#include "launcher/platform/version.h"
#include "launcher/update/launcher_conf.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <imgui_internal.h>

namespace zibbet::launcher {

using namespace hub_colour;

namespace {

const std::string kSiteHost(kProjectSiteHost);
// The project's donation page: a setting of the build (CMake's
// BRIMWATER2_DONATION_URL).
const char* const kDonationPage = BRIMWATER2_DONATION_URL;

constexpr ImGuiWindowFlags kFullDisplayFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings;

struct ReleaseState {
    bool known = false;
    std::string version;
    bool newer = false;
};

struct HubCard {
    std::string label;
    std::string description;
    int id; // 1 Update, 2 Add to Steam, 3 Shortcuts, 4 Game Folder
};

} // namespace

} // namespace zibbet::launcher
