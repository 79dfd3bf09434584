# BRX_SANITIZE=ON builds everything with the address and undefined-behaviour sanitizers, in a build
# folder of its own (scripts/test uses build-asan/). Any finding ends the program, so a test that walks
# a faulty path fails instead of printing a warning nobody reads.
option(BRX_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)
if(BRX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # Light optimisation and line tables build this tree in about half the time and still give exact
  # stacks; assertions stay on.
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1")
endif()
