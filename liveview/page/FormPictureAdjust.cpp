/*
 * Reads four picture values of one camera into sliders and writes them back. setCurrentWindow
 * decides which channel counts; a visible panel reads at once through readChannel and readParams,
 * a hidden one leaves the read to showEvent. m_manager holds the target device and the current
 * values between requests, so a successful read has to come before a write for the untouched
 * values to be meaningful. A slider release goes through saveRow and the restore button through
 * slot_retoreDefault, and both end in writeParams, which sends the four values together.
 */
#include "FormPictureAdjust.h"

#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "StyleType.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Window play states that offer no picture to adjust: abnormal, stopped,
// connecting and error.
bool isAdjustableStatus(int playStatus)
{
    // The test lists exclusions, so a value outside the four counts as adjustable: 3 and 5 pass, 4
    // does not.
    return playStatus != 0 && playStatus != 1 && playStatus != 2 && playStatus != 4;
}

// The set request's record kind for the picture values.
constexpr int kImageParamKind = 2;

int middleOf(const QSlider *slider)
{
    // Integer division drops the half: a range of 0 to 255 gives 127, and 0 to 100 gives 50.
    return (slider->minimum() + slider->maximum()) / 2;
}

} // namespace

FormPictureAdjust::FormPictureAdjust(QWidget *parent)
    : liveviewOperatorWinWidget(parent)
{
    // -1 equals no id that setCurrentWindow accepts, so the first usable window counts as a
    // change.
    channelId = -1;
    playStatus = -1;
    refreshOnShow = true;
    setObjectName(QStringLiteral("FormPictureAdjust"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(40);
    layout->setContentsMargins(layout->contentsMargins().left(), 40, layout->contentsMargins().right(),
        layout->contentsMargins().bottom());
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(6);
    addRow(grid, BrightRow, QStringLiteral("bright"));
    addRow(grid, HueRow, QStringLiteral("hue"));
    addRow(grid, SaturationRow, QStringLiteral("saturation"));
    addRow(grid, ContrastRow, QStringLiteral("contrast"));
    layout->addLayout(grid);

    auto *buttonGrid = new QGridLayout;
    buttonGrid->setObjectName(QStringLiteral("gridLayout_2"));
    m_pushButtonDefault = new QPushButton(this);
    m_pushButtonDefault->setObjectName(QStringLiteral("pushButtonDefault"));
    m_pushButtonDefault->setMinimumSize(80, 28);
    buttonGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    buttonGrid->addWidget(m_pushButtonDefault, 0, 1);
    buttonGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    layout->addLayout(buttonGrid);
    layout->addItem(new QSpacerItem(20, 22, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Runs last because initForm touches the button and the rows created above. A virtual call
    // from a constructor stays in this class, so an override in a subclass would not run here.
    initForm();
}

void FormPictureAdjust::addRow(QGridLayout *grid, RowIndex index, const QString &name)
{
    // The index serves both as the slot in m_rows and as the grid row. HueRow with the name "hue"
    // fills m_rows[1], lands in grid row 1 and gives hueLabel, hueSlider and hueValueLabel.
    Row &row = m_rows[index];
    row.icon = new QLabel(this);
    row.icon->setObjectName(name + QStringLiteral("Label"));
    row.icon->setMinimumSize(24, 24);
    row.slider = new QSlider(this);
    row.slider->setObjectName(name + QStringLiteral("Slider"));
    row.slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row.value = new QLabel(this);
    row.value->setObjectName(name + QStringLiteral("ValueLabel"));
    row.value->setMinimumWidth(30);
    grid->addWidget(row.icon, index, 0);
    grid->addWidget(row.slider, index, 1);
    grid->addWidget(row.value, index, 2);
}

void FormPictureAdjust::initTranslation()
{
    m_pushButtonDefault->setText(tr("TK_RetoreDefault"));
    m_rows[BrightRow].icon->setToolTip(tr("TK_Brightness"));
    // The hue row carries the device's sharpness: readParams stores sharpness as hue and
    // writeParams sends it back as sharpness, so the tooltip names what the slider changes.
    m_rows[HueRow].icon->setToolTip(tr("TK_Sharpness"));
    m_rows[SaturationRow].icon->setToolTip(tr("TK_Saturation"));
    m_rows[ContrastRow].icon->setToolTip(tr("TK_Contrast"));
}

void FormPictureAdjust::initForm()
{
    initTranslation();
    setWidgetStyle(m_pushButtonDefault, ButtonDefault);
    m_manager.setReceiver(this);
    for (Row &row : m_rows) {
        // A QSlider built from a parent alone is vertical.
        row.slider->setOrientation(Qt::Horizontal);
        row.slider->setSingleStep(1);
        row.value->setText(QString::number(row.slider->value()));
    }
    // The operator panel runs initForm again: connect once, so that one
    // release sends one request.
    if (!m_isConnected) {
        m_isConnected = true;
        // sliderReleased comes at the end of a drag and not for each step, which keeps a drag to
        // one synchronous request. Setting a value from code does not raise it, so showRowValue
        // cannot trigger a write.
        connect(
            m_rows[BrightRow].slider, &QSlider::sliderReleased, this, &FormPictureAdjust::slot_saveBright);
        connect(m_rows[HueRow].slider, &QSlider::sliderReleased, this, &FormPictureAdjust::slot_saveHue);
        connect(m_rows[SaturationRow].slider, &QSlider::sliderReleased, this,
            &FormPictureAdjust::slot_saveSaturation);
        connect(m_rows[ContrastRow].slider, &QSlider::sliderReleased, this,
            &FormPictureAdjust::slot_saveContrast);
        connect(m_pushButtonDefault, &QPushButton::clicked, this, &FormPictureAdjust::slot_retoreDefault);
    }
    // The controls stay off until a later readParams succeeds.
    setControlsEnabled(false);
    emit sendServer(this);
}

void FormPictureAdjust::setCurrentWindow(const int &p_nChannelId, const int &p_nPlayStatus, const bool &p_bInTour)
{
    // An id of 0 or below, a status without a picture or a touring window just marks the channel
    // invalid. The stored id and status stay, so coming back to the same channel in the same state
    // is no change and causes no new read.
    if (p_nChannelId <= 0 || !isAdjustableStatus(p_nPlayStatus) || p_bInTour) {
        validChannel = false;
        return;
    }
    validChannel = true;
    if (p_nChannelId == channelId && p_nPlayStatus == playStatus) {
        refreshOnShow = false;
        return;
    }
    // Stored before the visibility check, because the deferred read in showEvent works from
    // channelId.
    channelId = p_nChannelId;
    playStatus = p_nPlayStatus;
    if (!isVisible()) {
        refreshOnShow = true;
        return;
    }
    readChannel();
}

void FormPictureAdjust::showEvent(QShowEvent *event)
{
    if (validChannel && refreshOnShow) {
        // Cleared before the read, so one show makes at most one request even when the read fails.
        refreshOnShow = false;
        readChannel();
    }
    BaseWidget::showEvent(event);
}

bool FormPictureAdjust::readChannel()
{
    const OstrelChannel *channel = KptClient::getInstance()->getChannelById(channelId);
    if (!channel)
        return false;
    m_manager.setChannelUid(QString::fromStdString(channel->get_channel_uid()));
    m_manager.setDeviceId(channel->get_device_id());
    return readParams();
}

bool FormPictureAdjust::readParams()
{
    OstrelGetSensorParamRequestMessage request;
    request.setChannelUID(m_manager.getChannelUid().toStdString());
    request.setCmd("get_sensor_param");
    request.device_id = m_manager.getDeviceId();
    request.reserved = kImageParamKind;
    OstrelGetSensorParamResponseMessage response;
    KPTClientDeviceParamManager *params = KPTClientDeviceParamManager::getInstance();
    if (!params->getSensorParam(request, response)) {
        // Without an answer the sliders would not reflect the device, so they are locked before
        // the error appears.
        setControlsEnabled(false);
        ZqMessageBoxFlowDownWidget::showMessage(
            params->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Error);
        return false;
    }
    setControlsEnabled(true);
    const OstrelImageParam &image = response.imageParam;
    m_manager.setBrightness(image.brightness.value);
    m_manager.setSaturation(image.saturation.value);
    m_manager.setContrast(image.contrast.value);
    m_manager.setHue(image.sharpness.value);
    m_manager.setModeOption(response.schemeIndex);
    m_manager.setSwitchOption(response.sensorMode);
    // The order must follow RowIndex, since the loop below pairs ranges[i] with m_rows[i];
    // sharpness stands second for HueRow.
    const OstrelRangedValue *ranges[RowCount]
        = { &image.brightness, &image.sharpness, &image.saturation, &image.contrast };
    for (int i = 0; i < RowCount; ++i)
        m_rows[i].slider->setRange(ranges[i]->minimum, ranges[i]->maximum);
    // The ranges are set first because QSlider clamps a value to its current range: with Qt's
    // default of 0 to 99, a value of 128 would stop at 99 while the label said 128.
    showRowValue(BrightRow, m_manager.getBrightness());
    showRowValue(HueRow, m_manager.getHue());
    showRowValue(SaturationRow, m_manager.getSaturation());
    showRowValue(ContrastRow, m_manager.getContrast());
    return true;
}

bool FormPictureAdjust::writeParams()
{
    OstrelSetSensorParamRequestMessage request;
    request.setChannelUID(m_manager.getChannelUid().toStdString());
    request.setCmd("set_sensor_param");
    request.deviceId = m_manager.getDeviceId();
    const int mode = m_manager.getModeOption();
    const int onOff = m_manager.getSwitchOption();
    // Scheme 0 to 3 and switch 0 or 1 go back as they were read; anything else becomes 0, so a
    // stored scheme of 5 is sent as 0.
    request.schemeIndex = mode >= 0 && mode <= 3 ? mode : 0;
    request.sensorMode = onOff >= 0 && onOff <= 1 ? onOff : 0;
    request.paramType = kImageParamKind;
    // Starts from a default-built record, and just the four value fields are filled below; the
    // ranges read earlier are not copied into the request.
    request.imageParam = OstrelImageParam();
    request.imageParam.brightness.value = m_manager.getBrightness();
    request.imageParam.saturation.value = m_manager.getSaturation();
    request.imageParam.contrast.value = m_manager.getContrast();
    request.imageParam.sharpness.value = m_manager.getHue();
    KPTClientDeviceParamManager *params = KPTClientDeviceParamManager::getInstance();
    if (!params->setSensorParam(request)) {
        ZqMessageBoxFlowDownWidget::showMessage(
            params->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Error);
        return false;
    }
    return true;
}

void FormPictureAdjust::setControlsEnabled(bool isEnabled)
{
    for (Row &row : m_rows) {
        row.icon->setEnabled(isEnabled);
        row.slider->setEnabled(isEnabled);
        row.value->setEnabled(isEnabled);
    }
    m_pushButtonDefault->setEnabled(isEnabled);
}

void FormPictureAdjust::showRowValue(RowIndex index, int value)
{
    m_rows[index].slider->setValue(value);
    m_rows[index].value->setText(QString::number(value));
}

void FormPictureAdjust::saveRow(RowIndex index)
{
    // Puts the released row alone into the manager; writeParams then sends it with the three
    // values kept from the last read or edit.
    const int value = m_rows[index].slider->value();
    m_rows[index].value->setText(QString::number(value));
    switch (index) {
    case BrightRow:
        m_manager.setBrightness(value);
        break;
    case HueRow:
        m_manager.setHue(value);
        break;
    case SaturationRow:
        m_manager.setSaturation(value);
        break;
    case ContrastRow:
        m_manager.setContrast(value);
        break;
    // RowCount is the array size and no real row, so nothing is sent for it.
    case RowCount:
        return;
    }
    writeParams();
}

void FormPictureAdjust::slot_saveBright()
{
    saveRow(BrightRow);
}

void FormPictureAdjust::slot_saveContrast()
{
    saveRow(ContrastRow);
}

void FormPictureAdjust::slot_saveHue()
{
    saveRow(HueRow);
}

void FormPictureAdjust::slot_saveSaturation()
{
    saveRow(SaturationRow);
}

// Each value goes to the middle of its own range, which the sliders took
// from the device's answer.
void FormPictureAdjust::slot_retoreDefault()
{
    // validChannel drops to false when the selection moves to a window without a usable picture,
    // while channelId keeps the last good id, so both are tested before values are overwritten.
    if (channelId <= 0 || !validChannel) {
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_RetoreDefaultFail"), this, ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    m_manager.setBrightness(middleOf(m_rows[BrightRow].slider));
    m_manager.setHue(middleOf(m_rows[HueRow].slider));
    m_manager.setSaturation(middleOf(m_rows[SaturationRow].slider));
    m_manager.setContrast(middleOf(m_rows[ContrastRow].slider));
    showRowValue(BrightRow, m_manager.getBrightness());
    showRowValue(HueRow, m_manager.getHue());
    showRowValue(SaturationRow, m_manager.getSaturation());
    showRowValue(ContrastRow, m_manager.getContrast());
    // A failed write has already shown its own error in writeParams, so just the success is
    // announced here.
    if (writeParams()) {
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_FactoryConfigRecoverySuccess"), this, ZqMessageBoxFlowDownWidget::Success);
    }
}
