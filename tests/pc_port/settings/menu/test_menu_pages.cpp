// The F1 menu's sub-pages on the monitor, reached from their rows and
// driven by the scripted keyboard, mouse and virtual controllers: the
// binding pages and their capture, the Resolution list, the Texture Packs
// and HD Models pages with their restart prompts (the model install, which
// runs on a thread, is model_install/'s).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/host/pc_input.h"
#include "pc_port/settings/glass/glass_batch.h"
#include "pc_port/settings/menu/menu_capture.h"
#include "pc_port/settings/menu/menu_pages.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/menu/menu_values.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_store.h"
#include "tests/pc_port/settings/menu/menu_input_fixture.h"
#include "tests/support/files.h"

namespace {

// The installed packs the Texture Packs page lists.
class PagesServices : public MenuServices {
public:
    std::vector<std::string> packs;
    std::vector<std::string> installedPacks() override { return packs; }
};

// The row of a tab of this kind (and id, when given); -1 when there is none.
int row_of_kind(int tab, RowKind kind, int id = -1) {
    // Scans from the top and returns the first match as a position in the tab, the form focusRow
    // takes. A negative id matches every row of the kind.
    for (int i = 0; i < f1menu_row_count(tab); ++i) {
        const MenuRow* row = f1menu_row_at(tab, i);
        if (row->kind == kind && (id < 0 || row->id == id)) return i;
    }
    return -1;
}
// These are compared with MenuRow::id, not with positions in the tab, so they hold when rows are
// added or moved; they must agree with the ids the menu's rows carry.
constexpr int kResolutionRowId = 1;
constexpr int kTexturePacksRowId = 10;
constexpr int kHdModelsRowId = 11;

// Each test starts with the menu already open on the monitor and with an empty pack list that it
// fills itself.
class MenuPagesTest : public MenuInputTest {
protected:
    // The services and the fresh pack state go in before F1 is tapped, so the step that opens the
    // menu already runs over them.
    void SetUp() override {
        MenuInputTest::SetUp();
        f1menu_set_services(&services);
        f1menu_pack_state() = PackState{};
        tap(SDL_SCANCODE_F1);
    }
    // The registered services are a member of this fixture, so the pointer is taken back before
    // the object goes away. The pack state outlives the test and is reset, or a restart prompt
    // left up here would take the next test's input.
    void TearDown() override {
        f1menu_set_services(nullptr);
        f1menu_pack_state() = PackState{};
        MenuInputTest::TearDown();
    }
    // The focus moved to a row of the current tab and the key tapped on it.
    void openFromRow(int tab, int row, SDL_Scancode key = SDL_SCANCODE_RETURN) {
        // The tab and focus are set directly instead of being walked to, so a test does not depend
        // on how many rows lie above its own.
        f1menu_set_current_tab(tab);
        f1menu_flow_state().focusRow = row;
        tap(key);
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The action is chosen
    // after the page has opened, so the choice does not depend on where the page puts its own
    // cursor.
    void openKeyboardPage(int action) {
        openFromRow(kTabControls, row_of_kind(kTabControls, RowKind::KeyboardBindings));
        ASSERT_EQ(f1menu_flow_state().page, kPageKeyboard);
        f1menu_pages_state().keysRow = action;
    }
    // The key keeps this state until another call changes it, which lets a test run steps between
    // a press and its release.
    void hold(SDL_Scancode key, bool down) {
        g_world.keys[key] = down ? 1 : 0;
        step();
    }
    PagesServices services;
};

// Indexes the key and pad tables of the settings, and is also the first line of the binding pages;
// the wrap test counts on that zero.
constexpr int kJumpAction = 0;

TEST_F(MenuPagesTest, TheKeyboardRowOpensItsPageAndBackClosesIt) {
    openKeyboardPage(kJumpAction);
    EXPECT_TRUE(f1menu_page_shown());
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(f1menu_pages_state().keysRow, kBindableActions - 1) << "Up on the first action goes to the last";
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(f1menu_pages_state().keysRow, 0);
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(f1menu_flow_state().page, 0);
    EXPECT_TRUE(f1menu_is_open()) << "Back leaves the page, not the menu";
}

TEST_F(MenuPagesTest, TheEnterThatStartsACaptureIsNotBound) {
    openKeyboardPage(kJumpAction);
    // Read instead of assumed, so the check holds whatever key the action starts with.
    const int before = settings_menu_copy.key[kJumpAction];
    hold(SDL_SCANCODE_RETURN, true); // starts the capture of the first key
    ASSERT_TRUE(f1menu_binding_wait().waiting);
    // Enter is still down from the press that started the capture. If the capture took whatever
    // key is down, one of these steps would bind Enter itself.
    step();
    step();
    EXPECT_EQ(settings_menu_copy.key[kJumpAction], before) << "Enter, still held, is not taken";
    // Letting go of the key binds nothing: the capture goes on waiting, and only a fresh press
    // such as Q is stored.
    hold(SDL_SCANCODE_RETURN, false);
    EXPECT_TRUE(f1menu_binding_wait().waiting);
    tap(SDL_SCANCODE_Q);
    EXPECT_EQ(settings_menu_copy.key[kJumpAction], SDL_SCANCODE_Q);
    EXPECT_FALSE(f1menu_capture_busy());
}

TEST_F(MenuPagesTest, BackspaceAndDeleteUnbindAndEscapeKeeps) {
    struct Case {
        SDL_Scancode key;
        bool second; // Right starts the second key's capture
        // 0 is what an unbound key is stored as; -1 is this table's own mark for "the key set
        // before the capture is still there".
        int stored;
    } cases[] = {{SDL_SCANCODE_BACKSPACE, false, 0},
                 {SDL_SCANCODE_DELETE, true, 0},
                 {SDL_SCANCODE_ESCAPE, false, -1},
                 {SDL_SCANCODE_ESCAPE, true, -1}};
    openKeyboardPage(kJumpAction);
    for (const Case& c : cases) {
        // Both slots are written again in each pass, because the earlier cases unbind them. J and
        // K differ, so the kept key also tells which slot was read: in the last case Right and
        // then Escape must leave K in key2.
        settings_menu_copy.key[kJumpAction] = SDL_SCANCODE_J;
        settings_menu_copy.key2[kJumpAction] = SDL_SCANCODE_K;
        tap(c.second ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_RETURN);
        ASSERT_TRUE(f1menu_binding_wait().waiting) << c.key;
        EXPECT_EQ(f1menu_binding_wait().second, c.second) << c.key;
        tap(c.key);
        EXPECT_FALSE(f1menu_binding_wait().waiting) << c.key;
        const int kept = c.second ? SDL_SCANCODE_K : SDL_SCANCODE_J;
        // Only the slot being captured is checked: for Delete, Right has started the second key,
        // so key2 must hold 0.
        const int* table = c.second ? settings_menu_copy.key2 : settings_menu_copy.key;
        EXPECT_EQ(table[kJumpAction], c.stored < 0 ? kept : c.stored) << c.key << " second " << c.second;
        EXPECT_EQ(f1menu_flow_state().page, kPageKeyboard) << "Escape cancels the capture, not the page";
    }
}

TEST_F(MenuPagesTest, AMouseButtonHeldAtTheStartIsNotTaken) {
    openKeyboardPage(kJumpAction);
    // The button is down before Return starts the capture, so it counts as held at the start, just
    // as Enter does in the test above.
    g_world.mouseHeld = SDL_BUTTON_RMASK;
    tap(SDL_SCANCODE_RETURN);
    g_world.mouseClicks = SDL_BUTTON_RMASK; // the click that was held down
    step();
    EXPECT_TRUE(f1menu_binding_wait().waiting);
    // A step with the button up has to come first; only then does the same button count as a new
    // press.
    g_world.mouseHeld = 0;
    step();
    g_world.mouseHeld = g_world.mouseClicks = SDL_BUTTON_RMASK;
    step();
    EXPECT_FALSE(f1menu_binding_wait().waiting);
    // Mouse buttons share the key tables with the scancodes, under codes of their own.
    EXPECT_EQ(settings_menu_copy.key[kJumpAction], PC_KEY_MOUSE_RIGHT);
}

TEST_F(MenuPagesTest, LeftPutsTheDefaultKeysBack) {
    constexpr int kThrowAction = 1; // its second key is the right mouse button
    openKeyboardPage(kThrowAction);
    // Both slots are moved off their defaults, one to another key and one to unbound, so a single
    // Left has to restore the two of them.
    settings_menu_copy.key[kThrowAction] = SDL_SCANCODE_Z;
    settings_menu_copy.key2[kThrowAction] = 0;
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(settings_menu_copy.key[kThrowAction], pc_input_default_key1(kThrowAction));
    EXPECT_EQ(settings_menu_copy.key2[kThrowAction], PC_KEY_MOUSE_RIGHT);
}

// Unlike MenuPagesTest, this fixture leaves the menu closed: who opens it, F1 or a controller's
// Back, decides whose bindings the pages change, so each test does it itself.
class MenuPadPagesTest : public MenuPadTest {
protected:
    void SetUp() override {
        MenuPadTest::SetUp();
        f1menu_pack_state() = PackState{};
    }
    // The menu must already be open. The page is reached with the keyboard, whoever owns the menu.
    void openGamepadPage(int action) {
        f1menu_set_current_tab(kTabControls);
        f1menu_flow_state().focusRow = row_of_kind(kTabControls, RowKind::ControllerBindings);
        tap(SDL_SCANCODE_RETURN);
        ASSERT_EQ(f1menu_flow_state().page, kPageGamepad);
        f1menu_pages_state().padRow = action;
    }
    void startPadCapture() {
        tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(f1menu_binding_wait().waiting);
        step(); // Return is up: the wait ends
    }
};

TEST_F(MenuPadPagesTest, AHalfPulledTriggerBindsItsAxisAndMustBeLetGo) {
    tap(SDL_SCANCODE_F1);
    openGamepadPage(kJumpAction);
    startPadCapture();
    // 20000 of an axis's 32767 is about 61 percent, enough to count as a pull without reaching the
    // end.
    pads[0]->set_trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 20000);
    step();
    // The left trigger is SDL axis 4, so the stored code is 1000 + 8 + 1 = 1009. Buttons are
    // stored as their plain SDL numbers, far below 1000, so the two kinds cannot be confused.
    EXPECT_EQ(settings_menu_copy.gp[kJumpAction], 1000 + 2 * SDL_CONTROLLER_AXIS_TRIGGERLEFT + 1);
    EXPECT_TRUE(f1menu_capture_busy()) << "the trigger is still pulled";
    // The binding is already stored, but the capture stays busy until the axis is back, and
    // meanwhile even the keyboard's Down does not move the page's cursor.
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(f1menu_pages_state().padRow, kJumpAction) << "the page waits for the trigger";
    pads[0]->set_trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    step();
    EXPECT_FALSE(f1menu_capture_busy());
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(f1menu_pages_state().padRow, kJumpAction + 1);
}

// A controller's Back during a key capture goes to the capture (the menu
// stays open, the capture runs on); F1 closes the menu and ends it.
TEST_F(MenuPadPagesTest, BackDuringAKeyCaptureStaysAndF1Closes) {
    tap(SDL_SCANCODE_F1);
    f1menu_set_current_tab(kTabControls);
    f1menu_flow_state().focusRow = row_of_kind(kTabControls, RowKind::KeyboardBindings);
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(f1menu_flow_state().page, kPageKeyboard);
    tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(f1menu_binding_wait().waiting);
    press(0, SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_TRUE(f1menu_is_open());
    EXPECT_TRUE(f1menu_binding_wait().waiting);
    // Closing has to end the capture and leave the page as well: both are state that outlives the
    // menu's closing and would still be set when it opens again.
    tap(SDL_SCANCODE_F1);
    EXPECT_FALSE(f1menu_is_open());
    EXPECT_FALSE(f1menu_capture_busy());
    EXPECT_EQ(f1menu_flow_state().page, 0);
}

TEST_F(MenuPadPagesTest, PlayerTwosMenuChangesOnlyPlayerTwosBindings) {
    // The second controller's Back opens the menu for player 2, and that owner makes the page edit
    // gp2 instead of gp.
    press(1, SDL_CONTROLLER_BUTTON_BACK);
    ASSERT_EQ(f1menu_input_state().owner, MenuOwner::Player2);
    openGamepadPage(kJumpAction);
    startPadCapture();
    pads[1]->set_button(SDL_CONTROLLER_BUTTON_X, true);
    step();
    // The button is let go and stepped before Left is tapped, since a capture whose input is still
    // held keeps the page from reacting.
    pads[1]->set_button(SDL_CONTROLLER_BUTTON_X, false);
    step();
    EXPECT_EQ(settings_menu_copy.gp2[kJumpAction], SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(settings_menu_copy.gp[kJumpAction], kPadNone);
    // Player 1's slot gets a real button first. Left at kPadNone, it could not show a reset that
    // reached the wrong player.
    settings_menu_copy.gp[kJumpAction] = SDL_CONTROLLER_BUTTON_Y;
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(settings_menu_copy.gp2[kJumpAction], kPadNone) << "Left: back to the default";
    EXPECT_EQ(settings_menu_copy.gp[kJumpAction], SDL_CONTROLLER_BUTTON_Y);
}

// The Resolution row opens its list when the window's size is none of the
// row's options (else Accept opens the option picker).
TEST_F(MenuPagesTest, TheResolutionListPushesTheChosenSizeAndAsksToKeepIt) {
    // The menu's copy and the store start out equal, so the only change under way later is the one
    // picked from the list.
    settings_menu_copy.windowWidth = settings_store.windowWidth = 1000;
    settings_menu_copy.windowHeight = settings_store.windowHeight = 700;
    const int resolutionRow = row_of_kind(kTabDisplay, RowKind::Display, kResolutionRowId);
    ASSERT_EQ(f1menu_row_page(kTabDisplay, resolutionRow), kPageResolution);
    openFromRow(kTabDisplay, resolutionRow);
    ASSERT_EQ(f1menu_flow_state().page, kPageResolution);
    const auto& list = f1menu_resolutions();
    ASSERT_GT(list.size(), 1u);
    EXPECT_EQ(f1menu_pages_state().resolutionCursor, 0) << "a size not listed: the first entry";
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(f1menu_pages_state().resolutionCursor, int(list.size()) - 1);
    // From the last entry the first Down wraps to 0 and the second reaches 1, which is why list[1]
    // is the size expected below.
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_DOWN);
    const ResolutionEntry chosen = list[1];
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(f1menu_flow_state().page, 0);
    // The window takes the new size at once, while the store keeps 1000 until the player confirms;
    // that is what lets an unusable size be undone.
    EXPECT_EQ(g_world.windowW, chosen.width);
    EXPECT_EQ(g_world.windowH, chosen.height);
    EXPECT_TRUE(settings_changes_pending) << "the video confirmation follows";
    EXPECT_EQ(settings_store.windowWidth, 1000) << "kept only with A";
}

TEST_F(MenuPagesTest, TwelvePacksScrollToTheCursorAndALostPackHoldsIt) {
    // Row 0 is the install row and the packs follow it, so twelve packs make 13 rows and the last
    // pack is at cursor 12.
    for (int i = 0; i < 12; ++i) services.packs.push_back("pack" + std::to_string(i + 1));
    openFromRow(kTabGraphics, row_of_kind(kTabGraphics, RowKind::Graphics, kTexturePacksRowId));
    ASSERT_EQ(f1menu_flow_state().page, kPageTexturePacks);
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / "Load/Textures")) << "the page makes the packs' folder";
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(f1menu_pages_state().texpackCursor, 12) << "Up on the install row goes to the last pack";
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(f1menu_pages_state().texpackCursor, 0);
    for (int i = 0; i < 10; ++i) tap(SDL_SCANCODE_DOWN);
    // Nine rows fit, so with the cursor on 10 the first shown is 10 - 9 + 1 = 2. The position
    // counts from 1: cursor 10 reads as 11 of 13.
    EXPECT_EQ(f1menu_page_first_row(f1menu_pages_state().texpackCursor), 2) << "rows 2..10 show";
    EXPECT_EQ(f1menu_page_position(f1menu_pages_state().texpackCursor, f1menu_row_count(kPageTexturePacks)), "11 / 13");
    EXPECT_EQ(f1menu_page_position(3, 9), "") << "nine entries need no position";
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_DOWN);
    ASSERT_EQ(f1menu_pages_state().texpackCursor, 12);
    // Eleven packs leave rows 0 to 11. The next step must pull the cursor back from 12, or it
    // would point past the end of the list.
    services.packs.pop_back(); // its folder went away
    step();
    EXPECT_EQ(f1menu_pages_state().texpackCursor, 11);
}

TEST_F(MenuPagesTest, ThePackRestartPromptsBackAndReturn) {
    services.packs = {"crisp"};
    struct Case {
        SDL_Scancode key;
        bool notice;
    } cases[] = {{SDL_SCANCODE_ESCAPE, false}, {SDL_SCANCODE_RETURN, true}};
    for (const Case& c : cases) {
        f1menu_show_toast(ToastKind::Notice, "");
        // The second pass relies on the page opening with its cursor on row 0: the first pass
        // leaves it on "crisp", the last of two rows, and Down from there would wrap to the
        // install row.
        f1menu_open_page(kPageTexturePacks);
        // Switched off again in each pass, so that Return turns the pack on and brings up the
        // prompt both times.
        settings_store.texturePackEnabled = 0;
        tap(SDL_SCANCODE_DOWN);
        tap(SDL_SCANCODE_RETURN); // switches "crisp" on: the restart prompt
        ASSERT_TRUE(f1menu_pack_state().restartAsked) << c.key;
        EXPECT_EQ(f1menu_pack_state_text("crisp"), "Active  (on restart)");
        tap(c.key);
        EXPECT_FALSE(f1menu_pack_state().restartAsked) << c.key;
        EXPECT_EQ(f1menu_toast().text == "Packs de texturas activos. Reinicia el juego para aplicarlos.", c.notice)
            << c.key;
        EXPECT_EQ(f1menu_flow_state().page == kPageTexturePacks, !c.notice) << "Return leaves the page too";
    }
}

TEST_F(MenuPagesTest, APackLeftUnfinishedSaysSo) {
    services.packs = {"half"};
    std::filesystem::create_directories(tmp.path() / "Load/Textures/half");
    EXPECT_EQ(f1menu_pack_state_text("half"), "Inactive");
    // The marker's presence is enough to change the text. The same folder read "Inactive" just
    // before, so the state has to be looked up anew and not remembered from the first call.
    zbtest::writeFile(tmp.path() / "Load/Textures/half/.incomplete", std::string_view());
    EXPECT_EQ(f1menu_pack_state_text("half"), "INCOMPLETE: install again");
}

TEST_F(MenuPagesTest, TheGraphicsTabsHdModelsRowCountsTheFilesAndOpensThePage) {
    const int row = row_of_kind(kTabGraphics, RowKind::Graphics, kHdModelsRowId);
    ASSERT_GE(row, 0) << "the Graphics tab lists the HD Models row";
    EXPECT_EQ(row, row_of_kind(kTabGraphics, RowKind::Graphics, kTexturePacksRowId) + 1) << "under Texture Packs";
    EXPECT_EQ(f1menu_row_value(kTabGraphics, row), "0 / 11 files  >");
    openFromRow(kTabGraphics, row);
    EXPECT_EQ(f1menu_flow_state().page, kPageHdModels);
    EXPECT_EQ(f1menu_pages_state().hdCursor, 0);
}

TEST_F(MenuPagesTest, TheHdRestartPromptsReturnShowsTheNotice) {
    f1menu_open_page(kPageHdModels);
    // The flag is set by hand, so the prompt is tested without running an install and its thread.
    f1menu_pages_state().hdRestartPrompt = true;
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(f1menu_pages_state().hdCursor, 0) << "the prompt takes the input";
    tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(f1menu_pages_state().hdRestartPrompt);
    EXPECT_EQ(f1menu_toast().text, "HD model installed. Restart the game to apply it.");
    // Here Return only dismisses the prompt and the page stays, whereas Return on the texture
    // packs' prompt leaves its page.
    EXPECT_EQ(f1menu_flow_state().page, kPageHdModels);
}

void drawNowhere(const PcGxUiVertex*, int32_t, int32_t, int32_t, const uint8_t*, int32_t, int32_t) {}
void atlasNowhere(const uint8_t*, int32_t, int32_t, int32_t) {}

TEST_F(MenuPagesTest, EveryPageIsQueuedForTheFlush) {
    services.packs = {"crisp"};
    // The backend draws nothing, so the test needs no renderer. It is a local handed over by
    // address, so it is taken out again before the test ends.
    const GlassBackend nowhere{drawNowhere, atlasNowhere};
    glass_set_backend(&nowhere);
    // Empties the batch of anything queued earlier, so the first page's count is its own; the
    // flush at the end of each pass does the same for the next page.
    glass_flush();
    for (int page : {kPageResolution, kPageTexturePacks, kPageHdModels, kPageKeyboard, kPageGamepad}) {
        f1menu_open_page(page);
        f1menu_draw();
        EXPECT_GT(glass_triangle_count(), 500) << page;
        glass_flush();
    }
    f1menu_close_page();
    glass_set_backend(nullptr);
}

} // namespace
