# The libraries of the browser build, under the names the desktop build finds them by, so the
# folders' CMakeLists link the same targets on both. tools/web_deps.sh builds the compiled
# ones into KAVO_WEB_DEPS (its prefix/ folder holds them) and links the header-only ones from
# Debian's packages into its include/ folder; nothing of the host's own include folders is
# put on the path, since its C library's headers are not the browser's.

set(KAVO_WEB_DEPS "" CACHE PATH "The folder tools/web_deps.sh built the browser's libraries in")
if(NOT IS_DIRECTORY "${KAVO_WEB_DEPS}/prefix/include")
  message(FATAL_ERROR "KAVO_WEB_DEPS ('${KAVO_WEB_DEPS}') holds no libraries: run tools/web_deps.sh first")
endif()
set(web_prefix "${KAVO_WEB_DEPS}/prefix")
list(APPEND CMAKE_FIND_ROOT_PATH "${web_prefix}")
list(APPEND CMAKE_PREFIX_PATH "${web_prefix}")

# Header-only libraries; their headers are under ${web_prefix}/include/<name>.
function(kavo_web_headers target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_prefix}/include"
                                             INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${web_prefix}/include")
endfunction()
kavo_web_headers(glm::glm)
kavo_web_headers(nlohmann_json::nlohmann_json)
kavo_web_headers(CLI11::CLI11)

# std::function's type erasure costs the wasm a few hundred kilobytes of type names: each
# target's name for target_type(), which the game never asks for, and, since its default form
# is a class with virtual functions per target, that class's own RTTI. libc++'s other form
# keeps a table of plain function pointers instead (no vtable, so no RTTI), and leaves the
# target's name out when it believes RTTI is off; the language's RTTI (dynamic_cast, typeid)
# stays on, and of libc++ only what the game does not use goes with it (std::function's
# target_type() and target(), std::any's type(), std::get_deleter). Every std::function of
# the program is made here (none of the prebuilt libraries, nor libc++'s own, has one in its
# interface), so all of them agree on the form.
add_compile_definitions(_LIBCPP_NO_RTTI _LIBCPP_ABI_OPTIMIZED_FUNCTION)

# stb's implementations, which Debian's desktop package ships as a library, compiled here.
set(stb_source "${PROJECT_BINARY_DIR}/kavo_web_stb.c")
file(WRITE "${stb_source}.in" [=[
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_rect_pack.h>
]=])
configure_file("${stb_source}.in" "${stb_source}" COPYONLY)
enable_language(C)
add_library(kavo_web_stb STATIC "${stb_source}")
target_include_directories(kavo_web_stb SYSTEM PUBLIC "${web_prefix}/include/stb")
add_library(PkgConfig::STB ALIAS kavo_web_stb)

add_library(kavo_web_bullet INTERFACE)
target_include_directories(kavo_web_bullet SYSTEM INTERFACE "${web_prefix}/include/bullet")
target_link_libraries(kavo_web_bullet INTERFACE "${web_prefix}/lib/libBulletDynamics.a"
                                                "${web_prefix}/lib/libBulletCollision.a" "${web_prefix}/lib/libLinearMath.a")
add_library(PkgConfig::BULLET ALIAS kavo_web_bullet)

find_package(box2d 2.4 REQUIRED CONFIG)
find_package(SDL2 2.26 REQUIRED CONFIG)
find_package(SDL2_ttf 2.20 REQUIRED CONFIG)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
if(NOT TARGET SDL2_ttf::SDL2_ttf)
  add_library(SDL2_ttf::SDL2_ttf ALIAS SDL2_ttf::SDL2_ttf-static)
endif()

# A browser has no epoxy (the GLES 3 headers serve) and no fontconfig (the font is packed).
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED GLOBAL)

# Sound: emscripten's own OpenAL, on the page's Web Audio; libsndfile built for the browser
# (WAV only, no codec libraries).
add_library(OpenAL::OpenAL INTERFACE IMPORTED GLOBAL)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_OPTIONS "-lopenal")
add_library(kavo_web_sndfile INTERFACE)
target_include_directories(kavo_web_sndfile SYSTEM INTERFACE "${web_prefix}/include")
target_link_libraries(kavo_web_sndfile INTERFACE "${web_prefix}/lib/libsndfile.a")
add_library(PkgConfig::SNDFILE ALIAS kavo_web_sndfile)

# CMake knows no whole-archive link for emscripten; its linker takes the usual options.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
