#pragma once

#include <QString>

// The product name: window caption, settings section, source of the title,
// and the application name main() gives QCoreApplication.
inline const QString ProductName = QStringLiteral("Tamberlyn");
// The organization name main() gives QCoreApplication; the settings are kept
// under it.
inline const QString OrganizationName = QStringLiteral("Varnolt");

// The desktop entry's name without ".desktop", which main() gives the
// application: Wayland desktops match the window to its menu entry and icon by
// it (the window's app_id).
inline const QString DesktopFileName = QStringLiteral(TAMBERLYN_DESKTOP_ID);

// The longest application title; longer product names lose words from the end.
constexpr int ApplicationTitleMaxLength = 40;

// The process-wide application title that captions every message box that has
// no caption of its own. It is the product name until SetApplicationTitle runs.
QString ApplicationTitle();
void SetApplicationTitleText(const QString &title);

// Makes the product name, cut at word boundaries to at most 40 characters,
// the application title. Throws Failure, leaving the title as it was, when
// the text cannot be cut because no space is left.
void SetApplicationTitle(const QString &productName = ProductName);
