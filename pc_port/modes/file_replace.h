// A file that matters is never left half-written: its new text goes to the
// side (the name + ".tmp"), onto the disk, and then replaces the old file in
// one rename, so a crash or a full disk at any moment leaves the old file or
// the new one.
#pragma once

#include <cstddef>
#include <string>

enum class FileReplace {
    Replaced,
    NotWritten,  // the temporary file could not be written; the old file stands
    NotReplaced, // the rename failed; the old file stands
};

// How the temporary file is moved over the target (std::rename unless a test
// says otherwise).
using FileRenameCall = int (*)(const char* from, const char* to);

// Writes `data` to `path` + ".tmp", waits until it is on the disk, renames it
// over `path`; on a failure the temporary file is removed.
FileReplace modes_replace_file(const std::string& path, const void* data, std::size_t size,
                               FileRenameCall rename_call = nullptr);
