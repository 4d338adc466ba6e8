#pragma once

#include "core/applicationtitle.h"

#include <QString>

class QColor;
class QLabel;
class QWidget;
class SkinFramework;

// The skin beside the program, a plain file in the program folder.
inline const QString SkinFileName = QStringLiteral("x/o.cjs");

// The longest application title; longer product names lose words from the end.
constexpr int ApplicationTitleMaxLength = 40;

// The colour a control fills its background with (its BackColor).
void SetBackColor(QWidget *control, const QColor &colour);
QColor BackColor(const QWidget *control);

// When `programFolder` holds the skin as a plain file: gives the form and its
// frames, labels, option buttons and check boxes the button-face colour and
// hands the skin to the engine. Without the file nothing changes. Failures
// propagate as Failure; colours already set stay set.
void ApplySkin(QWidget *form, SkinFramework &engine, const QString &programFolder);

// Makes the product name, cut at word boundaries to at most 40 characters,
// the application title. Throws Failure, leaving the title as it was, when
// the text cannot be cut because no space is left.
void SetApplicationTitle(const QString &productName = ProductName);
