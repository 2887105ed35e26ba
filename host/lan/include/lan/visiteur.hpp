// One callable made of several lambdas, for std::visit over a variant.
#pragma once

namespace lan {

template <class... F>
struct Visiteur : F... {
    using F::operator()...;
};
template <class... F>
Visiteur(F...) -> Visiteur<F...>;

}  // namespace lan
