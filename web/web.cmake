# The browser build's libraries, from the prefix that scripts/web-deps.sh fills (given as
# CMAKE_PREFIX_PATH): SDL2, SDL2_ttf, SDL2_mixer and Box2D with their CMake packages, and the
# header-only JSON and logging libraries, made into the targets the desktop build finds.
list(GET CMAKE_PREFIX_PATH 0 QM_WEB_DEPS)
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${QM_WEB_DEPS}/include)
# Debian's spdlog headers use an external fmt, taken here header-only as well.
add_library(spdlog::spdlog INTERFACE IMPORTED)
target_include_directories(spdlog::spdlog INTERFACE ${QM_WEB_DEPS}/include)
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)

# The page runs on one thread; HarfBuzz's package asks for a thread library all the same.
add_library(Threads::Threads INTERFACE IMPORTED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
# HarfBuzz's package computes its include folder from a prefix it does not know here.
set_target_properties(harfbuzz::harfbuzz PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${QM_WEB_DEPS}/include/harfbuzz)
find_package(SDL2_mixer REQUIRED CONFIG)
add_library(qm_web_sdl INTERFACE)
# FreeType's own package does not carry the PNG decoder (the colour emoji) and zlib it was
# built with, so they follow it here.
target_link_libraries(qm_web_sdl INTERFACE SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static
                                           SDL2::SDL2-static ${QM_WEB_DEPS}/lib/libfreetype.a
                                           ${QM_WEB_DEPS}/lib/libpng16.a ${QM_WEB_DEPS}/lib/libz.a)
set(QM_SDL_LIBS qm_web_sdl)

# A phone downloads every byte of the game before its first frame: the code is optimised for
# size (a ninth smaller than at -O3); the game's frames take a fraction of their budget either way.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
