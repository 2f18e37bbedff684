# One INTERFACE target carries the language level, warnings and Qt defines;
# every library, program and test links it.
add_library(tovalune_options INTERFACE)
# Includes are written from src/ ("platform/grid/gridview.h"), so each one
# shows the layer it reaches into.
target_include_directories(tovalune_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_features(tovalune_options INTERFACE cxx_std_20)
target_compile_definitions(tovalune_options INTERFACE
  QT_NO_FOREACH
  QT_DISABLE_DEPRECATED_BEFORE=0x060000
  TOVALUNE_VERSION="${TOVALUNE_VERSION}"
  TOVALUNE_VERSION_MAJOR=${TOVALUNE_VERSION_MAJOR}
  TOVALUNE_VERSION_MINOR=${TOVALUNE_VERSION_MINOR}
  TOVALUNE_VERSION_PATCH=${TOVALUNE_VERSION_PATCH})
if(MSVC)
  target_compile_options(tovalune_options INTERFACE /W4 /utf-8)
else()
  target_compile_options(tovalune_options INTERFACE -Wall -Wextra)
endif()

if(TOVALUNE_SANITIZE)
  target_compile_options(tovalune_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tovalune_options INTERFACE -fsanitize=address,undefined)
endif()

# Debian's hardening of installed programs (stack protector, _FORTIFY_SOURCE,
# format checks, relro and bind-now), as dpkg-buildflags gives it to Debian's
# own packages, for the optimised builds that are packaged; PIE throughout.
# (_FORTIFY_SOURCE needs the optimiser, hence not in a Debug build.)
find_program(TOVALUNE_DPKG_BUILDFLAGS dpkg-buildflags)
set(hardening_default OFF)
if(TOVALUNE_DPKG_BUILDFLAGS AND NOT WIN32 AND NOT TOVALUNE_SANITIZE
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(hardening_default ON)
endif()
option(TOVALUNE_HARDENING "Build with dpkg-buildflags' hardening flags" ${hardening_default})
if(TOVALUNE_HARDENING)
  if(NOT TOVALUNE_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "TOVALUNE_HARDENING needs dpkg-buildflags (package dpkg-dev)")
  endif()
  foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    # Run in the source folder: its -ffile-prefix-map then maps our paths.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${TOVALUNE_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE dpkg_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  string(APPEND CMAKE_C_FLAGS " ${dpkg_CPPFLAGS} ${dpkg_CFLAGS}")
  string(APPEND CMAKE_CXX_FLAGS " ${dpkg_CPPFLAGS} ${dpkg_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${dpkg_LDFLAGS}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${dpkg_LDFLAGS}")
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  message(STATUS "Hardening flags of dpkg-buildflags: ${dpkg_CPPFLAGS} ${dpkg_CXXFLAGS} ${dpkg_LDFLAGS}")
endif()
