# The browser build's programs, linked from the same libraries as the desktop game:
#   kavodrive.html/.js/.wasm/.data  the game for a page, its assets packed into kavodrive.data
#   kavodrive_node.js/.wasm         the same game for node, reading the host's files (headless
#                                   runs, telemetry to compare with the desktop build's)

# The folder packed as the page's /assets (the game finds it there): tools/web.sh fills it
# with the source tree's assets and the UI font.
set(KAVO_WEB_ASSETS "${PROJECT_BINARY_DIR}/web_assets" CACHE PATH "The folder packed as the page's assets")
set(KAVO_WEB_SHELL "${PROJECT_SOURCE_DIR}/tools/web/shell.html" CACHE FILEPATH "The page around the game")

# C++ exceptions (JSON errors are reported through them) as WebAssembly's own.
set(kavo_web_common -fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

set_target_properties(kavodrive PROPERTIES SUFFIX ".html")
target_link_options(kavodrive PRIVATE ${kavo_web_common} -sENVIRONMENT=web
  -sMINIFY_HTML=0 "SHELL:--shell-file ${KAVO_WEB_SHELL}"
  "SHELL:--preload-file ${KAVO_WEB_ASSETS}@/assets")
set_property(TARGET kavodrive APPEND PROPERTY LINK_DEPENDS "${KAVO_WEB_SHELL}")

add_executable(kavodrive_node ${PROJECT_SOURCE_DIR}/src/app/main.cpp)
target_link_libraries(kavodrive_node PRIVATE kavo_app)
kavo_warnings(kavodrive_node)
target_link_options(kavodrive_node PRIVATE ${kavo_web_common} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
set_target_properties(kavodrive PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/page")
set_target_properties(kavodrive_node PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/node")
