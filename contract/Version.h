/* The module's version, written once: the version resource, the about text
   and the bug alert take it from here. Plain preprocessor lines only, so that
   the resource compiler and a C compiler read it as well as C++. */
#ifndef PLOM_CONTRACT_VERSION_H
#define PLOM_CONTRACT_VERSION_H

#define PLOM_VERSION_MAJOR 0
#define PLOM_VERSION_MINOR 9
#define PLOM_VERSION_PATCH 0
#define PLOM_VERSION_BUILD 35
#define PLOM_VERSION_TEXT "0.9.0"           /* the about and bug texts */
#define PLOM_FILE_VERSION_TEXT "0.9.0.35"   /* the resource's FileVersion */
#define PLOM_VERSION_DATE "5/2002"

/* The host product the module belongs to. */
#define PLOM_PRODUCT_VERSION_MAJOR 1
#define PLOM_PRODUCT_VERSION_MINOR 3
#define PLOM_PRODUCT_VERSION_TEXT "1.3.0.0"

#endif
