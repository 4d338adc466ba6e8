#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Our skin engine, the window's SkinFramework1. A skin is a Qt style sheet in
// a UTF-8 text file; applying it to a window gives the window and all its
// controls that style sheet. The members keep the shape that the program's
// calls expect (load, option flags, boolean options by id, apply to a
// window), so the five calls of ApplySkin read as they are meant.
//
// The members are virtual so that tests can watch the calls.
class SkinFramework : public QObject
{
    Q_OBJECT

public:
    // Option flag: skin the window when ApplyWindow runs.
    static constexpr quint32 ApplySkinToWindow = 1;

    // The boolean options ApplySkin turns on, by the engine's dispatch ids.
    // A style-sheet skin has nothing for them to switch: the engine takes
    // them and keeps nothing.
    enum class Option { Dispatch5 = 5, Dispatch10 = 10 };

    explicit SkinFramework(QObject *parent = nullptr);

    // Reads a skin file. A file that cannot be used (unreadable, not UTF-8,
    // blank, or not a well-formed style sheet) is refused: the result is
    // false and no skin is loaded, so applying it later changes nothing.
    // The second argument would name a colour scheme inside the skin; a
    // style-sheet skin has a single one, so it selects nothing.
    virtual bool LoadSkin(const QString &path, const QString &schemeName);

    virtual quint32 ApplyOptions() const;
    virtual void SetApplyOptions(quint32 flags);

    virtual void SetOption(Option option, bool value);

    // Gives the window the loaded skin when the option flag
    // ApplySkinToWindow is set; without a usable skin the window keeps its
    // look.
    virtual void ApplyWindow(QWidget *window);

private:
    bool m_loaded = false;
    QString m_styleSheet;
    quint32 m_applyOptions = 0;
};

// True when the text is a skin style sheet Qt can take: one or more rules
// "selector { declarations }", comments and quoted strings closed, braces
// balanced, nothing left over after the last rule. Qt offers no public
// parser; this refuses the files a skin engine meets in practice: cut off,
// binary, or not a style sheet at all.
bool IsWellFormedStyleSheet(const QString &text);
