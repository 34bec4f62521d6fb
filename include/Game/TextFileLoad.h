// Reads a text data file of the disc into an object: the file is loaded onto
// the current heap, wrapped in a text stream bounded by its length, handed to
// the reader and freed again. A missing file is skipped silently.
#pragma once

#include "Stream.h"

namespace Game {

// False when the file could not be loaded (the reader is not called).
bool loadTextFile(const char* path, void (*reader)(Stream& stream, void* user), void* user);

// The same for an object that reads itself (`object.read(stream)`).
template <typename T>
bool loadTextFileInto(const char* path, T& object) {
    return loadTextFile(
        path, [](Stream& stream, void* user) { static_cast<T*>(user)->read(stream); }, &object);
}

} // namespace Game
