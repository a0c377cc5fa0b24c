# The factory bank beside the plug-in: "<dist>/Tarvo 3 Banks/TarvoFREE/<Name>.fxp", one
# program file per sound of resources/factory_bank.txt, written by tarvo-bank through the
# plug-in's own program-file writer whenever the table or the plug-in changes.
# tarvo-bank runs on the build machine, so a cross build builds a native copy of it in
# <build>/native-tools (its files are the same for every build: programs are stored by
# integer values, little-endian, whatever the build).
set(TARVO_BANK_JOBS 4 CACHE STRING "Parallel jobs of the native tarvo-bank build in cross builds")
set(bank_sounds "${CMAKE_SOURCE_DIR}/resources/factory_bank.txt")
set(bank_folder "${TARVO_DIST_DIR}/Tarvo 3 Banks/TarvoFREE")
set(bank_stamp "${CMAKE_CURRENT_BINARY_DIR}/factory_bank.stamp")

if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(native "${CMAKE_BINARY_DIR}/native-tools")
  set(bank_tool "${native}/bin/tarvo-bank")
  # The host's own compilers: the cross toolchain file is not passed on.
  ExternalProject_Add(native_bank_tool
    SOURCE_DIR "${CMAKE_SOURCE_DIR}"
    BINARY_DIR "${native}"
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Debug -DTARVO_BUILD_TESTS=OFF -DTARVO_BUILD_BENCHMARKS=OFF
               "-DTARVO_DIST_DIR=${native}/dist"
    BUILD_COMMAND "${CMAKE_COMMAND}" --build "${native}" --target tarvo-bank --parallel ${TARVO_BANK_JOBS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS "${bank_tool}")
  set(bank_tool_target native_bank_tool)
else()
  set(bank_tool "$<TARGET_FILE:tarvo-bank>")
  set(bank_tool_target tarvo-bank)
endif()

add_custom_command(OUTPUT "${bank_stamp}"
  COMMAND "${bank_tool}" write "${bank_sounds}" "${bank_folder}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${bank_stamp}"
  DEPENDS "${bank_sounds}" "${bank_tool}" ${bank_tool_target}
  COMMENT "Writing the factory bank into ${bank_folder}"
  VERBATIM)
add_custom_target(factory_bank ALL DEPENDS "${bank_stamp}")
