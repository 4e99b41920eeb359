target_sources(fibu_shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/entries_wawi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tfm_wawicfg.h
  ${CMAKE_CURRENT_LIST_DIR}/tfm_wawicfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tverbindungdialog.h
  ${CMAKE_CURRENT_LIST_DIR}/tverbindungdialog.cpp
)
