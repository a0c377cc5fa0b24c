# Warnings for our own code (and for the GoogleTest sources of the cross builds, which
# compile clean with them).
add_compile_options(-Wall -Wextra)
if(TARVO_WERROR)
  add_compile_options(-Werror)
endif()
