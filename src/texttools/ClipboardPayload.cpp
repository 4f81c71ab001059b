#include "texttools/ClipboardPayload.h"

#include "platform/Errors.h"
#include "texttools/Links.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

std::atomic<quint64> reads{0};

// Qt asks the clipboard's data for each format another program requests.
class CountedMimeData : public QMimeData {
protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        ++reads;
        return QMimeData::retrieveData(mimeType, type);
    }
};

QString number(double value) {
    return QString::number(value, 'g', 4);
}

QString escaped(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case 0x2028: // a line break inside a paragraph
            out += QLatin1String("<br>");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString familyOf(const QFont& font) {
    const QStringList families = font.families();
    return families.isEmpty() ? font.family() : families.constFirst();
}

QString quotedFamily(const QString& family) {
    QString name = family;
    name.remove(QLatin1Char('\'')).remove(QLatin1Char('"')).remove(QLatin1Char(';'));
    return QStringLiteral("'%1'").arg(name);
}

QString bodyStyle(const QFont& base) {
    QString style = QStringLiteral("font-family:%1; ").arg(quotedFamily(familyOf(base)));
    if (base.pointSizeF() > 0)
        style += QStringLiteral("font-size:%1pt; ").arg(number(base.pointSizeF()));
    else if (base.pixelSize() > 0)
        style += QStringLiteral("font-size:%1px; ").arg(base.pixelSize());
    style += QStringLiteral("font-weight:%1; ").arg(base.weight());
    style += base.italic() ? QStringLiteral("font-style:italic; ") : QStringLiteral("font-style:normal; ");
    // Blanks and tabs as typed, as in the editor.
    style += QStringLiteral("white-space:pre-wrap;");
    return style;
}

// The base font's size in points, to which a span's size is related.
double basePoints(const QFont& base) {
    if (base.pointSizeF() > 0)
        return base.pointSizeF();
    return base.pixelSize() > 0 ? base.pixelSize() * 0.75 : 12.0;
}

// What a span's format sets beyond the base font; empty when nothing.
QString spanStyle(const QTextCharFormat& format, const QFont& base) {
    QString style;
    if (format.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = format.fontFamilies().toStringList();
        const QString family = families.isEmpty() ? QString() : families.constFirst();
        if (!family.isEmpty() && family != familyOf(base))
            style += QStringLiteral("font-family:%1; ").arg(quotedFamily(family));
    }
    if (format.hasProperty(QTextFormat::FontPointSize)) {
        const double ratio = format.fontPointSize() / basePoints(base);
        if (format.fontPointSize() > 0 && std::abs(ratio - 1.0) > 1e-6)
            style += QStringLiteral("font-size:%1em; ").arg(number(ratio));
    }
    if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() != base.weight())
        style += QStringLiteral("font-weight:%1; ").arg(format.fontWeight());
    if (format.hasProperty(QTextFormat::FontItalic) && format.fontItalic() != base.italic())
        style += format.fontItalic() ? QStringLiteral("font-style:italic; ") : QStringLiteral("font-style:normal; ");
    const bool underline = format.fontUnderline();
    const bool strike = format.fontStrikeOut();
    if (underline || strike)
        style += QStringLiteral("text-decoration:%1; ")
                     .arg(underline && strike ? QStringLiteral("underline line-through")
                          : underline         ? QStringLiteral("underline")
                                              : QStringLiteral("line-through"));
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        style += QStringLiteral("color:%1; ").arg(format.foreground().color().name());
    return style.trimmed();
}

// One paragraph's part in [from, to) (document positions), its links as <a href>.
QString paragraph(const QTextBlock& block, int from, int to, const QFont& base) {
    const int start = block.position();
    QList<Link> links = findLinks(block.text());
    QString out;
    qsizetype linkIndex = 0;
    bool inLink = false;
    int linkEnd = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        int position = std::max(fragment.position(), from);
        const int end = std::min(fragment.position() + fragment.length(), to);
        const QString style = spanStyle(fragment.charFormat(), base);
        while (position < end) {
            // The piece runs to the next link edge or the fragment's end.
            int pieceEnd = end;
            if (inLink) {
                pieceEnd = std::min(pieceEnd, linkEnd);
            } else {
                while (linkIndex < links.size() && start + links[linkIndex].start + links[linkIndex].length <= position)
                    ++linkIndex;
                if (linkIndex < links.size()) {
                    const int linkStart = start + int(links[linkIndex].start);
                    if (linkStart <= position) {
                        inLink = true;
                        linkEnd = linkStart + int(links[linkIndex].length);
                        out += QStringLiteral("<a href=\"%1\">")
                                   .arg(escaped(links[linkIndex].url.toString(QUrl::FullyEncoded)));
                        pieceEnd = std::min(pieceEnd, linkEnd);
                    } else {
                        pieceEnd = std::min(pieceEnd, linkStart);
                    }
                }
            }
            const QString text = escaped(QStringView(block.text()).mid(position - start, pieceEnd - position));
            out += style.isEmpty() ? text : QStringLiteral("<span style=\"%1\">%2</span>").arg(style, text);
            position = pieceEnd;
            if (inLink && position >= linkEnd) {
                out += QLatin1String("</a>");
                inLink = false;
                ++linkIndex;
            }
        }
    }
    if (inLink)
        out += QLatin1String("</a>");
    // An empty paragraph still takes a line.
    return QStringLiteral("<p style=\"margin:0;\">%1</p>").arg(out.isEmpty() ? QStringLiteral("<br>") : out);
}

QString htmlOf(const QTextDocument& document, int from, int to, const QFont& base) {
    QString body;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to; block = block.next()) {
        if (block.position() == to && block.position() > from)
            break; // the range ends at the end of the previous paragraph
        body += paragraph(block, from, to, base);
    }
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head>"
                          "<body style=\"%1\">%2</body></html>")
        .arg(bodyStyle(base), body);
}

} // namespace

quint64 ClipboardPayload::timesRead() {
    return reads.load();
}

QMimeData* ClipboardPayload::toMimeData() const {
    auto* data = new CountedMimeData;
    if (isPicture()) {
        data->setImageData(picture);
        return data;
    }
    data->setHtml(html);
    data->setText(plain);
    return data;
}

QList<QPair<QString, QByteArray>> ClipboardPayload::formats() const {
    if (isPicture()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return {{QStringLiteral("image/png"), png}};
    }
    const QByteArray text = plain.toUtf8();
    return {{QStringLiteral("text/html"), html.toUtf8()},
            {QStringLiteral("text/plain;charset=utf-8"), text},
            {QStringLiteral("text/plain"), text},
            {QStringLiteral("UTF8_STRING"), text},
            {QStringLiteral("STRING"), text},
            {QStringLiteral("TEXT"), text}};
}

namespace CopyPayload {

ClipboardPayload ofText(const QString& text, const QFont& baseFont) {
    QTextDocument document;
    document.setDefaultFont(baseFont);
    document.setPlainText(text);
    return ofDocument(document, 0, document.characterCount() - 1, text, baseFont);
}

ClipboardPayload ofDocument(const QTextDocument& document, int from, int to, const QString& text,
                            const QFont& baseFont) {
    ClipboardPayload payload;
    payload.plain = text;
    payload.html = htmlOf(document, from, to, baseFont);
    return payload;
}

ClipboardPayload ofPicture(const QString& imagePath) {
    QImageReader reader(imagePath);
    ClipboardPayload payload;
    payload.picture = reader.read();
    if (payload.picture.isNull()) {
        throw PictureError(QStringLiteral("Nothing was copied: \"%1\" is not a readable picture (%2).")
                               .arg(QDir::toNativeSeparators(imagePath), reader.errorString()));
    }
    return payload;
}

} // namespace CopyPayload
