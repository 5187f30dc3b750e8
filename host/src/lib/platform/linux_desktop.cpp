// The window and web view on Linux: GTK 3 and WebKitGTK (webkit2gtk-4.1).
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <thread>

#include "base/app_info.h"
#include "base/text.h"
#include "platform/desktop.h"
#include "platform/fault_guard.h"
#include "platform/glib_ptr.h"
#include "platform/window_drag.h"

namespace kestrelon::platform {

namespace {

// Lets a std::unique_ptr release a WebKitApplicationInfo, which is reference-counted through its
// own unref function rather than g_object_unref.
struct ApplicationInfoDeleter {
    void operator()(WebKitApplicationInfo* info) const { webkit_application_info_unref(info); }
};

// A request's body as the web view hands it over.
struct BodyRead {
    // Only read hands the body on. unreadable marks a negative read. too_large marks a chunk that
    // would push the total past request_body_limit.
    enum class Outcome { read, unreadable, too_large };
    // Borrowed from request_body for the length of the read; read_body does not keep it.
    WebKitURISchemeRequest* request = nullptr;
    std::string body;
    Outcome outcome = Outcome::read;
};

// Reads the whole body, up to request_body_limit. A failing read is a failure, never the end
// of a shorter body.
void read_body(void* data) {
    // The argument is untyped so that run_guarding_faults can call this function; it always points
    // at the BodyRead that request_body owns.
    auto* read = static_cast<BodyRead*>(data);
    const GObjectPtr<GInputStream> stream(webkit_uri_scheme_request_get_http_body(read->request));
    // A request with no body stream leaves outcome at read and body empty, so it goes on with an
    // empty body.
    if (!stream) return;
    // The body is gathered one 64 KiB chunk at a time instead of asking for its size first.
    char buffer[64 * 1024];
    for (;;) {
        const gssize n = g_input_stream_read(stream.get(), buffer, sizeof buffer, nullptr, nullptr);
        // Zero is the end of the stream, and this is the only place a read finishes with outcome
        // read.
        if (n == 0) return;
        if (n < 0) {
            read->outcome = BodyRead::Outcome::unreadable;
            return;
        }
        // The limit is checked before appending, so body never exceeds it. For example, with a
        // limit of 100000 bytes, the first 65536-byte chunk fits, but the second gives 131072 >
        // 100000, so too_large is set while body still holds only 65536 bytes.
        if (read->body.size() + static_cast<std::size_t>(n) > request_body_limit) {
            read->outcome = BodyRead::Outcome::too_large;
            return;
        }
        read->body.append(buffer, static_cast<std::size_t>(n));
    }
}

// The body, or the failure the request is answered with. WebKitGTK 2.50 faults while it makes
// the body stream of a request whose body is a Blob (see fault_guard.h): such a request, and
// any body that cannot be read, is refused with 400 "unreadable_body"; a body beyond the limit
// with 413 "body_too_large". The page's own channel never sends a Blob.
Result<std::string> request_body(WebKitURISchemeRequest* request) {
    // Lives on this stack frame; read_body fills it through the pointer while run_guarding_faults
    // runs it.
    BodyRead read;
    read.request = request;
    // When run_guarding_faults returns false, whatever part of the body was gathered is dropped.
    if (!run_guarding_faults(&read_body, &read)) return fail("unreadable_body");
    // unreadable breaks out to the shared failure below, and so does any value outside the enum.
    switch (read.outcome) {
        case BodyRead::Outcome::read:
            return std::move(read.body);
        case BodyRead::Outcome::too_large:
            return fail("body_too_large");
        case BodyRead::Outcome::unreadable:
            break;
    }
    return fail("unreadable_body");
}

// Runs one posted task on the GLib main loop. G_SOURCE_REMOVE makes the idle source fire once,
// after which GLib hands the same pointer to delete_posted.
gboolean run_posted(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

// Destroy notify for post's idle source: it frees the heap std::function after run_posted has run,
// or when the source goes without running.
void delete_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

class LinuxDesktop final : public Desktop {
public:
    // Records the constructing thread as the main thread. Respond in on_scheme_request compares
    // against it to decide whether to finish a request at once or post it. create_desktop builds
    // this object on the thread that called gtk_init_check.
    LinuxDesktop() : m_main_thread(std::this_thread::get_id()) {}
    // Copying is removed because GLib callbacks hold `this` as raw user data.
    LinuxDesktop(const LinuxDesktop&) = delete;
    LinuxDesktop& operator=(const LinuxDesktop&) = delete;

    // The task is boxed on the heap and run at default priority when the main loop next goes idle;
    // delete_posted frees the box afterwards.
    void post(std::function<void()> task) override {
        g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, new std::function<void()>(std::move(task)), delete_posted);
    }

    // The steps build the context first, then the view inside it, then the window that holds the
    // view, and only then load the start page. Any failing step returns at once with its message.
    Result<void> create_main_window(const WindowSettings& settings,
                                    std::function<void(HttpRequest, Respond)> on_request) override {
        // Stored before the scheme handler is registered so that scheme requests can reach it;
        // while it is empty, on_scheme_request answers 503.
        m_on_request = std::move(on_request);
        m_settings = settings;

        // The web view's own storage (preferences, resume points) lives in the user's data home,
        // outside the application's data folder.
        const GCharPtr data_dir(g_build_filename(g_get_user_data_dir(), app::package_name.data(), "webview", nullptr));
        const GCharPtr cache_dir(g_build_filename(g_get_user_cache_dir(), app::package_name.data(), nullptr));
        const GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
            "base-data-directory", data_dir.get(), "base-cache-directory", cache_dir.get(), nullptr));
        m_context = webkit_web_context_new_with_website_data_manager(manager.get());
        if (!m_context) return fail("the web context could not be created");
        webkit_web_context_set_cache_model(m_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

        // Every request to app::scheme from any view in this context comes to on_scheme_request
        // with `this` as data. No destroy notify is given, so the desktop must outlive the
        // context.
        webkit_web_context_register_uri_scheme(m_context, app::scheme.data(), &LinuxDesktop::on_scheme_request, this,
                                               nullptr);
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(m_context);
        // Secure lets pages on the scheme count as a secure context, and CORS-enabled lets
        // cross-origin fetches reach it. Both calls use the scheme name registered above.
        webkit_security_manager_register_uri_scheme_as_secure(security, app::scheme.data());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, app::scheme.data());

        // Automation is opt-in. Without allow_automation, the context neither allows a session nor
        // listens for one, and the view below is not marked as controlled by automation.
        if (settings.allow_automation) {
            webkit_web_context_set_automation_allowed(m_context, TRUE);
            g_signal_connect(m_context, "automation-started", G_CALLBACK(&LinuxDesktop::on_automation_started), this);
        }

        // Page behaviour: no developer extras, media plays without a user gesture, scripts cannot
        // open windows, no swipe navigation, and compositing follows hardware_policy.
        const GObjectPtr<WebKitSettings> web_settings(webkit_settings_new());
        webkit_settings_set_enable_developer_extras(web_settings.get(), FALSE);
        webkit_settings_set_media_playback_requires_user_gesture(web_settings.get(), FALSE);
        webkit_settings_set_javascript_can_open_windows_automatically(web_settings.get(), FALSE);
        webkit_settings_set_enable_back_forward_navigation_gestures(web_settings.get(), FALSE);
        webkit_settings_set_hardware_acceleration_policy(web_settings.get(), hardware_policy());
        // Autoplay is also allowed through the website policies, so media does not wait for a
        // gesture there either.
        const GObjectPtr<WebKitWebsitePolicies> policies(
            webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));

        // Created through g_object_new so that the context, settings, policies and automation flag
        // are all given at construction.
        m_view = WEBKIT_WEB_VIEW(g_object_new(
            WEBKIT_TYPE_WEB_VIEW, "web-context", m_context, "settings", web_settings.get(), "website-policies",
            policies.get(), "is-controlled-by-automation", settings.allow_automation ? TRUE : FALSE, nullptr));
        if (!m_view) return fail("the web view could not be created");

        // Channels are 0–255 and are scaled to 0–1; for example, 32 becomes about 0.125. Alpha is
        // always 1. paint_window_background paints the same colour on the window behind the view.
        const GdkRGBA background{settings.background[0] / 255.0, settings.background[1] / 255.0,
                                 settings.background[2] / 255.0, 1.0};
        webkit_web_view_set_background_color(m_view, &background);
        // decide-policy limits navigation and new windows, create refuses new views, close
        // destroys the window, and permission-request denies everything.
        g_signal_connect(m_view, "decide-policy", G_CALLBACK(&LinuxDesktop::on_decide_policy), this);
        g_signal_connect(m_view, "create", G_CALLBACK(&LinuxDesktop::on_create), this);
        g_signal_connect(m_view, "close", G_CALLBACK(&LinuxDesktop::on_view_close), this);
        g_signal_connect(m_view, "permission-request", G_CALLBACK(&LinuxDesktop::on_permission_request), this);

        m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        if (!m_window) return fail("the window could not be created");
        // The label becomes the widget name; code that looks up toplevels by name, such as the
        // dialogs' main_window with "main", sees this value.
        gtk_widget_set_name(m_window, settings.label.c_str());
        gtk_window_set_title(GTK_WINDOW(m_window), settings.title.c_str());
        gtk_window_set_default_size(GTK_WINDOW(m_window), settings.width, settings.height);
        // Only the minimum size fields are read, because the mask is GDK_HINT_MIN_SIZE; the other
        // fields stay zero.
        GdkGeometry hints{};
        hints.min_width = settings.min_width;
        hints.min_height = settings.min_height;
        gtk_window_set_geometry_hints(GTK_WINDOW(m_window), nullptr, &hints, GDK_HINT_MIN_SIZE);
        gtk_window_set_position(GTK_WINDOW(m_window), GTK_WIN_POS_CENTER);
        // With no title bar, moving goes through begin_drag, and the window buttons go through
        // minimize, toggle_maximize and destroy.
        gtk_window_set_decorated(GTK_WINDOW(m_window), FALSE);
        gtk_window_set_resizable(GTK_WINDOW(m_window), TRUE);
        gtk_window_set_focus_on_map(GTK_WINDOW(m_window), TRUE);
        // Both helpers use m_window, so they must come after it is created.
        paint_window_background(settings);
        set_icon(settings);

        gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));
        gtk_drag_dest_unset(GTK_WIDGET(m_view));  // files dropped on the window open nothing
        gtk_widget_show(GTK_WIDGET(m_view));
        // Realizing creates the GdkWindow now, while the window stays hidden until show_and_focus.
        gtk_widget_realize(m_window);
        // delete-event routes a close through m_on_close, destroy clears the pointers and ends
        // gtk_main, and window-state-event keeps m_fullscreen for begin_drag.
        g_signal_connect(m_window, "delete-event", G_CALLBACK(&LinuxDesktop::on_delete_event), this);
        g_signal_connect(m_window, "destroy", G_CALLBACK(&LinuxDesktop::on_destroy), this);
        g_signal_connect(m_window, "window-state-event", G_CALLBACK(&LinuxDesktop::on_window_state), this);

        // Loading is asynchronous: this returns before the page arrives, and the window is not
        // shown here.
        webkit_web_view_load_uri(m_view, settings.start_url.c_str());
        return {};
    }

    // Replaces any earlier handler. If none is set, on_delete_event lets GTK close the window
    // directly.
    void on_close_request(std::function<void()> handler) override { m_on_close = std::move(handler); }

    // done runs once: at once with false if there is no view, otherwise from the finish callback.
    // Only the boolean true counts as true; an error, undefined or a non-boolean such as 1 gives
    // false.
    void evaluate(const std::string& script, std::function<void(bool)> done) override {
        if (!m_view) return done(false);
        // The heap copy travels as the async user data, and the callback takes it back into a
        // unique_ptr so it is freed after the call.
        auto* callback = new std::function<void(bool)>(std::move(done));
        webkit_web_view_evaluate_javascript(
            m_view, script.c_str(), -1, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::function<void(bool)>> cb(static_cast<std::function<void(bool)>*>(data));
                GError* raw_error = nullptr;
                const GObjectPtr<JSCValue> value(
                    webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &raw_error));
                // Wrapped only so that the error is freed; its message is not used.
                const GErrorPtr error(raw_error);
                const bool truthy = value && jsc_value_is_boolean(value.get()) && jsc_value_to_boolean(value.get());
                (*cb)(truthy);
            },
            callback);
    }

    // on_destroy clears m_window, so this reports whether the window still exists, not just
    // whether it was once created.
    bool has_main_window() const override { return m_window != nullptr; }

    // The view takes keyboard focus so that keys reach the page once the window is presented.
    void show_and_focus() override {
        if (!m_window) return;
        gtk_widget_show(m_window);
        gtk_window_present(GTK_WINDOW(m_window));
        gtk_widget_grab_focus(GTK_WIDGET(m_view));
    }

    void bring_forward(const std::string& activation_id) override {
        if (!m_window) return;
        // The desktop's id of the start that asked carries the moment of the user's action, which
        // the window manager's focus-stealing rule weighs.
        if (!activation_id.empty()) gtk_window_set_startup_id(GTK_WINDOW(m_window), activation_id.c_str());
        show_and_focus();
    }

    void minimize() override {
        if (m_window) gtk_window_iconify(GTK_WINDOW(m_window));
    }

    // Decides from GTK's current state, so it also undoes a maximize made by the window manager.
    void toggle_maximize() override {
        if (!m_window) return;
        if (gtk_window_is_maximized(GTK_WINDOW(m_window))) gtk_window_unmaximize(GTK_WINDOW(m_window));
        else gtk_window_maximize(GTK_WINDOW(m_window));
    }

    void set_fullscreen(bool on) override {
        if (!m_window) return;
        if (on) gtk_window_fullscreen(GTK_WINDOW(m_window));
        else gtk_window_unfullscreen(GTK_WINDOW(m_window));
    }

    // The move starts only if may_begin_move accepts the facts given: true, the fullscreen state
    // kept by on_window_state, and whether button 1 is held now.
    void begin_drag() override {
        if (!m_window) return;
        GdkDisplay* display = gtk_widget_get_display(m_window);
        // Any null along the display, seat, pointer, window chain ends the call without a move.
        GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
        GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
        GdkWindow* surface = gtk_widget_get_window(m_window);
        if (!pointer || !surface) return;
        // The button's state now, from the windowing system, not the page's word for it.
        GdkModifierType state{};
        gdk_window_get_device_position(surface, pointer, nullptr, nullptr, &state);
        const DragFacts facts{true, m_fullscreen, (state & GDK_BUTTON1_MASK) != 0};
        if (!may_begin_move(facts)) return;
        gint x = 0, y = 0;
        // Screen coordinates, which gtk_window_begin_move_drag expects; its button 1 matches the
        // mask tested above.
        gdk_device_get_position(pointer, nullptr, &x, &y);
        gtk_window_begin_move_drag(GTK_WINDOW(m_window), 1, x, y, GDK_CURRENT_TIME);
        // The keys go on reaching the page once the move ends.
        gtk_widget_grab_focus(GTK_WIDGET(m_view));
    }

    // Destroying fires on_destroy, which clears m_window, so a later call does nothing.
    void destroy() override {
        if (m_window) gtk_widget_destroy(m_window);
    }

    // Blocks until on_destroy calls gtk_main_quit. Without a window it returns at once, since
    // nothing could end the loop.
    void run() override {
        if (m_window) gtk_main();
    }

private:
    // Only the exact value "always" turns acceleration on; an unset, empty or different value
    // gives NEVER.
    static WebKitHardwareAccelerationPolicy hardware_policy() {
        // Software compositing unless asked otherwise: the exam screens are static text and
        // it saves memory (see the memory benchmark).
        const char* chosen = g_getenv("KESTRELON_IELTS_GPU");
        if (chosen && g_str_equal(chosen, "always")) return WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;
        return WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
    }

    // The window's icon, and every other window's (the save dialog, its questions).
    void set_icon(const WindowSettings& settings) {
        // Holds one reference per decoded icon, and icons that fail to decode are skipped. The
        // list and its references are released at the end; GTK keeps its own references.
        GList* pixbufs = nullptr;
        for (const std::string_view png : settings.icon_pngs) {
            const GObjectPtr<GInputStream> stream(
                g_memory_input_stream_new_from_data(png.data(), static_cast<gssize>(png.size()), nullptr));
            if (GdkPixbuf* pixbuf = gdk_pixbuf_new_from_stream(stream.get(), nullptr, nullptr))
                pixbufs = g_list_append(pixbufs, pixbuf);
        }
        // With no decodable icon, the window keeps GTK's default.
        if (!pixbufs) return;
        gtk_window_set_icon_list(GTK_WINDOW(m_window), pixbufs);
        gtk_window_set_default_icon_list(pixbufs);
        g_list_free_full(pixbufs, g_object_unref);
    }

    void paint_window_background(const WindowSettings& settings) {
        // With channels {32, 32, 32}, the rule reads "window { background-color: #202020; }",
        // which is 37 characters plus the terminator.
        char css[96];
        g_snprintf(css, sizeof css, "window { background-color: #%02x%02x%02x; }", settings.background[0],
                   settings.background[1], settings.background[2]);
        const GObjectPtr<GtkCssProvider> provider(gtk_css_provider_new());
        gtk_css_provider_load_from_data(provider.get(), css, -1, nullptr);
        // Application priority puts this rule above the theme's, so the window shows the same
        // colour as the view's background.
        gtk_style_context_add_provider(gtk_widget_get_style_context(m_window), GTK_STYLE_PROVIDER(provider.get()),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }

    // The host's rules; an absent address or rule refuses.
    bool is_app_origin(const char* uri) const {
        // A null address, or an empty rule function, refuses; may_navigate below follows the same
        // rule.
        return uri && m_settings.addresses.is_app_origin && m_settings.addresses.is_app_origin(uri);
    }
    bool may_navigate(const char* uri) const {
        return uri && m_settings.addresses.may_navigate && m_settings.addresses.may_navigate(uri);
    }

    // Copies the method, path, lower-cased headers and body into an HttpRequest, marks whether it
    // came from the app page, and passes it with a Respond to m_on_request.
    static void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
        auto* self = static_cast<LinuxDesktop*>(data);
        HttpRequest req;
        const char* method = webkit_uri_scheme_request_get_http_method(request);
        // A missing method becomes GET, and a missing or empty path becomes "/".
        req.method = method ? method : "GET";
        const char* path = webkit_uri_scheme_request_get_path(request);
        req.path = path && *path ? path : "/";
        if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
            soup_message_headers_foreach(
                headers,
                [](const char* name, const char* value, gpointer out) {
                    // Names are lowered with ASCII rules so later lookups ignore case. Values stay
                    // as sent, and repeated headers are kept in order.
                    static_cast<Headers*>(out)->emplace_back(text::to_lower_ascii(name), value);
                },
                &req.headers);
        }
        // Both conditions must hold: a request from any other view, or from an address the host
        // does not count as its own, is not from the app page.
        req.from_app_page = webkit_uri_scheme_request_get_web_view(request) == self->m_view &&
                            self->is_app_origin(webkit_uri_scheme_request_get_uri(request));

        // The request stays alive until it is finished. The reference moves into the finishing
        // task, so that it is released on the event loop, where the request is finished.
        auto held = share_gobject(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)));
        // May be called from any thread, now or later. It captures self as a raw pointer, so the
        // desktop must outlive every outstanding Respond.
        Respond respond = [self, held](HttpResponse response) mutable {
            auto finish = [request = std::move(held), response = std::move(response)]() mutable {
                // held is moved out on the first call, so calling the same Respond object again
                // finishes nothing and drops that response.
                if (request) finish_request(request.get(), std::move(response));
            };
            if (std::this_thread::get_id() == self->m_main_thread) finish();
            else self->post(std::move(finish));
        };
        // The body is read in full, on the main thread, before the host sees the request.
        auto body = request_body(request);
        if (!body) {
            // Only body_too_large gives 413; every other error gives 400. The body is the error
            // name as a JSON string, for example "body_too_large" with its quotes.
            const int status = body.error() == "body_too_large" ? 413 : 400;
            return respond(HttpResponse{status, "application/json", {}, "\"" + body.error() + "\""});
        }
        req.body = std::move(body).value();
        // With no handler yet, the page gets 503 "not ready" at once instead of waiting.
        if (self->m_on_request) self->m_on_request(std::move(req), std::move(respond));
        else respond(HttpResponse{503, "text/plain", {}, "not ready"});
    }

    static void finish_request(WebKitURISchemeRequest* request, HttpResponse response) {
        // The body string moves to the heap, and GBytes deletes it when its last reference goes,
        // so the bytes are not copied.
        auto body = std::make_unique<std::string>(std::move(response.body));
        // Size and data are read before release, because body no longer owns the string
        // afterwards.
        const auto size = body->size();
        const char* data = body->data();
        const GBytesPtr bytes(g_bytes_new_with_free_func(
            data, size, [](gpointer p) { delete static_cast<std::string*>(p); }, body.release()));
        const GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
        const GObjectPtr<WebKitURISchemeResponse> answer(
            webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
        webkit_uri_scheme_response_set_status(answer.get(), static_cast<guint>(response.status), nullptr);
        if (!response.content_type.empty())
            webkit_uri_scheme_response_set_content_type(answer.get(), response.content_type.c_str());
        // The response takes ownership of the header list.
        SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        for (const auto& [name, value] : response.headers)
            soup_message_headers_append(headers, name.c_str(), value.c_str());
        // The page reads the type from the answer's headers (room_media_load's recordings); the
        // response's own content type alone does not show there.
        if (!response.content_type.empty() && !soup_message_headers_get_one(headers, "Content-Type"))
            soup_message_headers_append(headers, "Content-Type", response.content_type.c_str());
        webkit_uri_scheme_response_set_http_headers(answer.get(), headers);
        webkit_uri_scheme_request_finish_with_response(request, answer.get());
    }

    // TRUE means the decision was made here (ignore); FALSE leaves it to WebKit's default.
    // New-window requests are always ignored, navigations go through may_navigate, and other
    // decisions fall through.
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer data) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
            WebKitNavigationAction* action =
                webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            WebKitURIRequest* target = webkit_navigation_action_get_request(action);
            const char* uri = webkit_uri_request_get_uri(target);
            if (!static_cast<LinuxDesktop*>(data)->may_navigate(uri)) {
                webkit_policy_decision_ignore(decision);
                return TRUE;
            }
        }
        return FALSE;
    }

    // Returning null refuses every new view, so a page's attempt to open a window creates nothing.
    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

    // A page that closes itself destroys the main window, which also ends the main loop.
    static void on_view_close(WebKitWebView*, gpointer data) { static_cast<LinuxDesktop*>(data)->destroy(); }

    // Every permission request is denied without asking.
    static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
        webkit_permission_request_deny(request);
        return TRUE;
    }

    static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
        auto* self = static_cast<LinuxDesktop*>(data);
        // With no handler, FALSE lets GTK destroy the window at once.
        if (!self->m_on_close) return FALSE;
        self->m_on_close();
        return TRUE;  // the page decides; it destroys the window when closing is allowed
    }

    static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
        // Taken from the window manager's reported state, so it stays right however fullscreen
        // changed. FALSE lets other handlers see the event too.
        static_cast<LinuxDesktop*>(data)->m_fullscreen = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
        return FALSE;
    }

    // The pointers are cleared so that has_main_window and the window methods become no-ops after
    // the window is gone.
    static void on_destroy(GtkWidget*, gpointer data) {
        auto* self = static_cast<LinuxDesktop*>(data);
        self->m_window = nullptr;
        self->m_view = nullptr;
        gtk_main_quit();
    }

    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
        const std::unique_ptr<WebKitApplicationInfo, ApplicationInfoDeleter> info(webkit_application_info_new());
        webkit_application_info_set_name(info.get(), app::product_name.data());
        // The automation client is always told version 2.0.0.
        webkit_application_info_set_version(info.get(), 2, 0, 0);
        webkit_automation_session_set_application_info(session, info.get());
        // Every view the session asks for is the existing main view; no new view is created. The +
        // turns the captureless lambda into a plain function pointer.
        g_signal_connect(session, "create-web-view",
                         G_CALLBACK(+[](WebKitAutomationSession*, gpointer self) -> WebKitWebView* {
                             return static_cast<LinuxDesktop*>(self)->m_view;
                         }),
                         data);
    }

    // Set once in the constructor and read from any thread by Respond.
    std::thread::id m_main_thread;
    WindowSettings m_settings;
    std::function<void(HttpRequest, Respond)> m_on_request;
    std::function<void()> m_on_close;
    WebKitWebContext* m_context = nullptr;
    // Owned by the window once added; cleared in on_destroy along with m_window.
    WebKitWebView* m_view = nullptr;
    GtkWidget* m_window = nullptr;
    // Written only by on_window_state and read only by begin_drag.
    bool m_fullscreen = false;
};

}  // namespace

// Takes the real main arguments because GTK may remove its own options from argc and argv. Fails
// when no display can be opened, and builds the desktop on the calling thread.
Result<std::unique_ptr<Desktop>> create_desktop(int& argc, char**& argv) {
    if (!gtk_init_check(&argc, &argv)) return fail("no display is available");
    return std::unique_ptr<Desktop>(std::make_unique<LinuxDesktop>());
}

}  // namespace kestrelon::platform
