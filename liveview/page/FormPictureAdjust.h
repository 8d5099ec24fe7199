#pragma once

#include "liveviewOperatorWinWidget.h"
#include "ZqPictureParamManager.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;

// The picture tab of the live view's operator panel: brightness, hue
// (labelled Sharpness), saturation and contrast of the camera in the
// selected video window, read from the device when that window plays and
// written back at each slider release; the restore button sets the middle
// of each range. Requests go synchronously through the device-parameter
// manager. The window factory tells it about the selected window
// (setCurrentWindow). GUI thread only.
class FormPictureAdjust : public liveviewOperatorWinWidget
{
    Q_OBJECT

public:
    explicit FormPictureAdjust(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    // The selected window changed, or its play state did. inTour: the window
    // is one a running layout tour rotates.
    void setCurrentWindow(const int &channelId, const int &playStatus, const bool &inTour) override;
    void start3DPositioning(const int &, const int &, QVector<int>) override { }

    const ZqPictureParamManager &pictureParams() const { return m_manager; }

public slots:
    void slot_retoreDefault();
    void slot_saveBright();
    void slot_saveContrast();
    void slot_saveHue();
    void slot_saveSaturation();

protected:
    void showEvent(QShowEvent *event) override;


private:
    struct Row {
        QLabel *icon = nullptr;
        QSlider *slider = nullptr;
        QLabel *value = nullptr;
    };
    enum RowIndex { BrightRow, HueRow, SaturationRow, ContrastRow, RowCount };

    void addRow(QGridLayout *grid, RowIndex index, const QString &name);
    // Points the manager at the channel's device and reads; false when the
    // channel is no longer cached.
    bool readChannel();
    bool readParams();
    bool writeParams();
    void setControlsEnabled(bool isEnabled);
    void showRowValue(RowIndex index, int value);
    void saveRow(RowIndex index);

    ZqPictureParamManager m_manager;
    Row m_rows[RowCount];
    QPushButton *m_pushButtonDefault = nullptr;
    bool m_isConnected = false;
};
