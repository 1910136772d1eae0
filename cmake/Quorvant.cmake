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

# Precompiled headers. A good part of every compile here is spent reading
# Qt's, GoogleTest's and the standard library's headers, so three prepared sets
# of the most used ones are built once each and shared: core (Qt Core and SQL),
# ui (with Qt Widgets) and test (with GoogleTest and QTest). Each set is made
# by a target of its own that has only the definitions every user of the set
# has, so GCC takes it in every folder; where it does not (-Winvalid-pch says
# why), the headers are simply read as text. Only headers from outside the
# program belong here: a change to the program's own headers must not rebuild
# everything.
set(QV_PCH_core
  <QAbstractTableModel> <QByteArray> <QDate> <QDateTime> <QDir> <QElapsedTimer>
  <QFile> <QFileInfo> <QHash> <QList> <QMetaType> <QObject> <QPointer>
  <QRegularExpression> <QSet> <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord>
  <QString> <QStringList> <QThread> <QVariant> <QVariantList> <QVariantMap>
  <algorithm> <cmath> <functional> <memory> <optional> <stdexcept> <utility> <vector>)
set(QV_PCH_ui ${QV_PCH_core}
  <QAction> <QApplication> <QCheckBox> <QColor> <QComboBox> <QDateEdit> <QDialog>
  <QFileDialog> <QFont> <QFormLayout> <QFrame> <QGridLayout> <QGroupBox>
  <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QMenu>
  <QMouseEvent> <QPainter> <QPlainTextEdit> <QProgressBar> <QPushButton>
  <QRadioButton> <QTableView> <QToolBar> <QToolButton> <QVBoxLayout> <QWidget>)
set(QV_PCH_test ${QV_PCH_ui}
  <gtest/gtest.h> <QTest> <QCoreApplication> <QMdiArea> <QMdiSubWindow>
  <QTemporaryDir> <QTimer> <QTreeWidget>)
set(QV_PCH_core_LIBS Qt6::Core Qt6::Sql)
set(QV_PCH_ui_LIBS Qt6::Core Qt6::Sql Qt6::Gui Qt6::Widgets)
set(QV_PCH_test_LIBS Qt6::Core Qt6::Sql Qt6::Gui Qt6::Widgets Qt6::Test GTest::gtest)

# qv_use_pch(<target> core|ui|test): compiles <target> with that set.
function(qv_use_pch target kind)
  if(NOT TARGET qv_pch_${kind})
    set(src ${CMAKE_BINARY_DIR}/qv_pch_${kind}.cpp)
    if(NOT EXISTS ${src})
      file(WRITE ${src} "")
    endif()
    add_library(qv_pch_${kind} OBJECT ${src})
    target_link_libraries(qv_pch_${kind} PRIVATE ${QV_PCH_${kind}_LIBS})
    target_precompile_headers(qv_pch_${kind} PRIVATE ${QV_PCH_${kind}})
    set_target_properties(qv_pch_${kind} PROPERTIES AUTOMOC OFF AUTORCC OFF)
    if(kind STREQUAL "test")
      target_compile_options(qv_pch_test PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM qv_pch_${kind})
  if(kind STREQUAL "test")
    # Qt gives each test folder its own QT_TESTCASE_BUILDDIR and _SOURCEDIR,
    # which <QTest> tests, so no one prepared <QTest> would fit them all. The
    # tests find their files through QV_TEST_DATA_DIR and never through
    # QFINDTESTDATA, the only user of the two.
    target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
  endif()
endfunction()

# Unity builds: the .cpp files of a target are compiled in groups of about
# QV_UNITY_BATCH, one compile per group, so the headers and the templates they
# bring are read and instantiated once per group instead of once per file.
# A file's group comes from a hash of its path and the number of groups is a
# power of two: when a target grows and its groups double, each group only
# splits, so files that were compiled apart never come together later, and a
# new file meets only the files of its own group. Names local to a file
# (anonymous namespaces, static functions) must therefore differ within a group;
# a clash shows at once in the build of whoever adds the file.
# -DQV_UNITY=OFF compiles every file alone.
option(QV_UNITY "Compile the files of a target in groups" ON)
set(QV_UNITY_BATCH 8)
function(qv_unity target)
  if(NOT QV_UNITY)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  list(LENGTH srcs n)
  set(groups 1)
  while(groups LESS 4096)
    math(EXPR size "${groups} * ${QV_UNITY_BATCH}")
    if(NOT size LESS n)
      break()
    endif()
    math(EXPR groups "${groups} * 2")
  endwhile()
  foreach(f IN LISTS srcs)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
    string(MD5 h ${rel})
    string(SUBSTRING ${h} 0 6 h)
    math(EXPR g "0x${h} % ${groups}")
    set_source_files_properties(${f} PROPERTIES UNITY_GROUP ${target}_${g})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A class of one file derived from a type in another file's anonymous
  # namespace is fine here: each file's own names stay its own.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

function(qv_add_library name)
  cmake_parse_arguments(A "" "" "CORE_DEPS;UI_DEPS;RESOURCES" ${ARGN})
  qv_check_layers(${CMAKE_CURRENT_SOURCE_DIR})
  qv_split_sources(${CMAKE_CURRENT_SOURCE_DIR} core ui)
  add_library(qv_${name}_core STATIC ${core} ${A_RESOURCES})
  target_include_directories(qv_${name}_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(qv_${name}_core PUBLIC Qt6::Core Qt6::Sql ${A_CORE_DEPS})
  target_compile_options(qv_${name}_core PRIVATE -Wall -Wextra -Wno-unused-parameter)
  qv_use_pch(qv_${name}_core core)
  if(ui)
    add_library(qv_${name}_ui STATIC ${ui})
    target_link_libraries(qv_${name}_ui PUBLIC qv_${name}_core Qt6::Gui Qt6::Widgets
                          Qt6::PrintSupport ${A_UI_DEPS})
    target_compile_options(qv_${name}_ui PRIVATE -Wall -Wextra -Wno-unused-parameter)
    qv_use_pch(qv_${name}_ui ui)
  else()
    add_library(qv_${name}_ui INTERFACE)
    target_link_libraries(qv_${name}_ui INTERFACE qv_${name}_core Qt6::Gui Qt6::Widgets Qt6::PrintSupport ${A_UI_DEPS})
  endif()
endfunction()

# qv_add_test(<name> DEPS ... [PCH <set>]): one test program from every .cpp of
# the current folder, registered with CTest. Tests run on Qt's offscreen
# platform. PCH names the prepared headers when not the test set.
function(qv_add_test name)
  cmake_parse_arguments(A "" "PCH" "DEPS" ${ARGN})
  if(NOT A_PCH)
    set(A_PCH test)
  endif()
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
  qv_use_pch(${name} ${A_PCH})
  qv_unity(${name})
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
