#pragma once
// How the product's plug-in object gets its editor. The editor lives in the layer above
// this one, so it installs a factory here; the plug-in's constructor calls it. Without a
// factory (engine-only tests) the plug-in has no editor.

class AEffEditor;
class Tarvo_c;

using ProductEditorFactory = AEffEditor* (*)(Tarvo_c* plugin);

// Any thread, before plug-in objects are made.
void setProductEditorFactory(ProductEditorFactory factory);
ProductEditorFactory getProductEditorFactory();
