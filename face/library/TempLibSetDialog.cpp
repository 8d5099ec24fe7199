/*
 * Builds a small settings form in code, fills three combo boxes whose items carry numbers, and
 * trades those numbers with the platform for the logged-in user. Construction runs buildForm, then
 * initForm, which leads through initTranslation to initComboItems. An opening goes through
 * showSetting: it reads the three values, selects the matching items and remembers them in
 * m_readValues. OK compares the boxes with that list and sends a request only when something
 * differs.
 */
#include "TempLibSetDialog.h"

#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "StyleType.h"

#include <OstrelMessages.h>

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// buildForm has to come first, since initForm styles and labels widgets whose pointers are null
// until then. The virtual initForm resolves to this class here, so an override in a subclass would
// not run during construction.
TempLibSetDialog::TempLibSetDialog(QWidget *parent)
    : ZqDialog(parent, Qt::Dialog)
{
    buildForm();
    initForm();
}

void TempLibSetDialog::buildForm()
{
    setObjectName(QStringLiteral("FormTempGroupSet"));
    resize(449, 219);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 9, 18, 9);
    auto *title = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/images/default/devconfig/nav_device.png")));
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    m_pushButtonClose = new QPushButton(this);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pushButtonClose->setIcon(QIcon(QStringLiteral(":/images/default/common/close.png")));
    title->addWidget(icon);
    title->addWidget(m_labelTitle);
    title->addStretch();
    title->addWidget(m_pushButtonClose);
    outer->addLayout(title);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    // Label and box come in as references to pointers, so each call fills the members themselves.
    // Column 0 takes the label and column 1 the box, which gets twice the stretch.
    auto row = [this, grid](int at, QLabel *&label, QComboBox *&box, const char *name) {
        label = new QLabel(this);
        box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->setMinimumHeight(30);
        grid->addWidget(label, at, 0);
        grid->addWidget(box, at, 1);
    };
    row(0, m_labelSaveTime, m_comboBoxSaveTime, "comboBoxSaveTime");
    row(1, m_labelPhoto, m_comboBoxPhoto, "comboBoxPhoto");
    row(2, m_labelNameRule, m_comboBoxNameRule, "comboBoxNameRule");
    m_labelExample = new QLabel(this);
    m_labelExample->setObjectName(QStringLiteral("labelExample"));
    // Plain text keeps Qt from reading a translated example as rich text.
    m_labelExample->setTextFormat(Qt::PlainText);
    // An empty label holds column 0 so that the example lines up under the boxes.
    grid->addWidget(new QLabel(this), 3, 0);
    grid->addWidget(m_labelExample, 3, 1);
    outer->addLayout(grid);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    outer->addWidget(line);
    auto *buttons = new QHBoxLayout;
    m_pushButtonOk = new QPushButton(this);
    m_pushButtonOk->setObjectName(QStringLiteral("pushButtonOk"));
    m_pushButtonCancel = new QPushButton(this);
    m_pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    for (QPushButton *b : { m_pushButtonOk, m_pushButtonCancel })
        b->setMinimumSize(80, 30);
    buttons->addStretch();
    buttons->addWidget(m_pushButtonOk);
    buttons->addWidget(m_pushButtonCancel);
    outer->addLayout(buttons);

    // The slots follow the on_object_signal naming that QMetaObject::connectSlotsByName looks for,
    // and the object names match. They are connected by hand here, so adding that call would run
    // each of them twice per click.
    connect(m_pushButtonOk, &QPushButton::clicked, this, &TempLibSetDialog::on_pushButtonOk_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &TempLibSetDialog::on_pushButtonCancel_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &TempLibSetDialog::on_pushButtonClose_clicked);
}

void TempLibSetDialog::initForm()
{
    setWidgetStyle(m_labelTitle, LabelTitleLevel1);
    setWidgetStyle(m_pushButtonClose, ButtonDefault);
    setWidgetStyle(m_pushButtonCancel, ButtonDefault);
    initTranslation();
}

void TempLibSetDialog::initTranslation()
{
    setWindowTitle(tr("FormTempGroupSet"));
    m_labelTitle->setText(tr("TK_Title"));
    m_labelSaveTime->setText(tr("TK_SaveTime"));
    m_labelPhoto->setText(tr("TK_ShowPhoto"));
    m_labelNameRule->setText(tr("TK_NameRule"));
    initComboItems();
}

// Refills the boxes in the current language. Qt selects the first item added to an empty box, so
// each box ends on its first row, and showSetting then moves it to the user's value.
void TempLibSetDialog::initComboItems()
{
    m_pushButtonCancel->setText(tr("TK_Cancel"));
    m_pushButtonOk->setText(tr("TK_Ok"));
    // clear() and the first addItem both change the current index, which would run the slot on a
    // half-filled box. On the first call there is no connection yet and disconnect merely returns
    // false.
    disconnect(m_comboBoxNameRule, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &TempLibSetDialog::slotNameRuleChanged);
    m_comboBoxSaveTime->clear();
    m_comboBoxSaveTime->addItem(tr("TK_OneDay"), 1);
    m_comboBoxSaveTime->addItem(tr("TK_OneWeek"), 2);
    m_comboBoxSaveTime->addItem(tr("TK_OneMonth"), 3);
    m_comboBoxPhoto->clear();
    m_comboBoxPhoto->addItem(tr("TK_FirstSnapPic"), 1);
    m_comboBoxPhoto->addItem(tr("TK_NewSnapPic"), 2);
    // QObject::tr looks the text up in the QObject context, not in this dialog's.
    const QString stranger = QObject::tr("TK_Stranger");
    m_comboBoxNameRule->clear();
    // The %c is shown as it stands, nothing replaces it; the example label shows the same rule
    // with 1 in its place.
    m_comboBoxNameRule->addItem(stranger + QLatin1Char('_') + tr("TK_FirstSnapTime") + QStringLiteral("_%c"), 1);
    m_comboBoxNameRule->addItem(stranger + QStringLiteral("_%c"), 2);
    m_comboBoxNameRule->addItem(QStringLiteral("%c"), 3);
    // The signal was off during the refill, so the example is brought up to date by hand.
    slotNameRuleChanged(m_comboBoxNameRule->currentIndex());
    connect(m_comboBoxNameRule, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &TempLibSetDialog::slotNameRuleChanged, Qt::UniqueConnection);
}

void TempLibSetDialog::slotNameRuleChanged(int)
{
    const QString prefix = tr("TK_Example") + QStringLiteral(" : ");
    const QString stranger = QObject::tr("TK_Stranger");
    // Goes by the item's number, not its row, so rows may be reordered freely. An empty box yields
    // 0, which falls to the default and leaves the label alone.
    switch (m_comboBoxNameRule->currentData().toInt()) {
    case 1:
        m_labelExample->setText(prefix + stranger + QStringLiteral("_0601_1"));
        break;
    case 2:
        m_labelExample->setText(prefix + stranger + QStringLiteral("_1"));
        break;
    case 3:
        m_labelExample->setText(prefix + QStringLiteral("1"));
        break;
    default:
        break;
    }
}

void TempLibSetDialog::showSetting()
{
    // OK waits for this opening's read: a failed read leaves nothing to save.
    m_pushButtonOk->setEnabled(false);
    // An empty list can never equal the three values that OK compares.
    m_readValues.clear();
    showInCenter();
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    OstrelGetTemporaryGroupConfigRequestMessage request;
    request.user_id = KptClient::getInstance()->m_nUserId;
    OstrelGetTemporaryGroupConfigResponseMessage response;
    if (!manager->getTemporaryGroupConfig(request, response)) {
        setTips(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    const struct {
        QComboBox *box;
        int value;
    } values[] = { { m_comboBoxSaveTime, response.save_time }, { m_comboBoxPhoto, response.show_photo },
        { m_comboBoxNameRule, response.name_rule } };
    // Finds the row by its number: a save_time of 2 selects row 1, one week. A number no item
    // carries leaves the box where it was. Moving the name rule box also refreshes the example
    // through its signal.
    for (const auto &value : values) {
        for (int i = 0; i < value.box->count(); ++i) {
            if (value.box->itemData(i).toInt() == value.value)
                value.box->setCurrentIndex(i);
        }
    }
    // The order must be the one on_pushButtonOk_clicked compares in: save time, photo, name rule.
    m_readValues = { response.save_time, response.show_photo, response.name_rule };
    m_pushButtonOk->setEnabled(true);
}

// Read as {1, 1, 1} and changed to one week, the boxes give {2, 1, 1}, so all three values are
// sent. A refusal leaves the dialog open with the choice intact for another try. Unchanged values
// close it without tempSetFinished.
void TempLibSetDialog::on_pushButtonOk_clicked()
{
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    OstrelSetTemporaryGroupConfigRequestMessage request;
    request.user_id = KptClient::getInstance()->m_nUserId;
    request.save_time = m_comboBoxSaveTime->currentData().toInt();
    request.show_photo = m_comboBoxPhoto->currentData().toInt();
    request.name_rule = m_comboBoxNameRule->currentData().toInt();
    // Settings left as they were read are not sent again (nor logged).
    if (m_readValues == QList<int> { request.save_time, request.show_photo, request.name_rule }) {
        closeDialog();
        return;
    }
    OstrelSetTemporaryGroupConfigResponseMessage response;
    if (!manager->setTemporaryGroupConfig(request, response)) {
        setTips(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    closeDialog();
    emit tempSetFinished();
}

void TempLibSetDialog::on_pushButtonClose_clicked()
{
    closeDialog();
}

void TempLibSetDialog::on_pushButtonCancel_clicked()
{
    closeDialog();
}
