find_package(SQLite3 REQUIRED)
# The fault-injecting VFS of the store tests gives the full-disk case.
add_executable(store_bench ${CMAKE_CURRENT_SOURCE_DIR}/store_bench.cpp ${CMAKE_SOURCE_DIR}/tests/engine/store/FaultVfs.cpp)
target_link_libraries(store_bench PRIVATE engine_store SQLite::SQLite3)
