# halvern_library(<name> [DEPS ...])
# Builds the static library halvern_<name> from every .cpp/.h in the calling folder.
function(halvern_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                    ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(halvern_${name} STATIC ${_src})
  target_include_directories(halvern_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(halvern_${name} PUBLIC ${ARG_DEPS})
endfunction()

# halvern_test(<name> [DEPS ...])
# tst_<name>.cpp in the calling folder becomes a Qt Test executable registered with CTest.
function(halvern_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(tst_${name} tst_${name}.cpp)
  target_link_libraries(tst_${name} PRIVATE Qt6::Test halvern_testsupport ${ARG_DEPS})
  add_test(NAME ${name} COMMAND tst_${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false"
    TIMEOUT 600)
endfunction()
