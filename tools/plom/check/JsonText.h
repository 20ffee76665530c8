#pragma once
// The one way the tools write JSON text: every report (check, info, convert)
// and the glTF writer take their strings from here, so that a name reads the
// same in all of them (the policy is described in docs/plom-format.md).
#include <string>
#include <string_view>

namespace plomtool {

// Bytes as a JSON string: valid UTF-8 as it is; '"' and '\' escaped, control
// bytes (below 0x20, and 0x7F) as \u00XX; each byte B that is no part of
// valid UTF-8 as the escape \uDCBB (a lone low surrogate, 0xDC00 + B, B at
// least 0x80), which no valid text holds: a reader gets the bytes back by
// turning each such code point into its byte (Python: "surrogateescape").
std::string JsonString(std::string_view bytes);

}  // namespace plomtool
