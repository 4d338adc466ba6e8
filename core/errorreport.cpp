/*
 * Builds the error report text and shows it as a warning box. HandlerSteps sends every step of a
 * handler through guarded, which turns a thrown Failure, bad_alloc or other std::exception into
 * one report under the step's line number.
 */
#include "core/errorreport.h"

#include "core/dialogs.h"
#include "core/failure.h"

#include <new>

QString ErrorReportText(const QString &description, const QString &location, int line)
{
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") + QString::number(line)
           + QStringLiteral("\r\r") + QStringLiteral("Please email screenshot of this message to ")
           + QStringLiteral(TAMBERLYN_SUPPORT_EMAIL);
}

void Report(Dialogs &dialogs, const QString &location, int line, const QString &description)
{
    dialogs.message(ErrorReportText(description, location, line), QStringLiteral("Application Error"),
                    Dialogs::Icon::Warning);
}

QString HandlerLocation(const QString &procedure)
{
    return QStringLiteral("in Brisenwold2021/08/31.Form1.") + procedure + QLatin1Char(' ');
}

HandlerSteps::HandlerSteps(Dialogs &dialogs, const QString &procedure)
    : m_dialogs(dialogs),
      m_location(HandlerLocation(procedure))
{}

bool HandlerSteps::run(int line, const std::function<void()> &step)
{
    return guarded(line, step);
}

bool HandlerSteps::test(int line, const std::function<bool()> &condition)
{
    bool answer = true;
    // answer starts true and changes only when condition returns, so a condition that throws
    // leaves it true.
    guarded(line, [&] { answer = condition(); });
    return answer;
}

bool HandlerSteps::guarded(int line, const std::function<void()> &step)
{
    QString description;
    // Only std::exception and its subclasses are caught; anything else thrown leaves run or test.
    try {
        step();
        return true;
    } catch (const Failure &failure) {
        description = failure.description();
    } catch (const std::bad_alloc &) {
        description = QStringLiteral("Out of memory.");
    } catch (const std::exception &error) {
        description = QString::fromLocal8Bit(error.what());
    }
    // Shown outside the catch block: the box runs an event loop.
    Report(m_dialogs, m_location, line, description);
    return false;
}
