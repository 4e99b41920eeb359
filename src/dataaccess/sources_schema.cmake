target_sources(fibu_dataaccess PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/wawiauswahl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/verbindungstext.cpp
)
