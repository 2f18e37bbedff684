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
