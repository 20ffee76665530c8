# The checked load, its diagnostics and warnings: a library of its own, so
# that the tests and every command take the same code.
# Included by the fuzz build too, which has no converter. The option parser
# of the commands (cli/) is built into it, as the fuzz targets run commands.
set(PLOM_CHECK_DIR ${CMAKE_CURRENT_LIST_DIR})
set(PLOM_CLI_DIR ${CMAKE_CURRENT_LIST_DIR}/../cli)
# The names and texts at the system's edge (system/): UTF-8 inside, wide on
# Windows. Built into this lowest library, as every command needs them.
set(PLOM_SYSTEM_DIR ${CMAKE_CURRENT_LIST_DIR}/../system)
set(plom_system_sources ${PLOM_SYSTEM_DIR}/ConsoleText.cpp ${PLOM_SYSTEM_DIR}/ConsoleText_${PLOM_PLATFORM}.cpp
                        ${PLOM_SYSTEM_DIR}/FileNames_${PLOM_PLATFORM}.cpp ${PLOM_SYSTEM_DIR}/NameSeparator_${PLOM_PLATFORM}.cpp
                        ${PLOM_SYSTEM_DIR}/ShownText.cpp ${PLOM_SYSTEM_DIR}/ShownText_${PLOM_PLATFORM}.cpp)
if(WIN32)
  # UTF-8 to UTF-16 and back: for this library and plom.exe's file seam.
  add_library(plom_wide_text STATIC ${PLOM_SYSTEM_DIR}/WideText_win32.cpp)
  target_link_libraries(plom_wide_text PUBLIC plom_contract)  # the source root on the include path
endif()
add_library(plom_check STATIC
  ${PLOM_CHECK_DIR}/CheckedFile.cpp
  ${PLOM_CHECK_DIR}/CheckedLoad.cpp
  ${PLOM_CLI_DIR}/CommandLine_${PLOM_PLATFORM}.cpp
  ${PLOM_CHECK_DIR}/DiagnosticKinds.cpp
  ${PLOM_CHECK_DIR}/DiagnosticPrinter.cpp
  ${PLOM_CHECK_DIR}/ElementChecks.cpp
  ${PLOM_CHECK_DIR}/ElementPlaces.cpp
  ${PLOM_CHECK_DIR}/EncodingDiagnostic.cpp
  ${PLOM_CHECK_DIR}/FailureWords.cpp
  ${PLOM_CHECK_DIR}/FileBytes.cpp
  ${PLOM_CHECK_DIR}/ForeignFormat.cpp
  ${PLOM_CHECK_DIR}/HeaderChecks.cpp
  ${PLOM_CHECK_DIR}/JsonText.cpp
  ${PLOM_CHECK_DIR}/LineEndChecks.cpp
  ${PLOM_CHECK_DIR}/LineEndCount.cpp
  ${PLOM_CHECK_DIR}/MappedFile_${PLOM_PLATFORM}.cpp
  ${PLOM_CHECK_DIR}/Misspellings.cpp
  ${PLOM_CHECK_DIR}/ModelFacts.cpp
  ${PLOM_CLI_DIR}/NearestWord.cpp
  ${PLOM_CLI_DIR}/Options.cpp
  ${PLOM_CHECK_DIR}/QuotedText.cpp
  ${PLOM_CHECK_DIR}/SectionChecks.cpp
  ${PLOM_CHECK_DIR}/ShapeChecks.cpp
  ${PLOM_CHECK_DIR}/SystemReason_${PLOM_PLATFORM}.cpp
  ${PLOM_CHECK_DIR}/WarningSearch.cpp
  ${PLOM_CHECK_DIR}/Warnings.cpp
  ${PLOM_CHECK_DIR}/WrittenFileOpen_${PLOM_PLATFORM}.cpp
  ${plom_system_sources})
target_link_libraries(plom_check PUBLIC plom_loader PRIVATE plom_status)  # the status words, inside only
if(WIN32)
  target_link_libraries(plom_check PUBLIC plom_wide_text)
endif()
