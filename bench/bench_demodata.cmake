fibu_add_bench(NAME bench_demodb SOURCES ${CMAKE_CURRENT_LIST_DIR}/demodata/bench_demodb.cpp LIBS fibu_demodata)
