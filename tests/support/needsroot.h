#pragma once

// For test cases that only root can run, such as those that mount a small
// filesystem of their own. Where they cannot run they skip, and say so on
// the error output as well, where a SKIP line among PASS lines is easily
// missed. CI runs the tests as root, so there (the variable CI set) such a
// case fails instead: skipped in CI, it would run nowhere.

#include <QTest>

#include <unistd.h>

// Skips the running test function, or fails it under CI. A macro, as QSKIP
// and QFAIL return from the test function. `reason` is a string literal.
#define TAMBERLYN_SKIP_UNLESS_CI(reason)                                                                               \
    do {                                                                                                               \
        if (qEnvironmentVariableIsSet("CI"))                                                                           \
            QFAIL(reason " (CI is set, so this case must run)");                                                       \
        qWarning("NOT RUN: %s", reason);                                                                               \
        QSKIP(reason);                                                                                                 \
    } while (false)

// Goes on only as root; otherwise skips, or fails under CI.
#define TAMBERLYN_REQUIRE_ROOT(reason)                                                                                 \
    do {                                                                                                               \
        if (::geteuid() != 0)                                                                                          \
            TAMBERLYN_SKIP_UNLESS_CI(reason);                                                                          \
    } while (false)
