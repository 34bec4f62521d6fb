// The F1 menu's closing and the headset's render-resolution keep question.
// A change of Render Resolution is costly for the headset and may leave the
// player with a picture too slow to find the way back in, so it goes back
// by itself unless the player keeps it within 10 seconds.
#pragma once

#include <cstdint>

// The keep question of the headset's Render Resolution.
struct RenderResolutionQuestion {
    bool armed = false; // a Render Resolution change waits to reach the headset
    bool open = false;  // the question is shown
    float old = 1.0f;   // the value to go back to
    std::uint64_t deadlineMs = 0;
    std::uint64_t confirmHeldSinceMs = 0; // 0: the confirm button is not held
};

// The menu's flags that closing it clears.
struct MenuFlowState {
    RenderResolutionQuestion question;
    bool vrChangeWaiting = false;      // a costly VR change is held back until the stick is let go
    bool experienceSwitchOpen = false; // the Classic / Expanded switch waits for its hold
    bool captureRunning = false;       // a key or pad binding capture
    int currentTab = -1;
    int focusRow = 0;            // the focused row of the current tab
    int scrollRow = 0;           // the first row shown
    bool pickerOpen = false;     // a row's option list is open
    int page = 0;                // a sub-page (Resolution, Texture Packs...), 0 none
    bool rowTextsCached = false; // the row choice texts are built
};
MenuFlowState& f1menu_flow_state();

// The neighbours the closing tells: the headset page's haptic and sound
// feedback, the mouse handed back to the game (the input layer's), and the
// cheats saved into the play data (the game program installs them).
enum class MenuFeedback : int { Accept = 1, Back = 2 };
struct MenuFlowCalls {
    void (*feedback)(MenuFeedback kind);
    void (*setMenuMouse)(bool menu);
    void (*applyCheatUnlocks)(const char* reason);
};
// Replaces the table (null entries keep the stand-ins); null restores it.
void f1menu_set_flow_calls(const MenuFlowCalls* calls);

inline constexpr std::uint64_t kKeepQuestionMs = 10000;
inline constexpr std::uint64_t kKeepHoldMs = 1000;

// The row step arms the question before it changes Render Resolution: the
// value the headset has now is the one to go back to.
void f1menu_render_resolution_arm();
// The change reached the headset: when armed and the value moved by 0.001 or
// more, the question opens with its deadline 10 s after `nowMs`. Disarms.
void f1menu_render_resolution_changed(std::uint64_t nowMs);
enum class KeepAnswer { Keep, Revert };
// Ends an open question (nothing when none is open). Revert puts the old
// value back into the menu copy and the headset.
void f1menu_render_resolution_decide(KeepAnswer answer, const char* reason);
// The question's frame: the deadline and Back revert, the confirm button
// held for 1 s keeps.
void f1menu_render_resolution_step(std::uint64_t nowMs, bool confirmHeld, bool backPressed);

// Closes the menu: an open switch or question is dropped, the menu copy is
// applied (display changes not kept go back) and saved, the menu's state is
// reset and the mouse goes back to the game.
void f1menu_close();
