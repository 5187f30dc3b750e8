// The child of the crash-safety test (library_crash_test.cpp): opens the library store as the
// application does at start, then saves ever newer, growing libraries through it until it is
// killed. Writes "start <revision>" once the file it found is read, and "saved <revision>" after
// each save the store has acknowledged, one line per write.
//   KESTRELON_IELTS_DIR=<folder> library_saver
#include <cstdio>
#include <cstdlib>
#include <string>

#include "library_saver.h"
#include "library_store.h"
#include "test_support.h"

int main() {
    kestrelon::testing_support::FakeSystem system;
    const char* folder = std::getenv("KESTRELON_IELTS_DIR");
    if (!folder) return 2;
    system.vars["KESTRELON_IELTS_DIR"] = folder;

    kestrelon::LibraryStore store(system);
    auto loaded = store.load();
    if (!loaded) {
        std::printf("load failed: %s\n", loaded.error().c_str());
        return 3;
    }
    std::int64_t revision = 0;
    if (loaded.value()) {
        revision = kestrelon::testing_support::library_revision(*loaded.value());
        if (revision < 0) {
            std::printf("unreadable library: %zu bytes\n", loaded.value()->size());
            return 4;
        }
    }
    std::printf("start %lld\n", static_cast<long long>(revision));
    std::fflush(stdout);
    for (;;) {
        ++revision;
        if (auto saved = store.save(kestrelon::testing_support::library_at(revision)); !saved) {
            std::printf("save failed: %s\n", saved.error().c_str());
            return 5;
        }
        std::printf("saved %lld\n", static_cast<long long>(revision));
        std::fflush(stdout);
    }
}
