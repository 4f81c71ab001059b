#pragma once

#include "fillins/FillInExpansion.h"
#include "platform/Errors.h"

#include <QFont>
#include <QMap>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class QTextDocument;
class QWidget;

// One use of a snippet's text: its fill-ins filled in, then the finished text through the one copy
// path (CopyPayload, ClipboardWriter). Every copy of a text goes through here (Copy All, the
// one-action copy, Decrypt and Copy, the quick picker, `--copy`), so each fills in the same way.
// A text without fill-ins, and one that looks scrambled, is copied exactly as it stands.
namespace SnippetCopy {

struct Source {
    // The shortcut's name: the values filled in are remembered under it, and taking itself in is a
    // loop. Empty for a text not saved yet.
    QString name;
    QString text; // as stored, or as the editor holds it
    // The editor's document showing `text`, whose formatting the copy keeps; none: plain text.
    // Read before copy() returns, never later.
    const QTextDocument* formatted = nullptr;
    QFont baseFont;
};

struct Options {
    FillIns::SnippetLookup lookup; // the shortcuts {{snippet:...}} may take in
    // Values given beforehand (`--set`), by label: used as they are, and the fill-in window starts
    // with them.
    QMap<QString, QString> values;
    // Inputs and choices are asked for in the fill-in window; false: a missing value refuses the
    // copy (MissingFillIns).
    bool ask = true;
    QString acceptCaption;     // the window's button; empty: "Copy"
    QWidget* parent = nullptr; // the fill-in window is modal over it; none: a window of its own, on top
};

struct Result {
    enum class Outcome { Copied, Cancelled, Failed };
    Outcome outcome = Outcome::Copied;
    FillIns::Expansion expansion; // what went to the clipboard: the caret's place, unknown fill-ins
    std::exception_ptr error;     // with Failed

    bool copied() const { return outcome == Outcome::Copied; }
    // Throws the error of a failed copy.
    void check() const;
};
using Done = std::function<void(const Result&)>;

// Fill-ins that have no value, and no one to ask for them.
class MissingFillIns : public SnipdockError {
public:
    MissingFillIns(const QString& snippetName, QStringList labels);
    const QStringList& labels() const { return m_labels; }

private:
    QStringList m_labels;
};

// A text that cannot be filled in (shortcuts that take each other in, a choice not offered).
class FillInRefused : public SnipdockError {
public:
    using SnipdockError::SnipdockError;
};

// Copies the source. What stops it at once is thrown, with nothing copied: a loop, a missing value
// when nobody is asked, a clipboard that refuses (ClipboardRefused). When the fill-in window asks,
// copy() returns true and `done` follows the user's answer: Copied, Cancelled (Escape, nothing
// copied) or Failed. Otherwise `done` has been called, Copied, when copy() returns false.
bool copy(const Source& source, const Options& options, const Done& done);

} // namespace SnippetCopy
