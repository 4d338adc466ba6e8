#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A step that cannot complete. Carries the description that the error report
// shows: the file-system or Qt error text, or our own clear wording.
class Failure : public std::exception
{
public:
    explicit Failure(QString description) : m_description(std::move(description)), m_utf8(m_description.toUtf8()) {}

    const QString &description() const noexcept { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};
