#pragma once

#include <QString>

// The product name: window caption, settings group, source of the title.
inline const QString ProductName = QStringLiteral("Tamberlyn");

// The process-wide application title that captions every message box that has
// no caption of its own. It is the product name until SetApplicationTitle runs.
QString ApplicationTitle();
void SetApplicationTitleText(const QString &title);
