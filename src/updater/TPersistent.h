#pragma once

#include "platform/Errors.h"

#include <QString>

// A small settings object that can copy another of its own kind.
class TPersistent {
public:
    virtual ~TPersistent() = default;

    // Copies source when it is of the same kind; any other source is refused with
    // AssignError and this object is left unchanged.
    virtual void Assign(const TPersistent& source);
    virtual QString ClassName() const = 0;

protected:
    TPersistent() = default;
    TPersistent(const TPersistent&) = default;
    TPersistent& operator=(const TPersistent&) = default;
};

// "Cannot assign a <source kind> to a <target kind>"
class AssignError : public SnipdockError {
public:
    AssignError(const QString& sourceClass, const QString& targetClass);
};
