#pragma once
// Owning pointers for the GLib and GObject values the platform code receives, so that every
// path out of a function releases them. Only platform/ includes this (it includes GLib).
#include <glib-object.h>
#include <glib.h>

#include <memory>

namespace kestrelon::platform {

struct GFreeDeleter {
    void operator()(gpointer p) const { g_free(p); }
};
struct GObjectDeleter {
    void operator()(gpointer p) const { g_object_unref(p); }
};
struct GErrorDeleter {
    void operator()(GError* e) const { g_error_free(e); }
};
struct GVariantDeleter {
    void operator()(GVariant* v) const { g_variant_unref(v); }
};
struct GBytesDeleter {
    void operator()(GBytes* b) const { g_bytes_unref(b); }
};
struct GListDeleter {
    void operator()(GList* l) const { g_list_free(l); }
};

// A string GLib allocated (g_build_filename, g_file_get_uri, ...).
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;
// One reference to a GObject (a new object, or one a function returned with "transfer full").
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;
using GVariantPtr = std::unique_ptr<GVariant, GVariantDeleter>;
using GBytesPtr = std::unique_ptr<GBytes, GBytesDeleter>;
// A list whose elements are not owned (as gtk_window_list_toplevels returns it).
using GListPtr = std::unique_ptr<GList, GListDeleter>;

// A shared reference to a GObject, for handles that several callbacks hold; the reference is
// released where the last holder lets go.
template <class T>
std::shared_ptr<T> share_gobject(T* object) {
    return std::shared_ptr<T>(object, [](T* p) {
        if (p) g_object_unref(p);
    });
}

}  // namespace kestrelon::platform
