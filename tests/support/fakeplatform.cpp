/*
 * Points the fake settings at the test's own ini file, and records each start instead of running a
 * process.
 */
#include "fakeplatform.h"

#include <QSettings>

std::unique_ptr<QSettings> FakeSettingsLocation::open() const
{
    return std::make_unique<QSettings>(m_file, QSettings::IniFormat);
}

ProcessStarter::Outcome FakeProcessStarter::startDetached(const QString &program, const QStringList &arguments,
                                                          const QString &workingFolder, Show show)
{
    // Recorded before onStart runs, so the hook already sees this start.
    starts.append({program, arguments, workingFolder, show});
    if (onStart)
        onStart();
    return outcome;
}
