# Import dialogs offscreen, and build/bin/fibu -IN without a display.
fibu_add_test(NAME tst_tfm_import SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_import/tst_tfm_import.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_import/importwelt.h ${CMAKE_CURRENT_LIST_DIR}/shell_import/wegklicker.h
  LIBS fibu_shell GUI)
fibu_add_test(NAME tst_tfm_stammdialoge SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_import/tst_tfm_stammdialoge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_import/importwelt.h ${CMAKE_CURRENT_LIST_DIR}/shell_import/wegklicker.h
  LIBS fibu_shell GUI)
fibu_add_test(NAME tst_fibu_import SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_import/tst_fibu_import.cpp
  ${CMAKE_CURRENT_LIST_DIR}/import/importwelt.h ${CMAKE_CURRENT_LIST_DIR}/shell_import/fibuprogramm.h LIBS fibu_import MARIADB)
add_dependencies(tst_fibu_import fibu fibu_resources)
fibu_add_test(NAME tst_tfm_kassenbuch_imp SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_import/tst_tfm_kassenbuch_imp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_import/importwelt.h ${CMAKE_CURRENT_LIST_DIR}/shell_import/wegklicker.h
  LIBS fibu_shell GUI)
# fibu -IN killed at each failure point and at random moments, then run to the end.
if(FIBU_FAILPOINTS)
  fibu_add_test(NAME tst_fibu_absturz SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_import/tst_fibu_absturz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/import/importwelt.h ${CMAKE_CURRENT_LIST_DIR}/shell_import/fibuprogramm.h
    LIBS fibu_import MARIADB TIMEOUT 600)
  add_dependencies(tst_fibu_absturz fibu fibu_resources)
endif()
