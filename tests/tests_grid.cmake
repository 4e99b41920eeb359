fibu_add_test(NAME tst_sqlpagemodel SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid/tst_sqlpagemodel.cpp LIBS fibu_grid)
fibu_add_test(NAME tst_layoutfiles SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid/tst_layoutfiles.cpp LIBS fibu_grid)
fibu_add_test(NAME tst_gridview SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid/tst_gridview.cpp LIBS fibu_grid GUI)
