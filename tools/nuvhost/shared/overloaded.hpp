// std::visit over a set of lambdas, one per alternative.
#pragma once

namespace nuvhost {

template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
// clang 14 (the fuzz preset) deduces an aggregate's arguments only with a guide.
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace nuvhost
