#pragma once

#include <QString>
#include <stdexcept>

// A failure the user is told about in the error box; what() is the exact message (UTF-8).
class SnipdockError : public std::runtime_error {
public:
    explicit SnipdockError(const QString& message);
    QString message() const;
};

// The text of any error: a SnipdockError's message, else what() in the locale's encoding.
QString errorMessage(const std::exception& error);

// "'%s' is not a valid date and time"
class InvalidDateTimeError : public SnipdockError {
public:
    explicit InvalidDateTimeError(const QString& text);
};

// "'%s' is not a valid integer value"
class InvalidIntegerError : public SnipdockError {
public:
    explicit InvalidIntegerError(const QString& text);
};

// "Unable to write to %s"
class WriteError : public SnipdockError {
public:
    explicit WriteError(const QString& path);
};

// A picture file that cannot be loaded.
class PictureError : public SnipdockError {
public:
    using SnipdockError::SnipdockError;
};
