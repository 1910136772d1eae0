# Helpers that keep each folder's CMakeLists.txt down to its dependencies.
#
# qv_add_library(<name> [CORE_DEPS ...] [UI_DEPS ...] [RESOURCES ...])
#   Builds qv_<name>_core from the .cpp files of the current folder (and its
#   sub-folders) and qv_<name>_ui from the window files among them. A file is
#   a window file when its name ends in _window, _dialog, _widget or _ui.
#   The core library links Qt Core and Qt SQL only, so a widget header
#   included there fails to build: business rules stay out of windows.
set(QV_UI_FILE_REGEX "(_window|_dialog|_widget|_ui)\\.(cpp|h)$")

function(qv_split_sources dir out_core out_ui)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS
       ${dir}/*.cpp ${dir}/*.h)
  set(core "")
  set(ui "")
  foreach(f IN LISTS all)
    get_filename_component(n ${f} NAME)
    if(n MATCHES "${QV_UI_FILE_REGEX}")
      list(APPEND ui ${f})
    else()
      list(APPEND core ${f})
    endif()
  endforeach()
  set(${out_core} ${core} PARENT_SCOPE)
  set(${out_ui} ${ui} PARENT_SCOPE)
endfunction()

function(qv_add_library name)
  cmake_parse_arguments(A "" "" "CORE_DEPS;UI_DEPS;RESOURCES" ${ARGN})
  qv_check_layers(${CMAKE_CURRENT_SOURCE_DIR})
  qv_split_sources(${CMAKE_CURRENT_SOURCE_DIR} core ui)
  add_library(qv_${name}_core STATIC ${core} ${A_RESOURCES})
  target_include_directories(qv_${name}_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(qv_${name}_core PUBLIC Qt6::Core Qt6::Sql ${A_CORE_DEPS})
  target_compile_options(qv_${name}_core PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(ui)
    add_library(qv_${name}_ui STATIC ${ui})
    target_link_libraries(qv_${name}_ui PUBLIC qv_${name}_core Qt6::Gui Qt6::Widgets
                          Qt6::PrintSupport ${A_UI_DEPS})
    target_compile_options(qv_${name}_ui PRIVATE -Wall -Wextra -Wno-unused-parameter)
  else()
    add_library(qv_${name}_ui INTERFACE)
    target_link_libraries(qv_${name}_ui INTERFACE qv_${name}_core Qt6::Gui Qt6::Widgets Qt6::PrintSupport ${A_UI_DEPS})
  endif()
endfunction()

# qv_add_test(<name> DEPS ...): one test program from every .cpp of the current
# folder, registered with CTest. Tests run on Qt's offscreen platform.
function(qv_add_test name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE qv_test_support ${A_DEPS} GTest::gtest)
  target_compile_definitions(${name} PRIVATE QV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QV_PROGRAM_DIR=${QV_PROGRAM_DIR}"
    TIMEOUT 900)
  add_dependencies(${name} qv_program_files)
endfunction()

# The folders form one stack; a folder may include its own headers and those
# of folders below it, never those above or beside it. Checked when CMake
# configures, so a wrong include fails the build at once instead of turning
# into a cycle between static libraries later.
set(QV_LAYER_foundation 0)
set(QV_LAYER_components 1)
set(QV_LAYER_shell 2)
set(QV_LAYER_masterdata 3)
set(QV_LAYER_documents 4)
set(QV_LAYER_funds 5)
set(QV_LAYER_queries 6)
set(QV_LAYER_admin 6)
set(QV_LAYER_sms 6)

function(qv_check_layers dir)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${dir})
  string(REGEX REPLACE "/.*" "" top "${rel}")
  if(NOT DEFINED QV_LAYER_${top})
    return()
  endif()
  set(own ${QV_LAYER_${top}})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  foreach(f IN LISTS files)
    file(STRINGS ${f} lines REGEX "^#include \"[a-z_]+/")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" used "${line}")
      if(NOT DEFINED QV_LAYER_${used} OR used STREQUAL top)
        continue()
      endif()
      if(NOT QV_LAYER_${used} LESS own)
        message(FATAL_ERROR "${f}: src/${top} may not include src/${used} (${line})")
      endif()
    endforeach()
  endforeach()
endfunction()
