#pragma once

#include "alerts/AlertSettings.h"

#include <QPixmap>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

// The controls of the presenter's settings window, laid out in it, and the one conversion each
// way between them and AlertSettings. The design's control names are the controls' object names.
class AlertSettingsForm {
public:
    // Makes the controls as children of window and lays them out in it.
    explicit AlertSettingsForm(QWidget& window);

    AlertSettings settings() const;
    // Shows the settings; a control that already shows its value is left as it is. The message
    // comes last: a changed message shows an alert, which takes every other setting from here.
    void show(const AlertSettings& settings);

    // A picture chosen with Browse: the file is noted as chosen, the picture once it has loaded;
    // shown in the window and given to the alerts.
    void setPictureFileName(const QString& fileName) { m_pictureFileName = fileName; }
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }
    const QString& pictureFileName() const { return m_pictureFileName; }

    QLineEdit* headerEdit() const { return m_headerEdit; }
    QLineEdit* messageEdit() const { return m_messageEdit; }
    QPushButton* browseButton() const { return m_browseButton; }
    QPushButton* previewButton() const { return m_previewButton; }

private:
    void build(QWidget& window);

    QLineEdit* m_headerEdit = nullptr;
    QLineEdit* m_messageEdit = nullptr;
    QLabel* m_pictureView = nullptr;
    QPushButton* m_browseButton = nullptr;
    QSpinBox* m_customButtonsBox = nullptr;
    QSpinBox* m_windowCountBox = nullptr;
    QCheckBox* m_clickableBox = nullptr;
    QCheckBox* m_movableBox = nullptr;
    QCheckBox* m_closableBox = nullptr;
    QCheckBox* m_dropDownBox = nullptr;
    QCheckBox* m_useLibraryBox = nullptr; // shown, never enabled
    QComboBox* m_styleBox = nullptr;
    QSpinBox* m_startIntervalBox = nullptr;
    QSpinBox* m_startStepsBox = nullptr;
    QSpinBox* m_displayTimeBox = nullptr;
    QSpinBox* m_endIntervalBox = nullptr;
    QSpinBox* m_endStepsBox = nullptr;
    QComboBox* m_locationBox = nullptr;
    QLineEdit* m_widthEdit = nullptr;
    QLineEdit* m_heightEdit = nullptr;
    QPushButton* m_previewButton = nullptr;

    QPixmap m_picture;
    QString m_pictureFileName;
};
