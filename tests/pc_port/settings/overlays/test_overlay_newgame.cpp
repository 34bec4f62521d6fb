// The New Game screen through the F1 menu's input step: arming, the plain
// page, the randomizer pages, the seed field and the clipboard; and the
// share code's reader and writer.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "pc_port/modes/randomizer.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "tests/pc_port/settings/overlays/overlay_fixture.h"

namespace {

// Drives the New Game screen with simulated keys and checks its state, message and result. A test
// opens the screen, steps once with the keys up so that it arms, then taps keys and reads the
// outcome: -1 while undecided, 0 for backing out, 1 for a start and 2 for a start with Permadeath.
// With the randomizer on, Return leads to a settings page whose rows change the options, the seed
// and the Permadeath flag. The share code tests call the writer and reader directly, and the last
// test arms the screen from a game controller.
class NewGameTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); // the clipboard
    }
    // Opening does not arm the screen; the step that follows does, provided no confirm or back key
    // is still down.
    void openArmed() {
        overlay_newgame_open();
        step();
        ASSERT_TRUE(overlay_newgame_state().armed);
    }
    // The randomizer's settings page, its focus on `row`.
    void openSettingsPage(int row) {
        g_overlay.rndOn = true;
        openArmed();
        // With the randomizer on, Return on the opening page leads to page 1 instead of starting a
        // run.
        tap(SDL_SCANCODE_RETURN);
        ASSERT_EQ(overlay_newgame_state().rndPage, 1);
        // Entry puts the focus on row 14, so the loop below wraps round to the wanted row. A row
        // that can't take the focus would keep it looping forever.
        ASSERT_EQ(overlay_newgame_state().rndRow, 14);
        while (overlay_newgame_state().rndRow != row) tap(SDL_SCANCODE_DOWN);
    }
    // The expected text comes from the writer itself; the buffer has one character more than the
    // code for the terminating null.
    std::string code(uint64_t seed, uint32_t flags) {
        char text[kRndShareCodeLength + 1] = {};
        rnd_format_share_code(seed, flags, text, int(sizeof text));
        return text;
    }
    // Returned as a std::string so that comparisons look at the characters, not at pointers.
    std::string message() { return overlay_newgame_state().message; }
};

TEST_F(NewGameTest, WaitsUntilTheKeysThatOpenedItAreUp) {
    for (SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE}) {
        SCOPED_TRACE(SDL_GetScancodeName(key));
        // The key goes down before the screen opens, as when that press chose New Game from a
        // menu. Reopening on each pass must also clear the armed state left by the pass before.
        hold(key, true);
        overlay_newgame_open();
        step();
        step();
        EXPECT_FALSE(overlay_newgame_state().armed);
        EXPECT_EQ(overlay_newgame_result(), -1) << "a held key neither confirms nor backs out";
        hold(key, false);
        step();
        EXPECT_TRUE(overlay_newgame_state().armed);
        EXPECT_TRUE(step()) << "the New Game screen holds the game's pads";
    }
}

TEST_F(NewGameTest, PlainPageMovesWrapsAndStoresOnlyWithA) {
    openArmed();
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(overlay_newgame_state().focusRow, 2) << "up from Difficulty goes to Start";
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(overlay_newgame_state().focusRow, 0) << "down from Start goes to Difficulty";
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(overlay_newgame_state().column, 1);
    EXPECT_FALSE(overlay_newgame_hard()) << "Right only moves the highlight";
    // From column 1 the first Left goes to column 0 and the second wraps back to column 1, so the
    // Return below stores Hard.
    tap(SDL_SCANCODE_LEFT);
    tap(SDL_SCANCODE_LEFT);
    EXPECT_FALSE(overlay_newgame_hard());
    tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(overlay_newgame_hard()) << "A stores the highlighted column";
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(overlay_newgame_state().column, 0) << "moving onto Game mode shows its stored value";
    // Difficulty was stored as column 1, so returning to its row moves the highlight from 0 back
    // to 1.
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(overlay_newgame_state().column, 1);
}

TEST_F(NewGameTest, StartGivesTheRunsResultAndEscapeBacksOut) {
    openArmed();
    // Letter keys and arrows mix here: Down to Game mode, D to the second column, Space to store
    // it, S to Start.
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_D);
    tap(SDL_SCANCODE_SPACE);
    EXPECT_TRUE(overlay_newgame_state().permadeath);
    tap(SDL_SCANCODE_S);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(overlay_newgame_is_open());
    EXPECT_EQ(overlay_newgame_result(), 2) << "Start with Permadeath";
    EXPECT_FALSE(overlay_newgame_hard());
    EXPECT_FALSE(step()) << "the pads are the game's again";

    // Reopening resets the result to -1 and drops the Permadeath choice, which is why this second
    // start gives 1 and not 2.
    openArmed();
    EXPECT_EQ(overlay_newgame_result(), -1);
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(overlay_newgame_result(), 1);
    openArmed();
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(overlay_newgame_result(), 0);
}

// The console pad (the input script's buttons) as the next step sees it: a
// press once, the D-pad again on the menu's repeat while held, timed by the
// play clock the pad was read at (the wall clock may run far ahead of it).
TEST_F(NewGameTest, ConsolePadPressesCountOncePerPressAndTheDPadRepeats) {
    openArmed();
    g_world.nowMs = 1000;
    f1menu_note_console_pad(kMenuVirtualDown, 1000);
    step();
    EXPECT_EQ(overlay_newgame_state().focusRow, 1);
    // The wall clock jumps 8 seconds while the pad's own time is 1449, 449 ms after the press. A
    // repeat timed by the wall clock would move the focus here.
    g_world.nowMs = 9000;
    f1menu_note_console_pad(kMenuVirtualDown, 1449);
    step();
    EXPECT_EQ(overlay_newgame_state().focusRow, 1) << "held: no repeat before 450 ms of play";
    f1menu_note_console_pad(kMenuVirtualDown, 1450);
    step();
    EXPECT_EQ(overlay_newgame_state().focusRow, 2);
    // The first repeat came at 1450, so the next is due at 1450 + 175 = 1625; it wraps the focus
    // from Start to Difficulty.
    f1menu_note_console_pad(kMenuVirtualDown, 1625);
    step();
    EXPECT_EQ(overlay_newgame_state().focusRow, 0) << "then every 175 ms";
    // The release has to be seen by a step of its own, so that the Up that follows starts as a new
    // press.
    f1menu_note_console_pad(0, 1640);
    step();
    f1menu_note_console_pad(kMenuVirtualUp, 1660);
    step();
    // Up is still held but only 20 ms old, so it doesn't repeat and the focus stays on Start,
    // while A is newly down and confirms it.
    f1menu_note_console_pad(kMenuVirtualUp | kMenuVirtualAccept, 1680);
    step();
    EXPECT_EQ(overlay_newgame_result(), 1) << "Up to Start, then A";
}

TEST_F(NewGameTest, RandomizerStartChecksTheSeed) {
    // A refused seed leaves the screen open with a message; the same Start goes through once the
    // fake reports the seed completable.
    g_overlay.seedCompletable = false;
    openSettingsPage(14);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(overlay_newgame_is_open());
    EXPECT_EQ(message(), "No completable world for this seed. Try another.");
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(message(), "") << "moving clears the message";
    tap(SDL_SCANCODE_DOWN);
    g_overlay.seedCompletable = true;
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(overlay_newgame_result(), 1);
}

TEST_F(NewGameTest, RandomizerRowsStepTheirValuesAndWrap) {
    openSettingsPage(10);
    EXPECT_EQ(f1menu_rnd_option_get(10), 0) << "10,000 (original)";
    // The option has values 0 to 3 and wraps both ways: Left takes 0 to 3, and A takes 3 back to
    // 0.
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(f1menu_rnd_option_get(10), 3) << "Debt steps back to 20,000";
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(f1menu_rnd_option_get(10), 0) << "A steps forward";
    // Nine steps up lead from row 10 to row 1, the Permadeath row.
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_UP);
    ASSERT_EQ(overlay_newgame_state().rndRow, 1);
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_TRUE(overlay_newgame_state().permadeath);
    while (overlay_newgame_state().rndRow != 14) tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(overlay_newgame_result(), 2) << "Start on the settings page with Permadeath set";
}

TEST_F(NewGameTest, SeedFieldTakesCapitalsDigitsAndDashesUpTo31) {
    openSettingsPage(12);
    overlay_seed_text_input("ab");
    EXPECT_EQ(overlay_newgame_state().seedLength, 0) << "typing counts only while editing";
    tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(overlay_newgame_state().editing);
    // Letters are capitalised and the question mark is dropped, which leaves the five characters
    // ABC-9.
    overlay_seed_text_input("ab?c-9");
    EXPECT_STREQ(overlay_newgame_state().seedText, "ABC-9");
    // Of the 40 digits, 26 fit after the five characters already there: 5 + 26 = 31.
    overlay_seed_text_input(std::string(40, '7').c_str());
    EXPECT_EQ(overlay_newgame_state().seedLength, 31) << "the 32nd character is dropped";
    tap(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(overlay_newgame_state().seedLength, 30);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(overlay_newgame_state().editing);
    EXPECT_EQ(message(), "That code is not valid, so your code was kept.");
    EXPECT_EQ(rnd_seed(), 0x1234u);

    // A new edit starts from an empty field. Had the 30 old characters stayed, the code would not
    // fit.
    tap(SDL_SCANCODE_RETURN);
    overlay_seed_text_input(code(99, 0x41).c_str());
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(rnd_seed(), 99u) << "a typed valid code takes its seed";
    EXPECT_EQ(rnd_flags(), 0x41u);
    tap(SDL_SCANCODE_RETURN);
    overlay_seed_text_input("12");
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(overlay_newgame_state().editing) << "Escape ends the edit without reading it";
    EXPECT_EQ(rnd_seed(), 99u);
}

TEST_F(NewGameTest, ClipboardCopiesAndPastes) {
    openSettingsPage(3);
    ctrl_tap(SDL_SCANCODE_C);
    const std::string own = code(0x1234u, 0);
    // SDL hands over an allocated string that the caller must free. The null check matters because
    // a std::string can't be built from a null pointer.
    char* copied = SDL_GetClipboardText();
    EXPECT_EQ(std::string(copied ? copied : ""), own);
    SDL_free(copied);
    EXPECT_EQ(message(), "Copied " + own);

    SDL_SetClipboardText("NOT A CODE");
    ctrl_tap(SDL_SCANCODE_V);
    EXPECT_EQ(message(), "That code is not valid, so your code was kept.");
    EXPECT_EQ(rnd_seed(), 0x1234u) << "an invalid code keeps the seed";

    // Moving up clears the last message, so an empty message after the paste shows that the paste
    // set none.
    tap(SDL_SCANCODE_UP);
    SDL_SetClipboardText("");
    ctrl_tap(SDL_SCANCODE_V);
    EXPECT_EQ(message(), "") << "an empty clipboard does nothing";
    EXPECT_EQ(rnd_seed(), 0x1234u);

    SDL_SetClipboardText(code(5555, 0x1001).c_str());
    ctrl_tap(SDL_SCANCODE_V);
    EXPECT_EQ(message(), "Code pasted: same world as your friend.");
    EXPECT_EQ(rnd_seed(), 5555u);
    EXPECT_EQ(rnd_flags(), 0x1001u);
    ASSERT_EQ(overlay_newgame_state().rndRow, 2);
    // Without the Control check, this tap would also count as a plain D and step the option on row
    // 2.
    ctrl_tap(SDL_SCANCODE_D);
    EXPECT_EQ(f1menu_rnd_option_get(2), 1) << "Control holds the keyboard's D and A back";
    tap(SDL_SCANCODE_D);
    EXPECT_EQ(f1menu_rnd_option_get(2), 0);
}

TEST_F(NewGameTest, PasteWhileEditingFiltersThenConfirms) {
    openSettingsPage(12);
    tap(SDL_SCANCODE_RETURN);
    SDL_SetClipboardText("?? !!");
    ctrl_tap(SDL_SCANCODE_V);
    EXPECT_FALSE(overlay_newgame_state().editing) << "nothing passes the filter: the edit just ends";
    EXPECT_EQ(message(), "");
    tap(SDL_SCANCODE_RETURN);
    // Lower case passes because the field capitalises it. The paste also confirms the edit, so no
    // Return follows.
    std::string lower = code(321, 7);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    SDL_SetClipboardText(lower.c_str());
    ctrl_tap(SDL_SCANCODE_V);
    EXPECT_FALSE(overlay_newgame_state().editing);
    EXPECT_EQ(rnd_seed(), 321u);
}

// ---- the share code ----

TEST(ShareCode, ReadsWhatItWritesInEveryFormAPlayerTypes) {
    const struct {
        uint64_t seed;
        uint32_t flags;
    } kCases[] = {{0, 0}, {1, 1}, {~0ull, 0xffff}, {0x0123456789abcdefull, 0x1d7f}};
    for (const auto& c : kCases) {
        char text[kRndShareCodeLength + 1] = {};
        rnd_format_share_code(c.seed, c.flags, text, int(sizeof text));
        ASSERT_EQ(std::strlen(text), size_t(kRndShareCodeLength)) << text;
        ASSERT_EQ(std::string(text, 5), "RND2-");
        // The bare form loses the five-character prefix and the dashes, so the reader must manage
        // without either.
        std::string bare = text + 5, lower = text;
        bare.erase(std::remove(bare.begin(), bare.end(), '-'), bare.end());
        for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        std::string spaced = text;
        std::replace(spaced.begin(), spaced.end(), '-', ' ');
        std::string lookalike = text;
        // The reader must take the letter O for 0 and a small L for 1. A code without those digits
        // simply stays as it was written.
        std::replace(lookalike.begin(), lookalike.end(), '0', 'O');
        std::replace(lookalike.begin(), lookalike.end(), '1', 'l');
        for (const std::string& form : {std::string(text), bare, lower, spaced, lookalike}) {
            // Both start at 1, so the case of seed 0 and flags 0 passes only if the reader really
            // writes them.
            uint64_t seed = 1;
            uint32_t flags = 1;
            EXPECT_TRUE(rnd_parse_share_code(form.c_str(), &seed, &flags)) << form;
            EXPECT_EQ(seed, c.seed) << form;
            EXPECT_EQ(flags, c.flags) << form;
        }
    }
}

TEST(ShareCode, RefusesAWrongDigitACutCodeAndOtherCharacters) {
    char text[kRndShareCodeLength + 1] = {};
    rnd_format_share_code(0xfeedu, 0x12, text, int(sizeof text));
    std::string typo = text;
    // Index 7 is the third digit after the prefix RND2-. The choice between 5 and 6 makes sure the
    // digit really changes.
    typo[7] = typo[7] == '5' ? '6' : '5';
    std::string swapped = text;
    std::swap(swapped[6], swapped[7]);
    // Besides the wrong digit: a code cut to 20 characters, one with an extra digit, one with a U
    // in it, an empty text, the prefix alone, and a text of Zs.
    const std::string kRefused[] = {
        typo,   std::string(text, 20),   std::string(text) + "0", std::string(text).replace(8, 1, "U"), "",
        "RND2", "ZZZZZ-ZZZZZ-ZZZZZ-ZZZZ"};
    for (const std::string& t : kRefused) {
        if (t == text) continue;
        uint64_t seed = 77;
        uint32_t flags = 77;
        EXPECT_FALSE(rnd_parse_share_code(t.c_str(), &seed, &flags)) << t;
        EXPECT_EQ(seed, 77u) << "nothing is set: " << t;
        EXPECT_EQ(flags, 77u);
    }
    // When the two neighbouring digits are equal, swapping them gives the valid code again, so
    // there is nothing to refuse.
    if (swapped != text) {
        uint64_t seed = 0;
        EXPECT_FALSE(rnd_parse_share_code(swapped.c_str(), &seed, nullptr)) << swapped;
    }
}

} // namespace

namespace {

TEST_F(OverlayPadTest, NewGameWaitsUntilPlayer1sAAndBAreUp) {
    for (SDL_GameControllerButton button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B}) {
        SCOPED_TRACE(int(button));
        pads[0]->set_button(button, true);
        // This step lets the input code see the button down before the screen opens, so that it
        // counts as held and not as a new press.
        step();
        overlay_newgame_open();
        step();
        step();
        EXPECT_FALSE(overlay_newgame_state().armed);
        EXPECT_EQ(overlay_newgame_result(), -1);
        pads[0]->set_button(button, false);
        step();
        EXPECT_TRUE(overlay_newgame_state().armed);
        // Backing out also closes the screen, so the pass for the next button opens it afresh.
        press(0, SDL_CONTROLLER_BUTTON_B);
        EXPECT_EQ(overlay_newgame_result(), 0) << "the back binding backs out once armed";
    }
}

} // namespace
