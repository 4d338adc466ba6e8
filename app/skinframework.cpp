/*
 * Loads a skin as style-sheet text, checks it, and keeps it only when the whole load succeeds. The
 * expected order is: LoadSkin, then set the ApplySkinToWindow flag, then ApplyWindow, which hands
 * the text to the window. SetOption accepts its arguments and keeps nothing.
 */
#include "app/skinframework.h"

#include <QFile>
#include <QStringDecoder>
#include <QWidget>

SkinFramework::SkinFramework(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("SkinFramework1"));
}

bool SkinFramework::LoadSkin(const QString &path, const QString &)
{
    // Cleared first, so a failed load leaves nothing from an earlier one to apply.
    m_loaded = false;
    m_styleSheet.clear();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;

    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // Invalid UTF-8 or a malformed sheet is refused, and the state stays cleared.
    if (decoder.hasError() || !IsWellFormedStyleSheet(text))
        return false;

    m_styleSheet = text;
    m_loaded = true;
    return true;
}

quint32 SkinFramework::ApplyOptions() const
{
    return m_applyOptions;
}

void SkinFramework::SetApplyOptions(quint32 flags)
{
    m_applyOptions = flags;
}

void SkinFramework::SetOption(Option, bool) {}

void SkinFramework::ApplyWindow(QWidget *window)
{
    // A null window, no loaded skin or an unset flag leaves the window as it is.
    if (!window || !m_loaded || !(m_applyOptions & ApplySkinToWindow))
        return;
    window->setStyleSheet(m_styleSheet);
}

// One pass with three states. depth counts open braces, and selectorPending marks top-level text
// not yet followed by '{'. For "QWidget { color: red; }" the 'Q' sets pending, the '{' clears it
// and records a rule, and the '}' returns depth to 0, so the text passes. "{}" fails for lack of a
// selector.
bool IsWellFormedStyleSheet(const QString &text)
{
    enum class State { Plain, Comment, Quoted };
    State state = State::Plain;
    QChar quote;
    int depth = 0;
    bool hasRule = false;
    bool selectorPending = false; // text at the top level since the last rule

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A NUL character marks binary data.
        if (c.isNull())
            return false;
        switch (state) {
        case State::Comment:
            if (c == QLatin1Char('*') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('/')) {
                state = State::Plain;
                ++i;
            }
            break;
        case State::Quoted:
            // A backslash skips the next character, so an escaped quote does not close the string.
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == quote)
                state = State::Plain;
            break;
        case State::Plain:
            if (c == QLatin1Char('/') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('*')) {
                state = State::Comment;
                ++i;
                break;
            }
            // Whitespace and comments between rules do not count as a pending selector.
            if (depth == 0 && !c.isSpace() && c != QLatin1Char('{'))
                selectorPending = true;
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                state = State::Quoted;
                quote = c;
            } else if (c == QLatin1Char('{')) {
                if (depth == 0) {
                    if (!selectorPending)
                        return false;
                    selectorPending = false;
                    hasRule = true;
                }
                ++depth;
            } else if (c == QLatin1Char('}')) {
                if (--depth < 0)
                    return false;
            }
            break;
        }
    }
    // Text that ends inside a comment or string, with braces open, or with text after the last
    // rule fails; empty text has no rule and fails too.
    return state == State::Plain && depth == 0 && hasRule && !selectorPending;
}
