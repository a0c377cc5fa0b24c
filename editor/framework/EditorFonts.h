#pragma once
// The kit's Arial fonts as the editor uses them (sizes 1..31). The editor keeps its own
// pointer to every font it asked for, so the fonts stay reachable until the process ends.
// GUI thread.

#include <cstdint>

#include "platform/gui/CFont.h"

CFontRef editorFont(int32_t size);
