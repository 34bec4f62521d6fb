// The day-1 autopilot's way from the title to a new file's first play, run
// by the pad hook on every pad read while no test boot and no tour is set:
// it presses through the screens as a player would, each press only once
// its screen has stood a while, and again when the screen is still there
// (a press the screen took too early is lost, not remembered): A on the
// warning screen and on press start, Up to the menu's story row and A, A on the Captains screen's
// Start, Yes to the card's question whether to make the save file, A on
// the messages after it and on file 1's plate, then Up to the New Game
// screen's Start and A. From the first play on it presses nothing more.
// Main thread only.
#include <algorithm>

#include "storytest.h"
#include "test_boot.h"

using namespace storytest;

namespace {

constexpr int kStoryRow = 0;

// The screens the way passes, told apart by what the game shows.
enum class NewFileStep {
    None,
    Warning,
    PressStart,
    TitleMenu,
    Captains,
    CardQuestion,
    CardMessage,
    FilePlates,
    NewGame
};

// How long a screen stands before its first press and between presses
// while it stays (the New Game screen's two: its Up and its A after).
struct Pace {
    double first;
    double again;
};
constexpr Pace kWarningPace{2.0, 1.0};
constexpr Pace kPressStartPace{2.0, 2.0};
constexpr Pace kTitleMenuPace{1.0, 0.6};
constexpr Pace kCaptainsPace{1.5, 3.0};
constexpr Pace kQuestionPace{0.8, 0.8};
constexpr Pace kMessagePace{1.0, 1.0};
constexpr Pace kPlatesPace{1.5, 3.0};
constexpr Pace kNewGamePace{1.5, 2.5};
constexpr double kNewGameAAfterUp = 0.6;
constexpr double kTitleMenuAAgain = 3.0;
// Presses on one screen before the way gives up on it: the New Game
// screen's Up and A cycle its three rows (A re-stores a row's choice), so a
// lost Up costs a round, never a choice.
constexpr int kMostPresses = 12;

struct NewFile {
    NewFileStep screen = NewFileStep::None;
    double sincePlay = 0.0; // the screen's first sight, on the play clock
    double lastPressPlay = 0.0;
    int presses = 0;
    bool upDone = false; // the New Game screen's Up of this round
    bool inPlay = false;
    bool gaveUp = false;
};
NewFile g_newFile;

// The hook's clock, for the lines, and the play clock, which the waits go
// by: the game time of the frames shown in an unpaced run, whether the
// machine runs it fast (a wait on the hook's clock would let hundreds of
// frames go by) or starved (it would press before the game could answer).
struct Clocks {
    double now;
    double play;
};

double stood(const Clocks& at) { return at.play - g_newFile.sincePlay; }
double sinceLastPress(const Clocks& at) { return at.play - g_newFile.lastPressPlay; }

NewFileStep titleScreen() {
    StoryGame& g = game();
    if (g.atBoot()) return NewFileStep::Warning;
    if (!g.atTitle()) return NewFileStep::None;
    const int state = g.titleScreenState();
    return state == kTitlePressStart ? NewFileStep::PressStart
           : state == kTitleMenu     ? NewFileStep::TitleMenu
                                     : NewFileStep::None;
}

NewFileStep screenOf(const FrontView& front) {
    switch (front.screen) {
    case FrontScreen::Captains: return NewFileStep::Captains;
    case FrontScreen::CardQuestion: return NewFileStep::CardQuestion;
    case FrontScreen::CardMessage: return NewFileStep::CardMessage;
    case FrontScreen::FilePlates: return NewFileStep::FilePlates;
    case FrontScreen::NewGame: return NewFileStep::NewGame;
    default: return NewFileStep::None;
    }
}

const char* screenName(NewFileStep s) {
    switch (s) {
    case NewFileStep::Warning: return "the warning screen";
    case NewFileStep::PressStart: return "the title's press start";
    case NewFileStep::TitleMenu: return "the title menu";
    case NewFileStep::Captains: return "the Captains screen";
    case NewFileStep::CardQuestion: return "the card's question: make the save file?";
    case NewFileStep::CardMessage: return "the card's message";
    case NewFileStep::FilePlates: return "the file plates";
    case NewFileStep::NewGame: return "the New Game screen";
    default: return "none";
    }
}

void logLine(const Clocks& at, const char* what) {
    game().print(test_boot_format("[story test] t=%.1f new file: %s\n", at.now, what));
}

void enter(NewFileStep s, const Clocks& at) {
    g_newFile.screen = s;
    g_newFile.sincePlay = at.play;
    g_newFile.lastPressPlay = at.play;
    g_newFile.presses = 0;
    g_newFile.upDone = false;
    if (s != NewFileStep::None) logLine(at, screenName(s));
}

// Whether the screen's next press is due by its pace.
bool due(const Pace& pace, const Clocks& at) {
    if (stood(at) <= pace.first) return false;
    return g_newFile.presses == 0 || sinceLastPress(at) > pace.again;
}

void pressNow(std::uint16_t buttons, const char* label, const Clocks& at) {
    if (!request_press(buttons, label)) return;
    ++g_newFile.presses;
    g_newFile.lastPressPlay = at.play;
}

// Up a row at a time to the story's, then A; A again only once the menu's
// fade-out would have taken the first.
void titleMenu(const Clocks& at) {
    if (!due(kTitleMenuPace, at)) return;
    if (game().titleMenuRow() != kStoryRow) {
        pressNow(kPadUp, "the title menu: up a row", at);
    } else if (g_newFile.presses == 0 || sinceLastPress(at) > kTitleMenuAAgain) {
        pressNow(kPadA, "the title menu: the story (A)", at);
    }
}

void cardQuestion(const FrontView& front, const Clocks& at) {
    if (!due(kQuestionPace, at)) return;
    if (front.yesChosen)
        pressNow(kPadA, "the card's question: Yes (A)", at);
    else
        pressNow(kPadLeft, "the card's question: to Yes (left)", at);
}

// Up to Start, then A a little later; the round again while the screen
// stays.
void newGame(const Clocks& at) {
    NewFile& f = g_newFile;
    if (!f.upDone) {
        if (!due(kNewGamePace, at)) return;
        pressNow(kPadUp, "the New Game screen: up to Start", at);
        f.upDone = true;
    } else if (sinceLastPress(at) > kNewGameAAfterUp) {
        pressNow(kPadA, "the New Game screen: Start (A)", at);
        f.upDone = false;
    }
}

// The screens a plain A answers, at their pace.
struct PlainA {
    NewFileStep screen;
    const Pace& pace;
    const char* label;
};
constexpr PlainA kPlainA[] = {
    {NewFileStep::Warning, kWarningPace, "the warning screen: A"},
    {NewFileStep::PressStart, kPressStartPace, "the title: Press Start (A)"},
    {NewFileStep::Captains, kCaptainsPace, "the Captains screen: Start (A)"},
    {NewFileStep::CardMessage, kMessagePace, "the card's message: read on (A)"},
    {NewFileStep::FilePlates, kPlatesPace, "the file plates: file 1 (A)"},
};

void pressFor(NewFileStep s, const FrontView& front, const Clocks& at) {
    if (s == NewFileStep::TitleMenu) return titleMenu(at);
    if (s == NewFileStep::CardQuestion) return cardQuestion(front, at);
    if (s == NewFileStep::NewGame) return newGame(at);
    for (const PlainA& plain : kPlainA)
        if (plain.screen == s && due(plain.pace, at)) pressNow(kPadA, plain.label, at);
}

} // namespace

void storytest_new_file_menus(double now, double play) {
    NewFile& f = g_newFile;
    if (f.inPlay || f.gaveUp) return;
    StoryGame& g = game();
    if (g.gameSystem() && in_play()) {
        f.inPlay = true;
        return;
    }
    const Clocks at{now, play};
    const FrontView front = g.frontScreen();
    NewFileStep s = titleScreen();
    if (s == NewFileStep::None) s = screenOf(front);
    if (s != f.screen) enter(s, at);
    if (s == NewFileStep::None || press().framesLeft > 0) return;
    // The boot's later screens take no key: its presses end there without
    // ending the way.
    if (s == NewFileStep::Warning && f.presses >= kMostPresses) return;
    if (f.presses >= kMostPresses) {
        f.gaveUp = true;
        logLine(at,
                test_boot_format("still on %s after %d presses: the way stops here", screenName(s), f.presses).c_str());
        return;
    }
    pressFor(s, front, at);
}

void storytest_new_file_reset_for_tests() { g_newFile = NewFile{}; }
