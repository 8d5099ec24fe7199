#pragma once

#include "BaseWidget.h"

#include <OstrelMessages.h>

#include <QMap>
#include <QVector>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

// One stream's video and audio encoding on the encode tab of the channel
// configuration area: encode type, level, audio type, resolution, frame
// rate, I-frame interval, bit-rate type, maximum bit rate and quality.
//
// What the page offers comes from the device's encode ability alone: the
// encode types of its stream; for the chosen type the levels and
// resolutions; for the chosen resolution the frame rates, bit-rate types and
// the ranges of bit rate, quality and I-frame interval. The frame loads the
// page (setStreamId .. setAudioEncodeAbility, initEncodeItems, then
// showParam), reads it back with the getters on Apply and asks
// isParamChanged before the tab is left. The page sends nothing.
//
// The page keeps a stored record (as loaded or last applied) and an edited
// copy its change slots follow. Every filling or selection of its own runs
// with the operator's change slots disconnected, so only the operator's
// changes reach them. Combo boxes are selected by text: a text no item
// carries leaves the selection as it was. GUI thread only.
class VideoCodeInfoWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit VideoCodeInfoWidget(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setStreamId(int streamId) { m_streamId = streamId; }
    void setEncodeType(int encodeType) { m_encodeType = encodeType; }
    void setResolutionWidth(int width) { m_width = width; }
    void setResolutionHeight(int height) { m_height = height; }
    // Both the stored and the edited record; no control changes.
    void setParam(OstrelVideoEncodeChannel param);
    void setStreamAbility(const std::vector<OstrelBaseStream> &ability) { m_streamAbility = ability; }
    void setAudioEncodeAbility(std::vector<OstrelAudioEncodeType> ability);
    // Refills the lists and ranges from the ability for the lookup values.
    void initEncodeItems();
    // Shows a record; changes neither record nor lookup value.
    void showParam(OstrelVideoEncodeChannel param);
    bool isParamChanged() const;

    int getEncodeType() const;
    int getEncodeLevel() const;
    int getAudioEncodeType() const;
    int getFrameRate() const;
    int getIFrameInterval() const;
    int getBitRateType() const;
    int getMaxBitRate() const;
    // Before a write: an empty bit rate is refused; one outside the chosen
    // resolution's range is set to the nearest bound in the field, so that
    // the value written is the one shown, and refused this time with the
    // range in error.
    bool checkBitRate(QString &error);
    int getQuality() const;
    // Width to height of the selected resolution; empty when none matches.
    void getResolution(QMap<int, int> &resolution) const;

    const OstrelVideoEncodeChannel &storedParam() const { return m_stored; }

    static QString levelText(int level);
    static QString bitRateTypeText(int type);

public slots:
    void videoEncodeTypeChangedSlot(int index);
    void videoEncodeLevelChangedSlot(int index);
    void audioEncodeTypeChangedSlot(const QString &text);
    void frameRateChangedSlot(int index);
    void bitRateTypeChangedSlot(int index);
    void resolutionValueChangedSlot(int index);
    void bitChangedSlot();
    void frameIntervalEditChangedSlot();
    void qualityEditChangedSlot();
    void frameIntervalValueChangedSlot(int value);
    void qualityValueChangedSlot(int value);

protected:
    void initForm() override;
    void initTranslation() override;

private:
    void buildForm();
    void connectSignals();
    void disconnectSignals();
    // The encoder entries of the lookup stream and encode type.
    QVector<const OstrelVideoEncoderParam *> currentEncoders() const;
    // The resolution entry of the lookup width and height (the last that
    // matches), or an empty one.
    OstrelVideoEncoderParamItems currentItem() const;
    QString resolutionNameOf(int width, int height) const;
    // Brings the values back after a refill.
    void restoreValues();

    QLabel *m_title = nullptr;
    QComboBox *m_encodeTypeBox = nullptr;
    QComboBox *m_levelBox = nullptr;
    QComboBox *m_audioBox = nullptr;
    QComboBox *m_resolutionBox = nullptr;
    QComboBox *m_fpsBox = nullptr;
    QSlider *m_frameIntervalSlider = nullptr;
    QLineEdit *m_frameIntervalValue = nullptr;
    QComboBox *m_bitRateTypeBox = nullptr;
    QLineEdit *m_maxBitRateEdit = nullptr;
    QSlider *m_qualitySlider = nullptr;
    QLineEdit *m_qualityValue = nullptr;
    QVector<QLabel *> m_labels;

    OstrelVideoEncodeChannel m_stored;
    OstrelVideoEncodeChannel m_edited;
    std::vector<OstrelBaseStream> m_streamAbility;
    QMap<int, QString> m_encodeTypes;
    QMap<int, QString> m_audioTypes;
    int m_streamId = 0;
    int m_encodeType = 0;
    int m_width = 0;
    int m_height = 0;
    QVector<QMetaObject::Connection> m_connections;
    QMetaObject::Connection m_resolutionConnection;
};
