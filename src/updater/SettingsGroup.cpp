/*
 * The base Assign always throws; a kind that can be copied has to override it.
 */
#include "updater/SettingsGroup.h"

void SettingsGroup::Assign(const SettingsGroup& source) {
    throw AssignError(source.ClassName(), ClassName());
}

AssignError::AssignError(const QString& sourceClass, const QString& targetClass)
    : SnipdockError(QStringLiteral("Cannot assign a %1 to a %2").arg(sourceClass, targetClass)) {}
