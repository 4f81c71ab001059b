#pragma once

#include <QWidget>

class QImage;
class QLabel;
class QScrollArea;

// The image pane of the item view (`Panel15`): its header "Images" and the picture of an image
// shortcut in a scroll box. A double click on it asks for a picture.
class ImagePane : public QWidget {
    Q_OBJECT
public:
    explicit ImagePane(QWidget* parent = nullptr);

    // Loads a picture file; throws PictureError, the picture left as it was, when it is none.
    void loadPicture(const QString& path);
    // Shows the picture; a null one clears the pane.
    void showPicture(const QImage& image);

Q_SIGNALS:
    void doubleClicked();
    void headerEntered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_header = nullptr;
    QLabel* m_label = nullptr;
    QScrollArea* m_scroller = nullptr;
    QLabel* m_picture = nullptr;
};
