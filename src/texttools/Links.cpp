#include "texttools/Links.h"

#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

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

std::optional<QUrl> safeLinkTarget(const QUrl& url) {
    if (!url.isValid() || !isRecognisedScheme(url.scheme())) {
        return std::nullopt;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file")) {
        // Opening a file runs whatever handles it (a script, a .desktop launcher); its folder is
        // shown instead. Only this machine's files.
        const QString host = url.host();
        if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) {
            return std::nullopt;
        }
        const QString path = QDir::cleanPath(url.path());
        if (!path.startsWith(QLatin1Char('/'))) {
            return std::nullopt;
        }
        const QFileInfo info(path);
        // The folder the link names, or the one its file is in; never what a link there points to.
        const bool isFolder = info.isDir() && !info.isSymLink();
        return QUrl::fromLocalFile(isFolder ? path : info.path());
    }
    if (scheme == QLatin1String("mailto")) {
        // Only the fields of a message; "attach=", "attachment=" and the like would have a mail
        // program pick up the user's files.
        static const QStringList kept = {QStringLiteral("to"),   QStringLiteral("cc"),
                                         QStringLiteral("bcc"),  QStringLiteral("subject"),
                                         QStringLiteral("body"), QStringLiteral("in-reply-to")};
        QStringList safe;
        for (const QString& field : url.query(QUrl::FullyEncoded).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            const QString key = QUrl::fromPercentEncoding(field.section(QLatin1Char('='), 0, 0).toUtf8());
            if (kept.contains(key.trimmed().toLower())) {
                safe << field;
            }
        }
        QUrl cleaned = url;
        // Still percent-encoded as it was: nothing of a kept field changes.
        cleaned.setQuery(safe.isEmpty() ? QString() : safe.join(QLatin1Char('&')));
        return cleaned;
    }
    return url;
}

void openLink(const QUrl& url) {
    if (const std::optional<QUrl> target = safeLinkTarget(url)) {
        Platform::shell().openUrl(*target);
    }
}
