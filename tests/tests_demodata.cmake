fibu_add_test(NAME tst_wawischema SOURCES ${CMAKE_CURRENT_LIST_DIR}/demodata/tst_wawischema.cpp LIBS fibu_demodata MARIADB)
fibu_add_test(NAME tst_demodaten SOURCES ${CMAKE_CURRENT_LIST_DIR}/demodata/tst_demodaten.cpp LIBS fibu_demodata MARIADB)
