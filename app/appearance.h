#pragma once

#include <QString>

class QColor;
class QLabel;
class QWidget;
class SkinFramework;

// The skin beside the program, a plain file in the program folder.
inline const QString SkinFileName = QStringLiteral("x/o.cjs");

// The colour a control fills its background with (its BackColor).
void SetBackColor(QWidget *control, const QColor &colour);
QColor BackColor(const QWidget *control);

// When `programFolder` holds the skin as a plain file: gives the form and its
// frames, labels, option buttons and check boxes the button-face colour and
// hands the skin to the engine. Without the file nothing changes. Failures
// propagate as Failure; colours already set stay set.
void ApplySkin(QWidget *form, SkinFramework &engine, const QString &programFolder);
