// The video confirmation (see menu_video_confirm.h).
#include "pc_port/settings/menu/menu_video_confirm.h"

#include <cstdio>

#include "pc_port/settings/glass/glass_text.h"
#include "pc_port/settings/menu/menu_actions.h"
#include "pc_port/settings/menu/menu_open.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/file/settings_store.h"

namespace {

constexpr uint32_t kConfirmTitle = menu_rgba(255, 240, 180);
constexpr uint32_t kConfirmText = menu_rgba(255, 255, 255);
constexpr uint32_t kConfirmShadow = menu_rgba(18, 26, 56);

// A change stamped later than `nowMs` counts as no time passed; the unsigned subtraction would
// otherwise wrap to a huge value and end the wait at once.
uint64_t elapsed_since_change(uint64_t nowMs) {
    const uint64_t start = f1menu_keep_prompt().startMs;
    return nowMs > start ? nowMs - start : 0;
}

void shadowed_line(int y, const char* text, uint32_t colour) {
    const MenuLayout& l = f1menu_layout();
    const int size = 12, lineHeight = 18;
    const int x = l.panelLeft + (l.panelWidth - f1menu_text_width(text, size)) / 2;
    // The shadow goes one pixel right and down and is drawn first, so the coloured text lies on
    // top of it.
    f1menu_draw_text(x + 1, y + 1, text, kConfirmShadow, size, lineHeight);
    f1menu_draw_text(x, y, text, colour, size, lineHeight);
}

} // namespace

int f1menu_video_confirm_seconds(uint64_t elapsedMs) {
    // Rounds up to whole seconds: 0 ms gives 8999 / 1000 = 8, 1000 ms gives 7999 / 1000 = 7, 7999
    // ms gives 1. The guard also keeps the unsigned subtraction from wrapping on a late frame.
    return elapsedMs < kVideoConfirmMs ? int((kVideoConfirmMs + 999 - elapsedMs) / 1000) : 0;
}

void f1menu_video_confirm_step(uint64_t nowMs, VideoAnswer answer) {
    if (!settings_changes_pending) return;
    // The deadline is tested before the answer, so a Keep that arrives on the frame that reaches
    // 8000 ms still reverts.
    if (elapsed_since_change(nowMs) >= kVideoConfirmMs || answer == VideoAnswer::Revert) {
        std::printf("[PC Settings] video settings reverted\n");
        settings_video_revert();
        return;
    }
    // With no answer the question stays pending and is asked again on the next step.
    if (answer != VideoAnswer::Keep) return;
    settings_changes_pending = false;
    settings_commit_menu_copy();
    std::printf("[PC Settings] video settings kept\n");
}

void f1menu_draw_video_confirm(uint64_t nowMs) {
    const MenuLayout& l = f1menu_layout();
    char countdown[48];
    std::snprintf(countdown, sizeof countdown, "Auto-reverting in %d s",
                  f1menu_video_confirm_seconds(elapsed_since_change(nowMs)));
    shadowed_line(l.panelTop + 60, "Video settings changed.", kConfirmTitle);
    shadowed_line(l.panelTop + 86, "A: keep   B: revert", kConfirmText);
    shadowed_line(l.panelTop + 112, countdown, kConfirmText);
}
