# The layers of the source tree (docs/layers.md): a folder may include its own
# headers and those of the folders its library uses (the `<folder>_USES` lists
# next to the libraries in CMakeLists.txt), nothing else. The check reads every
# source and header of the folder and its subfolders (a target's own files
# included), so an include that only some build compiles is refused as well.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)  # run as a script: see the end of the file
endif()

# Sets `out` to one line per include of `folder` (under `root`) that names a
# folder outside `allowed`: "<file>: includes <path>".
function(tidyhouse_foreign_includes out root folder allowed)
  file(GLOB_RECURSE files "${root}/${folder}/*.cpp" "${root}/${folder}/*.hpp")
  set(foreign)
  foreach(file ${files})
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"(([^\"/]+)/[^\"]*)\".*$" "\\1;\\2" parts "${line}")
      list(GET parts 0 path)
      list(GET parts 1 included)
      if(NOT included STREQUAL folder AND NOT included IN_LIST allowed)
        file(RELATIVE_PATH shown "${root}" "${file}")
        list(APPEND foreign "${shown}: includes ${path}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${foreign}" PARENT_SCOPE)
endfunction()

# Fails the configuration when one of `folders` includes a folder it does not use.
function(tidyhouse_check_layers)
  set(errors)
  foreach(folder ${ARGN})
    tidyhouse_foreign_includes(foreign "${CMAKE_SOURCE_DIR}" ${folder} "${${folder}_USES}")
    foreach(line ${foreign})
      string(APPEND errors "\n  ${line} (${folder} uses: ${${folder}_USES})")
    endforeach()
  endforeach()
  if(errors)
    message(FATAL_ERROR "includes across the layers that the libraries do not allow:${errors}")
  endif()
endfunction()

# Script mode, for the test that proves the check fires:
#   cmake -DLAYERS_ROOT=dir -DLAYERS_FOLDER=name "-DLAYERS_USES=a;b" -P layers.cmake
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED LAYERS_ROOT)
  set(CMAKE_SOURCE_DIR "${LAYERS_ROOT}")
  set(${LAYERS_FOLDER}_USES ${LAYERS_USES})
  tidyhouse_check_layers(${LAYERS_FOLDER})
endif()

# Proves the check on a small tree under tests/layers/fixture: it refuses the
# include that reaches above a folder's uses, naming the file and the include,
# and passes once the folder is allowed to use what it includes.
function(tidyhouse_add_layers_tests)
  set(fixture "${CMAKE_SOURCE_DIR}/tests/layers/fixture")
  set(script "${CMAKE_SOURCE_DIR}/cmake/layers.cmake")
  add_test(NAME Layers.RefusesAnIncludeAboveTheFolder
           COMMAND ${CMAKE_COMMAND} -DLAYERS_ROOT=${fixture} -DLAYERS_FOLDER=low
                   -DLAYERS_USES=base -P ${script})
  set_tests_properties(Layers.RefusesAnIncludeAboveTheFolder PROPERTIES
                       PASS_REGULAR_EXPRESSION "low/piece.hpp: includes high/top.hpp"
                       FAIL_REGULAR_EXPRESSION "other.hpp|value.hpp")
  add_test(NAME Layers.AllowsTheFoldersItUses
           COMMAND ${CMAKE_COMMAND} -DLAYERS_ROOT=${fixture} -DLAYERS_FOLDER=low
                   "-DLAYERS_USES=base\\;high" -P ${script})
endfunction()
