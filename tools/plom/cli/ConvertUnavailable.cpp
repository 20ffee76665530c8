// plom.exe: conversion needs the Open Asset Import Library and meshoptimizer,
// which the native build links; this build says so and does nothing.
#include <cstdio>

#include "tools/plom/cli/Commands.h"

int RunConvert(int, char**) {
    std::fputs("plom convert: conversion is in the native build of plom (Linux); plom.exe checks and describes "
               "PLOM files only\n",
               stderr);
    return ExitUsage;
}
