// What the game keeps across the three save files: the challenge records
// (which of the 30 stages are open, cleared and complete, each stage's best
// three totals for one and for two players), the best-three tables of the
// story ending, and the unlock marks. The system layer owns the object (it is
// the base of the options it saves); what the records mean, and their
// stream, belong to the game core, reached through include/hooks/game.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hooks/game.h"

class Stream;

namespace Game {

// The score tables (include/Game/PlayData/Highscore.h): views over the arrays here.
class Highscore;
class Lowscore;

// One challenge stage's record.
struct ChallengeStageRecord {
    static constexpr std::uint16_t kOpen = 0x1;
    static constexpr std::uint16_t kCleared = 0x2;
    // Cleared without losing a Zibbi.
    static constexpr std::uint16_t kComplete = 0x4;
    // The stage select has shown the opening, the clearing, the completion.
    static constexpr std::uint16_t kOpenShown = 0x8;
    static constexpr std::uint16_t kClearShown = 0x10;
    static constexpr std::uint16_t kCompleteShown = 0x20;

    std::uint16_t flags = 0;
    // Best totals first; -1 an empty entry. [0] one player, [1] two players.
    std::int32_t scores[2][3] = {{-1, -1, -1}, {-1, -1, -1}};
};

class GamePlayCommonData {
public:
    static constexpr int kStageCount = 30;
    static constexpr int kOpenAtStart = 5;
    static constexpr int kEndingTables = 16;
    static constexpr int kTableSize = 3;
    // flags bit 2: every challenge stage is complete (sticky once seen).
    static constexpr std::uint8_t kAllComplete = 0x4;
    // flags bit 0: challenge mode is open (the title menu shows its row).
    static constexpr std::uint8_t kChallengeOpen = 0x1;

    GamePlayCommonData() { clearAll(); }

    void write(Stream& stream) { game_play_common_write(*this, stream); }
    void read(Stream& stream) { game_play_common_read(*this, stream); }
    void reset() { game_play_common_reset(*this); }
    // A new save's records: no flags or marks, every stage closed and empty
    // but the first five open, every ending table empty.
    void clearAll() {
        flags = 0;
        for (auto& table : endingA)
            for (std::int32_t& score : table) score = -1;
        for (auto& table : endingB)
            for (std::int32_t& score : table) score = -1;
        resetChallenge();
    }
    // The challenge stages and marks only; the ending tables stay.
    void resetChallenge() {
        challengeMarks = 0;
        for (int i = 0; i < kStageCount; ++i) {
            stages[i] = ChallengeStageRecord{};
            if (i < kOpenAtStart) stages[i].flags = ChallengeStageRecord::kOpen;
        }
    }

    // The ending tables of the ordinary (A) and the complete (B) ending, by
    // the list in enterEndingRecords. An index above 15 stops the program.
    Lowscore getEndingTableA(int i);
    Lowscore getEndingTableB(int i);
    // Enters the ending's 16 values (index 0 the day count) into set A or B
    // (complete); values and ranks (0 best, -1 none) come back by index.
    void enterEndingRecords(bool complete, int days, int values[kEndingTables], int ranks[kEndingTables]);

    bool isKeyCollected() const { return (challengeMarks & kKeyMark) != 0; }
    bool isWemsyCollected() const { return (challengeMarks & kWemsyMark) != 0; }
    // Sets the key-cutscene mark; true when it was clear.
    bool takeKeyCutscene();
    bool isKeyCutsceneNew() const { return (challengeMarks & kKeyCutsceneMark) == 0; }
    bool isAllComplete();
    bool isChallengeOpen() const { return (flags & kChallengeOpen) != 0; }

    ChallengeStageRecord& getStage(int i);
    int getStageCount() const { return kStageCount; }
    bool isOpen(int i) { return (getStage(i).flags & ChallengeStageRecord::kOpen) != 0; }
    bool isCleared(int i) { return (getStage(i).flags & ChallengeStageRecord::kCleared) != 0; }
    bool isComplete(int i) { return (getStage(i).flags & ChallengeStageRecord::kComplete) != 0; }
    // True once after the event happened: the stage select shows it once.
    bool takeOpenNews(int i);
    bool takeClearNews(int i);
    bool takeCompleteNews(int i);
    // Opens the first stage not yet open; its index, or -1 (all open, or the
    // configuration's "ROziVersion" set).
    int openNext();
    void setOpen(int i) { getStage(i).flags |= ChallengeStageRecord::kOpen; }
    void setCleared(int i) { getStage(i).flags |= ChallengeStageRecord::kCleared; }
    void setComplete(int i);
    // The stage's one- or two-player table; twoPlayer other than 0 or 1
    // stops the program.
    Highscore getScoreTable(int i, int twoPlayer);

    // The challenge records as a speedrun backup holds them: the marks, then
    // the stages as in the save stream. The read applies nothing unless it
    // reads whole; true when it did.
    void writeChallenge(Stream& stream);
    bool readChallenge(Stream& stream);

    // A challenge speedrun's stage select: the first entry keeps a copy of
    // the challenge records (16 KiB of the C heap, kept for the program),
    // every entry resets them. Without the memory the records stay as they
    // are (one log line), so no run ever loses records without a copy.
    void backupChallengeForRun();

    std::uint8_t flags = 0;
    std::int32_t endingA[kEndingTables][kTableSize];
    std::int32_t endingB[kEndingTables][kTableSize];
    ChallengeStageRecord stages[kStageCount];

    // The challenge records' marks: bit 0 the key reached the ship in the
    // story or the battle, bit 1 the key cutscene of the challenge was seen,
    // bit 2 the treasure named "wemsy" reached the ship. Each setter marks
    // the options changed, so that the block is saved.
    static constexpr std::uint8_t kKeyMark = 0x1;
    static constexpr std::uint8_t kKeyCutsceneMark = 0x2;
    static constexpr std::uint8_t kWemsyMark = 0x4;
    void setKeyFlag() { setMark(kKeyMark); }
    void setWemsyFlag() { setMark(kWemsyMark); }
    void setKeyCollected() { setKeyFlag(); }
    void setWemsyCollected() { setWemsyFlag(); }
    std::uint8_t challengeMarks = 0;

private:
    void setMark(std::uint8_t mark);
};

// Tests stand a failing allocator in for the C heap of the speedrun's copy
// (null puts the C heap back); any copy taken is forgotten.
void speedrunBackupAllocatorForTest(void* (*allocate)(std::size_t));

} // namespace Game
