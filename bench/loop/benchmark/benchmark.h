// The part of Google Benchmark's interface that bench/rizuz_bench.cpp uses,
// for the targets Debian ships no Google Benchmark for (the x86 build and
// the DLL under Wine). Same method as scripts/bench.sh asks of Google
// Benchmark: each case's iteration count is found once, then every case runs
// --benchmark_repetitions times in a random order per round, and the JSON
// carries every repetition so that the least is taken. Under valgrind,
// --count_instructions runs each case a fixed number of times between a
// callgrind zero and dump instead (bench/instruction_counts.py reads them).
//
// Times: the thread's CPU time on Linux; on Windows the performance counter
// (wall time), since Wine's thread times tick in 10 ms steps. The least of
// many short repetitions keeps other processes out of the wall time too.
#pragma once
// As with the real library's header, the arguments given to RegisterBenchmark
// convert to the case function's parameters here without warnings.
#pragma GCC system_header

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace benchmark {

class State {
public:
    struct __attribute__((unused)) Value {};  // `for (auto _ : state)` raises no unused warning
    class Iterator {
    public:
        Iterator(State* state, std::uint64_t left) : state_(state), left_(left) {}
        Value operator*() const { return {}; }
        void operator++() { --left_; }
        bool operator!=(const Iterator&) {
            if (left_ != 0) return true;
            state_->Stop();
            return false;
        }

    private:
        State* state_;
        std::uint64_t left_;
    };

    explicit State(std::uint64_t iterations, const std::string& name, bool count)
        : iterations_(iterations), name_(name), count_(count) {}

    Iterator begin() {
        Start();
        return {this, skipped_ ? 0 : iterations_};
    }
    Iterator end() { return {this, 0}; }

    void SkipWithError(const char* message) {
        if (!skipped_) error_ = message;
        skipped_ = true;
    }

    bool skipped() const { return skipped_; }
    const std::string& error() const { return error_; }
    double seconds() const { return seconds_; }
    std::uint64_t iterations() const { return iterations_; }

private:
    void Start();
    void Stop();

    std::uint64_t iterations_;
    std::string name_;
    bool count_;
    bool skipped_ = false;
    bool stopped_ = false;
    std::string error_;
    double started_ = 0;
    double seconds_ = 0;
};

template <typename T>
inline void DoNotOptimize(T& value) {
    asm volatile("" : "+m"(value) : : "memory");
}

template <typename T>
inline void DoNotOptimize(const T& value) {
    asm volatile("" : : "m"(value) : "memory");
}

inline void ClobberMemory() { asm volatile("" : : : "memory"); }

void RegisterCase(const std::string& name, std::function<void(State&)> run);

template <typename Function, typename... Args>
void RegisterBenchmark(const char* name, Function&& function, Args&&... args) {
    RegisterCase(name, [function, args...](State& state) { function(state, args...); });
}

void Initialize(int* argc, char** argv);
bool ReportUnrecognizedArguments(int argc, char** argv);
void RunSpecifiedBenchmarks();
inline void Shutdown() {}

}  // namespace benchmark
