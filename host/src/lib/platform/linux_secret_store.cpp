// The Secret Service through libsecret: the only file that includes it.
#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "base/app_info.h"
#include "platform/glib_ptr.h"
#include "platform/secret_store.h"

namespace kestrelon::platform {

namespace {

// The quick check takes a few milliseconds and a store or lookup a few more; a service that has
// not answered by then is treated as absent (check) or failed (the operation itself).
constexpr std::chrono::milliseconds time_limit{3000};

constexpr const char* owner_attribute = "data_dir";

// Cancels its GCancellable when the time limit passes before it is destroyed. GDBus calls give
// up promptly when cancelled; what cannot be cancelled reliably is a prompt, which this file
// never lets the service show.
class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds limit)
        : m_cancellable(g_cancellable_new()), m_watch([this, limit] {
              std::unique_lock lock(m_mutex);
              if (!m_wake.wait_for(lock, limit, [this] { return m_finished; }))
                  g_cancellable_cancel(m_cancellable.get());
          }) {}
    ~Deadline() {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_wake.notify_all();
        m_watch.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    Deadline(Deadline&&) = delete;
    Deadline& operator=(Deadline&&) = delete;

    GCancellable* cancellable() const { return m_cancellable.get(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_finished = false;
    GObjectPtr<GCancellable> m_cancellable;
    std::thread m_watch;  // last: it uses the members above
};

const SecretSchema& token_schema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = app::identifier.data();  // a literal: NUL-terminated
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = owner_attribute;
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return schema;
}

struct GHashTableDeleter {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using AttributesPtr = std::unique_ptr<GHashTable, GHashTableDeleter>;

// The attributes that name one owner's item. The table borrows `owner`'s characters.
AttributesPtr owner_attributes(const std::string& owner) {
    AttributesPtr table(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(table.get(), const_cast<char*>(owner_attribute), const_cast<char*>(owner.c_str()));
    return table;
}

struct ItemListDeleter {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using ItemListPtr = std::unique_ptr<GList, ItemListDeleter>;

struct SecretValueDeleter {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueDeleter>;

// The default collection when it can be used without a prompt: the service answers, the
// collection exists and it is unlocked. Nothing here can start a prompt.
GObjectPtr<SecretCollection> usable_collection(GCancellable* cancellable) {
    // Without an address GLib would look for a bus itself and may start one that outlives us.
    const char* bus = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus == nullptr || *bus == '\0') return nullptr;
    GError* raw_error = nullptr;
    GObjectPtr<SecretService> service(secret_service_get_sync(SECRET_SERVICE_NONE, cancellable, &raw_error));
    GErrorPtr error(raw_error);
    if (!service) return nullptr;
    raw_error = nullptr;
    GObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
        service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, cancellable, &raw_error));
    error.reset(raw_error);
    if (!collection || secret_collection_get_locked(collection.get())) return nullptr;
    return collection;
}

// Searches the (unlocked) collection only: a search across the service would try to unlock
// matching items in other, locked collections, which prompts.
ItemListPtr find_items(SecretCollection* collection, const std::string& owner, SecretSearchFlags flags,
                       GCancellable* cancellable, bool& failed) {
    const AttributesPtr attributes = owner_attributes(owner);
    GError* raw_error = nullptr;
    ItemListPtr items(
        secret_collection_search_sync(collection, &token_schema(), attributes.get(), flags, cancellable, &raw_error));
    const GErrorPtr error(raw_error);
    failed = error != nullptr;
    return items;
}

class LinuxSecretStore final : public SecretStore {
public:
    SecretLookup lookup(std::string_view owner) override {
        const Deadline deadline(time_limit);
        const auto collection = usable_collection(deadline.cancellable());
        if (!collection) return {SecretOutcome::unavailable, std::nullopt};
        bool failed = false;
        const ItemListPtr items = find_items(collection.get(), std::string(owner), SECRET_SEARCH_LOAD_SECRETS,
                                             deadline.cancellable(), failed);
        if (failed) return {SecretOutcome::failed, std::nullopt};
        if (!items) return {SecretOutcome::done, std::nullopt};
        const SecretValuePtr value(secret_item_get_secret(SECRET_ITEM(items->data)));
        if (!value) return {SecretOutcome::failed, std::nullopt};
        gsize length = 0;
        const gchar* bytes = secret_value_get(value.get(), &length);
        return {SecretOutcome::done, std::string(bytes, length)};
    }

    SecretOutcome store(std::string_view owner, std::string_view secret, std::string_view label) override {
        const Deadline deadline(time_limit);
        const auto collection = usable_collection(deadline.cancellable());
        if (!collection) return SecretOutcome::unavailable;
        const std::string owner_text(owner);
        const AttributesPtr attributes = owner_attributes(owner_text);
        const SecretValuePtr value(secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
        GError* raw_error = nullptr;
        const GObjectPtr<SecretItem> item(
            secret_item_create_sync(collection.get(), &token_schema(), attributes.get(), std::string(label).c_str(),
                                    value.get(), SECRET_ITEM_CREATE_REPLACE, deadline.cancellable(), &raw_error));
        const GErrorPtr error(raw_error);
        return item ? SecretOutcome::done : SecretOutcome::failed;
    }

    SecretOutcome remove(std::string_view owner) override {
        const Deadline deadline(time_limit);
        const auto collection = usable_collection(deadline.cancellable());
        if (!collection) return SecretOutcome::unavailable;
        bool failed = false;
        const ItemListPtr items =
            find_items(collection.get(), std::string(owner), SECRET_SEARCH_ALL, deadline.cancellable(), failed);
        if (failed) return SecretOutcome::failed;
        for (GList* node = items.get(); node != nullptr; node = node->next) {
            GError* raw_error = nullptr;
            const gboolean deleted =
                secret_item_delete_sync(SECRET_ITEM(node->data), deadline.cancellable(), &raw_error);
            const GErrorPtr error(raw_error);
            if (!deleted) return SecretOutcome::failed;
        }
        return SecretOutcome::done;
    }
};

}  // namespace

std::shared_ptr<SecretStore> create_secret_store() { return std::make_shared<LinuxSecretStore>(); }

}  // namespace kestrelon::platform
