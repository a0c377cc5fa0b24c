/*
 * Scans the embedded artwork table for the first entry with the id; without a match, data stays
 * null.
 */
#include "platform/gui/PngResources.h"

#include "platform/gui/EmbeddedArtwork.h"

PngResourceData loadPngResource(int32_t id) {
    PngResourceData out;
    for (size_t i = 0; i < gEmbeddedArtworkCount; ++i) {
        if (gEmbeddedArtwork[i].id == id) {
            out.data = gEmbeddedArtwork[i].data;
            out.size = gEmbeddedArtwork[i].size;
            break;
        }
    }
    return out;
}
