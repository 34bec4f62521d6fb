// The dr screen library's services the system layer asks for. The 2D
// library object itself is not built yet. Resource names are the
// framework's own: a plain name under "/new_screen/" and the language
// folder, a name starting with '/' unchanged.
#include <cstdio>

#include "System.h"
#include "hooks/screen.h"

namespace {
// The running language's resource folder; none for language 3 and for a
// value no language has.
const char* languageFolder() {
    static const char* const kFolders[] = {"eng/", "fra/", "ger/", "", "ita/", "jpn/", "spa/"};
    const int language = sys ? sys->language : 0;
    return (language >= 0 && language < 7) ? kFolders[language] : "";
}
} // namespace

void dr_lib2d_create_instance() {}
void dr_make_language_res_name(char* out, std::size_t size, const char* name) {
    if (name[0] == '/')
        std::snprintf(out, size, "%s", name);
    else
        std::snprintf(out, size, "/new_screen/%s%s", languageFolder(), name);
}
