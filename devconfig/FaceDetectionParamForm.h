#pragma once

#include "BaseWidget.h"

class ConfigVideoWin;
class OstrelGetFaceDetectParamsResponseMessage;
class ST_FaceDetectParam;

// What the channel configuration area needs of the face-detection form,
// hosted on its face-detection tab beside a face-detection preview. The
// intelligent rules register the form and its preview through
// DevConfigFrameRegistry; without a registration the tab does not exist.
class FaceDetectionParamForm : public BaseWidget
{
    Q_OBJECT

public:
    using BaseWidget::BaseWidget;

    // Shows or hides the optional parameter row.
    virtual void setExtraParamVisible(bool isVisible) = 0;
    // Unchecks the switches and empties the edits.
    virtual void clearForm() = 0;
    // Every shown number valid and every list with a selection.
    virtual bool isInputValid() = 0;
    virtual void getParam(ST_FaceDetectParam &param) = 0;
    // The record as the device now holds it: the form's saved state.
    virtual void keepParam(ST_FaceDetectParam &param) = 0;
    // The preview whose drawing overlay holds the detection area.
    virtual void setVideoWin(ConfigVideoWin *window) = 0;
    // Clears the form, then fills it and the drawn area from the answer.
    virtual void setParam(const OstrelGetFaceDetectParamsResponseMessage &answer) = 0;
};
