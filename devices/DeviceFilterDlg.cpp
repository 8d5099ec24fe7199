/*
 * Builds the filter panel in code and turns its inputs into a DeviceFilterParam. The constructor
 * creates and names the widgets, connects the buttons by those names, then fills texts and lists.
 * Ok checks the name, reads the item data of both lists, hides the panel and emits
 * startFilterSearch. The item data carries the filter values, so the visible texts can be
 * translated freely.
 */
#include "DeviceFilterDlg.h"

#include "InputValidators.h"
#include "KptClient.h"
#include "Node.h"
#include "StyleType.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kMaxNameLength = 20;

// The object name is what connectSlotsByName() matches against the on_<name>_clicked slots; a
// button with another name would stay unconnected.
template <typename W> W *named(QWidget *parent, const char *name)
{
    auto *widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

DeviceFilterDlg::DeviceFilterDlg(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("DeviceFilterDlg"));
    resize(377, 233);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 12);
    layout->setSpacing(18);
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(18);
    m_labelType = named<QLabel>(this, "labelType");
    m_labelState = named<QLabel>(this, "labelState");
    m_labelDevName = named<QLabel>(this, "labelDevName");
    m_comboBoxType = named<QComboBox>(this, "comboBoxType");
    m_comboBoxState = named<QComboBox>(this, "comboBoxState");
    m_lineEditDevName = named<QLineEdit>(this, "lineEditDevName");
    grid->addWidget(m_labelType, 0, 0);
    grid->addWidget(m_comboBoxType, 0, 1);
    grid->addWidget(m_labelState, 1, 0);
    grid->addWidget(m_comboBoxState, 1, 1);
    grid->addWidget(m_labelDevName, 2, 0);
    grid->addWidget(m_lineEditDevName, 2, 1);
    layout->addLayout(grid);
    auto *line = named<QFrame>(this, "line");
    line->setFixedHeight(1);
    line->setFrameShape(QFrame::HLine);
    setWidgetStyle(line, FrameCutLine);
    layout->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_pushButtonReset = named<QPushButton>(this, "pushButtonReset");
    m_pushButtonOk = named<QPushButton>(this, "pushButtonOk");
    m_pushButtonCancel = named<QPushButton>(this, "pushButtonCancel");
    for (QPushButton *button : { m_pushButtonReset, m_pushButtonOk, m_pushButtonCancel }) {
        button->setMinimumWidth(80);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // Has to follow the creation of the buttons, since it only finds children that already exist.
    QMetaObject::connectSlotsByName(this);

    setLabelTexts();
    initComboBoxes();
    hide();
    // The dialog flag makes the panel a window of its own even though it has a parent. Modality is
    // set while it is hidden because a change takes effect only on the next show.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
}

void DeviceFilterDlg::setLabelTexts()
{
    for (QLabel *label : { m_labelType, m_labelState, m_labelDevName })
        setWidgetStyle(label, LabelText);
    for (QPushButton *button : { m_pushButtonReset, m_pushButtonOk, m_pushButtonCancel })
        setWidgetStyle(button, ButtonDefault);
    m_labelType->setText(tr("TK_DevType"));
    m_labelState->setText(tr("TK_OnlineState"));
    m_labelDevName->setText(tr("TK_DevName"));
    m_pushButtonReset->setText(tr("TK_Default"));
    m_pushButtonOk->setText(tr("TK_Confirm"));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
}

// Refilling drops the current selection and returns both lists to row 0, the row for all. State
// rows carry the number that goes into the filter, type rows a whole Node.
void DeviceFilterDlg::initComboBoxes()
{
    m_comboBoxState->clear();
    m_comboBoxState->addItem(tr("TK_ALL"), DeviceFilterParam::kAll);
    m_comboBoxState->addItem(tr("TK_Online"), 1);
    m_comboBoxState->addItem(tr("TK_Offline"), 0);
    m_comboBoxState->addItem(tr("OSTREL_ERROR_CMU_DEVICE_LOGIN_PW_ERROR"), 4);
    m_comboBoxType->clear();
    m_comboBoxType->addItem(tr("TK_ALL"), DeviceFilterParam::kAll);
    QVector<Node> types;
    KptClient::getInstance()->getDeviceTypeList(types);
    for (const Node &node : types)
        m_comboBoxType->addItem(node.name, QVariant::fromValue(node));
    m_comboBoxType->setCurrentIndex(0);
    m_comboBoxState->setCurrentIndex(0);
}

// Retranslating rebuilds the lists, so a chosen type or state is lost, while a typed name stays.
void DeviceFilterDlg::initTranslation()
{
    initComboBoxes();
    setLabelTexts();
    m_lineEditDevName->setPlaceholderText(QString());
    setWindowTitle(tr("Form"));
}

// Reads the types again, as the client's list may have changed since the constructor filled it.
void DeviceFilterDlg::doAfterWidgetShow()
{
    initComboBoxes();
}

void DeviceFilterDlg::on_pushButtonOk_clicked()
{
    const QString name = m_lineEditDevName->text();
    // An empty name skips the checks and means no name filter, although the length check asks for
    // at least 1 character.
    if (!name.isEmpty()) {
        QString error;
        if (!checkDeviceName(name, error) || !checkStringLength(name, error, 1, kMaxNameLength)) {
            // A placeholder shows only in an empty field, so the rejected name is cleared to make
            // the error visible. The panel stays open and nothing is emitted.
            m_lineEditDevName->clear();
            m_lineEditDevName->setPlaceholderText(error);
            return;
        }
    }
    DeviceFilterParam param;
    param.state = m_comboBoxState->currentData().toInt();
    // Row 0 holds the number kAll instead of a Node, so it is not unpacked and param.type keeps
    // its default. For row 2 the second type's Node is read and its device type code is used.
    if (m_comboBoxType->currentIndex() > 0) {
        const Node node = m_comboBoxType->currentData().value<Node>();
        const auto *type = static_cast<const OstrelDeviceType *>(node.object);
        param.type = type ? type->get_device_type_code() : DeviceFilterParam::kAll;
    }
    param.name = name;
    m_lineEditDevName->setPlaceholderText(QString());
    hide();
    emit startFilterSearch(param);
}

void DeviceFilterDlg::on_pushButtonCancel_clicked()
{
    hide();
}

// After this, Ok would send kAll for type and state and an empty name, for which isActive()
// returns false.
void DeviceFilterDlg::on_pushButtonReset_clicked()
{
    m_lineEditDevName->clear();
    m_lineEditDevName->setPlaceholderText(QString());
    m_comboBoxType->setCurrentIndex(0);
    m_comboBoxState->setCurrentIndex(0);
}
