# The include rules of the source tree, checked by reading every file (cmake -P, with
# SOURCE_DIR set to the project's top):
#   1. No file of src/ outside src/platform includes a header of the libraries the platform
#      wraps (SDL, OpenGL and its loader, stb, Bullet, Box2D, OpenAL, SQLite, fontconfig).
#   2. No public platform header (src/platform/<folder>/*.h) includes one either, nor names a
#      Bullet or Box2D type, nor includes a detail/ header.
#   3. A detail/ header is included only as "detail/name.h", and only from its own folder of
#      src/platform: the one whose PRIVATE include directory resolves it.
#   4. The game's folders depend one way: src/platform includes only src/platform, src/vehicle
#      only src/platform and src/vehicle, src/presentation only those and src/input and itself,
#      src/game only those, src/world and itself, and nothing but src/app includes src/game
#      or src/app (src/game includes its own headers).
# Tests and benchmarks may include the libraries they compare with or decode with.
# Each broken rule prints the file, the line and the rule; any break fails the test.

cmake_policy(SET CMP0057 NEW)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "include_rules: set SOURCE_DIR to the project's top folder")
endif()

set(library_headers "SDL|SDL2/|GL/|GLES[0-9]*/|EGL/|KHR/|epoxy/|stb|bt[A-Z]|Bullet|LinearMath/|box2d/|AL/|sqlite3|fontconfig/")
set(include_library "^[ \t]*#[ \t]*include[ \t]*[<\"](${library_headers})")
set(include_detail "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*/)?detail/")
set(include_project "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/")
set(failures 0)

function(report file line_number rule)
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
  message("${relative}:${line_number}: ${rule}")
  math(EXPR count "${failures} + 1")
  set(failures ${count} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources LIST_DIRECTORIES false
  ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.hpp ${SOURCE_DIR}/src/*.cpp
  ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp)

foreach(file IN LISTS sources)
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
  string(REGEX MATCH "^src/platform/([a-z_]+)/" in_platform "${relative}")
  set(folder "${CMAKE_MATCH_1}")
  set(in_src FALSE)
  if(relative MATCHES "^src/")
    set(in_src TRUE)
  endif()
  set(public_platform_header FALSE)
  if(relative MATCHES "^src/platform/[a-z_]+/[^/]+\\.h$")
    set(public_platform_header TRUE)
  endif()

  file(STRINGS ${file} lines)
  set(line_number 0)
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    if(line MATCHES "${include_library}")
      if(in_src AND NOT in_platform)
        report(${file} ${line_number} "a library header outside src/platform: ${line}")
      elseif(public_platform_header)
        report(${file} ${line_number} "a library header in a public platform header: ${line}")
      endif()
    endif()
    if(public_platform_header AND line MATCHES "^[^/]*[^A-Za-z0-9_/](bt|b2)[A-Z][A-Za-z0-9_]*")
      report(${file} ${line_number} "a Bullet or Box2D type in a public platform header: ${line}")
    endif()
    if(in_src AND line MATCHES "${include_project}" AND NOT CMAKE_MATCH_1 STREQUAL "detail")
      set(included "${CMAKE_MATCH_1}")
      string(REGEX MATCH "^src/([a-z_]+)/" unused "${relative}")
      set(own "${CMAKE_MATCH_1}")
      set(allowed "")
      if(own STREQUAL "platform")
        set(allowed platform)
      elseif(own STREQUAL "vehicle")
        set(allowed platform vehicle)
      elseif(own STREQUAL "presentation")
        set(allowed platform vehicle input presentation)
      elseif(own STREQUAL "game")
        set(allowed platform vehicle input presentation world game)
      endif()
      if(allowed AND NOT included IN_LIST allowed)
        report(${file} ${line_number} "src/${own} may include only ${allowed}: ${line}")
      elseif(NOT own STREQUAL "app" AND NOT (own STREQUAL "game" AND included STREQUAL "game")
             AND (included STREQUAL "game" OR included STREQUAL "app"))
        report(${file} ${line_number} "only src/app includes src/${included}: ${line}")
      endif()
    endif()
    if(line MATCHES "${include_detail}")
      if(public_platform_header)
        report(${file} ${line_number} "a detail header in a public platform header: ${line}")
      elseif(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"detail/")
        report(${file} ${line_number} "a detail header must be included as \"detail/name.h\": ${line}")
      elseif(NOT in_platform OR NOT EXISTS ${SOURCE_DIR}/src/platform/${folder}/detail)
        report(${file} ${line_number} "a detail header from outside its platform folder: ${line}")
      endif()
    endif()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "include_rules: ${failures} broken")
endif()
list(LENGTH sources checked)
message("include_rules: ${checked} files keep the rules")
