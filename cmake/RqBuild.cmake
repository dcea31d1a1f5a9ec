# How every target is compiled, chosen by measurement (README, notes for developers): most of a
# unit's compile time went to parsing the same Qt, standard and GoogleTest headers again, so
# each library and test program is a unity build: its sources are compiled together in batches
# and those headers are parsed once per batch rather than once per file. -DCMAKE_UNITY_BUILD=OFF
# builds file by file, as a check that every file includes what it uses.
#
# File-local names (anonymous namespaces, statics) share their batch: give them distinct names,
# or keep a file out of its batch with
#   set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# A file with options of its own (COMPILE_OPTIONS, such as -O2) is compiled alone anyway.
if(NOT DEFINED CMAKE_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
endif()
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
endif()
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A test fixture in an anonymous namespace is fine in its own file; GCC warns about it only
    # because the batch includes the file.
    add_compile_options(-Wno-subobject-linkage)
endif()

# The gold linker (part of binutils, like the default one) links a test program in about a
# quarter of the processor time; the default linker is kept where gold is missing.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=gold RQ_LINKER_GOLD)
if(RQ_LINKER_GOLD)
    add_link_options(-fuse-ld=gold)
endif()
