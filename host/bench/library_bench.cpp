// library_save: validating the document and writing it, timed apart, for 1, 10 and 40 MiB.
//   build/bench/library_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "file_io.h"
#include "json_text.h"
#include "library_store.h"

namespace {

// A library of realistic attempts (answers, highlights, essays with escapes and non-ASCII text)
// grown to `bytes` and closed as valid JSON.
std::string library_of(std::size_t bytes) {
    // The document opens with an empty rooms array and an open practice array, which the loop
    // below fills with attempts.
    std::string doc = R"({"format":"ielts.library","version":1,"rooms":[],"practice":[)";
    const std::string essay =
        "Some people believe that working from home is the future of office work, while others say that "
        "teams need a shared place. \\\"Flexibility\\\" matters \u2014 o\u02bbzbek tili, "
        "\u0440\u0443\u0441\u0441\u043a\u0438\u0439.\\n\\n";
    // Each pass appends one attempt. The loop stops once fewer than 4096 bytes remain to the
    // target, so the result lands just under `bytes` for as long as one attempt stays under 4096
    // bytes.
    for (int i = 0; doc.size() + 4096 < bytes; ++i) {
        if (i) doc += ',';
        // Adding i to 100000000000 keeps every id suffix at twelve digits, so the ids differ and
        // all have the same length.
        doc += R"({"id":"2f1c6d0e-5b7a-4c1e-9a3f-)" + std::to_string(100000000000 + i) +
               R"(","testId":"academic-1","kind":"full","status":"submitted","createdAt":1765584000000,)";
        doc += R"("sections":{"listening":{"answers":{)";
        for (int q = 1; q <= 40; ++q) {
            if (q > 1) doc += ',';
            doc += "\"" + std::to_string(q) + "\":\"answer " + std::to_string(q) + "\"";
        }
        doc += R"(},"flags":[3,17],"highlights":[{"id":"h1","start":12,"end":40,"note":"check"}]},)";
        doc += R"("writing":{"answers":{"1":")";
        // The essay's backslashes are doubled in the C++ source, so the JSON string carries real
        // \" and \n escapes for the validator to walk through.
        for (int k = 0; k < 6; ++k) doc += essay;
        doc += R"("}}},"score":{"listening":{"raw":31,"total":40,"band":7.5}}})";
    }
    doc += "]}";
    return doc;
}

// The argument is in MiB, and the shift turns it into bytes: Arg(10) asks for 10 << 20 = 10485760
// bytes.
void BM_Validate(benchmark::State& state) {
    const std::string doc = library_of(static_cast<std::size_t>(state.range(0)) << 20);
    // The document is checked once before timing, so a generator that yields invalid JSON shows as
    // an error instead of timing an early rejection.
    if (!kestrelon::json::is_json_text(doc)) return state.SkipWithError("the document is not JSON");
    for (auto _ : state) benchmark::DoNotOptimize(kestrelon::json::is_json_text(doc));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}

void BM_WriteAtomically(benchmark::State& state) {
    const std::string doc = library_of(static_cast<std::size_t>(state.range(0)) << 20);
    // The folder is named after the process id, so that two benchmark runs at once write to
    // different files.
    const auto dir = std::filesystem::temp_directory_path() / ("kestrelon-bench-" + std::to_string(::getpid()));
    for (auto _ : state)
        benchmark::DoNotOptimize(kestrelon::write_file_atomically(dir / "ielts-library.json", doc).ok());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_Validate)->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);
// Real time is used because writing waits on the file system, and CPU time would leave that
// waiting out.
BENCHMARK(BM_WriteAtomically)->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
