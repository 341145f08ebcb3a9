add_executable(render_bench ${CMAKE_CURRENT_SOURCE_DIR}/render_bench.cpp
  ${CMAKE_SOURCE_DIR}/tests/engine/render/SampleScene.cpp)
target_link_libraries(render_bench PRIVATE engine_render)
