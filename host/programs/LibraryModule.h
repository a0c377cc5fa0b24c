#pragma once
// The handle FileSys_c::getModuleFileFolder needs for the library this code is linked into:
// on Windows the module handle of the DLL, elsewhere an address inside the library.
// Thread: any thread.
const void* thisLibraryModule();
