// The zukan tour's menu work, run by the pad hook on every pad read: from
// the area select both books are opened (L, then R), each one's big view
// shown and closed, the way back taken through the book's own menu, and at
// last the landing. The books get pages first: a fresh test file has seen
// no creature and found no treasure. The driver reports DONE once play
// runs after the landing. Main thread only.
#include <string>

#include "storytest.h"
#include "test_boot.h"

using namespace storytest;

namespace {

// Walks a chain of timed steps held in g_zukan.step: each call reads the current screen once and
// runs one handler, which may press a button and move the chain on. Both books share the same
// handlers, told apart by a Book record that carries their steps, key and texts. The creature book
// leads to the vault, and the vault to the landing. toStep restarts the waits, so a step's times
// count from its entry. The chain ends in kLandingUnderWay or kGaveUp, which have no handler.
constexpr int kScreenAreaSelect = 1;
// Stands for the whole books game mode: screen() answers it in place of a state id, so it must
// differ from the area select's.
constexpr int kScreenBooks = 10;
constexpr int kBooksGameMode = 4;
constexpr int kStoryGameMode = 0;

enum MenuStep {
    kAtTheAreaSelect = 0,
    kCreaturesOpen = 1,
    kCreaturesView = 2,
    kCreaturesBack = 3,
    kVaultOpen = 4,
    kVaultView = 5,
    kVaultBack = 6,
    kLanding = 7,
    kLandingUnderWay = 8,
    kGaveUp = 99,
};

constexpr int kSeenCreatures = 0x1;
constexpr int kSeenVault = 0x2;
constexpr std::uint8_t kMarkCollected = 0x2;

struct Zukan {
    int step = kAtTheAreaSelect;
    int seen = 0;
    double stepTime = -1.0;
    double backTime = -1.0;
    double retryTime = 0.0;
    int bookStep = 0;
    double bookTime = 0.0;
    bool booksMarked = false;
};
Zukan g_zukan;

// What differs between the two books.
struct Book {
    int open, view, back;
    int seenBit;
    const char* name;
    const char* capture;
    const char* viewCapture;
    const char* menuCapture;
    std::uint16_t key;
    const char* againLine;
    const char* againLabel;
    const char* failLine;
};
const Book kCreatures = {kCreaturesOpen,
                         kCreaturesView,
                         kCreaturesBack,
                         kSeenCreatures,
                         "the Zibblopedia",
                         "zibblopedia",
                         "zibblopedia_view",
                         "zibblopedia_menu",
                         kPadL,
                         "still the area select 6 s after L: L again",
                         "the area select: the Zibblopedia again (L)",
                         "FAIL no Zibblopedia 30 s after L"};
const Book kVault = {kVaultOpen,
                     kVaultView,
                     kVaultBack,
                     kSeenVault,
                     "the Relic Vault",
                     "relic_vault",
                     "relic_vault_view",
                     "relic_vault_menu",
                     kPadR,
                     "still the area select 6 s after R: R again",
                     "the area select: the Relic Vault again (R)",
                     "FAIL no Relic Vault 30 s after R"};

void zukanLog(double now, const std::string& text) {
    game().print(test_boot_format("[story tour] t=%.1f zukan: %s\n", now, text.c_str()));
}

// Answers -1 without a game system or in another game mode. That matches neither screen constant,
// so the handlers that ask for the screen take it as being elsewhere.
int screen() {
    StoryGame& g = game();
    if (!g.gameSystem()) return -1;
    if (g.gameMode() == kBooksGameMode) return kScreenBooks;
    return g.gameMode() == kStoryGameMode ? g.stateId() : -1;
}

// Also rewinds the book's menu and stamps bookTime, so the B that closes the big view and the B
// that opens the menu are over 1 s apart. retryTime and seen carry on through the steps.
void toStep(int step, double now) {
    g_zukan.step = step;
    g_zukan.stepTime = now;
    g_zukan.bookStep = 0;
    g_zukan.bookTime = now;
    g_zukan.backTime = -1.0;
}

// Pages for both books: every creature seen once, every treasure and item
// collected.
void markBooks(double now) {
    g_zukan.booksMarked = true;
    const int creatures = game().markCreaturesSeen();
    const TreasureMarks marks = game().treasureMarks();
    int found = 0;
    // A null table gives no rounds. The mark is ORed in, so an entry's other bits stay: 0x1
    // becomes 0x3. found counts the entries visited, including those marked before.
    for (int i = 0; marks.treasures && i < marks.treasureLength; ++i, ++found) marks.treasures[i] |= kMarkCollected;
    for (int i = 0; marks.upgrades && i < marks.upgradeLength; ++i, ++found) marks.upgrades[i] |= kMarkCollected;
    zukanLog(now, test_boot_format("%d creatures seen and %d treasures and items found (the test's), so the books "
                                   "have pages",
                                   creatures, found));
}

void atTheAreaSelect(double now, int at) {
    if (at != kScreenAreaSelect) {
        // Moving the stamp on while another screen shows makes the 4 s count from the arrival at
        // the area select.
        g_zukan.stepTime = now;
        return;
    }
    if (!g_zukan.booksMarked && game().playData()) markBooks(now);
    if (now - g_zukan.stepTime <= 4.0) return;
    zukanLog(now, "the area select: L opens the Zibblopedia");
    request_press(kPadL, "the area select: the Zibblopedia (L)");
    toStep(kCreaturesOpen, now);
}

void openBook(double now, int at, const Book& b) {
    // Counts from the first key press, which a retry does not restamp: with L at 100 s, L is
    // repeated past 106 and then at gaps of over 6 s, while the 30 s limit still falls at 130.
    const double since = now - g_zukan.stepTime;
    if (at == kScreenBooks && since > 5.0) {
        g_zukan.seen |= b.seenBit;
        storytest_capture_tour_frame(b.capture);
        zukanLog(now, std::string("in ") + b.name + ": A opens the big view");
        request_press(kPadA, "the Zukan: the big view (A)");
        toStep(b.view, now);
    } else if (at == kScreenAreaSelect && since > 6.0 && now - g_zukan.retryTime > 6.0) {
        g_zukan.retryTime = now;
        zukanLog(now, b.againLine);
        request_press(b.key, b.againLabel);
    } else if (since > 30.0 && at != kScreenBooks) {
        zukanLog(now, b.failLine);
        g_zukan.step = kGaveUp;
    }
}

// Goes by time alone, without asking the screen: 4 s after the A, the view is taken as open.
void closeView(double now, const Book& b) {
    if (now - g_zukan.stepTime <= 4.0) return;
    storytest_capture_tour_frame(b.viewCapture);
    request_press(kPadB, "the Zukan: close the big view (B)");
    toStep(b.back, now);
}

void toBookStep(int step, double now) {
    g_zukan.bookStep = step;
    g_zukan.bookTime = now;
}

// The book's own menu: B opens it, Down and A take "Go to Area Selection".
void bookMenu(double now, const Book& b) {
    // Each wait runs from the menu step before it: with bookTime at 200 s, B goes out past 201,
    // Down past 202.4 and A past 203.2 at the soonest.
    const double since = now - g_zukan.bookTime;
    switch (g_zukan.bookStep) {
    case 0:
        if (since <= 1.0) return;
        request_press(kPadB, "the Zukan: its menu (B)");
        toBookStep(1, now);
        return;
    case 1:
        if (since <= 1.4) return;
        request_press(kPadDown, "the Zukan's menu: Go to Area Selection (down)");
        toBookStep(2, now);
        return;
    case 2:
        if (since <= 0.8) return;
        storytest_capture_tour_frame(b.menuCapture);
        zukanLog(now, "the Zukan's menu: Go to Area Selection (A)");
        request_press(kPadA, "the Zukan's menu: Go to Area Selection (A)");
        toBookStep(3, now);
        return;
    default:
        if (since <= 8.0) return;
        zukanLog(now, "still in the Zukan 8 s after Go to Area Selection: its menu again");
        // Backdated by the 1.0 s that step 0 waits, so B goes out on the next later read instead
        // of a second on.
        toBookStep(0, now - 1.0);
    }
}

void backFromBook(double now, int at, const Book& b) {
    if (at == kScreenBooks) {
        // Seeing the book again clears the stamp, so a brief area select does not count toward the
        // 4 s.
        g_zukan.backTime = -1.0;
        bookMenu(now, b);
        return;
    }
    if (at != kScreenAreaSelect) return;
    g_zukan.bookStep = 0;
    if (g_zukan.backTime < 0.0) g_zukan.backTime = now;
    if (now - g_zukan.backTime <= 4.0) return;
    if (b.back == kCreaturesBack) {
        zukanLog(now, "back at the area select: R opens the Relic Vault");
        request_press(kPadR, "the area select: the Relic Vault (R)");
        toStep(kVaultOpen, now);
    } else {
        zukanLog(now, "back at the area select after both: landing (A, then Yes)");
        toStep(kLanding, now);
    }
}

void landing(double now, int at) {
    if (at != kScreenAreaSelect) {
        g_zukan.step = kLandingUnderWay;
        return;
    }
    const double d = now - g_zukan.stepTime;
    // Each press has a 0.2 s window and is asked for on every read inside it. With the step
    // entered at 300 s, A falls at 301.0 to 301.2, Up at 302.8 to 303.0 and A at 303.6 to 303.8;
    // past 312 the stamp moves and the sequence starts over.
    if (d >= 1.0 && d <= 1.2)
        request_press(kPadA, "the area select: land here (A)");
    else if (d >= 2.8 && d <= 3.0)
        request_press(kPadUp, "the area select: Yes (up)");
    else if (d >= 3.6 && d <= 3.8)
        request_press(kPadA, "the area select: Yes (A)");
    else if (d > 12.0)
        g_zukan.stepTime = now;
}

} // namespace

void storytest_zukan_menus(double now) {
    // The first call starts the clock; otherwise the first wait would count from -1 s and could
    // pass at once.
    if (g_zukan.stepTime < 0.0) g_zukan.stepTime = now;
    const int at = screen();
    switch (g_zukan.step) {
    case kAtTheAreaSelect: atTheAreaSelect(now, at); return;
    case kCreaturesOpen: openBook(now, at, kCreatures); return;
    case kVaultOpen: openBook(now, at, kVault); return;
    case kCreaturesView: closeView(now, kCreatures); return;
    case kVaultView: closeView(now, kVault); return;
    case kCreaturesBack: backFromBook(now, at, kCreatures); return;
    case kVaultBack: backFromBook(now, at, kVault); return;
    case kLanding: landing(now, at); return;
    default: return;
    }
}

// Answers 0 to 3. A bit is set as its book is captured, so a tour that gave up still tells which
// books it reached.
int storytest_zukan_books_seen() { return g_zukan.seen; }

void storytest_zukan_reset_for_tests() { g_zukan = Zukan{}; }
