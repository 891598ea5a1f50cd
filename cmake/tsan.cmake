# Cache preset of the ThreadSanitizer build (cmake -C cmake/tsan.cmake), for
# the tests of the decoder threads and of what they hand pictures to; .ci/run
# builds only those (scripts/tsan.sh).
set(CMAKE_C_COMPILER clang CACHE STRING "")
set(CMAKE_CXX_COMPILER clang++ CACHE STRING "")
set(CMAKE_BUILD_TYPE Debug CACHE STRING "")
set(CMAKE_C_FLAGS_DEBUG "-O1 -gline-tables-only" CACHE STRING "")
set(CMAKE_CXX_FLAGS_DEBUG "-O1 -gline-tables-only" CACHE STRING "")
set(OSTREL_TEST_CODE_FLAGS "-O0" CACHE STRING "")
set(OSTREL_TSAN ON CACHE BOOL "")
set(OSTREL_BENCH OFF CACHE BOOL "")
# LLVM's linker links the test programs in a fraction of the default
# linker's time.
set(CMAKE_EXE_LINKER_FLAGS "-fuse-ld=lld" CACHE STRING "")
set(CMAKE_SHARED_LINKER_FLAGS "-fuse-ld=lld" CACHE STRING "")
set(CMAKE_MODULE_LINKER_FLAGS "-fuse-ld=lld" CACHE STRING "")
