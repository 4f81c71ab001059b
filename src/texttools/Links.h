#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// A link found in a piece of text: where it stands and the URL it opens.
struct Link {
    qsizetype start = 0;
    qsizetype length = 0;
    QString text; // as it stands in the text
    QUrl url;
};

// The links in a text: http://, https://, ftp://, mailto: and file: URLs, and "www." forms
// (which open as http://). A link ends at a blank, a control character, "<", ">" or a quote;
// full stops, commas and similar marks at its end, and closing brackets without their opening
// one, are taken as the sentence's, not the link's.
QList<Link> findLinks(const QString& text);

// The URL a link's text opens, if the whole text is one link.
std::optional<QUrl> linkUrl(const QString& linkText);

// What opening url hands to the desktop: a link of a recognised scheme as it is, except that a
// file: link opens the folder it names or holds its file (this machine's only), and a mailto:
// link keeps only to, cc, bcc, subject, body and in-reply-to. Nothing for any other link.
std::optional<QUrl> safeLinkTarget(const QUrl& url);

// Opens safeLinkTarget(url) with the desktop's default handler through the Shell seam; anything
// else is never handed over. The result is ignored.
void openLink(const QUrl& url);
// Opens a link given by its text (as LinkOpener reports it); a text that is not exactly one
// link opens nothing.
void openLink(const QString& linkText);
