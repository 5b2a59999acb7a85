# Shared build helpers.

# tolvarn_add_test(NAME n SOURCES s... LIBS l... [LABELS unit|widget|x11|integration] [X11]
#                  [MAIN lib])
# Builds a GoogleTest program with the shared test main (a QApplication on the
# offscreen platform; MAIN names another, e.g. tolvarn_testmain_app for the
# program's own application class) and registers it with CTest. X11 tests run
# under their own Xvfb display.
function(tolvarn_add_test)
  cmake_parse_arguments(T "X11" "NAME;TIMEOUT;MAIN" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_MAIN)
    set(T_MAIN tolvarn_testmain)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_MAIN} ${T_LIBS})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(T_X11)
    add_test(NAME ${T_NAME} COMMAND xvfb-run -a -s "-screen 0 1920x1080x24" $<TARGET_FILE:${T_NAME}>)
    set(platform xcb)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set(platform offscreen)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${T_LABELS}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=${platform};TOLVARN_SOURCE_DIR=${CMAKE_SOURCE_DIR};TOLVARN_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# tolvarn_library(name [PUBLIC libs...] [PRIVATE libs...]): a static library of
# every source file in the current folder. PUBLIC names what the folder's
# headers expose to their users, PRIVATE what only its sources use, so that a
# user of the library gets no more than its headers need. (LIBS, the older
# form, counts as PUBLIC.) Includes are rooted at the source tree
# ("platform/db/Dataset.h"), so an include line names the layer it reaches;
# tools/check_layers.py, run as a test, keeps those lines pointing down.
function(tolvarn_library name)
  cmake_parse_arguments(L "" "" "PUBLIC;PRIVATE;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC} ${L_LIBS} PRIVATE ${L_PRIVATE})
endfunction()
