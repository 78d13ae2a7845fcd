/* The one place the version is set; the build and the package read it here. */
#define QUILLORN_VERSION "1.0.0"
