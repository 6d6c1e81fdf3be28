#pragma once

#include <glib-object.h>

#include <memory>

// Owners of GLib's heap blocks and GObject references, for the code of the
// kit that calls GLib-based libraries (Pango, GTK, GIO).

struct GlibFree {
    void operator()(void* block) const { g_free(block); }
};
// A block from g_malloc and friends (g_strdup, g_filename_from_uri, ...).
template <typename T>
using GlibPtr = std::unique_ptr<T, GlibFree>;

struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
// One reference to a GObject.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// A value freed by its own function (GError, GVariant, PangoAttrList, a
// boxed WebKit type): GlibOwned<GError, g_error_free>.
template <typename T, void (*Free)(T*)>
struct GlibOwnedFree {
    void operator()(T* value) const { Free(value); }
};
template <typename T, void (*Free)(T*)>
using GlibOwned = std::unique_ptr<T, GlibOwnedFree<T, Free>>;
