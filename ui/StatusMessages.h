#pragma once
// Result codes shown to the user in words.
#include <cstdint>

#include "contract/ResultCodes.h"

// The text of a code ("Unknown Error" for a code the table does not list).
const char* StatusMessageText(int32_t code);
// Nothing for CodeOk; otherwise a modal box captioned "PLOM" with the code's text.
void ShowStatusMessage(int32_t code);
