if(TARGET engine_physics)
  pkg_check_modules(BULLET_TABLE REQUIRED IMPORTED_TARGET bullet)
  pkg_check_modules(EPOXY_TABLE REQUIRED IMPORTED_TARGET epoxy)
  pkg_check_modules(SDL2_TABLE REQUIRED IMPORTED_TARGET sdl2)
  add_executable(table_bench ${CMAKE_CURRENT_SOURCE_DIR}/table_bench.cpp)
  # The yardsticks are bare Bullet and bare OpenGL, so this program uses both directly.
  target_link_libraries(table_bench PRIVATE game_scenes game_camera engine_render engine_platform engine_ui engine_physics
                        engine_audio engine_input engine_tween engine_store PkgConfig::BULLET_TABLE PkgConfig::EPOXY_TABLE)
  target_include_directories(table_bench PRIVATE ${CMAKE_BINARY_DIR}/generated)
  # A bare window's first frame, the yardstick of the game's start: a plain program, not a benchmark.
  add_executable(first_frame_window ${CMAKE_CURRENT_SOURCE_DIR}/first_frame_window.cpp)
  target_link_libraries(first_frame_window PRIVATE PkgConfig::SDL2_TABLE PkgConfig::EPOXY_TABLE)
endif()
