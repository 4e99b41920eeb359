# Command-line tools beside the program.
add_executable(fibu-demodb ${CMAKE_CURRENT_LIST_DIR}/tools/fibu_demodb.cpp)
target_link_libraries(fibu-demodb PRIVATE fibu_demodata fibu_warnings)
add_executable(fibu-kne ${CMAKE_CURRENT_LIST_DIR}/tools/fibu_kne.cpp)
target_link_libraries(fibu-kne PRIVATE fibu_shell fibu_warnings)
