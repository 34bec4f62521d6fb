// Run-time loading of shared libraries, by full path only: the game loads the
// VR runtime from its own folder and never wants the loader to pick up a copy
// from somewhere else.
#include <dlfcn.h>

#include "pc_port/platform/platform.h"

namespace pcplat {

void* load_library(const std::filesystem::path& file, std::string& error) {
    if (!file.has_parent_path()) {
        error = "not a full path: " + file.string();
        return nullptr;
    }
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        error = why ? why : "cannot be loaded";
    }
    return library;
}

void* library_symbol(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

void unload_library(void* library) {
    if (library) dlclose(library);
}

} // namespace pcplat
