# Who makes Scrivlet, shown by the about box, the desktop entry's metainfo and the Debian
# package, and the package itself: `cpack -G DEB` in a release build
# (scripts/lint_package.sh builds it and checks it with lintian).

set(SCRIVLET_VENDOR "Tavrix")
set(SCRIVLET_EMAIL "scrivlet@tavrix.com")
set(SCRIVLET_CONTACT "${SCRIVLET_VENDOR} <${SCRIVLET_EMAIL}>")
set(SCRIVLET_HOMEPAGE "https://www.tavrix.com/scrivlet/")
set(SCRIVLET_LICENSE "LicenseRef-proprietary")
set(SCRIVLET_SUMMARY "Tabbed text and source-code editor")
set(SCRIVLET_RELEASE_DATE "2026-12-15")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scrivlet)
set(CPACK_PACKAGE_VENDOR ${SCRIVLET_VENDOR})
set(CPACK_PACKAGE_CONTACT ${SCRIVLET_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${SCRIVLET_SUMMARY})
# Each line within 80 columns once the control file indents it.
set(CPACK_PACKAGE_DESCRIPTION
  "Scrivlet edits many text files at once, each on its own tab, colours source
code by the user's own list of extensions, and never changes a byte the user
did not edit. It offers find and replace, bookmarks, a file explorer,
workspaces, scrapbooks, todo notes, spelling and thesaurus, numbered backups,
auto-save and crash recovery.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SCRIVLET_HOMEPAGE})
# Files and folders as Debian wants them (0644 and 0755), whatever the builder's umask.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The libraries come from dpkg-shlibdeps; what is loaded at run time must be named here:
# Qt's SVG plug-in draws every picture of the program, the dictionaries serve spelling and
# the thesaurus, xdg-utils hands files to the browser and the mail program; searching with
# patterns runs through PCRE2; uchardet guesses the encoding of text that is not UTF-8.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, libpcre2-8-0, libuchardet0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "hunspell-en-us | hunspell-dictionary, mythes-en-us | mythes-thesaurus, xdg-utils, qt6-wayland")

include(CPack)
