/* The one place the version is set: the text for the build, the package and
 * the plug-in's texts, the numbers for the version resource's fixed part.
 * Both say the same version (tests/test_pe.cpp checks). */
#define QUILLORN_VERSION "1.4.0"
#define QUILLORN_VERSION_MAJOR 1
#define QUILLORN_VERSION_MINOR 4
#define QUILLORN_VERSION_PATCH 0
