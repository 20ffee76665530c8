# Debian's source packages of the libraries plom is built from where Debian
# has no package to link (the Windows build's converter libraries, and
# cgltf, a header inside meshoptimizer's source package): fetched by
# scripts/fetch-debian-sources.sh into a cache outside the tree, of the very
# versions the native packages were built from.
include_guard(GLOBAL)
set(PLOM_DEBIAN_SOURCES "" CACHE PATH "Debian's source packages of the converter's libraries (scripts/fetch-debian-sources.sh)")
if(NOT PLOM_DEBIAN_SOURCES)
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(PLOM_DEBIAN_SOURCES $ENV{XDG_CACHE_HOME}/plomloader/debian-sources)
  else()
    set(PLOM_DEBIAN_SOURCES $ENV{HOME}/.cache/plomloader/debian-sources)
  endif()
endif()

# The unpacked source of the package a native package was built from.
function(plom_debian_source variable native_package)
  execute_process(COMMAND dpkg-query -W "-f=\${source:Package}_\${source:Version}" ${native_package}
    OUTPUT_VARIABLE name RESULT_VARIABLE failed)
  string(REGEX REPLACE "_[0-9]+:" "_" name "${name}")  # the folder has no epoch
  set(dir ${PLOM_DEBIAN_SOURCES}/${name})
  if(failed OR NOT EXISTS ${dir}/.unpacked)
    message(FATAL_ERROR "${dir} is missing: scripts/setup.sh (scripts/fetch-debian-sources.sh) fetches it")
  endif()
  set(${variable} ${dir} PARENT_SCOPE)
endfunction()

# cgltf, the glTF reader's JSON parser, as gltfpack itself takes it: the
# header alone from meshoptimizer's source, in a folder of its own.
if(NOT TARGET cgltf_header)
  plom_debian_source(MESHOPTIMIZER_SOURCE libmeshoptimizer-dev)
  set(cgltf_folder ${PROJECT_BINARY_DIR}/cgltf-header)
  file(MAKE_DIRECTORY ${cgltf_folder})
  file(CREATE_LINK ${MESHOPTIMIZER_SOURCE}/extern/cgltf.h ${cgltf_folder}/cgltf.h SYMBOLIC)
  add_library(cgltf_header INTERFACE)
  target_include_directories(cgltf_header SYSTEM INTERFACE ${cgltf_folder})
endif()
