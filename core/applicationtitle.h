#pragma once

#include <QString>

// The product name: window caption, settings section, source of the title,
// and the application name main() gives QCoreApplication.
inline const QString ProductName = QStringLiteral("Tamberlyn");
// The organization name main() gives QCoreApplication; the settings are kept
// under it.
inline const QString OrganizationName = QStringLiteral("Varnolt");

// The process-wide application title that captions every message box that has
// no caption of its own. It is the product name until SetApplicationTitle runs.
QString ApplicationTitle();
void SetApplicationTitleText(const QString &title);
