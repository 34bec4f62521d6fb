// What the player is told when the game stops because a file it must have is
// missing from the installation's copy of the disc (assets/) or cannot be
// read there: which file, that the installation lacks game files (or holds a
// damaged one), and that installing again from the disc repairs it.
#pragma once

#include <string>

struct PcMissingGameFile {
    std::string host_path; // where the installation keeps it: "assets/..." below the install folder
    bool present;          // the file is there but could not be used (damaged), rather than missing
};

// The file behind a disc path, as the disc layer resolves it.
PcMissingGameFile pc_missing_game_file(const char* disc_path);

// The message box's text for that file; `install_folder` is the folder the
// game runs in (its assets/ copy of the disc).
std::string pc_missing_game_file_text(const PcMissingGameFile& file, const std::string& install_folder);

// The message box sizes itself to its longest line and does not wrap: each
// line of the text is broken to at most this many characters, so a long
// installation path stays inside the box and the screen.
inline constexpr int kBoxColumns = 72;

// `text` broken into lines of at most `columns` characters (UTF-8 sequences
// count as one): at blanks, and a word longer than a line (a path) after its
// last '/' that fits, else at the limit. The text's own line ends stay.
std::string pc_wrap_to_columns(const std::string& text, int columns);

// What the message box shows for the telling's text: each of its lines
// wrapped to kBoxColumns, a blank line between them.
std::string pc_missing_game_file_box_text(const std::string& text);

// Writes `text` to standard error, and to standard output as well when that
// goes elsewhere (a caller or a log that reads only one of them), so that a
// terminal that shows both gets each line once. Allocates nothing: a panic
// calls it whatever state the heaps are in.
void pc_write_for_player(const char* text);

// The exit status of the stop for a game file: not the crash handling's, so
// that whoever started the game tells a file to repair from a crash.
inline constexpr int kGameFileStopStatus = 4;

// Writes the text for the player (pc_write_for_player, each line after
// "[PC Port] ") and shows it in an error message box unless ZIBBET_TEST_HIDDEN
// begins with "1". Returns when the box is closed; the caller stops the game.
void pc_tell_missing_game_file(const char* disc_path);

// A game file the disc holds that a reader refused as damaged (its disc path,
// as the game asked for it). A stop that comes after it with no file being
// read names this one to the player: an owner that went on without the file
// often stops later on what it lacks, and the file is the one to repair. The
// first one noted is kept. Allocates nothing; any thread. Only a process
// that has asked for it (the game, from its start) keeps one: a program that
// runs many readers one after another (a test program) would otherwise blame
// a later stop on an earlier reader's file.
void pc_keep_refused_game_files();
void pc_note_refused_game_file(const char* disc_path);
// The file noted above, or null.
const char* pc_refused_game_file();

// The stop for a game file the installation lacks or holds damaged: the
// telling above, then the program ends with kGameFileStopStatus. A clean
// stop, not a crash: no crash report, and the next start tells of none.
[[noreturn]] void pc_stop_for_game_file(const char* disc_path);
