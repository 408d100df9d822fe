# The Debian package (CPack's DEB generator); scripts/package.sh builds it.
# It packs what `cmake --install` installs, under /usr, plus the files Debian
# asks of every package (cmake/debian/: copyright, changelog), which only the
# package carries.

set(HALVIX_PACKAGE_MAINTAINER "Halvix developers <developers@halvix.invalid>"
  CACHE STRING "The Maintainer field of the Debian package")

# The newest changelog entry must name this version: dpkg and lintian read it.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^halvix \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog: the first entry is not version ${PROJECT_VERSION}; add one")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME halvix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Halvix developers")
set(CPACK_PACKAGE_CONTACT "${HALVIX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories CPack itself creates in the staging tree.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "station program for radio amateurs on the keyboard modes")
set(CPACK_PACKAGE_DESCRIPTION
  "Halvix is a terminal for a multi-mode TNC on a serial port, for radio
amateurs who work packet, RTTY, AMTOR, PACTOR, G-TOR, CW, NAVTEX and the
other keyboard modes. Around the terminal it keeps the logbook, tracks the
awards, logs contests, shows DX cluster spots, answers the automatic station
protocols, works PSK31 through the sound card and controls the transceiver.

The package also holds the tools around the station: halvix-log for the
logbook on the command line, halvix-ctl to drive a running station from
scripts, halvix-psk for PSK31 to and from WAV files, and simulators of a
TNC, a transceiver and a DX cluster node to try it all without a radio.")

# The machine's own architecture, amd64 on a PC.
find_program(HALVIX_DPKG dpkg)
set(halvix_deb_arch amd64)
if(HALVIX_DPKG)
  execute_process(COMMAND ${HALVIX_DPKG} --print-architecture
    OUTPUT_VARIABLE halvix_deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(CPACK_DEBIAN_FILE_NAME "halvix_${PROJECT_VERSION}_${halvix_deb_arch}.deb")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${halvix_deb_arch})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HALVIX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# What no library link shows: Qt Help keeps its collection in SQLite through
# Qt's SQL driver plugin, and Qt Multimedia plays the event sounds through
# GStreamer (playbin from -base, the MP3 and WAV decoders from -good). The
# platform plugins it needs (xcb, offscreen) come with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
# The volume control behind the sound card menu items, the sounds' way to a
# PulseAudio or PipeWire server, and Qt's native Wayland platform.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pavucontrol, gstreamer1.0-pulseaudio, qt6-wayland")

# After the install into the staging tree: the Debian files, and the
# programs stripped as Debian strips them.
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/PackageFiles.cmake.in
  ${PROJECT_BINARY_DIR}/PackageFiles.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/PackageFiles.cmake)

include(CPack)

# Builds and installs the package on this machine, then removes it: slow, as
# root, and not part of the default run (scripts/test.sh leaves it out).
if(HALVIX_TESTS)
  add_test(NAME package_install
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/test_package.sh ${PROJECT_VERSION})
  set_tests_properties(package_install PROPERTIES
    LABELS package RUN_SERIAL TRUE TIMEOUT 3600 SKIP_RETURN_CODE 77)
endif()
