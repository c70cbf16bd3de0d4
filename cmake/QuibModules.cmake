include(${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake)

# Warnings in src/ fail the build (on by default; -DQUIB_WARNINGS_AS_ERRORS=OFF to try
# another compiler whose warnings differ).
option(QUIB_WARNINGS_AS_ERRORS "Treat warnings in the src/ libraries as errors" ON)

# One static library per source folder: a folder that does not compile only
# breaks the targets that depend on it. CMake would accept a cycle between
# static libraries (it repeats them on the link line); quib_check_layers()
# refuses one, and includes the DEPS do not allow.
function(quib_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h)
  add_library(quib_${name} STATIC ${_src})
  target_include_directories(quib_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(quib_${name} PUBLIC Qt6::Core ${M_DEPS})
  set_target_properties(quib_${name} PROPERTIES AUTOMOC ON)
  if(QUIB_WARNINGS_AS_ERRORS)
    target_compile_options(quib_${name} PRIVATE -Werror)
  endif()
  quib_record_layer(${name} ${M_DEPS})
endfunction()

# One test executable per folder of tests/, linked with the given libraries.
function(quib_test_folder name)
  cmake_parse_arguments(T "" "" "LIBS;PROPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(test_${name} ${_src})
  target_link_libraries(test_${name} PRIVATE quib_testsupport ${T_LIBS})
  # Tests that read files of the source tree find it here (never through __FILE__,
  # which ccache may make relative).
  target_compile_definitions(test_${name} PRIVATE QUIB_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(test_${name} PROPERTIES AUTOMOC ON)
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS ${name} ${T_PROPS})
endfunction()
