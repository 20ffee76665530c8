# The converter's libraries in the Windows build. Debian packages assimp and
# meshoptimizer for the build machine only, so the Windows build compiles
# Debian's own sources of the same versions (fetched by
# scripts/fetch-debian-sources.sh into a cache outside the tree), once, into
# its build folder, static, under the names the native packages give
# (assimp::assimp, meshoptimizer::meshoptimizer): tools/plom links them alike.
# assimp gets the importers the native library has and only the exporters
# plom convert uses (PLY and STL; OBJ and glTF are written by plom itself).
include(ExternalProject)

include(${CMAKE_CURRENT_LIST_DIR}/DebianSources.cmake)
plom_debian_source(ASSIMP_SOURCE libassimp-dev)
plom_debian_source(MESHOPTIMIZER_SOURCE libmeshoptimizer-dev)
plom_debian_source(ZLIB_SOURCE zlib1g-dev)

# Header-only libraries from Debian's -dev packages (assimp's rapidjson and
# stb, the converter's fast_float), each folder alone: the build machine's
# include folder as a whole has no place in a cross build.
set(header_folders ${PROJECT_BINARY_DIR}/debian-headers)
file(MAKE_DIRECTORY ${header_folders})
foreach(folder rapidjson stb fast_float)
  file(CREATE_LINK /usr/include/${folder} ${header_folders}/${folder} SYMBOLIC)
endforeach()
add_library(debian_headers INTERFACE)
target_include_directories(debian_headers SYSTEM INTERFACE ${header_folders})

# minizip from zlib's source (assimp reads zip containers with it), against
# the mingw zlib (libz-mingw-w64-dev).
set(MINIZIP_DIR ${ZLIB_SOURCE}/contrib/minizip)
add_library(minizip STATIC ${MINIZIP_DIR}/unzip.c ${MINIZIP_DIR}/ioapi.c ${MINIZIP_DIR}/iowin32.c)
target_include_directories(minizip SYSTEM PUBLIC ${MINIZIP_DIR})
target_compile_options(minizip PRIVATE -w)
find_library(MINGW_ZLIB NAMES libz.a z REQUIRED)
target_link_libraries(minizip PUBLIC ${MINGW_ZLIB})

set(MESHOPTIMIZER_SOURCES allocator clusterizer indexcodec indexgenerator overdrawanalyzer overdrawoptimizer
  simplifier spatialorder stripifier vcacheanalyzer vcacheoptimizer vertexcodec vertexfilter vfetchanalyzer
  vfetchoptimizer)
list(TRANSFORM MESHOPTIMIZER_SOURCES PREPEND ${MESHOPTIMIZER_SOURCE}/src/)
list(TRANSFORM MESHOPTIMIZER_SOURCES APPEND .cpp)
add_library(meshoptimizer STATIC ${MESHOPTIMIZER_SOURCES})
target_include_directories(meshoptimizer SYSTEM PUBLIC ${MESHOPTIMIZER_SOURCE}/src)
add_library(meshoptimizer::meshoptimizer ALIAS meshoptimizer)

# assimp as a project of its own, built once: its stamp files keep a rebuild
# of this project from building it again.
set(ASSIMP_PREFIX ${PROJECT_BINARY_DIR}/assimp)
# Its float arithmetic on SSE2, as on x86-64, not the x87's wider
# registers: the same bits out (an STL's normals, an importer's numbers) as
# the native library gives.
set(ASSIMP_FLAGS "-msse2 -mfpmath=sse -D_WIN32_WINNT=0x0501 -DWINVER=0x0501 -DASSIMP_BUILD_SINGLETHREADED -w -I/usr/include/utf8cpp -I${header_folders}")
ExternalProject_Add(assimp_build
  SOURCE_DIR ${ASSIMP_SOURCE}
  PREFIX ${ASSIMP_PREFIX}
  INSTALL_DIR ${ASSIMP_PREFIX}/install
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    "-DCMAKE_C_FLAGS=${ASSIMP_FLAGS}"
    "-DCMAKE_CXX_FLAGS=${ASSIMP_FLAGS}"
    -DBUILD_SHARED_LIBS=OFF
    -DASSIMP_BUILD_TESTS=OFF
    -DASSIMP_BUILD_ASSIMP_TOOLS=OFF
    -DASSIMP_BUILD_SAMPLES=OFF
    -DASSIMP_BUILD_DOCS=OFF
    -DASSIMP_INSTALL_PDB=OFF
    -DASSIMP_IGNORE_GIT_HASH=ON
    -DASSIMP_WARNINGS_AS_ERRORS=OFF
    -DASSIMP_BUILD_DRACO=OFF
    -DASSIMP_BUILD_ZLIB=OFF
    -DASSIMP_BUILD_ALL_EXPORTERS_BY_DEFAULT=OFF
    -DASSIMP_BUILD_PLY_EXPORTER=ON
    -DASSIMP_BUILD_STL_EXPORTER=ON
    -DASSIMP_BUILD_M3D_IMPORTER=OFF
    -DASSIMP_BUILD_M3D_EXPORTER=OFF
    # Debian's patch that links the system's draco finds this empty one.
    -Ddraco_DIR=${PROJECT_SOURCE_DIR}/cmake/no-draco
    # minizip is the one above, never a build machine's one found by pkg-config.
    -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON
    -DUNZIP_FOUND=ON
    -DUNZIP_INCLUDE_DIRS=${MINIZIP_DIR}
    -DZLIB_INCLUDE_DIR=/usr/i686-w64-mingw32/include
    -DZLIB_LIBRARY=${MINGW_ZLIB}
  BUILD_BYPRODUCTS <INSTALL_DIR>/lib/libassimp.a
  UPDATE_COMMAND ""
  LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
ExternalProject_Get_Property(assimp_build INSTALL_DIR)
file(MAKE_DIRECTORY ${INSTALL_DIR}/include)
add_library(assimp::assimp STATIC IMPORTED GLOBAL)
set_target_properties(assimp::assimp PROPERTIES IMPORTED_LOCATION ${INSTALL_DIR}/lib/libassimp.a)
target_include_directories(assimp::assimp SYSTEM INTERFACE ${INSTALL_DIR}/include)
target_link_libraries(assimp::assimp INTERFACE minizip)
add_dependencies(assimp::assimp assimp_build)
