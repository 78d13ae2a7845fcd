/* The one place the version is set; the build and the package read the
 * text, the version resource the numbers. The two say the same version. */
#define QUILLORN_VERSION "1.1.0"
#define QUILLORN_VERSION_MAJOR 1
#define QUILLORN_VERSION_MINOR 1
#define QUILLORN_VERSION_PATCH 0
