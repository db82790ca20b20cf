# The browser build's programs, linked from the same libraries as the desktop game:
#   kavodrive.html/.js/.wasm/.data  the game for a page, its assets and generated sound clips
#                                   packed into kavodrive.data
#   kavodrive_node.js/.wasm         the same game for node, reading the host's files (headless
#                                   runs, telemetry to compare with the desktop build's)

# The folder packed as the page's /assets (the game finds it there): tools/web.sh fills it
# with the source tree's assets and the UI font.
set(KAVO_WEB_ASSETS "${PROJECT_BINARY_DIR}/web_assets" CACHE PATH "The folder packed as the page's assets")
set(KAVO_WEB_SHELL "${PROJECT_SOURCE_DIR}/tools/web/shell.html" CACHE FILEPATH "The page around the game")

# Code size: what runs once (start-up, command line, scenario and map building) or little each
# frame (the UI, the cockpit screen, the vehicle input and cameras, the sound) is built for
# size; the platform's input bindings, the physics,
# the vehicle, the engine core and the renderer keep the full optimisation, which the frame
# rate and the simulation's speed rely on.
foreach(cold kavo_app kavo_world kavo_presentation kavo_game kavo_input
        kavo_platform_ui kavo_platform_audio)
  target_compile_options(${cold} PRIVATE -Os)
endforeach()

# C++ exceptions (JSON errors are reported through them) as WebAssembly's own; WebGL 2 only.
set(kavo_web_common -fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
# The node builds read and write the host's files and see its environment variables.
set(kavo_web_node -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/tools/web/node_env.js")

set_target_properties(kavodrive PROPERTIES SUFFIX ".html")
# IDBFS: the page keeps the game's storage folder in IndexedDB.
target_link_options(kavodrive PRIVATE ${kavo_web_common} -sENVIRONMENT=web -lidbfs.js
  -sMINIFY_HTML=0 "SHELL:--shell-file ${KAVO_WEB_SHELL}"
  "SHELL:--preload-file ${KAVO_WEB_ASSETS}@/assets"
  "SHELL:--preload-file ${KAVO_GENERATED_AUDIO}@/generated_audio")
set_property(TARGET kavodrive APPEND PROPERTY LINK_DEPENDS "${KAVO_WEB_SHELL}")

add_executable(kavodrive_node ${PROJECT_SOURCE_DIR}/src/app/main.cpp)
target_link_libraries(kavodrive_node PRIVATE kavo_app)
kavo_warnings(kavodrive_node)
target_link_options(kavodrive_node PRIVATE ${kavo_web_common} ${kavo_web_node})
set_property(TARGET kavodrive_node APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/tools/web/node_env.js")
set_target_properties(kavodrive PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/page")
set_target_properties(kavodrive_node PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/node")

# The engine core's tests, run in node by tools/web.sh --test: they cover what the browser's
# toolchain builds differently (the coroutine types of the routines, the main loop's shape,
# the standard library).
option(KAVO_WEB_TESTS "Build the engine core's tests for node" OFF)
if(KAVO_WEB_TESTS)
  find_package(GTest REQUIRED CONFIG)
  file(GLOB web_core_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/platform/core/*_test.cpp)
  add_executable(kavo_web_core_tests ${web_core_tests})
  target_link_libraries(kavo_web_core_tests PRIVATE kavo::platform GTest::gtest GTest::gtest_main)
  kavo_warnings(kavo_web_core_tests)
  # GoogleTest prints std::any through any::type(), which libc++ hides where it believes RTTI
  # is off: the tests' own sources see libc++ as it is. The function-pointer form of
  # std::function keeps one layout either way, so they still share them with the game's code.
  target_compile_options(kavo_web_core_tests PRIVATE -U_LIBCPP_NO_RTTI)
  target_link_options(kavo_web_core_tests PRIVATE ${kavo_web_common} ${kavo_web_node})
  set_target_properties(kavo_web_core_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/node")
endif()
