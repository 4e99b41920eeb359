# Main window, start-up, unattended start, wait window, message list and the feedback classes.
target_sources(fibu_shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/areaentries.h
  ${CMAKE_CURRENT_LIST_DIR}/laufsperre.h
  ${CMAKE_CURRENT_LIST_DIR}/speicherdialog.h
  ${CMAKE_CURRENT_LIST_DIR}/speicherdialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uebersetzung.h
  ${CMAKE_CURRENT_LIST_DIR}/uebersetzung.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kommandozeile.h
  ${CMAKE_CURRENT_LIST_DIR}/kommandozeile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/twarten.h
  ${CMAKE_CURRENT_LIST_DIR}/twarten.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tfehler.h
  ${CMAKE_CURRENT_LIST_DIR}/tfehler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgetfeedback.h
  ${CMAKE_CURRENT_LIST_DIR}/widgetfeedback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/konsolenfeedback.h
  ${CMAKE_CURRENT_LIST_DIR}/konsolenfeedback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/programmstart.h
  ${CMAKE_CURRENT_LIST_DIR}/programmstart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unbeaufsichtigterstart.h
  ${CMAKE_CURRENT_LIST_DIR}/unbeaufsichtigterstart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tfm_haupt.h
  ${CMAKE_CURRENT_LIST_DIR}/tfm_haupt.cpp
)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/tfm_haupt.cpp APPEND PROPERTY COMPILE_DEFINITIONS FIBU_VERSION="${PROJECT_VERSION}")
