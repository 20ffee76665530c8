#pragma once
// plom convert IN OUT [options]: meshes into PLOM through the Open Asset
// Import Library, and PLOM files out to OBJ, PLY, STL and glTF.
int RunConvert(int argc, char** argv);
