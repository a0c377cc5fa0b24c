/*
 * Creates the plug-in behind a barrier that turns failures into null.
 */
#include "engine/product/EntryPoint.h"

#include <new>

#include "engine/product/Tarvo.h"

AEffect* tarvoPluginMain(audioMasterCallback host) {
    if (!host) {
        return nullptr;
    }
    try {
        if (host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
            return nullptr;
        }
        // The nothrow form covers just the allocation; an exception from the constructor reaches
        // the catch.
        Tarvo_c* plugin = new (std::nothrow) Tarvo_c(host);
        if (!plugin) {
            return nullptr;
        }
        return plugin->getAeffect();
    } catch (...) {
        return nullptr;
    }
}
