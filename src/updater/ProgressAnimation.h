#pragma once

#include <QString>
#include <QWidget>

class QTimer;

// A small animation control that plays one of the program's own clips over and over. The
// clips are painted, not decoded: "IDS_SEARCH" (48 x 48, 140 frames at 10 per second, a
// magnifying glass circling over a page) and "IDS_AVI_FILE" (270 x 60, 121 frames at 20 per
// second, a sheet flying from one folder to another).
class ProgressAnimation : public QWidget {
    Q_OBJECT
public:
    explicit ProgressAnimation(QWidget* parent = nullptr);

    // Loads a clip by name; an unknown name leaves the control empty.
    void setResName(const QString& name);
    QString resName() const { return m_clip; }
    QSize clipSize() const;
    int frameCount() const { return m_frames; }
    int framesPerSecond() const { return m_fps; }

    int StopFrame = 0;
    // Starts or stops the repeated playing.
    void setActive(bool active);
    bool Active() const;
    int currentFrame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintSearch(QPainter& painter, double phase) const;
    void paintCopy(QPainter& painter, double phase) const;

    QString m_clip;
    int m_frames = 0;
    int m_fps = 0;
    int m_frame = 0;
    QTimer* m_timer = nullptr;
};
