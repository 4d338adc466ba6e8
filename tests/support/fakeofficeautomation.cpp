#include "fakeofficeautomation.h"

namespace {

using OfficeAutomation::Outcome;

// Counts itself in `held` for as long as it lives.
class Held
{
public:
    Held(FakeOffice &office, QString name) : m_office(office), m_name(std::move(name)) { ++m_office.held; }
    ~Held()
    {
        --m_office.held;
        m_office.calls << QStringLiteral("release ") + m_name;
    }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

protected:
    FakeOffice &m_office;

private:
    QString m_name;
};

class FakeDocument : public OfficeAutomation::Document, private Held
{
public:
    explicit FakeDocument(FakeOffice &office) : Held(office, QStringLiteral("document")) {}

    Outcome show() override
    {
        m_office.calls << QStringLiteral("show");
        if (!m_office.showFailure.isEmpty())
            return {false, m_office.showFailure.toStdString()};
        return {true, {}};
    }
};

class FakeDesktop : public OfficeAutomation::Desktop, private Held
{
public:
    explicit FakeDesktop(FakeOffice &office) : Held(office, QStringLiteral("desktop")) {}

    std::unique_ptr<OfficeAutomation::Document> load(const std::string &path, Outcome &outcome) override
    {
        m_office.calls << QStringLiteral("load ") + QString::fromStdString(path);
        if (!m_office.loadFailure.isEmpty()) {
            outcome = {false, m_office.loadFailure.toStdString()};
            return nullptr;
        }
        outcome = {true, {}};
        return std::make_unique<FakeDocument>(m_office);
    }
};

class FakeConnector : public OfficeAutomation::Connector
{
public:
    explicit FakeConnector(FakeOffice &office) : m_office(office) {}

    std::unique_ptr<OfficeAutomation::Desktop> connect(const std::string &pipeName, Reach &reach,
                                                       std::string &message) override
    {
        m_office.calls << QStringLiteral("connect ") + QString::fromStdString(pipeName);
        if (m_office.onConnect)
            m_office.onConnect();
        if (!m_office.connectFailure.isEmpty()) {
            reach = Reach::Failed;
            message = m_office.connectFailure.toStdString();
            return nullptr;
        }
        if (m_office.notListeningFor != 0) {
            if (m_office.notListeningFor > 0)
                --m_office.notListeningFor;
            reach = Reach::NotListening;
            message = "nothing listens on the pipe";
            return nullptr;
        }
        reach = Reach::Connected;
        return std::make_unique<FakeDesktop>(m_office);
    }

private:
    FakeOffice &m_office;
};

} // namespace

std::unique_ptr<OfficeAutomation::Connector> FakeOffice::connector()
{
    return std::make_unique<FakeConnector>(*this);
}
