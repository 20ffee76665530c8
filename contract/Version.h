/* The module's names and version, written once: the module list, the export
   names, the version resource, the about text and the bug alert take them
   from here. Plain preprocessor lines only, so that the resource compiler and
   a C compiler read it as well as C++. */
#ifndef PLOM_CONTRACT_VERSION_H
#define PLOM_CONTRACT_VERSION_H

#define PLOM_MODULE_SHORT_NAME "PLOMLoader"
#define PLOM_MODULE_DISPLAY_NAME "TriStrip Loader"
#define PLOM_MODULE_FILE_NAME "PLOMLoader_module.dll"

#define PLOM_VERSION_MAJOR 0
#define PLOM_VERSION_MINOR 9
#define PLOM_VERSION_PATCH 0
#define PLOM_VERSION_BUILD 35
#define PLOM_VERSION_DATE "5/2002"

/* The host product the module belongs to. */
#define PLOM_PRODUCT_VERSION_MAJOR 1
#define PLOM_PRODUCT_VERSION_MINOR 3
#define PLOM_PRODUCT_VERSION_PATCH 0
#define PLOM_PRODUCT_VERSION_BUILD 0

/* The texts, spelt from the numbers above. */
#define PLOM_STRINGIZE_(x) #x
#define PLOM_STRINGIZE(x) PLOM_STRINGIZE_(x)
#define PLOM_DOTTED3(a, b, c) a.b.c
#define PLOM_DOTTED4(a, b, c, d) a.b.c.d
/* "0.9.0": the about and bug texts */
#define PLOM_VERSION_TEXT \
    PLOM_STRINGIZE(PLOM_DOTTED3(PLOM_VERSION_MAJOR, PLOM_VERSION_MINOR, PLOM_VERSION_PATCH))
/* "0.9.0.35": the resource's FileVersion */
#define PLOM_FILE_VERSION_TEXT                                                            \
    PLOM_STRINGIZE(PLOM_DOTTED4(PLOM_VERSION_MAJOR, PLOM_VERSION_MINOR, PLOM_VERSION_PATCH, \
                                PLOM_VERSION_BUILD))
/* "1.3.0.0": the resource's ProductVersion */
#define PLOM_PRODUCT_VERSION_TEXT                                                                \
    PLOM_STRINGIZE(PLOM_DOTTED4(PLOM_PRODUCT_VERSION_MAJOR, PLOM_PRODUCT_VERSION_MINOR,            \
                                PLOM_PRODUCT_VERSION_PATCH, PLOM_PRODUCT_VERSION_BUILD))

#endif
