#pragma once
// The second half of a pair (a flag set for the length of a call, an update begun, aligning held off) runs
// when the scope ends, however it ends, so that an exception passing through leaves nothing half done.
#include <exception>
#include <utility>

// Runs Fn at the end of the scope. When the scope is left by an exception and Fn raises too, Fn's error is
// dropped: the first error is the one that tells.
template <class F> class TScopeExit {
public:
    explicit TScopeExit(F Fn) : FFn(std::move(Fn)), FUncaught(std::uncaught_exceptions()) {}
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;
    ~TScopeExit() noexcept(false) {
        if (std::uncaught_exceptions() <= FUncaught) {
            FFn();
            return;
        }
        try {
            FFn();
        } catch (...) {
        }
    }

private:
    F FFn;
    int FUncaught;
};

// Gives Variable a value for the length of the scope, and its old one back.
template <class T> class TScopedValue {
public:
    TScopedValue(T& Variable, T Value)
        : FVariable(Variable), FOld(std::exchange(Variable, std::move(Value))) {}
    TScopedValue(const TScopedValue&) = delete;
    TScopedValue& operator=(const TScopedValue&) = delete;
    ~TScopedValue() { FVariable = std::move(FOld); }

private:
    T& FVariable;
    T FOld;
};
