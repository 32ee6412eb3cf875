# One static library per subsystem folder; every .cpp below the folder belongs to it
# (app/main/ holds the executable's entry point and is left out).
#
# The libraries are layered one way: a library links only the layers below it, named in its
# tq_subsystem call. Each library is also linked whole into a shared object with
# --no-undefined (target tq_layer_check_<name>, part of every build), so a call from a
# lower layer into a higher one fails the build instead of resolving by luck of link order.
set(TQ_SUBSYSTEMS "" CACHE INTERNAL "")
set(TQ_LAYER_NAMES "" CACHE INTERNAL "")

function(tq_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${name}/*.cpp ${CMAKE_SOURCE_DIR}/${name}/*.h)
  list(FILTER srcs EXCLUDE REGEX "/app/main/")
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(tq_${name} STATIC ${srcs})
  target_include_directories(tq_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(tq_${name} PUBLIC Threads::Threads)
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(tq_${name} PUBLIC tq_${dep})
  endforeach()
  if(name STREQUAL "platform")
    set_target_properties(tq_platform PROPERTIES AUTOMOC ON)
    target_link_libraries(tq_platform PUBLIC Qt6::Widgets Qt6::PrintSupport Qt6::DBus ALSA::ALSA)
  endif()

  # The layer check: this library whole, resolved against its own layers only.
  add_library(tq_layer_check_${name} SHARED ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(tq_layer_check_${name} PRIVATE
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,tq_${name}>")
  target_link_options(tq_layer_check_${name} PRIVATE "LINKER:--no-undefined")

  # What it may include: itself and every layer it links, followed through.
  set(reach "")
  foreach(dep IN LISTS ARG_DEPENDS)
    list(APPEND reach ${dep} ${TQ_REACH_${dep}})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set(TQ_REACH_${name} "${reach}" CACHE INTERNAL "")
  set(TQ_SUBSYSTEMS ${TQ_SUBSYSTEMS} tq_${name} CACHE INTERNAL "")
  set(TQ_LAYER_NAMES ${TQ_LAYER_NAMES} ${name} CACHE INTERNAL "")
endfunction()

function(tq_link_subsystems)
  # The top layer brings every layer below it, in link order.
  add_library(tq_all INTERFACE)
  target_link_libraries(tq_all INTERFACE tq_app)

  # The include check, run by every build.
  set(layers "")
  foreach(name IN LISTS TQ_LAYER_NAMES)
    string(REPLACE ";" "," reach "${TQ_REACH_${name}}")
    list(APPEND layers "${name}=${reach}")
  endforeach()
  string(REPLACE ";" "|" layers "${layers}")
  add_custom_target(tq_include_check ALL
      COMMAND ${CMAKE_COMMAND} -DTQ_ROOT=${CMAKE_SOURCE_DIR} "-DTQ_LAYERS=${layers}"
              -P ${CMAKE_SOURCE_DIR}/cmake/include_check.cmake
      COMMENT "Checking that includes point down the layers" VERBATIM)
endfunction()
