#!/usr/bin/env bash
# Fetches Debian's source packages of the converter's libraries (assimp,
# meshoptimizer, and zlib for minizip), of the very versions the native build
# links, into a cache outside the source tree: Debian has no mingw build of
# them, so the Windows build compiles them itself; and both builds take the
# glTF reader's cgltf header from meshoptimizer's, which no package installs. apt fetches them through a
# sources list and state of our own (the system's apt configuration is left
# as it is) and checks them against the archive's signed indexes with the
# system's keyring; dpkg-source unpacks them with Debian's patches applied.
# Prints the cache folder.
#   scripts/fetch-debian-sources.sh [NATIVE-PACKAGE...]   (default: all three;
#       cache: ${XDG_CACHE_HOME:-$HOME/.cache}/plomloader/debian-sources)
set -euo pipefail
cache=${PLOM_DEBIAN_SOURCES:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/plomloader/debian-sources}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# source=version of the source package a native package was built from.
source_of() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1"; }
natives=("$@")
[ ${#natives[@]} -gt 0 ] || natives=(libassimp-dev libmeshoptimizer-dev zlib1g-dev)
wanted=()
for n in "${natives[@]}"; do wanted+=("$(source_of "$n")"); done

# The folder of source=version: the version without its epoch.
folder_of() { local name=${1%%=*} version=${1#*=}; echo "$cache/${name}_${version#*:}"; }

missing=()
for w in "${wanted[@]}"; do [ -f "$(folder_of "$w")/.unpacked" ] || missing+=("$w"); done
if [ ${#missing[@]} -gt 0 ]; then
  apt_dir=$cache/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$cache/download"
  {
    for suite in bookworm bookworm-updates; do
      echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $suite main"
    done
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main"
  } >"$apt_dir/sources.list"
  apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/nonexistent
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir" -o "Dir::Cache::Archives=$apt_dir/archives"
    -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
    -o "APT::Sandbox::User=$(id -un)" -o Acquire::AllowInsecureRepositories=false
  )
  apt-get "${apt_options[@]}" -q update >&2
  # Download only: the files are checked against the signed indexes here,
  # and unpacked below into folders named by their versions.
  (cd "$cache/download" && apt-get "${apt_options[@]}" -q --download-only source "${missing[@]}" >&2)
  for w in "${missing[@]}"; do
    name=${w%%=*} version=${w#*=}
    dir=$(folder_of "$w")
    rm -rf "$dir"
    dpkg-source -x "$cache/download/${name}_${version#*:}.dsc" "$dir" >&2
    touch "$dir/.unpacked"
  done
fi
echo "$cache"
