/*
 * Fakes for office automation in which the connector, desktop and documents all share one
 * FakeOffice through a shared_ptr. Each call is logged in the office's call list, and Inside
 * brackets it so that m_inside counts calls under way, which waitUntilIdle waits to reach zero.
 * Held counts desktops and documents still alive. A non-empty failure string makes the matching
 * call fail with that message, and hang makes one chosen call block in begin. All state sits under
 * one mutex so a test thread can watch or release calls made on another.
 */
#include "fakeofficeautomation.h"

#include <chrono>

namespace {

using OfficeAutomation::Outcome;

// A call under way inside the office, from its beginning to its answer.
class Inside
{
public:
    // begin logs the call and may block there if it is the hung one. The destructor ends the call
    // even on an early return.
    Inside(FakeOffice &office, const QString &call) : m_office(office) { m_office.begin(call); }
    ~Inside() { m_office.end(); }
    Inside(const Inside &) = delete;
    Inside &operator=(const Inside &) = delete;

private:
    FakeOffice &m_office;
};

// Counts itself in `held` for as long as it lives.
class Held
{
public:
    Held(std::shared_ptr<FakeOffice> office, QString name) : m_office(std::move(office)), m_name(std::move(name))
    {
        m_office->hold(+1);
    }
    // The count drops before "release document" or "release desktop" is logged.
    ~Held()
    {
        m_office->hold(-1);
        m_office->record(QStringLiteral("release ") + m_name);
    }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

protected:
    // This is protected so that the derived fakes reach the office through it. The shared
    // ownership keeps the office alive as long as any fake.
    std::shared_ptr<FakeOffice> m_office;

private:
    QString m_name;
};

class FakeDocument : public OfficeAutomation::Document, private Held
{
public:
    explicit FakeDocument(std::shared_ptr<FakeOffice> office) : Held(std::move(office), QStringLiteral("document")) {}

    Outcome show() override
    {
        const Inside inside(*m_office, QStringLiteral("show"));
        // The document and the desktop share one showFailure, so a single setting fails both kinds
        // of show.
        if (!m_office->showFailure.isEmpty())
            return {false, m_office->showFailure.toStdString()};
        return {true, {}};
    }
};

class FakeDesktop : public OfficeAutomation::Desktop, private Held
{
public:
    explicit FakeDesktop(std::shared_ptr<FakeOffice> office) : Held(std::move(office), QStringLiteral("desktop")) {}

    std::unique_ptr<OfficeAutomation::Document> load(const std::string &path, Outcome &outcome) override
    {
        const Inside inside(*m_office, QStringLiteral("load ") + QString::fromStdString(path));
        // A failed load returns null, with the message in `outcome`.
        if (!m_office->loadFailure.isEmpty()) {
            outcome = {false, m_office->loadFailure.toStdString()};
            return nullptr;
        }
        outcome = {true, {}};
        // Each document shares the office and counts in `held` until it is destroyed.
        return std::make_unique<FakeDocument>(m_office);
    }

    Outcome show() override
    {
        const Inside inside(*m_office, QStringLiteral("show office"));
        if (!m_office->showFailure.isEmpty())
            return {false, m_office->showFailure.toStdString()};
        return {true, {}};
    }
};

class FakeConnector : public OfficeAutomation::Connector
{
public:
    explicit FakeConnector(std::shared_ptr<FakeOffice> office) : m_office(std::move(office)) {}

    // Nothing reaches the office.
    bool prepare(std::string &message) override
    {
        message = m_office->prepareFailure.toStdString();
        return m_office->prepareFailure.isEmpty();
    }

    std::unique_ptr<OfficeAutomation::Desktop> connect(const std::string &pipeName, Reach &reach,
                                                       std::string &message) override
    {
        const Inside inside(*m_office, QStringLiteral("connect ") + QString::fromStdString(pipeName));
        // onConnect runs after the call is logged and counted inside, so a test can act while the
        // connect is under way.
        if (m_office->onConnect)
            m_office->onConnect();
        // connectFailure is checked before the not-listening countdown, so a failure does not use
        // up an attempt.
        if (!m_office->connectFailure.isEmpty()) {
            reach = Reach::Failed;
            message = m_office->connectFailure.toStdString();
            return nullptr;
        }
        if (m_office->answerNotListening()) {
            reach = Reach::NotListening;
            message = "nothing listens on the pipe";
            return nullptr;
        }
        reach = Reach::Connected;
        return std::make_unique<FakeDesktop>(m_office);
    }

private:
    std::shared_ptr<FakeOffice> m_office;
};

} // namespace

std::shared_ptr<FakeOffice> FakeOffice::create()
{
    // connector() calls shared_from_this, which needs the office to be owned by a shared_ptr, so
    // the office is handed out only that way.
    return std::shared_ptr<FakeOffice>(new FakeOffice);
}

// A positive count answers NotListening to that many connects, a negative count to every connect,
// and zero to none.
void FakeOffice::setNotListeningFor(int attempts)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_notListeningFor = attempts;
}

void FakeOffice::hang(const QString &call, int milliseconds)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_hangIn = call;
    m_hangMs = milliseconds;
    // Clearing m_released means a release given earlier cannot let the new hang pass at once.
    m_released = false;
}

void FakeOffice::release()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_released = true;
    // This wakes a begin that is blocked on the hang.
    m_changed.notify_all();
}

bool FakeOffice::waitUntilIdle(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The result is true once no call is under way, and false if the wait times out first.
    return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_inside == 0; });
}

QStringList FakeOffice::calls() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

int FakeOffice::held() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_held;
}

std::unique_ptr<OfficeAutomation::Connector> FakeOffice::connector()
{
    return std::make_unique<FakeConnector>(shared_from_this());
}

// This logs without counting a call inside, and the Held destructor uses it for releases.
void FakeOffice::record(const QString &call)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_calls << call;
}

void FakeOffice::begin(const QString &call)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The call is logged and counted before any hang, so a hung call keeps waitUntilIdle waiting.
    m_calls << call;
    ++m_inside;
    if (m_hangIn.isEmpty() || !call.startsWith(m_hangIn))
        return;
    // The hang is cleared before waiting, so it blocks one call only. Waiting unlocks the mutex,
    // so release and calls() still work.
    m_hangIn.clear();
    const auto released = [this] { return m_released; };
    // A negative time waits for release alone, and otherwise the wait gives up after m_hangMs.
    if (m_hangMs < 0)
        m_changed.wait(lock, released);
    else
        m_changed.wait_for(lock, std::chrono::milliseconds(m_hangMs), released);
}

void FakeOffice::end()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    --m_inside;
    // This wakes waitUntilIdle, which checks whether m_inside has reached zero.
    m_changed.notify_all();
}

bool FakeOffice::answerNotListening()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_notListeningFor == 0)
        return false;
    // Only positive counts step down, so a negative count never runs out.
    if (m_notListeningFor > 0)
        --m_notListeningFor;
    return true;
}

void FakeOffice::hold(int change)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_held += change;
}
