#pragma once

#include <QFont>
#include <QImage>
#include <QString>

class QMimeData;
class QTextDocument;

// What one copy puts on the clipboard: a snippet's text as text/plain and text/html, or its
// picture. Every copy path (Copy All, Copy Selected, the one-action copy, the quick picker,
// `--copy`, Decrypt and Copy) builds it here, so a snippet reaches other programs the same way
// whichever path took it there.
struct ClipboardPayload {
    QString plain;
    QString html;
    QImage picture; // set for a picture; then there is no text

    bool isPicture() const { return !picture.isNull(); }
    // The payload as mime data: text/html and text/plain, or the picture. Each time a format of it
    // is read, timesRead() counts one.
    QMimeData* toMimeData() const;
    // How often a format of any payload's mime data has been read (by a program pasting it, or by
    // this one): a paste can wait until its target has taken the text.
    static quint64 timesRead();
    // Each format as the bytes another program reads: (mime type, bytes), in the order offered.
    QList<QPair<QString, QByteArray>> formats() const;
};

namespace CopyPayload {

// The payload of a finished text (whatever expanded it is done before this step). The html has
// the base font on its body (family, size, weight, style), a paragraph per line, links as
// <a href>, and no other formatting.
ClipboardPayload ofText(const QString& text, const QFont& baseFont);

// The payload of the range [from, to) of a document that shows `text` there (an editor's whole
// text or its selection): as ofText, with the formatting the document carries besides its base
// font, each size relative to the base one. A document that holds no formatting gives exactly
// what ofText gives for the same text.
ClipboardPayload ofDocument(const QTextDocument& document, int from, int to, const QString& text,
                            const QFont& baseFont);

// The payload of a picture file; throws PictureError, naming the file, when it cannot be read.
ClipboardPayload ofPicture(const QString& imagePath);

} // namespace CopyPayload
