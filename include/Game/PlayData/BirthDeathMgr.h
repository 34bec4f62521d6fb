// Read most in src/plugProjectTervaneU/playdata.
// Zibbi born by colour and lost by cause, each kept for the current cave
// visit, for the day above ground and for the whole game. The game system's
// in-cave flag picks the cave or the above-ground record of a count.
#pragma once

#include <cstdint>

class Stream;

namespace Game {

class SaveReader;

namespace BirthMgr {

// Colours 0-4; index 5 is never counted but saved, and asking for it answers
// the sum of the colours.
inline constexpr int kSlots = 6;

void inc(int colour);
void dec(int colour);
void clear();
// Cave counts into the above-ground record (the cave result opens).
void accountCave();
// Negative above-ground counts into the lifetime record.
void pushNegatives();
// Above-ground counts into the lifetime record (the day ends).
void accountDay();
int getCave(int index);
int getToday(int index);
int getTotal(int index);
void write(Stream& stream);
void read(SaveReader& reader);

} // namespace BirthMgr

namespace DeathMgr {

// Causes of death; the total slot is never counted but saved, and asking for
// it answers the sum of the causes.
enum Cause { Killed = 0, LeftOutside, Burnt, Drowned, Electrocuted, BlownUp, Poisoned, TotalSlot };
inline constexpr int kSlots = 8;

void inc(int cause);
void clear();
void accountCave();
void accountDay();
int getCave(int index);
int getToday(int index);
int getTotal(int index);
// Deaths since the current play state began (not saved).
int getRunningCount();
void resetRunningCount();
void write(Stream& stream);
void read(SaveReader& reader);

} // namespace DeathMgr

} // namespace Game
