#pragma once
// A folder made for outputs, as the system makes folders.

namespace convert {

// false with errno set when the folder cannot be made.
bool MakeFolder(const char* name);

}  // namespace convert
