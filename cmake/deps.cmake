# The outside libraries the modules use, found once for the project's build and
# for the fuzz build below tests/fuzz.
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
# libpng writes the hand camera's photos.
find_package(PNG REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(PkgConfig REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(IMGUI IMPORTED_TARGET imgui)
# XXH64 names the textures (texture hash names and the variant cache).
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
# The HD model installer reads zip archives and COLLADA (XML) documents.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
