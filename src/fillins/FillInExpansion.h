#pragma once

#include "fillins/FillInTemplate.h"

#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class Clock;

namespace FillIns {

// What a fill-in is filled with when the snippet is used.
struct Context {
    const Clock* clock = nullptr;           // "now"; the system's clock when null
    QLocale locale;                         // month and day names, and the regional forms below
    QString dateFormat;                     // {{date}}; empty: the locale's short date
    QString timeFormat;                     // {{time}}; empty: the locale's short time
    std::function<QString()> clipboardText; // asked once, and only for a {{clipboard}}
    QString userName;
    QMap<QString, QString> values; // by field label (without regard to case): what was typed or chosen
    // An input or choice without a value stays as typed (where nobody can be asked, as in an
    // alert) rather than empty; it is still counted as missing.
    bool keepUnfilled = false;
};

// One fill-in of the template's own text (not of a shortcut it takes in) and what it became, so a
// rich copy can put the same values in the same places of its formatted text.
struct Filled {
    qsizetype start = 0;
    qsizetype length = 0;
    QString value;
};

struct Expansion {
    QString text;         // the finished text
    qsizetype caret = -1; // where {{cursor}} was in it (UTF-16 index), -1 without one
    QStringList unknown;  // fill-ins left as typed
    QStringList missing;  // labels of fields without a value, in field order
    QString error;        // why nothing may be copied (a loop, a value no choice offers, ...)
    QList<Filled> filled; // in text order

    bool ok() const { return error.isEmpty() && missing.isEmpty(); }
    // The Left presses that take a caret from the end of the pasted text to {{cursor}}, in the
    // characters a user sees (grapheme clusters: an emoji, a letter with its accents, a CR LF
    // line break each count once); 0 without a {{cursor}}.
    qsizetype caretStepsFromEnd() const;
    // The same from the start of the text.
    qsizetype caretStepsFromStart() const;
    // One line for the user about the fill-ins left as typed; empty when there are none.
    QString unknownNotice() const;
};

// The finished text. Only what the template names is read: the clock once, the clipboard once.
Expansion expand(const Template& parsed, const Context& context);

// Characters as a user sees them (grapheme clusters).
qsizetype graphemeCount(const QString& text);

} // namespace FillIns
