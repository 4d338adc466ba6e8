#pragma once

#include "host/uno/officeautomation.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Stands in for the office's automation: records every call, counts the
// references the program holds, and fails or hangs where a test tells it to.
// The program calls it from threads of its own; whatever it hands out holds a
// share of it, so a call the program gave up on may come back after the test
// let go of it.
class FakeOffice : public std::enable_shared_from_this<FakeOffice>
{
public:
    static std::shared_ptr<FakeOffice> create();

    // Set before the hand-over:
    // A failure, with the office's message, when not empty.
    QString prepareFailure;
    QString connectFailure;
    QString loadFailure;
    // Of the document's show and of the office's alike.
    QString showFailure;
    // Runs inside each connection attempt, on the caller's thread.
    std::function<void()> onConnect;

    // Connection attempts answered "not listening" before one succeeds;
    // negative: the office never listens.
    void setNotListeningFor(int attempts);

    // The next call whose name begins with `call` ("connect", "load", "show")
    // does not come back until release(), or until `milliseconds` have passed
    // when that is not negative: a stopped office. It is recorded when it
    // begins.
    void hang(const QString &call, int milliseconds = -1);
    // Lets every hung call come back.
    void release();
    // Waits until no call is inside the office, for at most `milliseconds`.
    bool waitUntilIdle(int milliseconds);

    // "connect <pipe>", "load <path>", "show" (the document's), "show office",
    // "release document", "release desktop", in the order they came.
    QStringList calls() const;
    // Desktops and documents handed out and not yet released.
    int held() const;

    // A connector over this office, as the module would give one.
    std::unique_ptr<OfficeAutomation::Connector> connector();

    // For the fakes it hands out.
    void record(const QString &call);
    void begin(const QString &call);
    void end();
    bool answerNotListening();
    void hold(int change);

private:
    FakeOffice() = default;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_calls;
    int m_held = 0;
    int m_notListeningFor = 0;
    int m_inside = 0;
    QString m_hangIn;
    int m_hangMs = -1;
    bool m_released = false;
};
