#pragma once

#include "alerts/AlertSettings.h"
#include "alerts/AlertTypes.h"

#include <QList>
#include <QMenu>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QToolButton;

// One desktop alert: a frameless card with a title bar (the header), a picture and the
// message, that fades or grows in near a corner of the work area, stays for its display
// time, goes again and deletes itself. It never takes the keyboard focus.
class DesktopAlertPopup : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress)
public:
    enum class Phase { Idle, Opening, Showing, Closing, Closed };

    explicit DesktopAlertPopup(QWidget* parent = nullptr);
    ~DesktopAlertPopup() override;

    // Header, message, look, timing, options, placement, size and custom buttons from the
    // settings; the picture, the menu and the windows to centre on are set on their own.
    void applySettings(const AlertSettings& settings);

    void setHeaderText(const QString& text);
    QString headerText() const;
    void setMessageText(const QString& text);
    QString messageText() const;
    // A line below the message ("due since Mon 4 Jan, 9:00 AM"); the pop-up grows by its height.
    // Empty: no line. Set before execute().
    void setNoteText(const QString& text);
    QString noteText() const;
    void setPicture(const QPixmap& picture);
    QPixmap picture() const { return m_picture; }
    void setImageList(const QList<QPixmap>& images) { m_images = images; }
    void setOptions(AlertOptions options) { m_options = options; }
    AlertOptions options() const { return m_options; }
    void setDropDownMenu(QMenu* menu) { m_dropDownMenu = menu; }
    QMenu* dropDownMenu() const { return m_dropDownMenu; }
    // A custom button along the bottom edge showing image `imageIndex` of the image list.
    void addButton(int imageIndex, int tag);
    int buttonCount() const { return static_cast<int>(m_buttons.size()); }
    // A row of action buttons below the message (a reminder's Snooze and Done); the pop-up grows
    // by the row's height and takes ownership of it.
    void setActionRow(QWidget* row, int height);
    QWidget* actionRow() const { return m_actionRow; }
    // The user is busy with the pop-up: it stays until an action or the close button ends it.
    void holdOpen();

    void setPlacement(AlertPlacement placement) { m_placement = placement; }
    AlertPlacement placement() const { return m_placement; }
    // 0 or less means the standard size.
    void setAlertSize(int width, int height);
    // Used by the custom placement.
    void setCustomPosition(const QPoint& topLeft) { m_customPosition = topLeft; }
    QPoint customPosition() const { return m_customPosition; }
    // Centres for the three window-centre placements; a missing window means the work area's centre.
    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    void setOwnerWindow(QWidget* window) { m_ownerWindow = window; }

    void setStyle(AlertStyle style) { m_style = style; }
    AlertStyle alertStyle() const { return m_style; }
    void setStartInterval(int ms) { m_startInterval = qMax(0, ms); }
    int startInterval() const { return m_startInterval; }
    // A step count of 0 counts as 1.
    void setStartSteps(int steps) { m_startSteps = qMax(1, steps); }
    int startSteps() const { return m_startSteps; }
    // 0 keeps the pop-up until it is closed by hand or by a message click.
    void setDisplayTime(int ms) { m_displayTime = qMax(0, ms); }
    int displayTime() const { return m_displayTime; }
    void setEndInterval(int ms) { m_endInterval = qMax(0, ms); }
    int endInterval() const { return m_endInterval; }
    void setEndSteps(int steps) { m_endSteps = qMax(1, steps); }
    int endSteps() const { return m_endSteps; }

    // Shows the pop-up and returns at once.
    void execute();
    // Starts the fade-out (or shrink) now.
    void startClosing();
    // Closes at once without the fade-out.
    void closeNow();

    Phase phase() const { return m_phase; }
    // Steps done in the current fade-in or fade-out (0..steps).
    int currentStep() const { return m_step; }
    // The part of the window that is visible while growing or shrinking (the whole window otherwise).
    QRect visibleRect() const { return m_visible; }

    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);

signals:
    void shown();
    void closed();
    void messageClicked();
    void buttonClicked(int tag);
    // Each step of the fade-in or fade-out, after it was applied.
    void stepApplied(int step, int steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void place();
    void applyStep(int step, int steps);
    void openingFinished();
    void closingFinished();
    void finish();
    void layoutChildren();
    int titleHeight() const;
    int noteHeight() const;
    bool pressStartsDrag(const QPoint& pos) const;
    void startAnimation(int interval, int steps);
    QSize alertSize() const;

    QLabel* m_header = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_pictureLabel = nullptr;
    QToolButton* m_closeButton = nullptr;
    QToolButton* m_menuButton = nullptr;
    QList<QToolButton*> m_buttons;
    QWidget* m_actionRow = nullptr;
    int m_actionRowHeight = 0;
    QPropertyAnimation* m_animation = nullptr;
    QTimer m_displayTimer;

    QPixmap m_picture;
    QList<QPixmap> m_images;
    AlertOptions m_options = AlertOption::CanClick | AlertOption::CanClose;
    QPointer<QMenu> m_dropDownMenu;
    AlertPlacement m_placement = AlertPlacement::BottomRight;
    QPoint m_customPosition;
    int m_width = 0;
    int m_height = 0;
    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_ownerWindow;
    AlertStyle m_style = AlertStyle::Fade;
    int m_startInterval = 25;
    int m_startSteps = 10;
    int m_displayTime = 6000;
    int m_endInterval = 50;
    int m_endSteps = 10;

    Phase m_phase = Phase::Idle;
    qreal m_progress = 0;
    int m_step = -1;
    QRect m_visible;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_hovered = false;
    QPoint m_pressGlobal;
    QPoint m_pressWindowPos;
};
