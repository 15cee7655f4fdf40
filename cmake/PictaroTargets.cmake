# pictaro_folder_library(NAME FOLDER [DEPS ...])
# A static library made of every .cpp directly in FOLDER. New files are picked up on the next
# build, so adding a source file needs no CMake edit.
function(pictaro_folder_library name folder)
  file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# pictaro_folder_tests(FOLDER LIBS ... [ENV var=value ...])
# One GoogleTest program per FOLDER/*_test.cpp, each registered with CTest test by test.
function(pictaro_folder_tests folder)
  cmake_parse_arguments(arg "" "LABEL" "LIBS;ENV" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${folder}/*_test.cpp")
  file(GLOB helpers CONFIGURE_DEPENDS "${folder}/*.cpp")
  list(FILTER helpers EXCLUDE REGEX "_test\\.cpp$")
  foreach(test_source ${tests})
    get_filename_component(test_name "${test_source}" NAME_WE)
    set(target "${arg_LABEL}_${test_name}")
    add_executable(${target} ${test_source} ${helpers})
    target_link_libraries(${target} PRIVATE ${arg_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${target} PRIVATE
      PICTARO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      PICTARO_APP_DIR="${PICTARO_APP_DIR}"
      PICTARO_BINARY_DIR="${CMAKE_BINARY_DIR}")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
    gtest_discover_tests(${target}
      TEST_PREFIX "${arg_LABEL}."
      DISCOVERY_MODE PRE_TEST
      NO_PRETTY_VALUES
      PROPERTIES LABELS "${arg_LABEL}" ENVIRONMENT "${arg_ENV}")
  endforeach()
endfunction()
