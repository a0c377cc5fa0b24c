# Warnings for our own code.
add_compile_options(-Wall -Wextra)
