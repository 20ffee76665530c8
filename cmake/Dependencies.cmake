# The libraries of the field the project builds on, all from Debian packages.

# stb (libstb-dev): header-only; the PNG writer of the renderer and of test
# screenshots, the PNG reader of the renderer's tests.
find_path(STB_INCLUDE_DIR stb_image_write.h PATHS /usr/include PATH_SUFFIXES stb
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(stb INTERFACE)
target_include_directories(stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

if(PLOM_FUZZ)
  return()
endif()

# GoogleTest (libgtest-dev). Debian packages the library for the build
# machine only; for the Windows build the package's sources are built with
# the cross compiler, under the same target names (GTest::gtest,
# GTest::gtest_main), so test programs link it the same way in every build.
if(CMAKE_CROSSCOMPILING)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# Registers every GoogleTest case of a test program as a ctest test of its
# own, under the name GoogleTest gives it (a parameterised case ends in its
# readable name, not its value); extra arguments go to gtest_discover_tests
# (PROPERTIES ...). Under Wine the list is taken when ctest starts, inside
# the test command's Wine session (its WINEPREFIX and DISPLAY), with time
# for a prefix still cold.
function(plom_gtest_tests target)
  if(CMAKE_CROSSCOMPILING)
    set_target_properties(${target} PROPERTIES
      CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-in-session.sh)
    gtest_discover_tests(${target} NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 ${ARGN})
  else()
    gtest_discover_tests(${target} NO_PRETTY_VALUES ${ARGN})
  endif()
endfunction()
