/*
 * Holds the editor factory in one process-wide atomic pointer, null until one is set.
 */
#include "engine/product/ProductEditorFactory.h"

#include <atomic>

namespace {
std::atomic<ProductEditorFactory> gEditorFactory{nullptr};
}

void setProductEditorFactory(ProductEditorFactory factory) { gEditorFactory.store(factory); }

ProductEditorFactory getProductEditorFactory() { return gEditorFactory.load(); }
