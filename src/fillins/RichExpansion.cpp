#include "fillins/RichExpansion.h"

#include <QTextCursor>
#include <QTextDocument>

namespace FillIns {

namespace {

// A document takes "\n" as a paragraph break and would make two of "\r\n".
QString asDocumentText(QString value) {
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    value.replace(u'\r', u'\n');
    return value;
}

bool sameFillIns(const QString& raw, const QList<Token>& tokens, const Template& parsed, const Expansion& expansion) {
    if (tokens.size() != expansion.filled.size())
        return false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Filled& filled = expansion.filled[i];
        if (QStringView(raw).sliced(tokens[i].start, tokens[i].length) !=
            QStringView(parsed.text()).sliced(filled.start, filled.length))
            return false;
    }
    return true;
}

} // namespace

std::unique_ptr<QTextDocument> expandedDocument(const QTextDocument& formatted, const Template& parsed,
                                                const Expansion& expansion) {
    std::unique_ptr<QTextDocument> copy(formatted.clone());
    // The document's raw text counts a character per position, breaks as U+2029, so the fill-ins
    // found in it stand where a cursor finds them.
    const QString raw = copy->toRawText();
    const QList<Token> tokens = scan(raw).tokens;
    if (!sameFillIns(raw, tokens, parsed, expansion)) {
        auto plain = std::make_unique<QTextDocument>();
        plain->setDefaultFont(formatted.defaultFont());
        plain->setPlainText(expansion.text);
        return plain;
    }
    // From the last to the first, so the places of those before stay where they were found.
    for (qsizetype i = tokens.size() - 1; i >= 0; --i) {
        const Token& token = tokens[i];
        QTextCursor firstCharacter(copy.get());
        firstCharacter.setPosition(int(token.start + 1));
        const QTextCharFormat format = firstCharacter.charFormat();
        QTextCursor cursor(copy.get());
        cursor.setPosition(int(token.start));
        cursor.setPosition(int(token.start + token.length), QTextCursor::KeepAnchor);
        cursor.insertText(asDocumentText(expansion.filled[i].value), format);
    }
    return copy;
}

} // namespace FillIns
