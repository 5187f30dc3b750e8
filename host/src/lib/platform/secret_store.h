#pragma once
// The desktop's secret store (the Secret Service on Linux). Every operation first decides, without
// ever waiting on a prompt, whether the store can be used right now: a session bus, the service,
// its default collection, and that collection unlocked. When any of these is missing it asks the
// store nothing and answers `unavailable`, so that the caller falls back at once: a store or
// lookup on a locked keyring can wait forever on an unlock prompt, and cancelling that is not
// reliable. Every call is bounded by a time limit of a few seconds.
//
// The operations block for those D-Bus round trips: call them on a worker, never on the event
// loop. Any thread; calls from several threads may overlap.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestrelon::platform {

enum class SecretOutcome {
    done,         // the store answered
    unavailable,  // nothing was asked: no bus, no service, no default collection, or it is locked
    failed,       // the store was asked and failed (or did not answer within the time limit)
};

struct SecretLookup {
    SecretOutcome outcome = SecretOutcome::unavailable;
    std::optional<std::string> secret;  // with `done`: the stored secret, or nullopt when none
};

// One secret per `owner` (the data folder's path): two data folders keep two secrets.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    virtual SecretLookup lookup(std::string_view owner) = 0;
    // Replaces the owner's secret; `label` is what the desktop's keyring manager shows.
    virtual SecretOutcome store(std::string_view owner, std::string_view secret, std::string_view label) = 0;
    // Removes the owner's secret; `done` also when there was none.
    virtual SecretOutcome remove(std::string_view owner) = 0;
};

// The desktop's store; on a system without one, a store that is always `unavailable`.
std::shared_ptr<SecretStore> create_secret_store();

}  // namespace kestrelon::platform
