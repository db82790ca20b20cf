# Shows that include_rules.cmake catches each kind of break: writes a small tree with one
# break of each rule (and files that keep them) into WORK_DIR, runs the rules over it, and
# expects a failure naming exactly the breaking lines.

if(NOT WORK_DIR OR NOT RULES)
  message(FATAL_ERROR "include_rules_check: set WORK_DIR and RULES")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(WRITE ${WORK_DIR}/src/app/window.cpp "#include <SDL.h>\n#include \"platform/core/log.h\"\n")
file(WRITE ${WORK_DIR}/src/app/plot.cpp "#include <stb_easy_font.h>\n")
file(WRITE ${WORK_DIR}/src/game/peek.cpp "#include \"platform/physics/detail/bullet_state.h\"\n")
file(WRITE ${WORK_DIR}/src/platform/physics/detail/bullet_state.h "#include <btBulletDynamicsCommon.h>\n")
file(WRITE ${WORK_DIR}/src/platform/physics/body.cpp "#include \"detail/bullet_state.h\"\n#include <btBulletDynamicsCommon.h>\n")
file(WRITE ${WORK_DIR}/src/platform/physics/body.h
  "#include <memory>\n// a btRigidBody is inside\nclass btRigidBody;\n#include \"detail/bullet_state.h\"\n")
file(WRITE ${WORK_DIR}/src/platform/render/window.h "#include <SDL.h>\n")
file(WRITE ${WORK_DIR}/src/platform/render/draw.cpp "#include \"detail/bullet_state.h\"\n")
file(WRITE ${WORK_DIR}/src/vehicle/car.cpp "#include \"vehicle/engine.h\"\n#include \"platform/core/log.h\"\n#include \"input/vehicle_input.h\"\n")
file(WRITE ${WORK_DIR}/src/platform/core/scene.cpp "#include \"vehicle/car.h\"\n")
file(WRITE ${WORK_DIR}/src/input/menu.cpp "#include \"game/menu.h\"\n#include \"vehicle/car.h\"\n")
file(WRITE ${WORK_DIR}/src/presentation/dash.cpp
  "#include \"presentation/dash.h\"\n#include \"input/camera.h\"\n#include \"world/map.h\"\n")
file(WRITE ${WORK_DIR}/src/game/wheel.cpp
  "#include \"game/wheel.h\"\n#include \"input/mobile_inputs.h\"\n#include \"app/window.h\"\n")
file(WRITE ${WORK_DIR}/src/app/main.cpp "#include \"game/menu.h\"\n")
file(WRITE ${WORK_DIR}/tests/platform/body_test.cpp "#include <btBulletDynamicsCommon.h>\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK_DIR} -P ${RULES}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "include_rules_check: the rules passed a tree that breaks them:\n${output}")
endif()
set(expected
  "src/app/window.cpp:1: a library header outside src/platform"
  "src/app/plot.cpp:1: a library header outside src/platform"
  "src/game/peek.cpp:1: a detail header must be included as"
  "src/platform/physics/body.h:3: a Bullet or Box2D type in a public platform header"
  "src/platform/physics/body.h:4: a detail header in a public platform header"
  "src/platform/render/window.h:1: a library header in a public platform header"
  "src/platform/render/draw.cpp:1: a detail header from outside its platform folder"
  "src/vehicle/car.cpp:3: src/vehicle may include only platform;vehicle"
  "src/platform/core/scene.cpp:1: src/platform may include only platform"
  "src/input/menu.cpp:1: only src/app includes src/game"
  "src/presentation/dash.cpp:3: src/presentation may include only platform;vehicle;input;presentation"
  "src/game/wheel.cpp:3: src/game may include only platform;vehicle;input;presentation;world;game"
  "include_rules: 12 broken")
foreach(line IN LISTS expected)
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "include_rules_check: no '${line}' in:\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
message("include_rules_check: every kind of break is caught")
