if(TARGET engine_physics)
  pkg_check_modules(BULLET_BENCH REQUIRED IMPORTED_TARGET bullet)
  add_executable(physics_bench ${CMAKE_CURRENT_SOURCE_DIR}/physics_bench.cpp)
  # The bare Bullet world is the yardstick, so this program uses Bullet directly.
  target_link_libraries(physics_bench PRIVATE engine_physics PkgConfig::BULLET_BENCH)
endif()
