/*
 * Supplies clock, sleep and double-click time from Windows calls; a negative sleep becomes zero,
 * which only yields.
 */
#include "foundation/runtime/Clock.h"

#include <windows.h>
#include <mmsystem.h>

int32_t systemTimeMs();
void systemSleepMs(int32_t ms);

int32_t systemTimeMs() { return static_cast<int32_t>(timeGetTime()); }

void systemSleepMs(int32_t ms) { Sleep(ms < 0 ? 0 : static_cast<DWORD>(ms)); }

int32_t getDoubleClickMs() { return static_cast<int32_t>(GetDoubleClickTime()); }
