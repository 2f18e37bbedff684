# Cross build for 64-bit Windows with Debian's MinGW-w64 (POSIX threads, so
# std::thread and std::mutex exist). TOVALUNE_MINGW_PREFIX is the folder of
# the cross-built Qt, SQLite and libxlsxwriter.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_triplet}-windres)
set(CMAKE_AR ${_triplet}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${_triplet}-ranlib CACHE FILEPATH "")

if(NOT TOVALUNE_MINGW_PREFIX AND DEFINED ENV{TOVALUNE_MINGW_PREFIX})
  set(TOVALUNE_MINGW_PREFIX $ENV{TOVALUNE_MINGW_PREFIX})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TOVALUNE_MINGW_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${_triplet} ${TOVALUNE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Qt's host tools (moc, rcc, uic) come from the Linux Qt of the same version.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
if(TOVALUNE_MINGW_PREFIX)
  list(PREPEND CMAKE_PREFIX_PATH ${TOVALUNE_MINGW_PREFIX})
  set(ENV{PKG_CONFIG_LIBDIR} ${TOVALUNE_MINGW_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
