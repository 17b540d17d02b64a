// The driver as the fuzz targets of nuvhost's readers reach it: the driver
// linked in (its card calls going to nuvhost's built-in soft card, as in
// nuvhost on Linux), or, in the Windows build, rizuz.dll loaded the way
// nuvhost.exe loads it, next to CIF95DLL.dll and PALKIT.dll. These targets
// link nuvhost's own message function, not the driver harness's.
#pragma once

#include "binding/driver_loader.hpp"

namespace fuzz {

// The entry point, bound once; the run stops when there is none.
nuvhost::NuvMainEntry NuvhostDriver();

// A fresh empty working folder for the whole run (no init file of the
// surroundings is read), entered once and removed at exit.
void EnterScratchFolderOnce();

}  // namespace fuzz
