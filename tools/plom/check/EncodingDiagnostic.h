#pragma once
// A text that is not one byte per character (UTF-16, or UTF-8 with a
// byte-order mark): the module reads its first line as something other than
// "[info]", so the failed load is told why, with the text rewritten as its
// repair where every character has a one-byte form.
#include "tools/plom/check/Diagnostic.h"
#include "tools/plom/check/FileBytes.h"

namespace plomtool {

// False for a text of one byte per character. whole: the bytes are all of
// the file (a repair must not cut it short).
bool EncodingDiagnostic(TFileBytes& file, bool whole, TDiagnostic& d);

}  // namespace plomtool
