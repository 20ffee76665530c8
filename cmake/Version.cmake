# The version the packages carry, read from the contract's Version.h (the
# one place it is written), as PLOM_VERSION ("0.9.0").
file(STRINGS ${PROJECT_SOURCE_DIR}/contract/Version.h version_lines
  REGEX "^#define PLOM_VERSION_(MAJOR|MINOR|PATCH) [0-9]+$")
foreach(line IN LISTS version_lines)
  string(REGEX MATCH "PLOM_VERSION_([A-Z]+) ([0-9]+)" _ "${line}")
  set(version_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
endforeach()
if(NOT DEFINED version_MAJOR OR NOT DEFINED version_MINOR OR NOT DEFINED version_PATCH)
  message(FATAL_ERROR "contract/Version.h: no PLOM_VERSION_MAJOR, _MINOR and _PATCH")
endif()
set(PLOM_VERSION ${version_MAJOR}.${version_MINOR}.${version_PATCH})
