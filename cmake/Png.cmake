# libpng for the GUI kit (platform/gui), static and built from Debian's libpng1.6 source
# into the build folder by scripts/build-libpng.sh (at configure time, once per build
# folder). The mingw-w64 builds link the static zlib of libz-mingw-w64-dev; the native
# build makes a position-independent zlib of its own as well, because Debian's static
# libraries cannot go into a shared library and the plug-in needs only the C and C++
# runtimes.
set(TARVO_LIBPNG_PREFIX "${CMAKE_BINARY_DIR}/libpng" CACHE PATH "Where libpng is built and installed")
if(CMAKE_CROSSCOMPILING AND WIN32)
  get_filename_component(tarvo_png_toolchain "${CMAKE_TOOLCHAIN_FILE}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
else()
  set(tarvo_png_toolchain native)
endif()
if(NOT EXISTS "${TARVO_LIBPNG_PREFIX}/lib/libpng16.a")
  message(STATUS "Building libpng (${tarvo_png_toolchain}) into ${TARVO_LIBPNG_PREFIX}")
  execute_process(COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/build-libpng.sh" "${tarvo_png_toolchain}" "${TARVO_LIBPNG_PREFIX}"
                  RESULT_VARIABLE tarvo_png_rc)
  if(NOT tarvo_png_rc EQUAL 0)
    message(FATAL_ERROR "scripts/build-libpng.sh failed (${tarvo_png_rc}); see ${TARVO_LIBPNG_PREFIX}/build.log")
  endif()
endif()
if(CMAKE_CROSSCOMPILING AND WIN32)
  find_library(TARVO_PNG_ZLIB NAMES libz.a PATHS "/usr/${TARVO_TRIPLE}/lib" NO_DEFAULT_PATH REQUIRED)
  set(tarvo_png_deps "${TARVO_PNG_ZLIB}")
else()
  set(tarvo_png_deps "${TARVO_LIBPNG_PREFIX}/lib/libz.a;m")
endif()
add_library(tarvo_png STATIC IMPORTED GLOBAL)
set_target_properties(tarvo_png PROPERTIES
  IMPORTED_LOCATION "${TARVO_LIBPNG_PREFIX}/lib/libpng16.a"
  INTERFACE_INCLUDE_DIRECTORIES "${TARVO_LIBPNG_PREFIX}/include"
  INTERFACE_LINK_LIBRARIES "${tarvo_png_deps}")
if(TARGET tarvo_platform)
  target_link_libraries(tarvo_platform PUBLIC tarvo_png)
endif()
