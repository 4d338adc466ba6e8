#pragma once

#include <QString>

class Dialogs;
class SettingsLocation;
class SpecialFolders;

// What the program reaches outside itself: its own folder, the boxes it shows,
// the settings store and the shell's folders. main() builds it from the
// platform's pieces; tests build it over fakes and temporary folders.
struct Environment
{
    // The folder of the executable, without a trailing separator.
    QString programFolder;
    Dialogs &dialogs;
    SettingsLocation &settings;
    const SpecialFolders &specialFolders;

    // A file of the program folder: programFile("templates.dat").
    QString programFile(const QString &relativePath) const;
};
