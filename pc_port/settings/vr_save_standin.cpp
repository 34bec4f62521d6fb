// The settings store keeps no copy of the VR settings record yet, so the
// VR code's run-time changes are not written: each save asked for is only
// counted.
#include "Game/hooks/settings.h"

namespace {
struct VrSaves {
    int count = 0;
};
VrSaves g_saves;
} // namespace

void settings_save_vr_changes() { ++g_saves.count; }
