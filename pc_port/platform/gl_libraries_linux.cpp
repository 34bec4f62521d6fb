// Under the address sanitizer the GL driver stack that SDL and Mesa unload at
// exit leaves blocks the leak checker can no longer name, and the desktop bus
// library keeps one block for the life of the process. The software
// rasteriser, under load, now and then leaves a block of its own at exit too
// (allocated by the driver itself, never by this program). Keeping every
// loaded library mapped, and naming those two libraries, keeps the leak report
// to real leaks. The X library keeps two small blocks of a window title set
// while the window is hidden (the VR wait screen's), named too. SDL keeps two
// small blocks of its audio device's thread after SDL_Quit, which the check
// the quick exit runs before leaving sees: its library is named as well.
#include "pc_port/platform/platform.h"

#if defined(ZB_ASAN)
#include <dlfcn.h>
#include <link.h>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:swrast_dri.so\nleak:libX11.so\nleak:libSDL2-2.0.so\n";
}
#endif

namespace pcplat {

void keep_gl_libraries_mapped() {
#if defined(ZB_ASAN)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            if (info->dlpi_name && *info->dlpi_name == '/')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

} // namespace pcplat
