/* The host header compiled as C, as a host written in C includes it: the
   build compiles this file as C89 and as C99, pedantic, and in the 32-bit
   build the header's layout checks run in C too. */
#include "contract/vexo_host.h"

/* A host's first read of a loaded model, by the offsets alone. */
int32_t VexoHostCVertexCount(const TDataList* list) {
    int32_t count = 0;
    const unsigned char* record;
    const unsigned char* p;
    size_t i;
    if (!list || list->Count < 1 || list->Items[0].TypeCode != TriStripsTypeCode) return -1;
    record = (const unsigned char*)list->Items[0].Data;
    p = record + TTriStrips_VertexCount;
    for (i = 0; i < 4; ++i) count |= (int32_t)p[i] << (8 * i);
    return count;
}
