#pragma once

#include <QString>

// The product name: window caption, settings section, source of the title,
// and the application name start-up (app/startup.cpp) gives QCoreApplication.
inline const QString ProductName = QStringLiteral("Tamberlyn");
// The organization name start-up gives QCoreApplication; the settings are kept
// under it.
inline const QString OrganizationName = QStringLiteral("Varnolt");

// The desktop entry's name without ".desktop", which start-up gives the
// application: Wayland desktops match the window to its menu entry and icon by
// it (the window's app_id).
inline const QString DesktopFileName = QStringLiteral(TAMBERLYN_DESKTOP_ID);

// The longest application title; longer product names lose words from the end.
constexpr int ApplicationTitleMaxLength = 40;

// The process-wide application title that captions every message box that has
// no caption of its own. It is the product name until SetApplicationTitle runs.
QString ApplicationTitle();

// The title made of a product name: cut at word boundaries to at most 40
// characters. Throws Failure when the text cannot be cut because no space is
// left.
QString ApplicationTitleFor(const QString &productName);

// Makes ApplicationTitleFor(productName) the application title. Throws
// Failure as that does, leaving the title as it was.
void SetApplicationTitle(const QString &productName = ProductName);
