# The Debian package seamcarving, made by CPack from what cmake --install puts under /usr: the
# window and seamcarve with their manual pages, the desktop entry and icon, and the Python module
# (one package for all: the module is seamcarve's carving and brings no library of its own, so
# a second package would only split one program's files). scripts/package.sh makes it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME seamcarving)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)   # seamcarving_VERSION_ARCH.deb
set(CPACK_PACKAGE_CONTACT
    "SeamCarving developers <maintainers@users.noreply.c-seed-caa9d9f7.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "shrink and enlarge pictures by seam carving")
# CPack puts the summary first, indents each line and marks the empty one as Debian does.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Seam carving makes a picture narrower or lower by taking out seams, paths of
pixels through the parts with the least detail, so that what matters keeps
its shape. Seams can be kept out of marked parts or faces, and run through an
object first to take it out of the picture.

This package holds the desktop program SeamCarving, the command-line tool
seamcarve for single pictures and batches, and the Python 3 module
seamcarving, which carves NumPy arrays exactly as seamcarve does.")
# The libraries come from the programs themselves, by dpkg-shlibdeps. What they load at run
# time is named here: opencv-data's face cascade, which --protect-faces reads, and for the
# module the python3 whose extension it is (its file name holds the version) and NumPy, which
# an extension module does not link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "opencv-data")
if(SEAMCARVING_PYTHON)
  math(EXPR nextMinor "${Python3_VERSION_MINOR} + 1")
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
         ", python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR})"
         ", python3 (<< ${Python3_VERSION_MAJOR}.${nextMinor}), python3-numpy")
endif()
# The window's own translations are built into it; Qt's, for the standard dialogs' buttons in
# the same language, are read where Debian installs them, and the window does without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian's own files (copyright, changelog) are put into the package's tree by this script, not
# by cmake --install, which installs the program alone; it also compresses the manual pages as
# Debian keeps them.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianFiles.cmake)
set(CPACK_SEAMCARVING_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
include(CPack)
