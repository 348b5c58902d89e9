#pragma once

#include <QString>

// The proxy's own failures. Their description is shown to the assistant as a tool result with
// "isError" true; none of them ends the program.
struct ProxyError {
    enum class Kind { Unreachable, BadArguments };

    Kind kind = Kind::Unreachable;
    QString detail; // the base URL for Unreachable, the message for BadArguments

    static ProxyError unreachable(const QString &base) { return { Kind::Unreachable, base }; }
    static ProxyError badArguments(const QString &message)
    {
        return { Kind::BadArguments, message };
    }

    QString description() const;
    bool operator==(const ProxyError &) const = default;
};
