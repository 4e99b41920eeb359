# The export benchmark measures its floors with plain C statements over libmariadb and libsqlite3.
find_path(FIBU_MARIADB_INCLUDE mysql.h PATH_SUFFIXES mariadb)
find_library(FIBU_MARIADB_LIB NAMES mariadb mariadbclient)
find_package(SQLite3)
if(FIBU_MARIADB_INCLUDE AND FIBU_MARIADB_LIB AND SQLite3_FOUND)
  fibu_add_bench(NAME bench_export
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/export/bench_export.cpp ${CMAKE_CURRENT_LIST_DIR}/export/exportboden.h
            ${CMAKE_CURRENT_LIST_DIR}/export/exportboden.cpp ${CMAKE_CURRENT_LIST_DIR}/benchverhaeltnis.h ${CMAKE_CURRENT_LIST_DIR}/spitzenspeicher.h
    LIBS fibu_export ${FIBU_MARIADB_LIB} SQLite::SQLite3)
  target_include_directories(bench_export PRIVATE ${FIBU_MARIADB_INCLUDE})
else()
  message(STATUS "bench_export: libmariadb-dev or libsqlite3-dev missing, benchmark not built")
endif()
