#include "texttools/Links.h"

#include "platform/Platform.h"

#include <QRegularExpression>

namespace {

bool isRecognisedScheme(const QString& scheme) {
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                        QStringLiteral("mailto"), QStringLiteral("file")};
    return schemes.contains(scheme.toLower());
}

// Drops the sentence's punctuation and unmatched closing brackets from the end of a match.
qsizetype trimmedLength(QStringView match) {
    qsizetype length = match.size();
    for (;;) {
        if (length == 0) {
            return 0;
        }
        const QChar last = match[length - 1];
        if (QStringLiteral(".,;:!?'\"").contains(last)) {
            --length;
            continue;
        }
        const QChar open = last == u')' ? u'(' : last == u']' ? u'[' : last == u'}' ? u'{' : QChar();
        if (!open.isNull()) {
            const QStringView kept = match.left(length);
            if (kept.count(open) < kept.count(last)) {
                --length;
                continue;
            }
        }
        return length;
    }
}

} // namespace

QList<Link> findLinks(const QString& text) {
    // Not glued to a word before it; the body runs to the first blank, control character,
    // angle bracket or double quote.
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![\p{L}\p{N}_@.\-])(?:(?:https?|ftp)://|mailto:|file:|www\.)[^\s<>"\x{0}-\x{1f}\x{7f}]+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression prefix(QStringLiteral(R"(^(?:(?:https?|ftp)://|mailto:|file:|www\.))"),
                                           QRegularExpression::CaseInsensitiveOption);
    QList<Link> links;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QStringView found = match.capturedView();
        const qsizetype length = trimmedLength(found);
        const QStringView linkText = found.left(length);
        if (length <= prefix.match(linkText).capturedLength()) {
            continue;
        }
        const bool bareWww = linkText.startsWith(u"www.", Qt::CaseInsensitive);
        const QUrl url(bareWww ? QStringLiteral("http://") + linkText.toString() : linkText.toString(),
                       QUrl::TolerantMode);
        if (!url.isValid() || !isRecognisedScheme(url.scheme())) {
            continue;
        }
        links.append(Link{match.capturedStart(), length, linkText.toString(), url});
    }
    return links;
}

std::optional<QUrl> linkUrl(const QString& linkText) {
    const QList<Link> links = findLinks(linkText);
    if (links.size() != 1 || links.constFirst().start != 0 || links.constFirst().length != linkText.size()) {
        return std::nullopt;
    }
    return links.constFirst().url;
}

void openLink(const QString& linkText) {
    if (const std::optional<QUrl> url = linkUrl(linkText)) {
        openLink(*url);
    }
}

void openLink(const QUrl& url) {
    if (url.isValid() && isRecognisedScheme(url.scheme())) {
        Platform::shell().openUrl(url);
    }
}
