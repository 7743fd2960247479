// stb's image reader and PNG writer, compiled in: the desktop build links Debian's libstb, which
// has no WebAssembly build.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
