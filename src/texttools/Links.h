#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// A link found in a piece of text: where it stands and the URL it opens.
struct Link {
    qsizetype start = 0;
    qsizetype length = 0;
    QUrl url;
};

// The links in a text: http://, https://, ftp://, mailto: and file: URLs, and "www." forms
// (which open as http://). A link ends at a blank, a control character, "<", ">" or a quote;
// full stops, commas and similar marks at its end, and closing brackets without their opening
// one, are taken as the sentence's, not the link's.
QList<Link> findLinks(const QString& text);

// Opens the URL with the desktop's default handler through the Shell seam, if its scheme is
// one of the recognised ones; anything else is never handed over. The result is ignored.
void openLink(const QUrl& url);
