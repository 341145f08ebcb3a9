# What `cmake --install` lays out under the prefix: the program in bin/, the whole data/
# folder as share/baymark, and the desktop entry with its icons where desktops look for them.
include(GNUInstallDirs)
# Installing never builds: the package is made from what the build folder holds.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The commit of the build, for --version; BAYMARK_COMMIT names it for builds outside git.
set(BAYMARK_COMMIT "" CACHE STRING "Commit the build is made from (default: asked of git)")
add_custom_target(baymark_commit
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUT=${CMAKE_BINARY_DIR}/generated/Commit.h
          -DCOMMIT=${BAYMARK_COMMIT} -P ${CMAKE_SOURCE_DIR}/cmake/Commit.cmake
  BYPRODUCTS ${CMAKE_BINARY_DIR}/generated/Commit.h
  COMMENT "Commit stamp"
  VERBATIM)
add_dependencies(baymark baymark_commit)

install(TARGETS baymark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/baymark)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/baymark.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Icons drawn by our own program at build time, in the sizes of the hicolor theme.
set(BAYMARK_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(_icon_dir ${CMAKE_BINARY_DIR}/icons)
add_executable(baymark_icons ${CMAKE_SOURCE_DIR}/packaging/make_icons.cpp)
set(_icons ${_icon_dir}/baymark.svg)
foreach(size ${BAYMARK_ICON_SIZES})
  list(APPEND _icons ${_icon_dir}/baymark-${size}.png)
  install(FILES ${_icon_dir}/baymark-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME baymark.png)
endforeach()
add_custom_command(OUTPUT ${_icons}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_icon_dir}
  COMMAND baymark_icons ${_icon_dir} ${BAYMARK_ICON_SIZES}
  DEPENDS baymark_icons
  COMMENT "Drawing the icons"
  VERBATIM)
add_custom_target(baymark_icon_files ALL DEPENDS ${_icons})
install(FILES ${_icon_dir}/baymark.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
