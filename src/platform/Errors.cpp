#include "platform/Errors.h"

namespace {

// what() is a C string: a zero character would cut the message short, so it is shown as the
// visible symbol for null instead.
std::string messageText(QString message) {
    message.replace(QChar(u'\0'), QChar(u'\u2400'));
    return message.toStdString();
}

} // namespace

SnipdockError::SnipdockError(const QString& message)
    : std::runtime_error(messageText(message)) {}

QString SnipdockError::message() const {
    return QString::fromUtf8(what());
}

QString errorMessage(const std::exception& error) {
    if (const auto* own = dynamic_cast<const SnipdockError*>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

InvalidDateTimeError::InvalidDateTimeError(const QString& text)
    : SnipdockError(QStringLiteral("'%1' is not a valid date and time").arg(text)) {}

InvalidIntegerError::InvalidIntegerError(const QString& text)
    : SnipdockError(QStringLiteral("'%1' is not a valid integer value").arg(text)) {}

WriteError::WriteError(const QString& path)
    : SnipdockError(QStringLiteral("Unable to write to %1").arg(path)) {}
