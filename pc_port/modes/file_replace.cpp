#include "pc_port/modes/file_replace.h"

#include <cstdio>

#include "pc_port/platform/platform.h"

FileReplace modes_replace_file(const std::string& path, const void* data, std::size_t size,
                               FileRenameCall rename_call) {
    const std::string temporary = path + ".tmp";
    if (!pcplat::write_file_synced(temporary, data, size)) {
        std::remove(temporary.c_str());
        return FileReplace::NotWritten;
    }
    // No delete of the old file first: a rename that fails must leave it.
    if ((rename_call ? rename_call : std::rename)(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return FileReplace::NotReplaced;
    }
    return FileReplace::Replaced;
}
