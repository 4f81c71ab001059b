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

// Opens the URL with the desktop's default handler through the Shell seam, if its scheme is
// one of the recognised ones; anything else is never handed over. The result is ignored.
void openLink(const QUrl& url);
// Opens a link given by its text (as LinkOpener reports it); a text that is not exactly one
// link opens nothing.
void openLink(const QString& linkText);
