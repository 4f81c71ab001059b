/*
 * Shows one picture in a scroll area under a title row. loadPicture() checks and reads a file,
 * then passes the image to showPicture(), which also takes images directly. Mouse events on the
 * picture, the area around it and the title are caught by an event filter and become the pane's
 * signals.
 */
#include "app/ImagePane.h"

#include "app/PaneParts.h"
#include "platform/Errors.h"

#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

ImagePane::ImagePane(QWidget* parent)
    : QWidget(parent) {
    setMinimumHeight(60);
    auto* layout = new QVBoxLayout(this);
    PaneParts::zeroMargins(layout);
    m_header = PaneParts::titleRow(this, QStringLiteral("Images"), &m_label);
    m_label->setAccessibleName(m_label->text());
    layout->addWidget(m_header);

    m_scroller = new QScrollArea(this);
    // The label keeps its own size and the area scrolls over it, which is why showPicture() has to
    // adjust that size each time.
    m_scroller->setWidgetResizable(false);
    m_picture = new QLabel;
    m_picture->setToolTip(QStringLiteral("Double Click to add Image File"));
    // Leaves something to double-click when there is no picture.
    m_picture->setMinimumSize(32, 32);
    m_picture->adjustSize();
    m_scroller->setWidget(m_picture);
    layout->addWidget(m_scroller, 1);

    for (QObject* watched : {static_cast<QObject*>(m_picture), static_cast<QObject*>(m_scroller->viewport()),
                             static_cast<QObject*>(m_label)})
        watched->installEventFilter(this);

    PaneParts::applyNames({
        {this, "Panel15"},
        {m_header, "Panel16"},
        {m_label, "Label6"},
        {m_scroller, "ScrollBox1"},
        {m_picture, "Image4"},
    });
    PaneParts::applySpokenNames({{m_picture, "Image"}});
}

// Throws PictureError before anything is shown, so a failed load leaves the earlier picture in
// place. The suffix is compared in lower case: "photo.JPG" is looked up as "jpg".
void ImagePane::loadPicture(const QString& path) {
    const QString extension = QFileInfo(path).suffix();
    if (!QImageReader::supportedImageFormats().contains(extension.toLower().toLatin1()))
        throw PictureError(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        throw PictureError(QStringLiteral("The picture '%1' could not be read: %2").arg(path, reader.errorString()));
    showPicture(image);
}

void ImagePane::showPicture(const QImage& image) {
    if (image.isNull())
        m_picture->clear();
    else
        m_picture->setPixmap(QPixmap::fromImage(image));
    m_picture->adjustSize();
}

bool ImagePane::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched != m_label) {
        Q_EMIT doubleClicked();
        // Stops the event here; passed on, a double click on the picture could reach the viewport,
        // its parent, and emit the signal twice.
        return true;
    }
    if (event->type() == QEvent::Enter && watched == m_label)
        Q_EMIT headerEntered();
    return QWidget::eventFilter(watched, event);
}
