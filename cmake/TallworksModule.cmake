# The layers of the program, lowest first. A folder sees its own headers and
# those of the layers below it, never a folder of its own layer or above:
# each library gets an include root of its own (build/layers/<name>) that
# holds links to exactly those folders, and no other path to the sources.
# Folders of one layer are separated by "|": they do not see each other.
# A wrong include therefore fails to compile, and a DEPS entry naming a
# library of the same layer or above fails to configure.
set(TW_LAYERS
  "platform"
  "fields"
  "templates"
  "core"
  "printing|datatables"
  "fillin|designer"
  "registers"
  "cashier|maintenance"
  "app"
  "main")
# Folders outside the ladder, with the folders they may see.
set(TW_LAYER_OUTSIDE_updater platform)

# The Qt and standard headers most sources read, compiled once instead of
# once per source (precompiled headers): once for the libraries and once for
# the test executables, each group compiling with the same flags and macros,
# the other members reusing the first one's (a header of some 200 MB with
# debug information takes about as long as a dozen sources).
# Project headers stay out, so a change of one rebuilds no more than before.
set(TW_PRECOMPILED
  <QString> <QStringList> <QVariant> <QList> <QHash> <QByteArray> <QDate> <QDateTime>
  <QObject> <QPointer> <QTimer> <QFile> <QFileInfo> <QDir>
  <QColor> <QFont> <QImage> <QPainter> <QPixmap>
  <QWidget> <QDialog> <QApplication> <QLabel> <QLineEdit> <QPushButton> <QComboBox>
  <QHeaderView> <QTableView> <QBoxLayout> <QKeyEvent> <QMouseEvent> <QAction>
  <vector> <optional> <functional> <memory> <algorithm> <map>)
option(TW_PRECOMPILE_HEADERS "Precompile the common Qt and standard headers once for the libraries and once for the tests" ON)

# tw_precompile(<target> [<more headers>...]): the first target asking for a
# set of headers compiles them; later ones asking for the same set reuse it,
# so they must compile with the same flags and macros as the first.
function(tw_precompile target)
  if(NOT TW_PRECOMPILE_HEADERS)
    return()
  endif()
  string(MD5 group "${TW_PRECOMPILED};${ARGN}")
  get_property(owner GLOBAL PROPERTY TW_PCH_OWNER_${group})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${TW_PRECOMPILED} ${ARGN})
    set_property(GLOBAL PROPERTY TW_PCH_OWNER_${group} ${target})
  endif()
endfunction()

# Unity builds: a target's sources are compiled a batch at a time, each
# batch one translation unit. Every unit pays a fixed cost of some 2.5 CPU
# seconds (the precompiled headers are loaded, Qt's templates instantiated)
# before its own code, so a fresh build takes a fraction of the CPU time.
# Names local to a source file (anonymous namespaces, statics) then share a
# unit with the other files of its batch and must not clash; a file that
# cannot share one is marked SKIP_UNITY_BUILD_INCLUSION. Turn it off for
# per-file incremental builds: a change recompiles its whole batch.
option(TW_UNITY_BUILD "Compile the sources of each library and test folder in batches (unity build)" ON)
set(TW_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch (0: a whole target in one unit)")

# tw_unity(<target>): compiles <target> in unity batches when enabled.
function(tw_unity target)
  if(TW_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON
      UNITY_BUILD_BATCH_SIZE ${TW_UNITY_BATCH_SIZE})
    # A class deriving from one in an anonymous namespace (a test fixture)
    # is no longer in the unit's main file: GCC would warn on every one.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# tw_layer_below(<name> <out-var>): the folders <name> may include.
function(tw_layer_below name out)
  if(DEFINED TW_LAYER_OUTSIDE_${name})
    set(${out} ${TW_LAYER_OUTSIDE_${name}} PARENT_SCOPE)
    return()
  endif()
  set(below)
  foreach(level IN LISTS TW_LAYERS)
    string(REPLACE "|" ";" members "${level}")
    if(name IN_LIST members)
      set(${out} ${below} PARENT_SCOPE)
      return()
    endif()
    list(APPEND below ${members})
  endforeach()
  message(FATAL_ERROR "${name} is in no layer: add it to TW_LAYERS in cmake/TallworksModule.cmake")
endfunction()

# tw_layer_root(<name> <out-var>): the include root of <name>, made on first
# use: links to <name>'s own folder and to every folder below it.
function(tw_layer_root name out)
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  tw_layer_below(${name} below)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(folder ${name} ${below})
    if(NOT folder STREQUAL "main")
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# tw_layer_check(<name> <targets>...): fails when a tw_<x> target among the
# targets is not below <name>.
function(tw_layer_check name)
  tw_layer_below(${name} below)
  foreach(dep ${ARGN})
    if(dep MATCHES "^tw_(.+)$")
      set(folder ${CMAKE_MATCH_1})
      if(folder IN_LIST TW_LAYER_KNOWN AND NOT folder IN_LIST below)
        message(FATAL_ERROR "${name} may not link ${dep}: ${folder} is not below ${name} "
                            "(see docs/architecture.md)")
      endif()
    endif()
  endforeach()
endfunction()

set(TW_LAYER_KNOWN)
foreach(level IN LISTS TW_LAYERS)
  string(REPLACE "|" ";" members "${level}")
  list(APPEND TW_LAYER_KNOWN ${members})
endforeach()
list(APPEND TW_LAYER_KNOWN updater)

# tw_module(<name> [DEPS <targets>...])
# Builds every .cpp/.h below the calling folder into the static library
# tw_<name>. Sources are globbed so that new files need no list edits.
# The library links the libraries of the layers below it that exist (and
# the DEPS given) and sees only their headers.
function(tw_module name)
  cmake_parse_arguments(TW "" "" "DEPS" ${ARGN})
  tw_layer_check(${name} ${TW_DEPS})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(tw_${name} STATIC ${srcs})
  tw_layer_root(${name} root)
  target_include_directories(tw_${name} PUBLIC ${root})
  tw_layer_below(${name} below)
  set(lower)
  foreach(folder ${below})
    if(TARGET tw_${folder})
      list(APPEND lower tw_${folder})
    endif()
  endforeach()
  target_link_libraries(tw_${name} PUBLIC ${TW_DEPS} ${lower})
  target_compile_options(tw_${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  tw_precompile(tw_${name})
  tw_unity(tw_${name})
endfunction()

# The tests' own optimization (TW_TEST_CODE_OPTIMIZATION) on a target of
# test code, in every configuration but Debug.
function(tw_test_code_optimization target)
  if(TW_TEST_CODE_OPTIMIZATION)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:${TW_TEST_CODE_OPTIMIZATION}>)
  endif()
endfunction()

# tw_test_folder(<folder> DEPS <targets>... [SHARDS <n>] [COST <seconds>])
# Every *_test.cpp in tests/<folder> becomes one GoogleTest executable
# tw_<folder>_tests, run by CTest on the offscreen platform in <n> shards
# (default 1): GoogleTest's own sharding, each shard one process running
# its share of the cases in turn. A process per case would spend more on
# starting than most cases take. COST, the seconds the whole executable
# takes, lets CTest start the long shards first. The shards carry the
# labels "unit" and the folder's name; `ctest -L <folder>` runs one folder.
function(tw_test_folder folder)
  cmake_parse_arguments(TW "" "SHARDS;COST" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  if(NOT srcs)
    return()
  endif()
  set(exe tw_${folder}_tests)
  add_executable(${exe} ${srcs})
  target_link_libraries(${exe} PRIVATE ${TW_DEPS} tw_testsupport GTest::gtest GTest::gmock)
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  tw_test_code_optimization(${exe})
  tw_precompile(${exe} <gtest/gtest.h>)
  tw_unity(${exe})
  # The test main selects the offscreen platform; the program's folder and
  # the source tree reach the tests through testsupport.
  if(NOT TW_SHARDS)
    set(TW_SHARDS 1)
  endif()
  if(NOT TW_COST)
    set(TW_COST 1)
  endif()
  math(EXPR last "${TW_SHARDS} - 1")
  # CTest orders by the cost of each entry: a shard's share of the whole.
  math(EXPR shard_cost "(${TW_COST} + ${TW_SHARDS} - 1) / ${TW_SHARDS}")
  foreach(shard RANGE ${last})
    if(TW_SHARDS EQUAL 1)
      set(name ${folder})
    else()
      math(EXPR number "${shard} + 1")
      set(name ${folder}.${number}of${TW_SHARDS})
    endif()
    add_test(NAME ${name} COMMAND ${exe} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${TW_SHARDS};GTEST_SHARD_INDEX=${shard}"
      LABELS "unit;${folder}"
      COST ${shard_cost})
  endforeach()
endfunction()
