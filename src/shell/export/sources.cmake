# Export dialog, export protocol and the area's entry points.
target_sources(fibu_shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/entries_export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texport_form.h
  ${CMAKE_CURRENT_LIST_DIR}/texport_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tfm_exportprotokoll.h
  ${CMAKE_CURRENT_LIST_DIR}/tfm_exportprotokoll.cpp
)
