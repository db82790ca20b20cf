# The installed game runs from any folder: installs the build (BUILD_DIR) into a fresh
# prefix outside every tree, then runs the demo drive for two seconds from another fresh
# folder, with no KAVO_ASSETS_DIR, and expects it to finish, to have read its assets from the
# installed share/kavodrive/assets, and to have written its files there.

if(NOT BUILD_DIR)
  message(FATAL_ERROR "install_check: set BUILD_DIR")
endif()

function(make_temp_dir out)
  execute_process(COMMAND mktemp -d RESULT_VARIABLE result OUTPUT_VARIABLE dir OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "install_check: mktemp -d failed")
  endif()
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

make_temp_dir(prefix)
make_temp_dir(elsewhere)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(problem "")
if(NOT result EQUAL 0)
  set(problem "cmake --install failed:\n${output}")
elseif(NOT EXISTS ${prefix}/bin/kavodrive OR NOT EXISTS ${prefix}/share/kavodrive/assets/Resources)
  set(problem "the install has no bin/kavodrive or no share/kavodrive/assets/Resources")
else()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=KAVO_ASSETS_DIR
    ${prefix}/bin/kavodrive --headless --seconds 2
    WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
    TIMEOUT 120)
  if(NOT result EQUAL 0)
    set(problem "the installed game exited with ${result}:\n${output}")
  elseif(output MATCHES "rror")
    set(problem "the installed game logged an error:\n${output}")
  elseif(NOT EXISTS ${elsewhere}/kavo_demo_drive.csv)
    set(problem "the installed game wrote no kavo_demo_drive.csv into its working folder:\n${output}")
  endif()
endif()
file(REMOVE_RECURSE ${prefix} ${elsewhere})
if(problem)
  message(FATAL_ERROR "install_check: ${problem}")
endif()
message("install_check: the installed game ran from another folder")
