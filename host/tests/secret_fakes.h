#pragma once
// A secret store for tests: a map per owner, with the outcome each call gives set by the test.
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/secret_store.h"

namespace kestrelon::testing_support {

class FakeSecretStore : public platform::SecretStore {
public:
    // What every call answers; only `done` touches `secrets`.
    platform::SecretOutcome outcome = platform::SecretOutcome::done;
    // The std::less<> comparator lets find take the string_view owner without building a string
    // first.
    std::map<std::string, std::string, std::less<>> secrets;
    std::vector<std::string> labels;
    // Counts every lookup, store and remove, whatever the outcome.
    int calls = 0;

    platform::SecretLookup lookup(std::string_view owner) override {
        const std::lock_guard lock(m_mutex);
        ++calls;
        if (outcome != platform::SecretOutcome::done) return {outcome, std::nullopt};
        const auto it = secrets.find(owner);
        // An unknown owner still answers done, with no secret.
        if (it == secrets.end()) return {outcome, std::nullopt};
        return {outcome, it->second};
    }
    platform::SecretOutcome store(std::string_view owner, std::string_view secret, std::string_view label) override {
        const std::lock_guard lock(m_mutex);
        ++calls;
        if (outcome == platform::SecretOutcome::done) {
            secrets[std::string(owner)] = std::string(secret);
            labels.emplace_back(label);
        }
        return outcome;
    }
    platform::SecretOutcome remove(std::string_view owner) override {
        const std::lock_guard lock(m_mutex);
        ++calls;
        // Erasing an owner that is not there changes nothing and still answers done.
        if (outcome == platform::SecretOutcome::done) secrets.erase(std::string(owner));
        return outcome;
    }

private:
    std::mutex m_mutex;
};

}  // namespace kestrelon::testing_support
