include(GoogleTest)

#ostrel_add_tests(<folder> LIBS <libs...>)(<folder> relative to the source root)
#One test executable per < folder> / tests/*_test.cpp, so a test file builds and
# fails on its own. Tests run without a display or a sound card, and with a
# data folder of their own so they never touch the user's files.
function(ostrel_add_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/${folder})
  file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/tests/*_test.cpp)
  file(GLOB support_sources CONFIGURE_DEPENDS ${dir}/tests/support/*.cpp)
  string(REPLACE "/" "_" prefix "${folder}")
  foreach(src ${test_sources})
    get_filename_component(name ${src} NAME_WE)
    set(target ${prefix}_${name})
    add_executable(${target} ${src} ${support_sources})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock Threads::Threads)
    target_link_libraries(${target} PRIVATE OstrelTestSupport)
    # The environment goes in through the launcher: a list in the ENVIRONMENT
    # property does not survive test discovery. The launcher also gives every
    # test process a data folder of its own (OSTREL2_HOME, OSTREL2_CONFIG).
    set(test_env
      QT_QPA_PLATFORM=offscreen
      SDL_AUDIODRIVER=dummy
      OSTREL_SOURCE_DIR=${CMAKE_SOURCE_DIR}
      OSTREL_BIN_DIR=${CMAKE_BINARY_DIR}/bin)
    set_target_properties(${target} PROPERTIES
      CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${test_env};${CMAKE_SOURCE_DIR}/cmake/run-test.sh")
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300)
  endforeach()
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
