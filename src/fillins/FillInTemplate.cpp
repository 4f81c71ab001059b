/*
 * Turns a text into a tree of parsed bodies and one flat list of fields. Template::parse gives an
 * empty Template to a builder, whose build scans one text and hands its shortcut fill-ins to
 * takeIn, which finds the shortcut and calls build again on that text. The chain, the cache and
 * the label index last for one parse and serve every level, so a label in a nested shortcut finds
 * the field an outer text made. Problems do not stop the walk; they are noted in the result.
 */
#include "fillins/FillInTemplate.h"

#include "search/SnippetSearch.h"

#include <QHash>

namespace FillIns {

namespace {

// Deeper than this, a chain of shortcuts taking each other in is refused (and the parse stays
// off the end of the stack).
constexpr int MaxDepth = 32;

QString nameKey(const QString& name) {
    return name.toCaseFolded();
}

} // namespace

// The returned function owns the snippets and their names, so it may outlive the caller's list.
// Both lists keep one order, which lets match.index, found among the names, pick the snippet.
SnippetLookup lookupIn(QList<Snippet> snippets) {
    QStringList names;
    names.reserve(snippets.size());
    for (const Snippet& snippet : snippets)
        names.append(snippet.name);
    return [snippets = std::move(snippets), names = std::move(names)](const QString& wanted) -> std::optional<Snippet> {
        const SnippetSearch::NameMatch match = SnippetSearch::resolveName(names, wanted);
        if (match.kind != SnippetSearch::NameMatch::Kind::One)
            return std::nullopt;
        return snippets.at(match.index);
    };
}

class TemplateBuilder {
public:
    TemplateBuilder(const SnippetLookup& lookup, Template& result)
        : m_lookup(lookup)
        , m_result(result) {}

    std::shared_ptr<const Template::Body> build(const QString& text) {
        auto body = std::make_shared<Template::Body>();
        body->text = text;
        const Scan found = scan(text);
        for (const Span& span : found.unknown)
            noteUnknown(text.mid(span.start, span.length));
        body->nodes.reserve(found.tokens.size());
        for (const Token& token : found.tokens) {
            m_result.m_hasFillIns = true;
            Template::Node node;
            node.token = token;
            if (token.kind == Kind::Input || token.kind == Kind::Choice)
                node.field = fieldFor(token);
            else if (token.kind == Kind::Snippet)
                node.taken = takeIn(token, text);
            body->nodes.append(std::move(node));
        }
        return body;
    }

    void enter(const QString& name) { m_chain.append(name); }

private:
    // The first use decides type and options: after {{input:Name}}, a later {{choice:NAME|A|B}}
    // gets the same index and its options are dropped.
    qsizetype fieldFor(const Token& token) {
        const QString key = nameKey(token.label);
        const auto known = m_fieldByLabel.constFind(key);
        if (known != m_fieldByLabel.cend())
            return known.value();
        Field field;
        field.label = token.label;
        if (token.kind == Kind::Choice) {
            field.type = Field::Type::Choice;
            field.options = token.options;
        } else {
            field.type = token.multiline ? Field::Type::Lines : Field::Type::Line;
        }
        m_result.m_fields.append(field);
        m_fieldByLabel.insert(key, m_result.m_fields.size() - 1);
        return m_result.m_fields.size() - 1;
    }

    std::shared_ptr<const Template::Body> takeIn(const Token& token, const QString& text) {
        const std::optional<Snippet> snippet = m_lookup ? m_lookup(token.label) : std::nullopt;
        if (!snippet) {
            noteUnknown(text.mid(token.start, token.length));
            return nullptr;
        }
        // Loops and repeats are told by the stored name, since the lookup may accept another
        // spelling. With X, A, B on the chain and A found again, i is 1 and the message reads A →
        // B → A, without X.
        const QString key = nameKey(snippet->name);
        for (qsizetype i = 0; i < m_chain.size(); ++i) {
            if (nameKey(m_chain[i]) == key) {
                refuse(QStringLiteral("The shortcuts take each other in without end: %1")
                           .arg((m_chain.mid(i) << snippet->name).join(QStringLiteral(" \u2192 "))));
                return nullptr;
            }
        }
        // A shortcut used twice is parsed once and both nodes share its body; its fields and
        // unknown fill-ins are in the result already.
        const auto parsed = m_parsed.constFind(key);
        if (parsed != m_parsed.cend())
            return parsed.value();
        // The chain counts the text's own name if parse was given one: 31 levels fit below it, 32
        // below a nameless text.
        if (m_chain.size() >= MaxDepth) {
            refuse(QStringLiteral("The shortcuts take each other in more than %1 deep: %2 \u2192 \u2026")
                       .arg(MaxDepth)
                       .arg(m_chain.mid(0, 3).join(QStringLiteral(" \u2192 "))));
            return nullptr;
        }
        // On the chain only while its own text is parsed, so using a shortcut twice side by side
        // is no loop.
        m_chain.append(snippet->name);
        auto body = build(snippet->text);
        m_chain.removeLast();
        m_parsed.insert(key, body);
        return body;
    }

    void noteUnknown(const QString& asTyped) {
        if (!m_result.m_unknown.contains(asTyped))
            m_result.m_unknown.append(asTyped);
    }

    // Parsing goes on after a refusal, so only the first reason is kept.
    void refuse(const QString& why) {
        if (m_result.m_error.isEmpty())
            m_result.m_error = why;
    }

    const SnippetLookup& m_lookup;
    Template& m_result;
    QStringList m_chain; // the shortcuts being parsed, outermost first
    QHash<QString, std::shared_ptr<const Template::Body>> m_parsed;
    QHash<QString, qsizetype> m_fieldByLabel;
};

Template Template::parse(const QString& text, const SnippetLookup& lookup, const QString& ownName) {
    Template result;
    TemplateBuilder builder(lookup, result);
    // On the chain before build starts; otherwise a text that takes itself in would be noticed
    // only one level later.
    if (!ownName.isEmpty())
        builder.enter(ownName);
    result.m_body = builder.build(text);
    return result;
}

qsizetype Template::fieldOf(const QString& label) const {
    const QString key = nameKey(label);
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (nameKey(m_fields[i].label) == key)
            return i;
    }
    return -1;
}

} // namespace FillIns
