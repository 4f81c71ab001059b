#pragma once

#include <QMap>
#include <QString>

// The values last filled in for each snippet, kept on this machine only: the per-machine settings
// file (UserSettings::path()), section [FillIns], one key per snippet name, its values as one
// JSON object of label and value. Never copy.ini, which may travel to other machines.
namespace FillInMemory {

// What was filled in last for this snippet; empty when nothing was, or the entry is unreadable.
QMap<QString, QString> recall(const QString& snippetName);
// Keeps these values for the snippet, replacing what was kept (nothing for a name without text or
// with an "=", which a key of the file cannot hold). A value longer than MaxValue is
// not kept (the field comes up empty next time) so that the settings file stays small. A write
// that fails is logged and otherwise ignored: it must not stop the copy.
void remember(const QString& snippetName, const QMap<QString, QString>& values);

inline constexpr qsizetype MaxValue = 4096;

} // namespace FillInMemory
