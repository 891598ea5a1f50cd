# Cache preset of the sanitizer build (cmake -C cmake/sanitize.cmake): clang
# with AddressSanitizer and UndefinedBehaviorSanitizer, every object also
# carrying libFuzzer's coverage hooks, so one build serves both the sanitizer
# test run and the fuzz harnesses (.ci/run, scripts/fuzz.sh). -O1 keeps the
# tests and the fuzzers quick while the reports stay readable; line tables are
# all the sanitizers' stack traces need, and build faster than full debug
# information.
set(CMAKE_C_COMPILER clang CACHE STRING "")
set(CMAKE_CXX_COMPILER clang++ CACHE STRING "")
set(CMAKE_BUILD_TYPE Debug CACHE STRING "")
set(CMAKE_C_FLAGS "-fsanitize=fuzzer-no-link" CACHE STRING "")
set(CMAKE_CXX_FLAGS "-fsanitize=fuzzer-no-link" CACHE STRING "")
set(CMAKE_C_FLAGS_DEBUG "-O1 -gline-tables-only" CACHE STRING "")
set(CMAKE_CXX_FLAGS_DEBUG "-O1 -gline-tables-only" CACHE STRING "")
set(OSTREL_TEST_CODE_FLAGS "-O0" CACHE STRING "")
set(OSTREL_SANITIZE ON CACHE BOOL "")
set(OSTREL_FUZZ ON CACHE BOOL "")
set(OSTREL_BENCH OFF CACHE BOOL "")
# LLVM's linker links the test programs in a fraction of the default
# linker's time.
set(CMAKE_EXE_LINKER_FLAGS "-fuse-ld=lld" CACHE STRING "")
set(CMAKE_SHARED_LINKER_FLAGS "-fuse-ld=lld" CACHE STRING "")
set(CMAKE_MODULE_LINKER_FLAGS "-fuse-ld=lld" CACHE STRING "")
