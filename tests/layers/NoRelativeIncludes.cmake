# cmake -DDIR=<folder> -P NoRelativeIncludes.cmake: fails naming every source under DIR that
# includes a header by a path relative to itself ("../engine/physics/PhysicsInternal.h").
# Such a path reaches headers that no include directory of the library offers, past the layers.
file(GLOB_RECURSE _files ${DIR}/*.h ${DIR}/*.cpp)
set(_bad "")
foreach(f ${_files})
  file(STRINGS ${f} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.\\.?/")
  foreach(l ${_lines})
    string(STRIP "${l}" l)
    list(APPEND _bad "${f}: ${l}")
  endforeach()
endforeach()
if(_bad)
  list(JOIN _bad "\n  " _text)
  message(FATAL_ERROR "layering: headers included by relative path:\n  ${_text}")
endif()
