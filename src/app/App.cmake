add_executable(baymark ${_app_srcs})
# The program sees its own headers and those of the libraries it links, like every module.
file(GLOB _app_headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
_baymark_publish(${BAYMARK_INCLUDE_ROOT}/baymark ${CMAKE_CURRENT_SOURCE_DIR} "${_app_headers}")
target_include_directories(baymark PRIVATE ${BAYMARK_INCLUDE_ROOT}/baymark ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(baymark PRIVATE engine_ads engine_core engine_store engine_render engine_platform engine_audio engine_input engine_ui engine_tween engine_physics nlohmann_json::nlohmann_json CLI11::CLI11)
target_link_libraries(baymark PRIVATE game_scenes game_sandbox game_sounds game_replay game_autopilot)
set_target_properties(baymark PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
