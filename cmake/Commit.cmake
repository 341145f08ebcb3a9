# Writes OUT with the commit the build comes from, rewriting it only when that changes.
# Run at every build (cmake -DSOURCE_DIR=... -DOUT=... [-DCOMMIT=...] -P Commit.cmake).
if(COMMIT)
  set(_commit "${COMMIT}")
else()
  execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE _commit RESULT_VARIABLE _rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT _rc EQUAL 0 OR NOT _commit)
    set(_commit "unknown")
  else()
    execute_process(COMMAND git -C "${SOURCE_DIR}" diff --quiet HEAD -- RESULT_VARIABLE _dirty ERROR_QUIET)
    if(NOT _dirty EQUAL 0)
      string(APPEND _commit "-modified")
    endif()
  endif()
endif()
file(WRITE "${OUT}.new" "#pragma once\n#define BAYMARK_COMMIT \"${_commit}\"\n")
configure_file("${OUT}.new" "${OUT}" COPYONLY)
file(REMOVE "${OUT}.new")
