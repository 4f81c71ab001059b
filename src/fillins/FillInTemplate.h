#pragma once

#include "fillins/FillInSyntax.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace FillIns {

// A field the user fills in: one per label, however often the label is used.
struct Field {
    enum class Type { Line, Lines, Choice };
    QString label; // as first written
    Type type = Type::Line;
    QStringList options; // Choice
};

// Another shortcut as {{snippet:Name}} finds it: its name as stored and its readable text.
struct Snippet {
    QString name;
    QString text;
};
using SnippetLookup = std::function<std::optional<Snippet>(const QString& name)>;

// Finds a shortcut among these by the name written: the exact name, else the one name equal
// regardless of case and accents (as the command line finds one).
SnippetLookup lookupIn(QList<Snippet> snippets);

// A snippet's text parsed once, with the shortcuts it takes in, ready to be expanded as often as
// the fill-in window's preview needs.
class Template {
public:
    // ownName: the shortcut whose text this is, so that taking itself in is a loop too.
    static Template parse(const QString& text, const SnippetLookup& lookup = {}, const QString& ownName = {});

    const QString& text() const { return m_body->text; }
    // The fields in order of first use, those of the shortcuts taken in included. The first use of
    // a label makes its field; later uses of the label repeat its value, whatever they say else.
    const QList<Field>& fields() const { return m_fields; }
    // Whether anything in the text is a fill-in; a text without any is used exactly as it is.
    bool hasFillIns() const { return m_hasFillIns; }
    // Fill-ins left as typed (misspelt ones, unknown shortcuts), as typed, each once.
    const QStringList& unknown() const { return m_unknown; }
    // Why the text cannot be used (shortcuts that take each other in); empty when it can.
    const QString& error() const { return m_error; }
    // The field of a label (compared without regard to case), or -1.
    qsizetype fieldOf(const QString& label) const;

    struct Body;
    struct Node {
        Token token;
        qsizetype field = -1;              // Input, Choice
        std::shared_ptr<const Body> taken; // Snippet: the shortcut's parsed text; null for an unknown one
    };
    struct Body {
        QString text;
        QList<Node> nodes;
    };
    const Body& body() const { return *m_body; }

private:
    friend class TemplateBuilder;
    std::shared_ptr<const Body> m_body;
    QList<Field> m_fields;
    QStringList m_unknown;
    QString m_error;
    bool m_hasFillIns = false;
};

} // namespace FillIns
