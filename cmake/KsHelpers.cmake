# ks_add_gtest(<name> SOURCES <files...> LIBS <targets...> [GUI])
# One GoogleTest executable registered with CTest. Every test gets its own
# configuration and data folders so that the registry stand-in and the user
# folder never touch the person's own.
#
# A program whose run comes near its time limit on a busy machine runs in parts: with
# KS_GTEST_PARTS_<name> set to N before it is added, it is registered as N CTest tests,
# <name>_part1 to <name>_partN, each running every N-th of the program's tests
# (GoogleTest's shards) with folders of its own, so that they may run side by side.
# ks_gtest_names answers the CTest names of a program either way.
function(ks_add_gtest name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KS_TEST_BIN_DIR})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE ks_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE ks_test_main)
  endif()
  # A test that runs scripts runs them in the studio's engine (ksjsevaluate.h).
  if(PkgConfig::MOZJS IN_LIST T_LIBS)
    list(APPEND T_LIBS ksframework_js)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock Qt6::Test)
  ks_sanitize_program(${name})
  target_compile_definitions(${name} PRIVATE
    KS_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KS_BIN_DIR="${KS_BIN_DIR}"
    KS_TEST_BIN_DIR="${KS_TEST_BIN_DIR}")
  ks_version_record(${name})
  # A sanitized build runs some three times slower.
  set(timeout 300)
  if(KS_SANITIZE)
    set(timeout 900)
  endif()
  ks_gtest_names(tests ${name})
  list(LENGTH tests parts)
  set(part 0)
  foreach(test ${tests})
    add_test(NAME ${test} COMMAND ${name})
    set(home ${CMAKE_BINARY_DIR}/testhome/${test})
    set(environment "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;KS_TEST_HOME=${home}")
    if(parts GREATER 1)
      list(APPEND environment GTEST_TOTAL_SHARDS=${parts} GTEST_SHARD_INDEX=${part})
    endif()
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${timeout})
    math(EXPR part "${part} + 1")
  endforeach()
endfunction()

# ks_gtest_names(<out> <name>): the CTest names the program <name> runs as (ks_add_gtest).
function(ks_gtest_names out name)
  set(parts 1)
  if(DEFINED KS_GTEST_PARTS_${name})
    set(parts ${KS_GTEST_PARTS_${name}})
  endif()
  if(parts LESS_EQUAL 1)
    set(${out} ${name} PARENT_SCOPE)
    return()
  endif()
  set(names)
  foreach(part RANGE 1 ${parts})
    list(APPEND names ${name}_part${part})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# ks_sanitize_program(<target>): in a sanitized build, the program goes on past Qt
# WebEngine's own new-delete type mismatch (ks_sanitize); elsewhere nothing.
function(ks_sanitize_program target)
  if(TARGET ks_sanitize)
    target_link_libraries(${target} PRIVATE ks_sanitize)
  endif()
endfunction()

# ks_glob_gtests(<dir> LIBS <targets...> [GUI]): one executable per *_test.cpp in <dir>.
function(ks_glob_gtests prefix)
  cmake_parse_arguments(T "GUI" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src ${tests})
    get_filename_component(base ${src} NAME_WE)
    if(T_GUI)
      ks_add_gtest(${prefix}_${base} SOURCES ${src} LIBS ${T_LIBS} GUI)
    else()
      ks_add_gtest(${prefix}_${base} SOURCES ${src} LIBS ${T_LIBS})
    endif()
  endforeach()
endfunction()

# ks_static_library(<name> [QT]) over every .cpp/.h of the current folder.
function(ks_glob_sources out)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# ks_test_program_folder(<test target> [DEPENDS <targets...>]): the test executable
# goes to a folder of its own laid out as the program folder, with a copy of the
# installation data (System/ with the shared runtime files, Images/, Templates/)
# beside it.
# Plug-in libraries loaded by the test look there, beside the running executable,
# for their runtime files.
function(ks_test_program_folder target)
  cmake_parse_arguments(T "" "" "DEPENDS" ${ARGN})
  set(dir ${KS_TEST_BIN_DIR}/${target}.program)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data/System ${dir}/System
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data/Images ${dir}/Images)
  # The shipped templates, which the template scan lists first.
  if(EXISTS ${CMAKE_SOURCE_DIR}/data/Templates)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data/Templates ${dir}/Templates)
  endif()
  # The shared runtime files (runtime/CMakeLists.txt) in every component's folder;
  # a change of them links the test again, so that the copies follow.
  get_property(codes GLOBAL PROPERTY KS_RUNTIME_FOLDERS)
  foreach(code ${codes})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/System/${code})
    foreach(file ${KS_RUNTIME_FILES})
      add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy ${KS_RUNTIME_DIR}/${file} ${dir}/System/${code}/${file})
    endforeach()
  endforeach()
  if(codes)
    add_dependencies(${target} ks_runtime)
    foreach(file ${KS_RUNTIME_FILES})
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KS_RUNTIME_DIR}/${file})
    endforeach()
  endif()
  # The edition files (runtime/CMakeLists.txt, ks_edition_file).
  get_property(editions GLOBAL PROPERTY KS_EDITION_FILES)
  foreach(entry ${editions})
    string(REGEX REPLACE "/.*" "" code ${entry})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/System/${code}
      COMMAND ${CMAKE_COMMAND} -E copy ${KS_RUNTIME_DIR}/${entry} ${dir}/System/${entry})
    add_dependencies(${target} ks_edition_${code})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KS_RUNTIME_DIR}/${entry})
  endforeach()
  foreach(dep ${T_DEPENDS})
    if(TARGET ${dep})
      add_dependencies(${target} ${dep})
    endif()
  endforeach()
endfunction()

# ks_version_record(<target> [VERSION <a.b.c.d>]): compiles the marked version
# record (platform/ksversioninfo.h) into one binary. Every deliverable calls it
# once; without VERSION the project's version is recorded.
function(ks_version_record target)
  cmake_parse_arguments(V "" "VERSION" "" ${ARGN})
  if(NOT V_VERSION)
    set(V_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
    if(NOT "${PROJECT_VERSION_TWEAK}" STREQUAL "")
      set(V_VERSION "${PROJECT_VERSION}")
    endif()
  endif()
  set(KS_RECORD_VERSION ${V_VERSION})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_versionrecord.cpp)
  configure_file(${CMAKE_SOURCE_DIR}/platform/ksversionrecord.cpp.in ${out} @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()

# ks_component_library(<name> [VERSION <a.b.c.d>] SOURCES <files...> [LIBS <targets...>]):
# a component plug-in library (framework/kscomponentlibrary.h): a module loaded by
# path (no "lib" prefix) linking the plug-in framework, with its version record (the
# project's version without VERSION) and its pictures, res/*.png, each reached as
# ":/<name>/<file name without extension>".
function(ks_component_library name)
  cmake_parse_arguments(C "" "VERSION" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${C_SOURCES})
  ks_version_record(${name} VERSION ${C_VERSION})
  target_link_libraries(${name} PRIVATE ksframework ${C_LIBS})
  set_target_properties(${name} PROPERTIES PREFIX "" BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
  file(GLOB pictures CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/res/*.png)
  foreach(picture ${pictures})
    get_filename_component(alias ${picture} NAME_WE)
    set_source_files_properties(${picture} PROPERTIES QT_RESOURCE_ALIAS ${alias})
  endforeach()
  if(pictures)
    qt_add_resources(${name} ${name}_pictures PREFIX /${name} FILES ${pictures})
  endif()
endfunction()
