include(${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake)

# Warnings in src/ fail the build (on by default; -DQUIB_WARNINGS_AS_ERRORS=OFF to try
# another compiler whose warnings differ).
option(QUIB_WARNINGS_AS_ERRORS "Treat warnings in the src/ libraries as errors" ON)

# Where every QML module of the build puts its qmldir and qmltypes (Quib/...).
set(QUIB_QML_IMPORT_DIR ${PROJECT_BINARY_DIR}/imports)

# One static library per source folder: a folder that does not compile only
# breaks the targets that depend on it. CMake would accept a cycle between
# static libraries (it repeats them on the link line); quib_check_layers()
# refuses one, and includes the DEPS do not allow.
#
# QML names the folder's QML module "Quib.<Folder>": the folder's classes that
# carry QML_ELEMENT, QML_NAMED_ELEMENT, QML_SINGLETON, QML_UNCREATABLE or
# QML_ANONYMOUS are registered by the code qmltyperegistrar generates
# (qml_register_types_Quib_<Folder>(), which RegisterViewTypes() calls: in a
# static library nothing else would pull that object file into a program),
# and <Folder>.qmltypes describes them to qmllint. The modules' qmldir and
# qmltypes files lie under QUIB_QML_IMPORT_DIR (qmllint -I).
function(quib_module name)
  cmake_parse_arguments(M "QML" "" "DEPS" ${ARGN})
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
  if(M_QML)
    _quib_qml_module(${name} ${M_DEPS})
  endif()
endfunction()

function(_quib_qml_module name)
  string(SUBSTRING ${name} 0 1 _first)
  string(TOUPPER ${_first} _first)
  string(SUBSTRING ${name} 1 -1 _rest)
  set(_uri "Quib.${_first}${_rest}")
  # The modules of the libraries this one uses: their types (base classes,
  # property types) are what this module's qmltypes refers to.
  set(_depends "")
  foreach(dep ${ARGN})
    if(dep MATCHES "^quib_(.+)$")
      get_property(_dep_uri GLOBAL PROPERTY QUIB_QML_URI_${CMAKE_MATCH_1})
      if(_dep_uri)
        list(APPEND _depends ${_dep_uri})
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY QUIB_QML_URI_${name} ${_uri})
  qt_add_qml_module(quib_${name}
    URI ${_uri}
    VERSION 1.0
    NO_PLUGIN
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY ${QUIB_QML_IMPORT_DIR}/Quib/${_first}${_rest}
    TYPEINFO ${_first}${_rest}.qmltypes
    DEPENDENCIES QtQuick ${_depends}
  )
  # Qt 6.4's qmltyperegistrar finds our base classes and property types only
  # by their qualified names (cmake/QualifyMetatypes.py).
  get_target_property(_metatypes quib_${name} INTERFACE_QT_META_TYPES_BUILD_FILE)
  add_custom_command(OUTPUT ${_metatypes}.gen APPEND
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/QualifyMetatypes.py ${_metatypes} ${PROJECT_SOURCE_DIR}/src
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/QualifyMetatypes.py)
  # The registrar describes a QML_FOREIGN wrapper's type (the singletons Shell
  # and AppInput) only when it finds that type among the foreign ones.
  target_sources(quib_${name} PRIVATE ${_metatypes})
  # The generated registration includes each header by its file name.
  target_include_directories(quib_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  target_link_libraries(quib_${name} PUBLIC Qt6::Qml)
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
