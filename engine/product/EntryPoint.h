#pragma once
// The plug-in's entry function: what the library exports as "main" and "VSTPluginMain".

#include "platform/vst2/AEffect.h"

// Host thread that loads the plug-in. Asks the host for its VST version (null when it
// answers 0), creates the product's plug-in object and returns its effect record; null
// when the object cannot be made. No exception leaves it.
AEffect* tarvoPluginMain(audioMasterCallback host);
