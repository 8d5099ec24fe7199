/*
 * Edits the encoding settings of one video stream, offering only what the device's ability list
 * allows. The choices narrow step by step: stream and encode type pick the encoders, and the
 * picture size picks the item that carries the frame rates, intervals, bit rates and qualities. A
 * change of type or size therefore refills the lists through initEncodeItems and selects values
 * again through restoreValues. Two records are kept, m_stored as handed in and m_edited as changed
 * by the slots, and their difference is what counts as a change. Code that fills controls detaches
 * the handlers first, and the lists must be filled before showParam can select from them.
 */
#include "VideoCodeInfoWidget.h"

#include "AppTranslationHelper.h"
#include "StyleType.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Codes as they appear in the records and the ability lists. A bit rate type other than these two
// is not offered.
constexpr int kMjpeg = 2;
constexpr int kCbr = 1;
constexpr int kVbr = 2;

// A text the box doesn't hold leaves the present selection alone. A selection made here fires the
// box's signal like a click does, so callers detach the handlers first.
void selectText(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    if (index >= 0)
        box->setCurrentIndex(index);
}

bool offers(const QComboBox *box, const QString &text)
{
    return box->findText(text) >= 0;
}

// Gives a size as one comparable text, such as 1920x1080.
QString sizeKey(int width, int height)
{
    return QStringLiteral("%1x%2").arg(width).arg(height);
}

} // namespace

// The controls must exist before initForm styles, labels and connects them.
VideoCodeInfoWidget::VideoCodeInfoWidget(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    initForm();
}

void VideoCodeInfoWidget::buildForm()
{
    setObjectName(QStringLiteral("VideoCodeInfoWidget"));
    resize(498, 495);
    auto *page = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(40);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("TitleNameText"));
    m_title->setMaximumHeight(40);
    titleRow->addWidget(line);
    titleRow->addWidget(m_title);
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    page->addLayout(titleRow);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(20);
    grid->setContentsMargins(40, 0, 0, 0);
    // The row order, shared with the texts in initTranslation: label 4 is the frame rate in both.
    const char *labelNames[]
        = { "VideoEncodeTypeLabel", "VideoEncodeLevelLabel", "AudioEncodeTypeLabel", "ResolutionLabel",
              "FpsLabel", "FrameIntervalLabel", "BitRateTypeLabel", "MaxBitRateLabel", "QualityLabel" };
    for (int row = 0; row < 9; ++row) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(labelNames[row]));
        grid->addWidget(label, row, 0);
        m_labels.append(label);
    }
    const auto box = [this](const char *name) {
        auto *combo = new QComboBox(this);
        combo->setObjectName(QLatin1String(name));
        return combo;
    };
    // The validator without bounds accepts any integer until initEncodeItems sets one with the
    // range of the chosen size.
    const auto valueEdit = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setFixedSize(40, 30);
        edit->setAlignment(Qt::AlignCenter);
        edit->setValidator(new QIntValidator(edit));
        return edit;
    };
    m_encodeTypeBox = box("VideoEncodeTypeBox");
    m_levelBox = box("VideoEncodeLevelBox");
    m_audioBox = box("AudioEncodeTypeBox");
    m_resolutionBox = box("ResolutionBox");
    m_fpsBox = box("FpsComboBox");
    m_frameIntervalSlider = new QSlider(Qt::Horizontal, this);
    m_frameIntervalSlider->setObjectName(QStringLiteral("FrameIntervalSlider"));
    m_frameIntervalValue = valueEdit("FrameIntervalValue");
    m_bitRateTypeBox = box("BitRateTypeBox");
    m_maxBitRateEdit = new QLineEdit(this);
    m_maxBitRateEdit->setObjectName(QStringLiteral("MaxBitRateEdit"));
    m_qualitySlider = new QSlider(Qt::Horizontal, this);
    m_qualitySlider->setObjectName(QStringLiteral("QualitySlider"));
    m_qualityValue = valueEdit("QualityValue");
    grid->addWidget(m_encodeTypeBox, 0, 1, 1, 2);
    grid->addWidget(m_levelBox, 1, 1, 1, 2);
    grid->addWidget(m_audioBox, 2, 1, 1, 2);
    grid->addWidget(m_resolutionBox, 3, 1, 1, 2);
    grid->addWidget(m_fpsBox, 4, 1, 1, 2);
    grid->addWidget(m_frameIntervalSlider, 5, 1);
    grid->addWidget(m_frameIntervalValue, 5, 2);
    grid->addWidget(m_bitRateTypeBox, 6, 1, 1, 2);
    grid->addWidget(m_maxBitRateEdit, 7, 1, 1, 2);
    grid->addWidget(m_qualitySlider, 8, 1);
    grid->addWidget(m_qualityValue, 8, 2);
    page->addLayout(grid);
    page->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void VideoCodeInfoWidget::initForm()
{
    setWidgetStyle(m_title, LabelTitleLevel2);
    initTranslation();
    connectSignals();
}

void VideoCodeInfoWidget::initTranslation()
{
    const QString texts[] = { tr("TK_VideoEncodeType"), tr("TK_VideoEncodeLevel"), tr("TK_AudioEncodeType"),
        tr("TK_Resolution"), tr("TK_FrameRate"), tr("TK_IFrameInterval"), tr("TK_BitRateType"),
        tr("TK_BitRate"), tr("TK_Quality") };
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels.at(i)->setText(texts[i]);
    // The levels offered, in the order filled, in the new language; the
    // chosen one stays.
    int index = 0;
    // Walks the encoders in the same order as initEncodeItems, so the running index meets the
    // matching entry. The new texts are needed for more than display: getEncodeLevel recognises a
    // level by comparing it with the text in the present language.
    for (const OstrelVideoEncoderParam *encoder : currentEncoders()) {
        for (int level : encoder->levels) {
            // Stops at the entries really present, as the ability may be known before the box is
            // filled.
            if (index < m_levelBox->count())
                m_levelBox->setItemText(index++, levelText(level));
        }
    }
}

void VideoCodeInfoWidget::setTitle(const QString &title)
{
    m_title->setText(title);
}

// A filled list means the handlers are attached, so a repeated call adds no second set. The edit
// fields report when editing finishes and not at each key, which lets a number be typed in full
// before it is bounded.
void VideoCodeInfoWidget::connectSignals()
{
    if (!m_connections.isEmpty())
        return;
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    m_connections = {
        connect(m_encodeTypeBox, indexChanged, this, &VideoCodeInfoWidget::videoEncodeTypeChangedSlot),
        connect(m_levelBox, indexChanged, this, &VideoCodeInfoWidget::videoEncodeLevelChangedSlot),
        connect(m_fpsBox, indexChanged, this, &VideoCodeInfoWidget::frameRateChangedSlot),
        connect(m_bitRateTypeBox, indexChanged, this, &VideoCodeInfoWidget::bitRateTypeChangedSlot),
        connect(m_maxBitRateEdit, &QLineEdit::editingFinished, this, &VideoCodeInfoWidget::bitChangedSlot),
        connect(m_frameIntervalValue, &QLineEdit::editingFinished, this,
            &VideoCodeInfoWidget::frameIntervalEditChangedSlot),
        connect(
            m_qualityValue, &QLineEdit::editingFinished, this, &VideoCodeInfoWidget::qualityEditChangedSlot),
        connect(m_frameIntervalSlider, &QSlider::valueChanged, this,
            &VideoCodeInfoWidget::frameIntervalValueChangedSlot),
        connect(m_qualitySlider, &QSlider::valueChanged, this, &VideoCodeInfoWidget::qualityValueChangedSlot),
        // An audio change alone counts as a change, so leaving asks first.
        connect(m_audioBox, &QComboBox::currentTextChanged, this,
            &VideoCodeInfoWidget::audioEncodeTypeChangedSlot),
    };
    // Kept apart from the list because resolutionValueChangedSlot has to detach this handler
    // alone.
    m_resolutionConnection
        = connect(m_resolutionBox, indexChanged, this, &VideoCodeInfoWidget::resolutionValueChangedSlot);
}

// Emptying the list is what allows connectSignals to attach again. The two calls don't nest: a
// method that detaches and then calls initEncodeItems has its handlers attached again when that
// returns.
void VideoCodeInfoWidget::disconnectSignals()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
    disconnect(m_resolutionConnection);
}

// Both records start equal, so nothing counts as changed until a slot writes to m_edited. The
// controls are not touched here.
void VideoCodeInfoWidget::setParam(OstrelVideoEncodeChannel param)
{
    m_stored = param;
    m_edited = param;
}

void VideoCodeInfoWidget::setAudioEncodeAbility(std::vector<OstrelAudioEncodeType> ability)
{
    // The first entry added to an empty box becomes current; with the handlers attached, that
    // would be recorded as the operator's choice of audio type.
    disconnectSignals();
    m_audioBox->clear();
    m_audioTypes.clear();
    for (const OstrelAudioEncodeType &type : ability) {
        const QString name = QString::fromStdString(type.name);
        m_audioTypes.insert(type.code, name);
        m_audioBox->addItem(name);
    }
    connectSignals();
}

// Level 0 and unknown levels share the last text, and getEncodeLevel turns it back into 0.
QString VideoCodeInfoWidget::levelText(int level)
{
    switch (level) {
    case 1:
        return tr("TK_Low");
    case 2:
        return tr("TK_Mid");
    case 3:
        return tr("TK_High");
    default:
        return tr("TK_No");
    }
}

// An unknown type gives an empty text, for which selectText finds no entry and keeps the
// selection.
QString VideoCodeInfoWidget::bitRateTypeText(int type)
{
    if (type == kCbr)
        return QStringLiteral("CBR");
    if (type == kVbr)
        return QStringLiteral("VBR");
    return QString();
}

// The pointers lead into m_streamAbility and hold only as long as that list is unchanged, so use
// them at once and don't store them. An unknown stream or type gives an empty result, and the
// callers' loops then do nothing.
QVector<const OstrelVideoEncoderParam *> VideoCodeInfoWidget::currentEncoders() const
{
    QVector<const OstrelVideoEncoderParam *> out;
    for (const OstrelBaseStream &stream : m_streamAbility) {
        if (stream.stream_no != m_streamId)
            continue;
        for (const OstrelVideoEncoderParam &encoder : stream.encoders) {
            if (encoder.code == m_encodeType)
                out.append(&encoder);
        }
    }
    return out;
}

// Returns a copy of the limits for m_width and m_height under the current type. A later match
// replaces an earlier one; without a match the item is as its default construction leaves it.
OstrelVideoEncoderParamItems VideoCodeInfoWidget::currentItem() const
{
    OstrelVideoEncoderParamItems found;
    const QString wanted = sizeKey(m_width, m_height);
    for (const OstrelVideoEncoderParam *encoder : currentEncoders()) {
        for (const OstrelVideoEncoderParamItems &item : encoder->items) {
            if (sizeKey(item.width, item.height) == wanted)
                found = item;
        }
    }
    return found;
}

// The first entry of that exact size decides. An empty name means the current type doesn't offer
// the size, and callers then leave the box alone.
QString VideoCodeInfoWidget::resolutionNameOf(int width, int height) const
{
    for (const OstrelVideoEncoderParam *encoder : currentEncoders()) {
        for (const OstrelVideoEncoderParamItems &item : encoder->items) {
            if (item.width == width && item.height == height)
                return QString::fromStdString(item.name);
        }
    }
    return QString();
}

// Refills the lists and ranges from the current stream, type and size, which must be set
// beforehand. The boxes are left on their first entries, so showParam or restoreValues has to
// follow.
void VideoCodeInfoWidget::initEncodeItems()
{
    // Clearing and filling move the current index. With the handlers attached, the encode type box
    // would call its slot, which calls this method again.
    disconnectSignals();
    m_encodeTypes.clear();
    for (const OstrelBaseStream &stream : m_streamAbility) {
        if (stream.stream_no != m_streamId)
            continue;
        for (const OstrelVideoEncoderParam &encoder : stream.encoders)
            m_encodeTypes.insert(encoder.code, QString::fromStdString(encoder.name));
    }
    m_encodeTypeBox->clear();
    for (const QString &name : qAsConst(m_encodeTypes))
        m_encodeTypeBox->addItem(name);

    m_levelBox->clear();
    m_resolutionBox->clear();
    for (const OstrelVideoEncoderParam *encoder : currentEncoders()) {
        for (int level : encoder->levels)
            m_levelBox->addItem(levelText(level));
        for (const OstrelVideoEncoderParamItems &item : encoder->items)
            m_resolutionBox->addItem(QString::fromStdString(item.name));
    }

    // The limits below depend on the picture size, so another size can bring other frame rates and
    // bit rates.
    const OstrelVideoEncoderParamItems item = currentItem();
    m_fpsBox->clear();
    // A device that takes 50 frames offers 1 to 25 and then 50 alone.
    if (item.max_frame_rate == 50) {
        // With a minimum of 1 this gives 1 to 25 and then 50, 26 entries in all; a maximum of 30
        // takes the other branch and gives 1 to 30.
        for (int rate = item.min_frame_rate; rate <= 25; ++rate)
            m_fpsBox->addItem(QString::number(rate));
        m_fpsBox->addItem(QStringLiteral("50"));
    } else {
        for (int rate = item.min_frame_rate; rate <= item.max_frame_rate; ++rate)
            m_fpsBox->addItem(QString::number(rate));
    }
    m_frameIntervalValue->setValidator(
        new QIntValidator(item.min_iframe_interval, item.max_iframe_interval, m_frameIntervalValue));
    // A narrower range pulls the slider's value inside it and emits a change, another reason for
    // the handlers to be off.
    m_frameIntervalSlider->setRange(item.min_iframe_interval, item.max_iframe_interval);
    m_bitRateTypeBox->clear();
    for (int type : item.bit_rate_types) {
        if (type == kCbr || type == kVbr)
            m_bitRateTypeBox->addItem(bitRateTypeText(type));
    }
    m_qualityValue->setValidator(new QIntValidator(item.min_quality, item.max_quality, m_qualityValue));
    m_qualitySlider->setRange(item.min_quality, item.max_quality);
    connectSignals();
}

// Selects the record's values in lists that are already filled. Nothing is written to m_edited, as
// the slots are detached.
void VideoCodeInfoWidget::showParam(OstrelVideoEncodeChannel param)
{
    disconnectSignals();
    // Matched by name, so the helper's name must be spelled as in the ability list for the entry
    // to be found.
    selectText(m_encodeTypeBox, AppTranslationHelper::getCodecName(param.encode_type));
    selectText(m_levelBox, levelText(param.encode_level));
    if (!m_audioTypes.isEmpty())
        selectText(m_audioBox, m_audioTypes.value(param.audio_type));
    selectText(m_fpsBox, QString::number(param.frame_rate));
    // Slider and field are both set because the slots that keep them in step are detached. The
    // slider holds a number within its range, while the field shows the record's number as it is.
    m_frameIntervalSlider->setValue(param.iframe_interval);
    m_frameIntervalValue->setText(QString::number(param.iframe_interval));
    selectText(m_bitRateTypeBox, bitRateTypeText(param.bit_rate_type));
    m_maxBitRateEdit->setText(QString::number(param.max_bit_rate));
    m_qualitySlider->setValue(param.quality);
    m_qualityValue->setText(QString::number(param.quality));
    // The size comes from m_width and m_height and not from the record passed in.
    const QString resolution = resolutionNameOf(m_width, m_height);
    if (!resolution.isEmpty())
        selectText(m_resolutionBox, resolution);
    connectSignals();
}

// Runs after initEncodeItems has rebuilt the lists for a new type or size. It goes back to stored
// values where the new lists offer them and bounds the numbers by the new limits.
void VideoCodeInfoWidget::restoreValues()
{
    disconnectSignals();
    const OstrelVideoEncoderParamItems item = currentItem();
    selectText(m_encodeTypeBox, AppTranslationHelper::getCodecName(m_encodeType));
    if (m_levelBox->count() > 0) {
        if (offers(m_levelBox, m_levelBox->currentText()))
            selectText(m_levelBox, levelText(m_stored.encode_level));
        else
            m_levelBox->setCurrentIndex(0);
    }
    if (!m_audioTypes.isEmpty())
        selectText(m_audioBox, m_audioTypes.value(m_stored.audio_type));
    // Encode type 2 starts at the highest rate of the size, the others at the stored one. A rate
    // not on offer leaves the first entry selected.
    selectText(m_fpsBox, QString::number(m_encodeType == kMjpeg ? item.max_frame_rate : m_stored.frame_rate));
    // Two thirds of the range's top, whatever was there.
    const int interval = item.max_iframe_interval / 3 * 2;
    // The division comes first and drops the remainder: a maximum of 100 gives 33 * 2 = 66, and
    // 400 gives 133 * 2 = 266.
    m_frameIntervalSlider->setValue(interval);
    m_frameIntervalValue->setText(QString::number(interval));
    if (m_bitRateTypeBox->count() > 0)
        selectText(m_bitRateTypeBox, bitRateTypeText(m_stored.bit_rate_type));
    // Starts from what the field shows. With limits of 64 to 8192, a shown 10000 becomes 8192; a
    // shown 2048 lies inside and gives way to a stored 4096.
    const int bitRate = m_maxBitRateEdit->text().toInt();
    if (bitRate < item.min_bit_rate)
        m_maxBitRateEdit->setText(QString::number(item.min_bit_rate));
    else if (bitRate > item.max_bit_rate)
        m_maxBitRateEdit->setText(QString::number(item.max_bit_rate));
    else if (static_cast<unsigned>(m_stored.max_bit_rate) > static_cast<unsigned>(item.min_bit_rate))
        m_maxBitRateEdit->setText(QString::number(m_stored.max_bit_rate));
    // Unlike the bit rate, a quality within the new limits stays as shown, and the stored one is
    // not brought back.
    const int quality = m_qualityValue->text().toInt();
    const int boundedQuality = quality < item.min_quality ? item.min_quality
        : quality > item.max_quality                      ? item.max_quality
                                                          : quality;
    if (boundedQuality != quality) {
        m_qualitySlider->setValue(boundedQuality);
        m_qualityValue->setText(QString::number(boundedQuality));
    }
    if (m_resolutionBox->count() > 0) {
        if (offers(m_resolutionBox, m_resolutionBox->currentText())) {
            // The stored size is named only if the current type offers it; otherwise the box stays
            // on its first entry.
            const QString stored = resolutionNameOf(m_stored.width, m_stored.height);
            if (!stored.isEmpty())
                selectText(m_resolutionBox, stored);
        } else {
            m_resolutionBox->setCurrentIndex(0);
        }
    }
    connectSignals();
}

// Compares the fields this form edits. Because m_edited is written by the slots, values that
// showParam or restoreValues put into the controls don't count by themselves, and choosing the
// stored value again makes a field unchanged.
bool VideoCodeInfoWidget::isParamChanged() const
{
    const OstrelVideoEncodeChannel &a = m_edited;
    const OstrelVideoEncodeChannel &b = m_stored;
    return a.encode_type != b.encode_type || a.encode_level != b.encode_level || a.audio_type != b.audio_type
        || a.width != b.width || a.height != b.height || a.frame_rate != b.frame_rate
        || a.iframe_interval != b.iframe_interval || a.bit_rate_type != b.bit_rate_type
        || a.max_bit_rate != b.max_bit_rate || a.quality != b.quality;
}

// Looks the code up from the shown name, with 0 for an empty box or an unknown name.
int VideoCodeInfoWidget::getEncodeType() const
{
    const QString text = m_encodeTypeBox->currentText();
    for (auto it = m_encodeTypes.begin(); it != m_encodeTypes.end(); ++it) {
        if (it.value() == text)
            return it.key();
    }
    return 0;
}

// Compares in the present language, so the entries must have been translated by the same
// levelText.
int VideoCodeInfoWidget::getEncodeLevel() const
{
    const QString text = m_levelBox->currentText();
    for (int level = 1; level <= 3; ++level) {
        if (text == levelText(level))
            return level;
    }
    return 0;
}

int VideoCodeInfoWidget::getAudioEncodeType() const
{
    const QString text = m_audioBox->currentText();
    for (auto it = m_audioTypes.begin(); it != m_audioTypes.end(); ++it) {
        if (it.value() == text)
            return it.key();
    }
    return 0;
}

int VideoCodeInfoWidget::getFrameRate() const
{
    return m_fpsBox->currentText().toInt();
}

// Reads the field and not the slider, so a number still being typed already shows here.
int VideoCodeInfoWidget::getIFrameInterval() const
{
    return m_frameIntervalValue->text().toInt();
}

// No recognised type gives -1, where the other getters give 0.
int VideoCodeInfoWidget::getBitRateType() const
{
    const QString text = m_bitRateTypeBox->currentText();
    if (text == QLatin1String("CBR"))
        return kCbr;
    if (text == QLatin1String("VBR"))
        return kVbr;
    return -1;
}

// An empty field or one without a number reads as 0.
int VideoCodeInfoWidget::getMaxBitRate() const
{
    return m_maxBitRateEdit->text().toInt();
}

int VideoCodeInfoWidget::getQuality() const
{
    return m_qualityValue->text().toInt();
}

// Adds the chosen size as width and height, 1920 to 1080 for instance. The map isn't cleared
// first, and it gains nothing when the name is unknown.
void VideoCodeInfoWidget::getResolution(QMap<int, int> &resolution) const
{
    const std::string text = m_resolutionBox->currentText().toStdString();
    for (const OstrelVideoEncoderParam *encoder : currentEncoders()) {
        for (const OstrelVideoEncoderParamItems &item : encoder->items) {
            if (item.name == text) {
                resolution.insert(item.width, item.height);
                // Leaves only the inner loop; a further encoder with the same name may still add
                // its size.
                break;
            }
        }
    }
}

// The new type must be in m_encodeType before the two calls, since both pick their encoders by it.
void VideoCodeInfoWidget::videoEncodeTypeChangedSlot(int)
{
    m_encodeType = getEncodeType();
    initEncodeItems();
    restoreValues();
    m_edited.encode_type = m_encodeType;
}

void VideoCodeInfoWidget::resolutionValueChangedSlot(int index)
{
    // The text is read before initEncodeItems empties the box. The size found for it then has to
    // be set first, as the limits are chosen by it.
    const std::string text = m_resolutionBox->currentText().toStdString();
    bool isFound = false;
    for (const OstrelVideoEncoderParam *encoder : currentEncoders()) {
        for (const OstrelVideoEncoderParamItems &item : encoder->items) {
            // The flag makes the first match count across all encoders, which a break in the inner
            // loop could not do.
            if (!isFound && item.name == text) {
                m_width = item.width;
                m_height = item.height;
                isFound = true;
            }
        }
    }
    initEncodeItems();
    restoreValues();
    // The operator's choice stays, whatever the stored record names.
    disconnect(m_resolutionConnection);
    // The refill and restoreValues have moved the selection. If the stored size is entry 0 and the
    // operator chose entry 1, the box stands at 0 here and goes back to 1; the list is the same,
    // so the index still fits. With the handler attached, this would start the slot again.
    m_resolutionBox->setCurrentIndex(index);
    // The new connection is stored so that disconnectSignals can find it.
    m_resolutionConnection = connect(m_resolutionBox, QOverload<int>::of(&QComboBox::currentIndexChanged),
        this, &VideoCodeInfoWidget::resolutionValueChangedSlot);
    m_edited.width = m_width;
    m_edited.height = m_height;
}

void VideoCodeInfoWidget::videoEncodeLevelChangedSlot(int)
{
    m_edited.encode_level = getEncodeLevel();
}

void VideoCodeInfoWidget::audioEncodeTypeChangedSlot(const QString &)
{
    m_edited.audio_type = getAudioEncodeType();
}

void VideoCodeInfoWidget::frameRateChangedSlot(int)
{
    m_edited.frame_rate = getFrameRate();
}

void VideoCodeInfoWidget::bitRateTypeChangedSlot(int)
{
    m_edited.bit_rate_type = getBitRateType();
}

// Returns true only for a number within the limits of the current size; otherwise the error text
// carries the range.
bool VideoCodeInfoWidget::checkBitRate(QString &error)
{
    const OstrelVideoEncoderParamItems item = currentItem();
    const QString range = QStringLiteral(" (%1-%2)").arg(item.min_bit_rate).arg(item.max_bit_rate);
    bool isNumber = false;
    const int value = m_maxBitRateEdit->text().trimmed().toInt(&isNumber);
    // Covers an empty field, other text and a number too large for an int. The field is left as
    // typed and gets the focus.
    if (!isNumber) {
        error = tr("TK_BitRateEmpty") + range;
        m_maxBitRateEdit->setFocus();
        return false;
    }
    if (value >= item.min_bit_rate && value <= item.max_bit_rate)
        return true;
    // With limits of 64 to 8192, 9000 becomes 8192. The result is still false, so the operator
    // sees the corrected number before it is used.
    m_maxBitRateEdit->setText(QString::number(qBound(item.min_bit_rate, value, item.max_bit_rate)));
    // setText doesn't emit editingFinished, so the record has to be updated here.
    m_edited.max_bit_rate = getMaxBitRate();
    error = tr("TK_BitRateOutOfRange") + range;
    return false;
}

void VideoCodeInfoWidget::bitChangedSlot()
{
    const OstrelVideoEncoderParamItems item = currentItem();
    // An emptied field stays empty: Apply refuses it rather than writing a
    // bound nobody typed.
    if (m_maxBitRateEdit->text().trimmed().isEmpty())
        return;
    const int value = getMaxBitRate();
    if (value < item.min_bit_rate)
        m_maxBitRateEdit->setText(QString::number(item.min_bit_rate));
    else if (value > item.max_bit_rate)
        m_maxBitRateEdit->setText(QString::number(item.max_bit_rate));
    // Read again from the field, so that the bounded number reaches the record and not the typed
    // one.
    m_edited.max_bit_rate = getMaxBitRate();
}

// The one place where the interval enters m_edited, for the slider and the field alike. Setting
// the text doesn't emit editingFinished, so the two slots don't call each other in a circle.
void VideoCodeInfoWidget::frameIntervalValueChangedSlot(int value)
{
    m_frameIntervalValue->setText(QString::number(value));
    m_edited.iframe_interval = value;
}

void VideoCodeInfoWidget::frameIntervalEditChangedSlot()
{
    // The slider limits the number to its range, and its change signal then writes text and
    // record. A number equal to the slider's value emits nothing.
    m_frameIntervalSlider->setValue(getIFrameInterval());
}

// Works as for the interval: the slider's signal is the only way a quality gets into m_edited.
void VideoCodeInfoWidget::qualityValueChangedSlot(int value)
{
    m_qualityValue->setText(QString::number(value));
    m_edited.quality = value;
}

void VideoCodeInfoWidget::qualityEditChangedSlot()
{
    // Goes through the slider, so a typed quality is bounded and recorded by
    // qualityValueChangedSlot.
    m_qualitySlider->setValue(getQuality());
}
