# Every external library of the project, found once here.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Test)
find_package(Qt6 6.4 QUIET COMPONENTS WebEngineWidgets)
# The tests drive pages through the browser's debugging protocol, over a WebSocket.
find_package(Qt6 6.4 QUIET COMPONENTS WebSockets)
find_package(PkgConfig REQUIRED)
pkg_check_modules(MOZJS REQUIRED IMPORTED_TARGET mozjs-102)
find_package(pugixml REQUIRED)
# The desktop keyring, where the studio keeps the proxy password.
find_package(Qt6Keychain REQUIRED)
pkg_check_modules(LIBZIP IMPORTED_TARGET libzip)
find_package(ZLIB REQUIRED)
# Access control lists: who the system lets change the program folder (online update).
pkg_check_modules(LIBACL REQUIRED IMPORTED_TARGET libacl)
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)

find_path(QSCINTILLA_INCLUDE_DIR Qsci/qsciscintilla.h
  PATHS /usr/include/x86_64-linux-gnu/qt6 /usr/include/qt6 PATH_SUFFIXES "")
find_library(QSCINTILLA_LIBRARY NAMES qscintilla2_qt6)
if(QSCINTILLA_INCLUDE_DIR AND QSCINTILLA_LIBRARY)
  add_library(ks_qscintilla INTERFACE)
  target_include_directories(ks_qscintilla INTERFACE ${QSCINTILLA_INCLUDE_DIR})
  target_link_libraries(ks_qscintilla INTERFACE ${QSCINTILLA_LIBRARY} Qt6::Widgets)
  add_library(KS::QScintilla ALIAS ks_qscintilla)
endif()
