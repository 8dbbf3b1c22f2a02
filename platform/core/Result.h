/*
 * Carries either a value or an error message out of a call that can fail, so callers test ok()
 * before reading either side. The general form keeps both in one variant, the void form a flag
 * beside the text, and Fail builds an Error that converts to either.
 */
#pragma once
// A small result type: g++ 12 has no std::expected.
#include <string>
#include <utility>
#include <variant>

namespace tv {

struct Error {
    std::string message;
};

template <class T>
class Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error e) : v_(std::move(e)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Throws std::bad_variant_access on a failed result, as error() does on a successful one.
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const std::string& error() const { return std::get<1>(v_).message; }

private:
    std::variant<T, Error> v_;
};

template <>
class Result<void> {
public:
    Result() = default;
    Result(Error e) : err_(std::move(e.message)), failed_(true) {}
    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return err_; }

private:
    std::string err_;
    bool failed_ = false;
};

inline Error Fail(std::string message) { return Error{std::move(message)}; }

}  // namespace tv
