#pragma once
// Where the source tree is, for tests and tools that read its files. It is a function rather than
// a compile definition so that every clone compiles the same command lines and a compiler cache
// serves them all; the one generated file that holds the path is in the build tree.
extern "C" const char* tolvar_source_dir();
#define TOLVAR_SOURCE_DIR (tolvar_source_dir())
