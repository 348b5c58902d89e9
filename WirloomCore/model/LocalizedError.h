#pragma once

#include "Localization.h"

#include <QString>
#include <utility>
#include <variant>

// An error meant for a person: it carries both languages and is shown in the current one.
struct LocalizedError {
    QString french;
    QString english;

    QString message() const { return L(french, english); }
    bool operator==(const LocalizedError &) const = default;
};

// A value or the error that prevented it.
template <typename T, typename Error = LocalizedError> class Result {
public:
    Result(T value)
        : m_state(std::move(value))
    {
    }
    Result(Error error)
        : m_state(std::move(error))
    {
    }

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    const T &value() const & { return std::get<T>(m_state); }
    T &value() & { return std::get<T>(m_state); }
    T &&value() && { return std::get<T>(std::move(m_state)); }
    const Error &error() const { return std::get<Error>(m_state); }

private:
    std::variant<T, Error> m_state;
};
