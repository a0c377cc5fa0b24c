# libpng for the GUI kit (platform/gui): the system's libpng-dev for native builds; for the
# mingw-w64 builds a static libpng built from Debian's libpng1.6 source into the build
# folder by scripts/build-libpng.sh (at configure time, once per build folder), with the
# static zlib of libz-mingw-w64-dev.
if(CMAKE_CROSSCOMPILING AND WIN32)
  set(TARVO_LIBPNG_PREFIX "${CMAKE_BINARY_DIR}/libpng" CACHE PATH "Where the mingw libpng is built and installed")
  get_filename_component(tarvo_toolchain "${CMAKE_TOOLCHAIN_FILE}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
  if(NOT EXISTS "${TARVO_LIBPNG_PREFIX}/lib/libpng16.a")
    message(STATUS "Building libpng for ${TARVO_TRIPLE} into ${TARVO_LIBPNG_PREFIX}")
    execute_process(COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/build-libpng.sh" "${tarvo_toolchain}" "${TARVO_LIBPNG_PREFIX}"
                    RESULT_VARIABLE tarvo_png_rc)
    if(NOT tarvo_png_rc EQUAL 0)
      message(FATAL_ERROR "scripts/build-libpng.sh failed (${tarvo_png_rc}); see ${TARVO_LIBPNG_PREFIX}/build.log")
    endif()
  endif()
  find_library(TARVO_MINGW_ZLIB NAMES libz.a PATHS "/usr/${TARVO_TRIPLE}/lib" NO_DEFAULT_PATH REQUIRED)
  add_library(tarvo_png STATIC IMPORTED GLOBAL)
  set_target_properties(tarvo_png PROPERTIES
    IMPORTED_LOCATION "${TARVO_LIBPNG_PREFIX}/lib/libpng16.a"
    INTERFACE_INCLUDE_DIRECTORIES "${TARVO_LIBPNG_PREFIX}/include"
    INTERFACE_LINK_LIBRARIES "${TARVO_MINGW_ZLIB}")
else()
  find_package(PNG REQUIRED)
  add_library(tarvo_png INTERFACE)
  target_link_libraries(tarvo_png INTERFACE PNG::PNG)
endif()
if(TARGET tarvo_platform)
  target_link_libraries(tarvo_platform PUBLIC tarvo_png)
endif()
