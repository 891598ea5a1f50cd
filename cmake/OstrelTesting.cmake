# The test sources themselves build unoptimised and, outside the sanitizer
# build (whose reports want line tables), without debug information: they
# are most of the build's compile time, and the code under test keeps the
# build type's flags. -DOSTREL_TEST_CODE_FLAGS="-O0;-g" to step through a test.
set(OSTREL_TEST_CODE_FLAGS "-O0;-g0" CACHE STRING "Compile options of the test sources")

# The main of every test executable: each test case runs with a data folder
# and settings file of its own (OSTREL2_HOME, OSTREL2_CONFIG), made and
# removed inside the test process.
add_library(OstrelTestMain OBJECT ${CMAKE_SOURCE_DIR}/platform/tests/support/test_main.cpp)
target_link_libraries(OstrelTestMain PUBLIC GTest::gtest)
target_compile_options(OstrelTestMain PRIVATE ${OSTREL_TEST_CODE_FLAGS})

# Precompiled headers. Parsing the standard library and Qt Widgets took most
# of a client object's compile time (a window's source is a few thousand lines
# of its own on top of some hundred thousand of theirs), so the Qt client
# libraries (ostrel_use_widgets_pch) and the tests each parse them once.
# -DOSTREL_PCH=OFF builds without them, e.g. to check that each source
# includes what it uses.
option(OSTREL_PCH "Precompile the standard library and Qt headers the client code and tests share" ON)
set(OSTREL_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <cstdlib> <filesystem> <fstream> <functional> <map>
  <memory> <optional> <set> <sstream> <string> <string_view> <utility> <vector>
  <QApplication> <QComboBox> <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QPainter>
  <QPushButton> <QString> <QTimer> <QWidget>)

# ostrel_use_widgets_pch(<target>): compile a Qt Widgets library with the
# shared headers precompiled.
function(ostrel_use_widgets_pch target)
  if(OSTREL_PCH)
    target_precompile_headers(${target} PRIVATE ${OSTREL_PCH_HEADERS})
  endif()
endfunction()

# One precompiled header, built once with the test main, serves every test
# target (ostrel_add_tests), with GoogleTest on top of the shared headers.
# Reusing it needs the same code-generation flags and no conflicting
# definitions, so the main carries the flags every test target has (Qt
# Widgets' definitions and -fPIC, which the test targets get from Qt last,
# after their own -fPIE).
if(OSTREL_PCH)
  target_link_libraries(OstrelTestMain PUBLIC Qt6::Widgets)
  target_precompile_headers(OstrelTestMain PRIVATE <gtest/gtest.h> ${OSTREL_PCH_HEADERS})
endif()

# ostrel_add_tests(<folder> LIBS <libs...>)   (<folder> relative to the source root)
# One test executable per <folder>/tests/*_test.cpp, so a test file builds and
# fails on its own. ctest runs one process per executable rather than one per
# test case (process start-up and Qt set-up dominated otherwise); a file with
# many cases, or an end-to-end one, is split into GoogleTest shards so that
# ctest -j keeps every core busy. Tests run without a display or a sound card.
function(ostrel_add_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/${folder})
  # The folder's tests and those of its feature subfolders; a test keeps
  # the folder's prefix wherever in it the test sits.
  file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/tests/*_test.cpp ${dir}/*/tests/*_test.cpp)
  file(GLOB support_sources CONFIGURE_DEPENDS ${dir}/tests/support/*.cpp ${dir}/*/tests/support/*.cpp)
  list(FILTER support_sources EXCLUDE REGEX "/test_main\\.cpp$")
  if(folder STREQUAL "platform")
    set(support_sources "")  # the shared support is linked as OstrelTestSupport
  endif()
  string(REPLACE "/" "_" prefix "${folder}")
  # The folder's own test support builds once, not once per test program
  # (an object library, so every test links all of it as before).
  set(support "")
  if(support_sources AND test_sources)
    set(support ${prefix}_test_support)
    add_library(${support} OBJECT ${support_sources})
    target_compile_options(${support} PRIVATE ${OSTREL_TEST_CODE_FLAGS})
    target_link_libraries(${support} PUBLIC ${ARG_LIBS} OstrelTestSupport GTest::gmock Threads::Threads)
    _ostrel_use_test_pch(${support})
  endif()
  foreach(src ${test_sources})
    get_filename_component(name ${src} NAME_WE)
    set(target ${prefix}_${name})
    add_executable(${target} ${src})
    target_compile_options(${target} PRIVATE ${OSTREL_TEST_CODE_FLAGS})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} ${support} OstrelTestMain OstrelTestSupport GTest::gmock Threads::Threads)
    _ostrel_use_test_pch(${target})
    _ostrel_register_test(${target} ${src})
  endforeach()
endfunction()

# _ostrel_use_test_pch(<target>): compile <target> with the test main's
# precompiled header.
function(_ostrel_use_test_pch target)
  if(OSTREL_PCH)
    target_precompile_headers(${target} REUSE_FROM OstrelTestMain)
  endif()
endfunction()

# Cases per shard, the most shards one executable is split into, and the
# shards of an end-to-end test (its cases mostly wait on sockets and timers,
# and parameterised ones hide their number from the count below).
set(OSTREL_CASES_PER_SHARD 20)
set(OSTREL_MAX_SHARDS 4)
set(OSTREL_END_TO_END_SHARDS 8)

# _ostrel_register_test(<target> <source>): the ctest entries of one test
# executable. Cases are counted in the source (a parameterised test counts
# once); end-to-end tests are slow per case and start first.
function(_ostrel_register_test target src)
  file(STRINGS ${src} cases REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
  list(LENGTH cases count)
  if(count LESS 1)
    set(count 1)
  endif()
  set(cost ${count})
  if(target MATCHES "end_to_end")
    set(shards ${OSTREL_END_TO_END_SHARDS})
    math(EXPR cost "${count} * 100")
  else()
    math(EXPR shards "(${count} + ${OSTREL_CASES_PER_SHARD} - 1) / ${OSTREL_CASES_PER_SHARD}")
    if(shards GREATER OSTREL_MAX_SHARDS)
      set(shards ${OSTREL_MAX_SHARDS})
    endif()
  endif()
  set(test_env
    QT_QPA_PLATFORM=offscreen
    SDL_AUDIODRIVER=dummy
    OSTREL_SOURCE_DIR=${CMAKE_SOURCE_DIR}
    OSTREL_BIN_DIR=${CMAKE_BINARY_DIR}/bin)
  if(shards EQUAL 1)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${test_env}" COST ${cost} TIMEOUT 600)
  else()
    math(EXPR last "${shards} - 1")
    math(EXPR cost "${cost} / ${shards}")
    foreach(index RANGE ${last})
      set(test ${target}/${index})
      add_test(NAME ${test} COMMAND ${target})
      set_tests_properties(${test} PROPERTIES
        ENVIRONMENT "${test_env};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
        COST ${cost} TIMEOUT 600)
    endforeach()
  endif()
endfunction()

# ostrel_glob_sources(<var> <subdir>...): the .cpp files of the given folders
# (relative to the current source folder), found again at every build.
function(ostrel_glob_sources var)
  set(all "")
  foreach(sub ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  set(${var} ${all} PARENT_SCOPE)
endfunction()

# ostrel_glob_feature_sources(<var> <folder>): the sources of a folder that
# groups its features in subfolders (one level), without their tests and
# tools.
function(ostrel_glob_feature_sources var folder)
  ostrel_glob_sources(found ${folder} ${folder}/*)
  list(FILTER found EXCLUDE REGEX "/(tests|tools)/[^/]*$")
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# ostrel_library(<name> STATIC|SHARED <sources...>): a library that may still
# be empty while its folder is being filled (then an interface library).
function(ostrel_library name type)
  if(ARGN)
    add_library(${name} ${type} ${ARGN})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
  endif()
endfunction()

# ostrel_link(<name> <libs...>): link publicly, whatever kind the library is.
function(ostrel_link name)
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${name} INTERFACE ${ARGN})
  else()
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()
