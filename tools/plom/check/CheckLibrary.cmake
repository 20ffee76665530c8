# The checked load, its diagnostics and warnings: a library of its own, so
# that the tests and every command take the same code.
# Included by the fuzz build too, which has no converter. The option parser
# of the commands (cli/) is built into it, as the fuzz targets run commands.
set(PLOM_CHECK_DIR ${CMAKE_CURRENT_LIST_DIR})
set(PLOM_CLI_DIR ${CMAKE_CURRENT_LIST_DIR}/../cli)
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
  ${PLOM_CHECK_DIR}/Warnings.cpp)
target_link_libraries(plom_check PUBLIC plom_loader PRIVATE plom_status)  # the status words, inside only
