#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// Sets an environment variable of the test process for the life of the object, then puts back
// what was there before, unset included.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char *name, const QByteArray &value)
        : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_previous = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnvironmentVariable()
    {
        if (m_previous)
            qputenv(m_name, *m_previous);
        else
            qunsetenv(m_name);
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable &) = delete;
    ScopedEnvironmentVariable &operator=(const ScopedEnvironmentVariable &) = delete;

private:
    const char *m_name;
    std::optional<QByteArray> m_previous;
};
