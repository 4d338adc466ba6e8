/*
 * Fakes the presentation program by logging each call in `calls`; each session it hands out
 * appends to the same list, so one list gives the whole order.
 */
#include "fakepresentationprogram.h"

#include "core/failure.h"

namespace {

class FakeSession : public PresentationSession
{
public:
    explicit FakeSession(QStringList &calls) : m_calls(calls) {}
    ~FakeSession() override { m_calls << QStringLiteral("release"); }
    void open(const QString &absolutePath) override { m_calls << QStringLiteral("open ") + absolutePath; }
    void makeVisible() override { m_calls << QStringLiteral("visible"); }

private:
    // Borrowed, so a session must not outlive the program that obtained it.
    QStringList &m_calls;
};

} // namespace

bool FakePresentationProgram::isInstalled()
{
    calls << QStringLiteral("isInstalled");
    return installed;
}

void FakePresentationProgram::launch()
{
    calls << QStringLiteral("launch");
    if (onLaunch)
        onLaunch();
}

std::unique_ptr<PresentationSession> FakePresentationProgram::obtain()
{
    calls << QStringLiteral("obtain");
    // The obtain is logged even when it throws.
    if (!installed)
        throw Failure(QStringLiteral("The presentation program could not be found."));
    return std::make_unique<FakeSession>(calls);
}
