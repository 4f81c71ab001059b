#include "platform/Errors.h"

SnipdockError::SnipdockError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

QString SnipdockError::message() const { return QString::fromUtf8(what()); }

InvalidDateTimeError::InvalidDateTimeError(const QString& text)
    : SnipdockError(QStringLiteral("'%1' is not a valid date and time").arg(text)) {}

InvalidIntegerError::InvalidIntegerError(const QString& text)
    : SnipdockError(QStringLiteral("'%1' is not a valid integer value").arg(text)) {}

WriteError::WriteError(const QString& path)
    : SnipdockError(QStringLiteral("Unable to write to %1").arg(path)) {}
