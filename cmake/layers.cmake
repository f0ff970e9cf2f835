# The program's layers as libraries, each linking only the layers below it, so
# that a call against the direction dialogue -> arrangement -> console ->
# platform does not link. The platform's interfaces and its machine-
# independent parts (the display memory, the code page, the key decoder) are
# one library; each machine is another, built by the build that runs on it
# with quendrilvasteum_machine. Both the Linux build and the WebAssembly build
# include this file, with QV_ROOT set to the root of the sources.

file(GLOB QV_PLATFORM_SOURCES CONFIGURE_DEPENDS ${QV_ROOT}/src/platform/*.cpp)
add_library(quendrilvasteum_platform STATIC ${QV_PLATFORM_SOURCES})
target_include_directories(quendrilvasteum_platform PUBLIC ${QV_ROOT}/src)

file(GLOB QV_CONSOLE_SOURCES CONFIGURE_DEPENDS ${QV_ROOT}/src/console/*.cpp)
add_library(quendrilvasteum_console STATIC ${QV_CONSOLE_SOURCES})
target_link_libraries(quendrilvasteum_console PUBLIC quendrilvasteum_platform)

file(GLOB QV_ARRANGEMENT_SOURCES CONFIGURE_DEPENDS ${QV_ROOT}/src/arrangement/*.cpp)
add_library(quendrilvasteum_arrangement STATIC ${QV_ARRANGEMENT_SOURCES})
target_link_libraries(quendrilvasteum_arrangement PUBLIC quendrilvasteum_console)

file(GLOB QV_DIALOGUE_SOURCES CONFIGURE_DEPENDS ${QV_ROOT}/src/dialogue/*.cpp)
add_library(quendrilvasteum_dialogue STATIC ${QV_DIALOGUE_SOURCES})
target_link_libraries(quendrilvasteum_dialogue PUBLIC quendrilvasteum_arrangement)

# One machine, src/platform/NAME, as the library quendrilvasteum_platform_NAME,
# and the whole program on it but the entry as quendrilvasteum_core, so that
# the tests run the same code as the program.
function(quendrilvasteum_machine name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${QV_ROOT}/src/platform/${name}/*.cpp)
  add_library(quendrilvasteum_platform_${name} STATIC ${sources})
  target_link_libraries(quendrilvasteum_platform_${name} PUBLIC quendrilvasteum_platform)
  add_library(quendrilvasteum_core INTERFACE)
  target_link_libraries(quendrilvasteum_core INTERFACE quendrilvasteum_dialogue quendrilvasteum_platform_${name})
endfunction()
