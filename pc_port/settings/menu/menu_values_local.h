// The rows' value texts share their one state, their text buffer and the
// step lists between the general pages (menu_values.cpp) and the VR page
// (menu_vr_values.cpp).
#pragma once

#include "pc_port/settings/menu/menu_values.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "pc_port/settings/menu/menu_actions.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_packs.h"
#include "pc_port/settings/file/settings_store.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"

namespace menu_values {

struct ValuesState {
    bool costlyStep = false;
    BindingWait wait;
    int gamepadPlayer = 0;
};
// The one state of the value rows, defined in menu_values.cpp.
ValuesState& values();

// One text into the caller's buffer, cut to its size.
class ValueText {
public:
    ValueText(char* buffer, std::size_t size) : buffer_(buffer), size_(size) {}
    void put(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer_, size_, format, args);
        va_end(args);
    }
    void text(const std::string& value) { put("%s", value.c_str()); }

private:
    char* buffer_;
    std::size_t size_;
};

// The VR page's value texts and changes (menu_vr_values.cpp).
void vrText(int id, ValueText& out);
void changeVr(int id, int step, bool press);

} // namespace menu_values

namespace {

inline SettingsRecord& copy() { return settings_menu_copy; }
inline MenuServices& services() { return f1menu_services(); }
inline bool pushesLive() { return !settings_quiet_apply && !settings_tool_mode; }

inline int percentOf(float value) { return int(std::lround(double(value) * 100.0)); }
inline const char* onOff(bool on) { return on ? "On" : "Off"; }
inline const char* plainSwitch(bool on) { return on ? "On" : "Off (original)"; }
inline void flipInt(std::int32_t& value) { value = value == 1 ? 0 : 1; }
inline void flipBool(bool& value) { value = !value; }

// ---- step lists ----

template <typename T, std::size_t N, typename Match>
inline int indexWhere(const T (&list)[N], Match match) {
    for (std::size_t i = 0; i < N; ++i)
        if (match(list[i])) return int(i);
    return -1;
}
// Cycle: the next (forward) or previous entry, wrapping; a value not in the
// list counts as the first entry.
template <typename T, std::size_t N, typename Match>
T cycle(const T (&list)[N], Match match, bool forward) {
    const int n = int(N);
    const int at = std::max(0, indexWhere(list, match));
    return list[(at + (forward ? 1 : n - 1)) % n];
}
// Nearest clamp: the nearest entry (the earlier on a tie), then one step.
inline int nearestIndex(const float* list, int n, float value) {
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (std::fabs(list[i] - value) < std::fabs(list[best] - value)) best = i;
    return best;
}
template <std::size_t N>
inline float nearestStep(const float (&list)[N], float value, bool forward) {
    return f1menu_step_in_list(value, list, int(N), !forward, forward);
}
inline float tenthsStep(float value, bool forward, float lowest) {
    float list[11];
    int n = 0;
    for (int i = 0; i <= 10; ++i)
        if (float(i) / 10.0f >= lowest - 0.0001f) list[n++] = float(i) / 10.0f;
    return f1menu_step_in_list(value, list, n, !forward, forward);
}
// Height Offset: 5 cm a step, on the 5 cm grid, within -0.5..1.0 m.
inline float heightStep(float value, bool forward) {
    const float moved = value + (forward ? 0.05f : -0.05f);
    return std::clamp(std::round(moved / 0.05f) * 0.05f, -0.5f, 1.0f);
}
inline float roundedStep(float value, float unit, bool forward, float lowest, float highest) {
    const float snapped = std::round(value / unit) * unit;
    return std::clamp(snapped + (forward ? unit : -unit), lowest, highest);
}

} // namespace
