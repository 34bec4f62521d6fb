// Reads a text data file of the disc into an object: the file is loaded onto
// the current heap, wrapped in a text stream bounded by its length, handed to
// the reader and freed again. A missing file is skipped silently.
#pragma once

#include <cstddef>

#include "Stream.h"

namespace Game {

// The parse of a loaded file's `size` bytes (the text ends at the first zero
// byte): a stop inside it names `path` to the player as a damaged file.
void readTextFile(const char* path, const void* text, std::size_t size, void (*reader)(Stream& stream, void* user),
                  void* user);

// Once a file's text is read: one line naming `path` when values read as
// numbers held none (each read as 0).
void noteNumberlessValues(const char* path, const Stream& stream);

// Whether a name a text file gives for another file of the disc is a plain
// file name (letters, digits, '_', '-' and '.', at least one): a byte damaged
// in one would send the game to a file the disc never held, and the stop
// there would name that one instead of the file that gave the name.
bool isPlainFileName(const char* name);

// False when the file could not be loaded (the reader is not called).
bool loadTextFile(const char* path, void (*reader)(Stream& stream, void* user), void* user);

// For a parameter file that may be cut short: `reader` answers whether the
// stream held the whole set. A cut file keeps the values it gave and logs one
// line naming it under `tag`; a missing one says nothing.
bool loadCheckedTextFile(const char* path, bool (*reader)(Stream& stream, void* user), void* user, const char* tag);

// The same for a set that reads itself checked (`object.readChecked(stream)`).
template <typename T>
bool loadCheckedTextFileInto(const char* path, T& object, const char* tag) {
    return loadCheckedTextFile(
        path, [](Stream& stream, void* user) { return static_cast<T*>(user)->readChecked(stream); }, &object, tag);
}

// The same for an object that reads itself (`object.read(stream)`).
template <typename T>
bool loadTextFileInto(const char* path, T& object) {
    return loadTextFile(
        path, [](Stream& stream, void* user) { static_cast<T*>(user)->read(stream); }, &object);
}

} // namespace Game
