# The Debian package: `cpack -G DEB` in the build folder (or `bash scripts/package.sh`) makes
# pictaro_<version>_<arch>.deb from the install rules, installed under /usr. Its Depends come
# from the shared libraries the programs and the hook library link (dpkg-shlibdeps), plus what
# they load at run time: the xcb platform plugin of Qt.
set(CPACK_PACKAGE_NAME "pictaro")
set(CPACK_PACKAGE_VENDOR "Pictaro developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "framed photo album on the desktop wallpaper")
set(CPACK_PACKAGE_CONTACT "Pictaro developers <pictaro@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")
# Every install rule, named by its component: the install then writes its manifest as
# install_manifest_Unspecified.txt, and the build folder's install_manifest.txt stays the one of
# the last `cmake --install` (scripts/uninstall.sh reads it).
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Pictaro;Unspecified;/")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://pictaro.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libmagickcore-6.q16-6-extra")
# The long description; CPack puts the summary above it and indents it as Debian wants.
set(CPACK_PACKAGE_DESCRIPTION
  "Pictaro puts a framed photo album on the desktop wallpaper. The user names
folders of photos and picks a layout of photo slots; Pictaro fits a photo
into every slot, cuts it to the slot's frame, lays the frame over it with a
soft shadow and blends the album over the wallpaper at the chosen
transparency. It changes photos and background on schedules, and a click on
a photo of the desktop opens it in a viewer.

Corvana is the tray program, Tessaly the layout editor. Pictaro works on X11
desktops: GNOME, Cinnamon, MATE, Xfce, KDE Plasma and a bare X server.")

include(CPack)
