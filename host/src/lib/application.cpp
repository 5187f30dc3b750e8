/*
 * Starts the application and runs it to the end. It first claims the data folder, so that a second
 * copy hands its activation over and exits. It then builds the window settings on a thread with a
 * large stack and opens the desktop. Next it wires the library store, the workers, the revealer,
 * the dialogs, the token store and the client into CommandServices for the registry, and sends
 * every web view request through the Router. Control stays in desktop.run() until the window
 * closes. After that the listener stops, then the client, then the locals in reverse order of
 * declaration.
 */
#include "application.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app_addresses.h"
#include "app_icon.h"
#include "assets.h"
#include "base/app_info.h"
#include "centre_token.h"
#include "commands/command_registry.h"
#include "commands/command_table.h"
#include "commands/window_commands.h"
#include "data_dir.h"
#include "http_client.h"
#include "instance_guard.h"
#include "library_store.h"
#include "platform/desktop.h"
#include "platform/secret_store.h"
#include "router.h"
#include "serial_worker.h"

namespace kestrelon {

// Runs the task at once on a new thread with an 8 MiB stack. The lambda captures nothing, so it
// converts to the plain function pointer that pthread_create needs. It returns false, without
// running the task, when the attributes or the thread cannot be made.
bool run_with_large_stack(void (*task)(void*), void* data) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setstacksize(&attributes, 8u * 1024u * 1024u);
    pthread_t thread;
    struct Call {
        void (*task)(void*);
        void* data;
    } call{task, data};
    const int rc = pthread_create(
        &thread, &attributes,
        [](void* p) -> void* {
            auto* c = static_cast<Call*>(p);
            c->task(c->data);
            return nullptr;
        },
        &call);
    pthread_attr_destroy(&attributes);
    if (rc != 0) return false;
    // Joining before the return keeps `call`, which lives on this stack, valid while the thread
    // reads it.
    pthread_join(thread, nullptr);
    return true;
}

namespace {

// The fixed settings, the asset table and the channel, checked before any window exists.
struct AppContext {
    // Stays null unless build_context finds a start page.
    const AssetTable* assets = nullptr;
    platform::WindowSettings window;
    bool automation = false;
    std::string error;
};

// It needs both /index.html and a non-empty start page policy. It then fills the window settings
// from the fixed app constants, with the start URL set to origin + "/index.html".
void build_context(void* data) {
    auto* context = static_cast<AppContext*>(data);
    const AssetTable& assets = embedded_assets();
    if (!assets.find("/index.html") || assets.start_page_policy().empty()) {
        context->error = "the asset table has no start page";
        return;
    }
    context->assets = &assets;
    auto& w = context->window;
    w.label = "main";
    w.title = std::string(app::product_name);
    w.width = app::window_width;
    w.height = app::window_height;
    w.min_width = app::window_min_width;
    w.min_height = app::window_min_height;
    for (int i = 0; i < 3; ++i) w.background[i] = app::background_rgb[i];
    w.start_url = std::string(app::origin) + "/index.html";
    // Only views of the compiled-in PNG bytes are stored, smallest size first.
    for (const IconImage& image : application_icon()) w.icon_pngs.push_back(image.png);
    w.allow_automation = context->automation;
    w.addresses.is_app_origin = &is_app_address;
    w.addresses.may_navigate = &may_navigate;
}

// With KESTRELON_IELTS_TRACE set, the start-up benchmark reads these moments from standard error.
void trace(const char* moment) {
    // The variable is read once, on the first call; setting it later has no effect.
    static const bool on = std::getenv("KESTRELON_IELTS_TRACE") != nullptr;
    if (on) std::cerr << "kestrelon: " << moment << std::endl;
}

int start_failure(const std::string& reason) {
    std::cerr << app::product_name << " could not start: " << reason << std::endl;
    return 101;
}

// The desktop's startup notification id of this start (X11) or its activation token (Wayland).
std::string activation_id(const platform::System& system) {
    // The first of the two that is set and not empty wins; with neither, the result is empty.
    for (const char* name : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"})
        if (auto value = system.env(name); value && !value->empty()) return *value;
    return {};
}

// How long a start waits for a copy that holds the folder's lock to answer on its socket.
constexpr std::chrono::seconds hand_over_patience{3};

}  // namespace

int run_application(int& argc, char**& argv, const StartOptions& options) {
    platform::System& system = platform::host_system();
    // One copy per data folder: a second start brings the first one's window forward and ends.
    // Without a usable folder there is nothing to guard; the library commands report the problem.
    InstanceClaim claim;
    // When no data folder resolves, the claim stays default and the start goes on unguarded.
    if (auto folder = resolve_data_dir(system)) {
        claim = claim_data_folder(folder.value(), activation_id(system), hand_over_patience);
        // Another copy holds the folder and took this start's activation id, so this start exits
        // with status 0.
        if (claim.outcome == InstanceClaim::Outcome::handed_over) {
            std::cerr << app::product_name << " is already running on " << folder.value().string()
                      << "; its window was asked to come forward" << std::endl;
            return 0;
        }
        // Both cases still start: unguarded means no lock was taken, and a missing listener means
        // later starts cannot raise this window.
        if (claim.outcome == InstanceClaim::Outcome::unguarded)
            std::cerr << app::product_name << ": the data folder cannot be locked, so a second copy on it would go "
                      << "unnoticed: " << claim.problem << std::endl;
        else if (!claim.listener)
            std::cerr << app::product_name << ": a later start cannot bring this window forward: " << claim.problem
                      << std::endl;
    }

    auto client = net::HttpClient::create(net::default_client_settings());
    if (!client) return start_failure("an HTTP client");

    AppContext context;
    context.automation = options.automation;
    // build_context runs on an 8 MiB stack thread; failure to make that thread ends the start with
    // 101.
    if (!run_with_large_stack(&build_context, &context)) {
        std::cerr << "unable to create thread with 8MiB stack" << std::endl;
        return 101;
    }
    if (!context.error.empty()) {
        std::cerr << "the generated context failed during creation: " << context.error << std::endl;
        return 101;
    }

    trace("context");
    auto desktop_result = platform::create_desktop(argc, argv);
    trace("display");
    if (!desktop_result) return start_failure(desktop_result.error());
    platform::Desktop& desktop = *desktop_result.value();

    LibraryStore library(system);
    // Declared after the store: destroyed first, it finishes a save still running.
    SerialWorker library_worker;
    SerialWorker room_media_worker;
    Revealer revealer(desktop);
    const auto dialogs = platform::create_file_dialogs(desktop);
    CommandServices services;
    services.system = &system;
    services.library = &library;
    // The offload lambdas point at the workers by reference. The registry is declared after them,
    // so it is destroyed first.
    services.library_offload = [&library_worker](std::function<void()> task) { library_worker.post(std::move(task)); };
    services.room_media_offload = [&room_media_worker](std::function<void()> task) {
        room_media_worker.post(std::move(task));
    };
    services.desktop = &desktop;
    services.revealer = &revealer;
    services.client = client.value().get();
    services.dialogs = dialogs.get();
    services.tokens = std::make_shared<CentreTokenStore>(system, platform::create_secret_store());
    CommandRegistry registry;
    if (auto registered = register_commands(registry, services); !registered) return start_failure(registered.error());
    Router router(*context.assets, registry);

    auto created = desktop.create_main_window(context.window, [&router](HttpRequest request, Respond respond) {
        // The static flag means "first_request" is traced only once per process.
        static bool first = true;
        if (first) trace("first_request");
        first = false;
        router.handle(std::move(request), std::move(respond));
    });
    if (!created) return start_failure(created.error());
    trace("window");
    desktop.on_close_request([&desktop] { forward_close_request(desktop); });
    revealer.reveal_after(reveal_delay);
    // Later starts' activation ids reach the revealer, which brings this window forward.
    if (claim.listener) claim.listener->start([&revealer](std::string id) { revealer.bring_forward(std::move(id)); });
    desktop.run();
    // The listener posts to the desktop: it stops first.
    claim.listener.reset();
    // Transfers still in flight answer through the desktop, so the client stops while it exists.
    client.value().reset();
    // Reached only after desktop.run() returns, once the window has closed.
    return 0;
}

}  // namespace kestrelon
