# Helpers shared by every folder's CMakeLists.txt.
include(GoogleTest)

# vorendale_library(NAME SOURCES... [DEPS targets...]): a static library rooted at src/.
function(vorendale_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    # A folder whose modules are still to come: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# What running needs, built alone by ./run.sh: every program and the resources of the app folder join
# it (the default target also builds the native tests).
add_custom_target(vorendale_app)

# vorendale_program(NAME SOURCES... [DEPS targets...]): an executable placed in the app folder.
function(vorendale_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VORENDALE_APP_DIR})
  add_dependencies(vorendale_app ${name})
endfunction()

# vorendale_test(NAME SOURCES... [DEPS targets...] [LOCKS resources...]): a GoogleTest binary whose
# cases CTest lists one by one. Every test main sets the UTF-8 character locale first.
function(vorendale_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LOCKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} vorendale_test_main GTest::gtest GTest::gmock)
  set(props TIMEOUT 300)
  if(ARG_LOCKS)
    list(APPEND props RESOURCE_LOCK "${ARG_LOCKS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES ${props})
endfunction()

# The sources of a folder: every .cpp in it (new files need no edit of the list).
function(vorendale_sources out dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()
