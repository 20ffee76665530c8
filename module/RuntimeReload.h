#pragma once
// The statically linked C++ runtime across a reload of the library. What it
// would keep per load (a TLS slot for the exception state, its emergency
// exception pool) is given back when the host unloads the library, so that a
// host may load and unload it any number of times.

// At FreeLibrary, from DllMain; not at process exit.
void ReleaseRuntimeAtUnload();
