# Modules and their layers.
#
# Every folder under src/engine and src/game is one static library. A library sees the headers
# of the libraries it names in DEPS (and theirs), never the whole source tree: its public
# headers are published under ${CMAKE_BINARY_DIR}/include/<library>/, and the headers it names
# INTERNAL only under include/<library>-internal/, which it and its tests see alone. Device
# libraries (SDL, GL, OpenAL, Bullet, SQLite) are linked PRIVATE by their one engine folder;
# game libraries and their tests are also compiled against a folder of headers that stand in
# for every device header and refuse to compile (see baymark_device_guard below), because a
# few of them sit in /usr/include where any compiler finds them.

set(BAYMARK_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)
set(BAYMARK_DEVICE_GUARD ${CMAKE_BINARY_DIR}/device-guard)

# Publishes `headers` (names in `dir`) under `root`/<path of dir below src>/ as links to the
# sources, so that errors and debuggers still lead to the files in src/.
function(_baymark_publish root dir headers)
  file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR}/src ${dir})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${_rel})
  foreach(h ${headers})
    file(CREATE_LINK ${dir}/${h} ${root}/${_rel}/${h} SYMBOLIC)
  endforeach()
endfunction()

# The layer a folder belongs to: "engine", "game" or "app".
function(_baymark_layer dir out)
  file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR}/src ${dir})
  string(REGEX REPLACE "/.*" "" _layer "${_rel}")
  set(${out} ${_layer} PARENT_SCOPE)
endfunction()

# Header stand-ins that stop a game file at its first device include, naming the header.
# Made from the headers installed on this machine, in both the spellings a compiler accepts
# (<SDL2/SDL.h> and <SDL.h>, <bullet/btBulletDynamicsCommon.h> and <btBulletDynamicsCommon.h>).
function(baymark_device_guard)
  find_path(_sdl_dir SDL.h PATH_SUFFIXES SDL2)
  find_path(_bullet_dir btBulletDynamicsCommon.h PATH_SUFFIXES bullet)
  find_path(_sqlite_dir sqlite3.h)
  find_path(_inc_dir AL/al.h)
  set(_names "")
  if(_sdl_dir)
    file(GLOB _h RELATIVE ${_sdl_dir} ${_sdl_dir}/*.h)
    foreach(h ${_h})
      list(APPEND _names SDL2/${h} ${h})
    endforeach()
  endif()
  if(_bullet_dir)
    file(GLOB_RECURSE _h RELATIVE ${_bullet_dir} ${_bullet_dir}/*.h)
    foreach(h ${_h})
      list(APPEND _names bullet/${h} ${h})
    endforeach()
  endif()
  foreach(sub AL GL EGL GLES2 GLES3 KHR epoxy)
    if(_inc_dir AND EXISTS ${_inc_dir}/${sub})
      file(GLOB _h RELATIVE ${_inc_dir} ${_inc_dir}/${sub}/*.h)
      list(APPEND _names ${_h})
      if(sub STREQUAL "AL")  # OpenAL's own include flag makes <al.h> reachable too
        string(REPLACE "AL/" "" _bare "${_h}")
        list(APPEND _names ${_bare})
      endif()
    endif()
  endforeach()
  list(APPEND _names sqlite3.h sqlite3ext.h)
  list(REMOVE_DUPLICATES _names)
  foreach(n ${_names})
    file(CONFIGURE OUTPUT ${BAYMARK_DEVICE_GUARD}/${n} CONTENT
         "#error \"layering: <${n}> is a device header; game code reaches devices through the engine's own types\"\n")
  endforeach()
endfunction()
baymark_device_guard()

# What every target of a layer is compiled with beyond its libraries' headers.
function(baymark_layer_flags target layer)
  if(layer STREQUAL "game")
    target_include_directories(${target} BEFORE PRIVATE ${BAYMARK_DEVICE_GUARD})
  endif()
endfunction()

# baymark_library(NAME [DEPS ...] [INTERNAL header ...]): a static library from every .cpp in
# the current folder, publishing every header of it except the INTERNAL ones.
function(baymark_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;INTERNAL" ${ARGN})
  set(_dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB _srcs CONFIGURE_DEPENDS ${_dir}/*.cpp)
  file(GLOB _headers CONFIGURE_DEPENDS RELATIVE ${_dir} ${_dir}/*.h)
  foreach(h ${ARG_INTERNAL})
    if(NOT h IN_LIST _headers)
      message(FATAL_ERROR "${name}: internal header ${h} is not in ${_dir}")
    endif()
  endforeach()
  set(_public ${_headers})
  if(ARG_INTERNAL)
    list(REMOVE_ITEM _public ${ARG_INTERNAL})
  endif()
  if(NOT _srcs)
    # A library of headers only still links as a static library.
    set(_empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${_empty} "// no sources\n")
    set(_srcs ${_empty})
  endif()
  add_library(${name} STATIC ${_srcs})
  _baymark_publish(${BAYMARK_INCLUDE_ROOT}/${name} ${_dir} "${_public}")
  _baymark_publish(${BAYMARK_INCLUDE_ROOT}/${name}-internal ${_dir} "${ARG_INTERNAL}")
  target_include_directories(${name} PUBLIC ${BAYMARK_INCLUDE_ROOT}/${name}
                                     PRIVATE ${BAYMARK_INCLUDE_ROOT}/${name}-internal)
  set_target_properties(${name} PROPERTIES BAYMARK_INTERNAL_INCLUDE ${BAYMARK_INCLUDE_ROOT}/${name}-internal)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  _baymark_layer(${_dir} _layer)
  baymark_layer_flags(${name} ${_layer})
endfunction()

# baymark_test(NAME DIR [DEPS ...]): one GoogleTest program from every .cpp in DIR. The first
# of DEPS is the library under test: the test also sees that library's internal headers.
function(baymark_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  list(GET ARG_DEPS 0 _tested)
  get_target_property(_internal ${_tested} BAYMARK_INTERNAL_INCLUDE)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_BINARY_DIR}/generated ${_internal})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  get_target_property(_tested_dir ${_tested} SOURCE_DIR)
  _baymark_layer(${_tested_dir} _layer)
  baymark_layer_flags(${name} ${_layer})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "BAYMARK_QUIET_LOG=1")
endfunction()

# baymark_layer_probe(NAME SOURCE LIKE target EXPECT regex|OK): a test that compiles SOURCE
# with exactly the include directories, definitions and options of `target` (its layer's
# flags included) and passes when the compiler's output matches `regex`, or, with OK, when it
# compiles. The probe is built only by its test, never by the normal build.
function(baymark_layer_probe name)
  cmake_parse_arguments(ARG "OK" "SOURCE;LIKE;EXPECT" "" ${ARGN})
  if(NOT TARGET ${ARG_LIKE})
    return()
  endif()
  set(_probe layer_probe_${name})
  add_library(${_probe} OBJECT EXCLUDE_FROM_ALL ${ARG_SOURCE})
  foreach(p INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    set_property(TARGET ${_probe} PROPERTY ${p} "$<TARGET_PROPERTY:${ARG_LIKE},${p}>")
  endforeach()
  add_test(NAME layers.${name} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${_probe})
  # One build tool at a time in the build folder.
  set_tests_properties(layers.${name} PROPERTIES RESOURCE_LOCK build-folder LABELS layers)
  if(NOT ARG_OK)
    set_tests_properties(layers.${name} PROPERTIES PASS_REGULAR_EXPRESSION "${ARG_EXPECT}")
  endif()
endfunction()

# Time limits of the tests that set their own, for a plain build; instrumented builds run
# slower and scale them (tools/sanitize.sh sets BAYMARK_TEST_TIME_SCALE).
set(BAYMARK_TEST_TIME_SCALE 1 CACHE STRING "Factor on the tests' own time limits")
function(baymark_time_limit seconds out)
  math(EXPR _limit "${seconds} * ${BAYMARK_TEST_TIME_SCALE}")
  set(${out} ${_limit} PARENT_SCOPE)
endfunction()
foreach(_s 120 300)
  baymark_time_limit(${_s} BAYMARK_LIMIT_${_s})
endforeach()
