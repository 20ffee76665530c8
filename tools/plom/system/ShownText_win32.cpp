#include "tools/plom/system/ShownText.h"

#include "tools/plom/system/WideText.h"

namespace plomsys {

std::string ShownText(std::string_view bytes) { return Utf8FromCodePage(bytes); }

}  // namespace plomsys
