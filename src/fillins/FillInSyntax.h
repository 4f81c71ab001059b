#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The fill-ins a snippet's text may hold, as written: "{{" a known name and its options "}}",
// on one line. Only known names are fill-ins; every other "{{" is plain text and stays as typed,
// so texts written before fill-ins existed keep their meaning. "{{{{}}" writes "{{" itself.
//
//   {{date}} {{date:yyyy-MM-dd}} {{date+14d}} {{date-1m:d MMMM}}   (offsets in d, w, m, y)
//   {{time}} {{time:HH:mm}}
//   {{clipboard}} {{user}} {{cursor}}
//   {{input:Customer name}} {{input:Notes|multiline}}
//   {{choice:Greeting|Hi|Hello|Dear}}
//   {{snippet:Signature}}
//
// Names, units and the word "multiline" are read without regard to case; blanks just inside the
// braces and around labels and options are ignored. A fill-in that starts like one of ours but
// is not (a misspelt name, a known name with options it does not take) is left as typed and
// reported, so the user hears of the typo.
namespace FillIns {

enum class Kind { Date, Time, Clipboard, User, Cursor, Input, Choice, Snippet, Braces };

struct DateOffset {
    int amount = 0;  // negative counts back
    char unit = 'd'; // 'd', 'w', 'm' or 'y'
    bool operator==(const DateOffset&) const = default;
};

struct Token {
    qsizetype start = 0;  // where "{{" stands in the text
    qsizetype length = 0; // up to and including "}}"
    Kind kind = Kind::Braces;
    QList<DateOffset> offsets; // Date: applied in the order written
    QString pattern;           // Date, Time: a Qt date-time pattern; empty for the regional form
    QString label;             // Input, Choice: the field's label; Snippet: the shortcut's name
    QStringList options;       // Choice: at least one
    bool multiline = false;    // Input
};

struct Span {
    qsizetype start = 0;
    qsizetype length = 0;
};

struct Scan {
    QList<Token> tokens; // in text order
    QList<Span> unknown; // fill-ins left as typed, in text order
};

// Finds the fill-ins of a text, in one pass.
Scan scan(QStringView text);

// Characters a fill-in never spans: line and paragraph breaks, also as a rich-text document
// holds them, and the place of an embedded object (a picture).
bool isBreak(QChar c);

} // namespace FillIns
