#include "host/officemodule_unix.h"
#include "host/uno/officeautomation.h"

#include "core/failure.h"
#include "core/programfolder.h"

#include <QDir>
#include <QLibrary>

std::unique_ptr<OfficeAutomation::Connector> LoadOfficeAutomation(const QString &officeProgramFolder)
{
    // A QLibrary leaves its library loaded when it goes; a second load of the
    // same file only finds it loaded. Nothing here needs to outlive the call.
    QLibrary module(ProgramFolderFile(ProgramFolder(), QStringLiteral("tamberlyn-uno.so")));
    if (!module.load())
        throw Failure(
            QStringLiteral("The connection to LibreOffice Impress could not be made: %1").arg(module.errorString()));
    const auto entry =
        reinterpret_cast<TamberlynOfficeConnectorEntry>(module.resolve(TAMBERLYN_OFFICE_CONNECTOR_ENTRY));
    OfficeAutomation::Connector *connector =
        entry ? entry(OfficeAutomation::InterfaceVersion, officeProgramFolder.toUtf8().constData()) : nullptr;
    if (!connector)
        throw Failure(QStringLiteral("The connection to LibreOffice Impress could not be made: %1 does not "
                                     "belong to this version of the program.")
                          .arg(QDir::toNativeSeparators(module.fileName())));
    return std::unique_ptr<OfficeAutomation::Connector>(connector);
}
