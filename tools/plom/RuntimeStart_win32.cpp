// How plom.exe's C runtime starts. Arguments: wildcards are expanded as
// Windows programs do, since cmd.exe passes "*.plom" on as it is (the
// runtime's start-up reads this switch; its own default is off). Standard
// input: read as bytes, since text mode would turn CR LF into the LF alone
// that the module reads differently.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

int _dowildcard = -1;

namespace {

const int StandardInputMode = _setmode(_fileno(stdin), _O_BINARY);

}  // namespace
