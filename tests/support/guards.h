/*
 * Sets an environment variable while the guard lives, then puts back the old value or unsets it.
 */
#pragma once

// Puts back what a test changed in the process, however the test ends.

#include <QByteArray>

class EnvironmentVariableGuard
{
public:
    EnvironmentVariableGuard(const char *name, const QByteArray &value)
        : m_name(name),
          m_wasSet(qEnvironmentVariableIsSet(name)),
          m_old(qgetenv(name))
    {
        qputenv(m_name, value);
    }

    ~EnvironmentVariableGuard()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

    EnvironmentVariableGuard(const EnvironmentVariableGuard &) = delete;
    EnvironmentVariableGuard &operator=(const EnvironmentVariableGuard &) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard.
    const char *m_name;
    // Needed because qgetenv gives an empty array both when unset and when set to empty.
    bool m_wasSet;
    QByteArray m_old;
};
