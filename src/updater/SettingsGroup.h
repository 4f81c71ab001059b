#pragma once

#include "platform/Errors.h"

#include <QString>

// A small settings object that can copy another of its own kind.
class SettingsGroup {
public:
    virtual ~SettingsGroup() = default;

    // Copies source when it is of the same kind; any other source is refused with
    // AssignError and this object is left unchanged.
    virtual void Assign(const SettingsGroup& source);
    virtual QString ClassName() const = 0;

protected:
    SettingsGroup() = default;
    SettingsGroup(const SettingsGroup&) = default;
    SettingsGroup& operator=(const SettingsGroup&) = default;
};

// "Cannot assign a <source kind> to a <target kind>"
class AssignError : public SnipdockError {
public:
    AssignError(const QString& sourceClass, const QString& targetClass);
};
