# The import benchmarks measure their floor with plain C statements over libmariadb and libsqlite3.
find_path(FIBU_MARIADB_INCLUDE mysql.h PATH_SUFFIXES mariadb)
find_library(FIBU_MARIADB_LIB NAMES mariadb mariadbclient)
find_package(SQLite3)
if(FIBU_MARIADB_INCLUDE AND FIBU_MARIADB_LIB AND SQLite3_FOUND)
  fibu_add_bench(NAME bench_import
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/import/bench_import.cpp ${CMAKE_CURRENT_LIST_DIR}/import/importboden.h
            ${CMAKE_CURRENT_LIST_DIR}/import/importboden.cpp ${CMAKE_CURRENT_LIST_DIR}/import/tabellenauszug.h ${CMAKE_CURRENT_LIST_DIR}/benchverhaeltnis.h ${CMAKE_CURRENT_LIST_DIR}/spitzenspeicher.h
    LIBS fibu_import fibu_demodata ${FIBU_MARIADB_LIB} SQLite::SQLite3)
  target_include_directories(bench_import PRIVATE ${FIBU_MARIADB_INCLUDE})
  fibu_add_bench(NAME bench_kassenbuch
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/import/bench_kassenbuch.cpp ${CMAKE_CURRENT_LIST_DIR}/import/kassenbuchboden.h
            ${CMAKE_CURRENT_LIST_DIR}/import/kassenbuchboden.cpp ${CMAKE_CURRENT_LIST_DIR}/import/tabellenauszug.h ${CMAKE_CURRENT_LIST_DIR}/benchverhaeltnis.h
    LIBS fibu_import fibu_demodata ${FIBU_MARIADB_LIB} SQLite::SQLite3)
  target_include_directories(bench_kassenbuch PRIVATE ${FIBU_MARIADB_INCLUDE})
else()
  message(STATUS "bench_import, bench_kassenbuch: libmariadb-dev or libsqlite3-dev missing, benchmarks not built")
endif()
# The settlement postings against the same import without them (no floor library needed).
fibu_add_bench(NAME bench_zahlungen
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/import/bench_zahlungen.cpp ${CMAKE_CURRENT_LIST_DIR}/benchverhaeltnis.h
  LIBS fibu_import fibu_demodata)
