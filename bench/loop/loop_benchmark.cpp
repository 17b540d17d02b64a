// The timing loop behind bench/loop/benchmark/benchmark.h. Writes Google
// Benchmark's JSON (the fields scripts/bench.sh reads) so that one script
// tabulates all three targets.
#include "benchmark/benchmark.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <regex>
#include <vector>

#if defined(__linux__) && __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// Defined only on Linux when the callgrind header is present; elsewhere the `#if
// RIZUZ_HAVE_CALLGRIND` tests below see an undefined name, which counts as 0, so no callgrind
// requests are compiled.
#define RIZUZ_HAVE_CALLGRIND 1
#endif

namespace benchmark {
namespace {

// A registered case: `iterations` stays 0 until Calibrate sets it, and a non-empty `error` marks
// the case as skipped from then on, so later rounds pass it by and the JSON reports only the
// error.
struct Case {
    std::string name;
    std::function<void(State&)> run;
    std::uint64_t iterations = 0;
    std::string error;
    std::vector<double> nsPerIteration;  // one per repetition
};

// Defaults that hold when the command line leaves a flag out; Initialize keeps both `repetitions`
// and `countIterations` at 1 or more.
struct Options {
    std::string filter;
    int repetitions = 9;
    double minTime = 0.1;
    std::string out;
    bool countInstructions = false;
    std::uint64_t countIterations = 10;
};

// A function-local static, built on first use, so registration never finds the vector
// unconstructed.
std::vector<Case>& Cases() {
    static std::vector<Case> cases;
    return cases;
}

Options& TheOptions() {
    static Options options;
    return options;
}

// Seconds as a double; on Linux this is CPU time of the calling thread, so time spent blocked or
// descheduled is not counted.
double Now() {
#if defined(__linux__)
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#else
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}

// An empty filter matches every case; otherwise the pattern is searched anywhere in the name, and
// std::regex throws regex_error on a malformed pattern.
bool Matches(const std::string& name, const std::string& filter) {
    return filter.empty() || std::regex_search(name, std::regex(filter));
}

// Escapes only double quotes and backslashes for JSON; every other character is copied as it is.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// One run of a case with a given iteration count; seconds per iteration, or a negative on error.
double RunOnce(Case& c, std::uint64_t iterations, bool count) {
    State state(iterations, c.name, count);
    c.run(state);
    if (state.skipped()) {
        c.error = state.error();
        return -1;
    }
    // Example: 0.002 s over 1000 iterations gives 2e-6 s per iteration, which the caller
    // multiplies by 1e9 to get 2000 ns.
    return state.seconds() / static_cast<double>(iterations);
}

// As Google Benchmark: grow the iteration count until one run takes min_time.
void Calibrate(Case& c, double minTime) {
    // Example with minTime 0.1: 1 iteration takes 0.001 s, so grow is 140, clamped to 10; 10
    // iterations take 0.01 s, so 10 again; 100 iterations take 0.1 s and the loop stops. A run
    // that reads as 0 s grows by 10, and the 2^40 cap ends the loop.
    std::uint64_t iterations = 1;
    for (;;) {
        State state(iterations, c.name, false);
        c.run(state);
        if (state.skipped()) {
            c.error = state.error();
            return;
        }
        if (state.seconds() >= minTime || iterations >= (1ull << 40)) break;
        const double grow = state.seconds() > 0 ? minTime * 1.4 / state.seconds() : 10;
        iterations = static_cast<std::uint64_t>(static_cast<double>(iterations) * std::clamp(grow, 2.0, 10.0));
    }
    c.iterations = iterations;
}

// Opens the output file fresh, writes one entry for each repetition under the same name with
// cpu_time and real_time equal, and writes a single error entry for a failed case.
void WriteJson(const std::vector<Case*>& cases, const Options& options) {
    std::ofstream out(options.out);
    const std::time_t now = std::time(nullptr);
    char date[64];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", std::localtime(&now));
    out << "{\n  \"context\": {\"date\": " << Quoted(date) << ", \"library_build_type\": \"timing loop\", "
        << "\"clock\": "
        << Quoted(
#if defined(__linux__)
               "thread CPU time"
#else
               "performance counter"
#endif
               )
        << "},\n  \"benchmarks\": [\n";
    // Shared across all cases so that a comma goes before every entry except the very first.
    bool first = true;
    for (const Case* c : cases) {
        auto entry = [&](const std::string& body) {
            out << (first ? "" : ",\n") << "    {\"name\": " << Quoted(c->name) << ", \"run_name\": " << Quoted(c->name)
                << ", " << body << "}";
            first = false;
        };
        if (!c->error.empty()) {
            entry("\"error_occurred\": true, \"error_message\": " + Quoted(c->error));
            continue;
        }
        for (double ns : c->nsPerIteration) {
            char body[160];
            std::snprintf(body, sizeof body,
                          "\"run_type\": \"iteration\", \"iterations\": %llu, \"cpu_time\": %.4f, "
                          "\"real_time\": %.4f, \"time_unit\": \"ns\"",
                          static_cast<unsigned long long>(c->iterations), ns, ns);
            entry(body);
        }
    }
    out << "\n  ]\n}\n";
}

}  // namespace

// The counted stretch is the loop alone, the clock reads outside it.
void State::Start() {
    // Iterator::operator!= calls Stop once the count reaches 0; clearing `stopped_` here lets that
    // Stop take the time.
    stopped_ = false;
    started_ = Now();
#if RIZUZ_HAVE_CALLGRIND
    if (count_) CALLGRIND_ZERO_STATS;
#endif
}

void State::Stop() {
    // Comparisons made after the loop has ended return without reading the clock again, so
    // `seconds_` keeps the first end time.
    if (stopped_) return;
    stopped_ = true;
#if RIZUZ_HAVE_CALLGRIND
    // Nothing is dumped for a skipped case, whose loop ran 0 times.
    if (count_ && !skipped_) CALLGRIND_DUMP_STATS_AT(name_.c_str());
#endif
    seconds_ = Now() - started_;
}

void RegisterCase(const std::string& name, std::function<void(State&)> run) {
    Cases().push_back(Case{name, std::move(run), 0, {}, {}});
}

// Moves each unrecognized argument forward behind argv[0] and shrinks argc to match, so
// ReportUnrecognizedArguments sees only what is left. The out_format and random_interleaving flags
// are accepted and ignored. A non-numeric repetitions value gives atoi 0, which becomes 1.
void Initialize(int* argc, char** argv) {
    Options& options = TheOptions();
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* key, std::string& to) {
            const std::string prefix = std::string("--") + key + "=";
            // rfind with position 0 matches only when the prefix starts the argument.
            if (arg.rfind(prefix, 0) != 0) return false;
            to = arg.substr(prefix.size());
            return true;
        };
        std::string text;
        if (value("benchmark_filter", options.filter)) continue;
        if (value("benchmark_out", options.out)) continue;
        if (value("benchmark_repetitions", text)) {
            options.repetitions = std::max(1, std::atoi(text.c_str()));
            continue;
        }
        if (value("benchmark_min_time", text)) {
            options.minTime = std::atof(text.c_str());
            continue;
        }
        if (value("count_iterations", text)) {
            options.countIterations = static_cast<std::uint64_t>(std::max(1, std::atoi(text.c_str())));
            continue;
        }
        if (arg == "--count_instructions") {
            options.countInstructions = true;
            continue;
        }
        if (value("benchmark_out_format", text) || value("benchmark_enable_random_interleaving", text)) continue;
        argv[kept++] = argv[i];
    }
    *argc = kept;
}

bool ReportUnrecognizedArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) std::fprintf(stderr, "%s: unrecognized argument '%s'\n", argv[0], argv[i]);
    return argc > 1;
}

void RunSpecifiedBenchmarks() {
    const Options& options = TheOptions();
    std::vector<Case*> chosen;
    for (Case& c : Cases()) {
        if (Matches(c.name, options.filter)) chosen.push_back(&c);
    }

    // In counting mode no calibration or JSON is done; a case whose 2-iteration warm-up fails is
    // passed over without being counted or printed.
    if (options.countInstructions) {
        // A warm-up run first (lazy binding, first touches), then the counted one.
        for (Case* c : chosen) {
            if (RunOnce(*c, 2, false) < 0) continue;
            RunOnce(*c, options.countIterations, true);
            std::printf("%s\n", c->name.c_str());
        }
        return;
    }

    for (Case* c : chosen) Calibrate(*c, options.minTime);
    // The fixed seed repeats the same sequence of orders on every run, and since `order` is
    // shuffled again each round, each round gets a different order.
    std::mt19937 random(12345);
    std::vector<Case*> order = chosen;
    for (int round = 0; round < options.repetitions; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (Case* c : order) {
            if (!c->error.empty()) continue;
            const double seconds = RunOnce(*c, c->iterations, false);
            if (seconds >= 0) c->nsPerIteration.push_back(seconds * 1e9);
        }
    }
    if (!options.out.empty()) WriteJson(chosen, options);
    for (const Case* c : chosen) {
        if (!c->error.empty()) {
            std::printf("%-45s error: %s\n", c->name.c_str(), c->error.c_str());
            continue;
        }
        // Never empty here: a case with no error received one entry per round, and there is at
        // least one round.
        const double least = *std::min_element(c->nsPerIteration.begin(), c->nsPerIteration.end());
        std::printf("%-45s %10.1f ns\n", c->name.c_str(), least);
    }
}

}  // namespace benchmark
