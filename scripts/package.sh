#!/usr/bin/env bash
# Builds the Debian package halvix_<version>_<arch>.deb (amd64 on a PC) in
# ./build-package (or $HALVIX_PACKAGE_BUILD_DIR); prints its path last.
#
# A build of its own (scripts/build.sh's, with the compiler cache), for /usr
# and without the tests and benchmarks; CPack strips the programs when it
# packs them.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${HALVIX_PACKAGE_BUILD_DIR:-$here/build-package}"

# The package's files and folders take their modes from the staging tree.
umask 022

# Compiled and linked with Debian's hardening flags, as Debian builds its
# packages (these are also what lintian looks for in the programs).
# (dpkg-buildflags is dpkg-dev's; its path map is taken from the checkout.)
"$here/scripts/install-deps.sh"
cd "$here"
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
HALVIX_BUILD_DIR="$build" "$here/scripts/build.sh" \
  -DCMAKE_INSTALL_PREFIX=/usr -DHALVIX_TESTS=OFF -DHALVIX_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"

rm -f "$build"/halvix_*.deb
(cd "$build" && cpack -G DEB)
deb="$(find "$build" -maxdepth 1 -name 'halvix_*.deb' -print -quit)"
if [ -z "$deb" ]; then
  echo "package: CPack made no halvix_*.deb in $build" >&2
  exit 1
fi
echo "$deb"
