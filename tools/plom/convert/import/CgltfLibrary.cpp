// cgltf's own code, compiled once here; its header alone elsewhere.
#define CGLTF_IMPLEMENTATION
#include <cgltf.h>
