# Cache preset of CI's first build (cmake -C cmake/ci.cmake, .ci/run): the
# default build type's optimisation without debug information, which took a
# quarter of the library code's compile time and a good part of link time in
# a build whose binaries nobody steps through. Developers keep -O2 -g.
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -DNDEBUG" CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -DNDEBUG" CACHE STRING "")
# LLVM's linker links the test programs in a fraction of the default
# linker's time.
set(CMAKE_EXE_LINKER_FLAGS "-fuse-ld=lld" CACHE STRING "")
set(CMAKE_SHARED_LINKER_FLAGS "-fuse-ld=lld" CACHE STRING "")
set(CMAKE_MODULE_LINKER_FLAGS "-fuse-ld=lld" CACHE STRING "")
