/*
 * Edits the texts a device draws into its picture: time, device name and custom lines, each with a
 * form row and a movable label over the preview. setOsdAbility fills the choices, loadOsdParam
 * turns the device's records into rows and labels, and getOsdParam turns the page back into a
 * record list. The choices must be filled before records are loaded, because loading selects
 * entries in them. Labels, boxes, edits and buttons are kept in maps under one shared item index.
 * Changes are found by comparing a fresh getOsdParam list with the one kept at the last load or
 * save.
 */
#include "OSDParamWidget.h"

#include "OsdMoveWidget.h"
#include "StyleType.h"
#include "ZqMessageDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

// Item indexes count from 1 and stand for places in the record list: index 1 is records[0], index
// 2 records[1] and index 3 records[2]. getOsdParam relies on this when it writes time and name to
// fixed places.
constexpr int kTimeIndex = 1;
constexpr int kFixedCustomIndex = 2;
constexpr int kNameIndex = 3;
// Values of osd_type that this page handles itself; see isOwnType.
constexpr int kTypeName = 1;
constexpr int kTypeTime = 4;
constexpr int kTypeCustom = 5;
// A device marks a setting as not supported by putting this value first in the setting's ability
// list; applyOsdAbility then disables the control.
constexpr int kNotSupported = -2;
// Device positions are measured from this point of the label parent.
constexpr int kOrigin = 10;

// Sizes in the order of the entries from fontSizeTexts, so entry 1 means 32. The code that reads
// them repeats the count of 3.
const int kFontSizes[] = { 16, 32, 64 };
const int kTransparencies[] = { 0, 16, 32, 48 };

// The key is a translation key that is translated when the entry is filled, so the table itself
// does not depend on the language.
struct Colour {
    const char *key;
    const char *icon;
    int red, green, blue;
};
// The order is that of the colour choice, and entry 0 is what an unknown colour falls back to.
// loadOsdParam and getOsdParam repeat the count of 8, so a change in length must be made there
// too.
const Colour kColours[] = {
    { QT_TRANSLATE_NOOP("OSDParamWidget", "TK_Black"), ":/images/default/devconfig/back.png", 0, 0, 0 },
    { QT_TRANSLATE_NOOP("OSDParamWidget", "TK_Red"), ":/images/default/devconfig/red.png", 255, 0, 0 },
    { QT_TRANSLATE_NOOP("OSDParamWidget", "TK_DarkOrange"), ":/images/default/devconfig/drakOrange.png", 255,
        100, 0 },
    { QT_TRANSLATE_NOOP("OSDParamWidget", "TK_Yellow"), ":/images/default/devconfig/yellow.png", 255, 255,
        0 },
    { QT_TRANSLATE_NOOP("OSDParamWidget", "TK_Green"), ":/images/default/devconfig/green.png", 0, 255, 0 },
    { QT_TRANSLATE_NOOP("OSDParamWidget", "TK_Cyan"), ":/images/default/devconfig/cyan.png", 0, 255, 255 },
    { QT_TRANSLATE_NOOP("OSDParamWidget", "TK_Bule"), ":/images/default/devconfig/bule.png", 0, 0, 255 },
    { QT_TRANSLATE_NOOP("OSDParamWidget", "TK_Purple"), ":/images/default/devconfig/purple.png", 255, 0,
        255 },
};

// Gives the entry for a size, for example 1 for 32, or -1 for a size that is not offered, such as
// 20.
int entryOfFontSize(int size)
{
    for (int i = 0; i < 3; ++i) {
        if (kFontSizes[i] == size)
            return i;
    }
    return -1;
}

// Records of other types belong to no row here; getOsdParam hands them back as they came unless a
// row stands for their index.
bool isOwnType(int type)
{
    return type == kTypeName || type == kTypeTime || type == kTypeCustom;
}

} // namespace

OSDParamWidget::OSDParamWidget(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    initForm();
}

// The message dialog is created without a parent, so Qt would not delete it with this widget. It
// is null if no message was shown, which delete accepts.
OSDParamWidget::~OSDParamWidget()
{
    delete m_messageDialog;
}

void OSDParamWidget::buildForm()
{
    resize(381, 567);
    setWindowTitle(QStringLiteral("Form"));
    auto *page = new QVBoxLayout(this);
    page->setSpacing(10);
    page->setContentsMargins(9, 0, 9, 0);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setWidgetResizable(true);
    // Has no parent yet; setWidget at the end hands it to the scroll area, which then owns it
    // along with the controls made on it.
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *column = new QVBoxLayout(contents);

    m_itemWidget = new QWidget(contents);
    m_itemWidget->setObjectName(QStringLiteral("widget"));
    // The first three rows are fixed. Further custom lines are added below them by addCustomItem,
    // in the same three columns of box, text and button.
    m_itemGrid = new QGridLayout(m_itemWidget);
    m_itemGrid->setObjectName(QStringLiteral("gridLayout"));
    m_itemGrid->setContentsMargins(20, 0, 0, 0);
    m_time = new QCheckBox(m_itemWidget);
    m_time->setObjectName(QStringLiteral("Time"));
    m_name = new QCheckBox(m_itemWidget);
    m_name->setObjectName(QStringLiteral("Name"));
    m_custom = new QCheckBox(m_itemWidget);
    m_custom->setObjectName(QStringLiteral("Custom"));
    m_baselineEdit = new QLineEdit(m_itemWidget);
    m_baselineEdit->setObjectName(QStringLiteral("BaselineEdit"));
    m_baselineEdit->setMaxLength(kMaxTextLength);
    m_addButton = new QPushButton(m_itemWidget);
    m_addButton->setObjectName(QStringLiteral("AddButton"));
    m_addButton->setFixedWidth(30);
    m_itemGrid->addWidget(m_time, 0, 0);
    m_itemGrid->addWidget(m_name, 1, 0);
    m_itemGrid->addWidget(m_custom, 2, 0);
    m_itemGrid->addWidget(m_baselineEdit, 2, 1);
    m_itemGrid->addWidget(m_addButton, 2, 2);
    column->addWidget(m_itemWidget);

    m_line = new QFrame(contents);
    m_line->setObjectName(QStringLiteral("line_4"));
    m_line->setFrameShape(QFrame::HLine);
    column->addWidget(m_line);

    auto *style = new QGridLayout;
    style->setObjectName(QStringLiteral("gridLayout_3"));
    style->setContentsMargins(20, 0, 0, 0);
    style->setVerticalSpacing(8);
    const auto label = [contents](const char *name) {
        auto *text = new QLabel(contents);
        text->setObjectName(QLatin1String(name));
        return text;
    };
    const auto box = [contents](const char *name) {
        auto *combo = new QComboBox(contents);
        combo->setObjectName(QLatin1String(name));
        return combo;
    };
    m_alignmentText = label("AlignmentText");
    m_alignmentScheme = box("AlignmentScheme");
    m_timeFormatText = label("TimeFormatText");
    m_timeFormat = box("TimeFormat");
    m_charactersText = label("CharactersText");
    m_charactersFont = box("CharactersFont");
    m_fontTransparent = box("FontTransparent");
    m_fontColor = box("FontColor");
    style->addWidget(m_alignmentText, 0, 0);
    style->addWidget(m_alignmentScheme, 0, 1, 1, 3);
    style->addWidget(m_timeFormatText, 1, 0);
    style->addWidget(m_timeFormat, 1, 1, 1, 3);
    style->addWidget(m_charactersText, 2, 0);
    style->addWidget(m_charactersFont, 2, 1);
    style->addWidget(m_fontTransparent, 2, 2);
    style->addWidget(m_fontColor, 2, 3);
    column->addLayout(style);

    auto *brightRow = new QHBoxLayout;
    brightRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    brightRow->setContentsMargins(20, 0, 0, 0);
    m_brightBack = new QCheckBox(contents);
    m_brightBack->setObjectName(QStringLiteral("BrigthBackCharacters"));
    brightRow->addWidget(m_brightBack);
    column->addLayout(brightRow);
    // Takes up the spare height, so the controls stay together at the top.
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_scrollArea->setWidget(contents);
    page->addWidget(m_scrollArea);
}

// Runs after buildForm, whose controls it fills and connects.
void OSDParamWidget::initForm()
{
    m_addButton->setStyleSheet(
        QStringLiteral("image: url(:/images/default/liveview/ptz_plus.png); padding: 2px"));
    m_alignmentScheme->hide();
    m_alignmentText->hide();
    m_osdLabels.clear();
    m_customChecks.clear();
    m_customOsds.clear();
    initTranslation();
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The minimum height makes the area scroll instead of squeezing its rows. It is worked out
    // after initTranslation, because the texts influence the size hint, and is capped at 2000.
    m_scrollArea->widget()->setMinimumHeight(qMin(2000, m_scrollArea->widget()->sizeHint().height()));
    connect(m_addButton, &QPushButton::clicked, this, &OSDParamWidget::slot_addOsdItem);
    // clicked is sent for the operator's clicks and not for setChecked. Code that ticks a box must
    // therefore create or show the label itself, as loadOsdParam does.
    connect(m_custom, &QCheckBox::clicked, this, &OSDParamWidget::slot_customBase);
    connect(m_time, &QCheckBox::clicked, this, &OSDParamWidget::slot_time);
    connect(m_name, &QCheckBox::clicked, this, &OSDParamWidget::slot_name);
    // Unlike clicked, textChanged is also sent when the program sets the text.
    // slot_lineEditChanged ignores an edit that is not in m_customEdits, so loading and clearing
    // change the text while it is not registered.
    connect(m_baselineEdit, &QLineEdit::textChanged, this, &OSDParamWidget::slot_lineEditChanged);
    setWidgetStyle(m_line, FrameCutLine);
}

void OSDParamWidget::initTranslation()
{
    m_time->setText(tr("TK_Time"));
    m_name->setText(tr("TK_DevName"));
    m_custom->setText(tr("TK_Custom"));
    m_alignmentText->setText(tr("TK_AlignmentScheme"));
    m_timeFormatText->setText(tr("TK_TimeFormat"));
    m_charactersText->setText(tr("TK_Characters"));
    m_brightBack->setText(tr("TK_BrigthBackCharacters"));
    for (QCheckBox *check : qAsConst(m_customChecks))
        check->setText(tr("TK_Custom"));
    // The choices offered stay chosen, in the new language.
    const QStringList sizes = fontSizeTexts();
    // Entries are renamed in place, which keeps the chosen one. Before an ability has arrived the
    // choices are empty and these loops do nothing.
    for (int i = 0; i < m_charactersFont->count() && i < sizes.size(); ++i)
        m_charactersFont->setItemText(i, sizes.at(i));
    const std::vector<int32_t> &transparencies = m_osdAbility.font_ability.transparencies;
    for (int i = 0; i < m_fontTransparent->count() && i < int(transparencies.size()); ++i)
        m_fontTransparent->setItemText(i, transparencyText(transparencies.at(size_t(i))));
    for (int i = 0; i < m_fontColor->count() && i < int(std::size(kColours)); ++i)
        m_fontColor->setItemText(i, tr(kColours[i].key));
}

QStringList OSDParamWidget::fontSizeTexts()
{
    return { tr("TK_Small"), tr("TK_Mid"), tr("TK_Big") };
}

// Names the four known values; any other gives an empty text, so its entry is still there but
// without a name.
QString OSDParamWidget::transparencyText(int value)
{
    switch (value) {
    case 0:
        return tr("TK_Lucency");
    case 16:
        return tr("TK_Translucency");
    case 32:
        return tr("TK_SubTranslucency");
    case 48:
        return tr("TK_Opaque");
    default:
        return QString();
    }
}

// The preview is watched for resizes, see eventFilter. The filter is taken off the old preview
// first, so its resizes no longer move the labels; null just ends the watching.
void OSDParamWidget::setOsdVideoWin(QWidget *preview)
{
    if (m_osdVideoWin)
        m_osdVideoWin->removeEventFilter(this);
    m_osdVideoWin = preview;
    if (preview)
        preview->installEventFilter(this);
}

// The size that 100 percent stands for. Loading and reading back both use it, so a position
// survives the way to the label and back.
QSize OSDParamWidget::referenceSize() const
{
    return m_osdVideoWin ? m_osdVideoWin->size() : size();
}

// Device positions are percentages of the picture. With a reference of 640x480, (25, 50) gives 160
// + 0.5 + 10 and 240 + 0.5 + 10, cut to the pixel (170, 250). The 0.5 rounds to the nearest pixel.
QPoint OSDParamWidget::deviceToLabel(int x, int y, const QSize &reference)
{
    return QPoint(int(reference.width() / 100.0 * x + 0.5 + kOrigin),
        int(reference.height() / 100.0 * y + 0.5 + kOrigin));
}

QPoint OSDParamWidget::labelToDevice(const QPoint &label, const QSize &reference)
{
    const float width = reference.width() / 100.0f;
    const float height = reference.height() / 100.0f;
    return QPoint(int((label.x() - kOrigin) / width + 0.5f), int((label.y() - kOrigin) / height + 0.5f));
}

void OSDParamWidget::setOsdAbility(OstrelGetOSDAbilityResponseMessage ability)
{
    // Kept because initTranslation needs the list of transparencies again to rename the entries.
    m_osdAbility = ability;
    applyOsdAbility();
}

void OSDParamWidget::applyOsdAbility()
{
    // Everything is enabled first, since an earlier ability may have disabled controls that this
    // one supports.
    for (QWidget *control : std::initializer_list<QWidget *> { m_timeFormat, m_charactersFont,
             m_fontTransparent, m_fontColor, m_brightBack, m_timeFormatText, m_charactersText })
        control->setEnabled(true);
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    const OstrelOSDTimeFormatAbility &formats = m_osdAbility.time_format_ability;
    const OstrelOSDFontAbility &fonts = m_osdAbility.font_ability;

    disconnect(m_timeFormat, indexChanged, this, &OSDParamWidget::slot_timeFormatChanged);
    m_timeFormat->clear();
    for (const OstrelTimeFormatType &type : formats.types)
        m_timeFormat->addItem(QString::fromStdString(type.name));
    connect(m_timeFormat, indexChanged, this, &OSDParamWidget::slot_timeFormatChanged);

    // Detached while the list is refilled: clear() reports entry -1, which slot_fontSizeChanged
    // would turn into size 0 for all labels.
    disconnect(m_charactersFont, indexChanged, this, &OSDParamWidget::slot_fontSizeChanged);
    m_charactersFont->clear();
    m_charactersFont->addItems(fontSizeTexts());
    connect(m_charactersFont, indexChanged, this, &OSDParamWidget::slot_fontSizeChanged);

    disconnect(m_fontTransparent, indexChanged, this, &OSDParamWidget::slot_fontAplhaChanged);
    m_fontTransparent->clear();
    for (int value : fonts.transparencies)
        m_fontTransparent->addItem(transparencyText(value));
    connect(m_fontTransparent, indexChanged, this, &OSDParamWidget::slot_fontAplhaChanged);

    m_fontColor->clear();
    for (const Colour &colour : kColours)
        m_fontColor->addItem(QIcon(QLatin1String(colour.icon)), tr(colour.key));

    // An empty list leaves its control enabled; only the mark in the first entry disables it.
    if (!formats.types.empty() && formats.types.front().value == kNotSupported) {
        m_timeFormat->setEnabled(false);
        m_timeFormatText->setEnabled(false);
    }
    if (!fonts.font_sizes.empty() && fonts.font_sizes.front() == kNotSupported) {
        m_charactersFont->setEnabled(false);
        m_brightBack->setEnabled(false);
        m_charactersText->setEnabled(false);
    }
    if (!fonts.transparencies.empty() && fonts.transparencies.front() == kNotSupported)
        m_fontTransparent->setEnabled(false);
    if (!fonts.colors.empty() && fonts.colors.front().red == kNotSupported)
        m_fontColor->setEnabled(false);
}

// The label leaves the map before it is closed, so no later lookup finds it. deleteLater lets an
// event that is still being handled finish first. An index without a label does nothing.
void OSDParamWidget::closeLabel(int index)
{
    if (OsdMoveWidget *label = m_osdLabels.take(index)) {
        label->close();
        label->deleteLater();
    }
}

void OSDParamWidget::clearOsdItems()
{
    // keys() returns a copy, so closeLabel may take entries out of the map during the loop.
    for (int index : m_osdLabels.keys())
        closeLabel(index);
    for (auto it = m_customChecks.begin(); it != m_customChecks.end(); ++it) {
        // The row built into the form is kept and reused; the added rows are removed.
        if (it.value() == m_custom)
            continue;
        for (QWidget *part : std::initializer_list<QWidget *> {
                 it.value(), m_customEdits.value(it.key()), m_customButtons.value(it.key()) }) {
            if (part) {
                part->close();
                part->deleteLater();
            }
        }
    }
    // The maps are emptied before the fixed edit is cleared below, so slot_lineEditChanged no
    // longer finds the edit and leaves the labels alone.
    m_osdLabels.clear();
    m_customChecks.clear();
    m_customEdits.clear();
    m_customButtons.clear();
    m_customOsds.clear();
    m_time->setChecked(false);
    m_name->setEnabled(true);
    m_name->setChecked(false);
    m_custom->setChecked(false);
    m_baselineEdit->clear();
    m_addButton->setEnabled(true);
    if (maximum() < 4)
        m_name->setEnabled(false);
}

// Gives 0 while nothing is chosen, as before the first ability.
int OSDParamWidget::selectedFontSize() const
{
    const int entry = m_charactersFont->currentIndex();
    return entry >= 0 && entry < 3 ? kFontSizes[entry] : 0;
}

// Creates a hidden label and enters it in the map; the caller shows it. The index must not have a
// label yet, as insert would replace the old pointer without closing that label.
OsdMoveWidget *OSDParamWidget::makeLabel(int index, const QString &text, const QPoint &position)
{
    auto *label = new OsdMoveWidget(m_labelParent ? m_labelParent.data() : this);
    label->setText(text);
    label->setMoveArea(m_osdVideoWin);
    label->setFontSize(selectedFontSize());
    label->move(position);
    label->hide();
    m_osdLabels.insert(index, label);
    return label;
}

// An existing label keeps its text and place and is just hidden. A new one starts at x = 50 and a
// random y from 0 to 299, so several new labels rarely cover each other. The caller shows it if
// needed.
void OSDParamWidget::addCustomLabel(int index, const QString &text)
{
    if (OsdMoveWidget *label = m_osdLabels.value(index)) {
        label->hide();
        return;
    }
    makeLabel(index, text, QPoint(50, int(QRandomGenerator::global()->bounded(300))));
}

// An item without a label is skipped; its position then stays in the loaded record, and
// getOsdParam writes it back unchanged.
void OSDParamWidget::placeLabel(int index, const OstrelOSD &record)
{
    OsdMoveWidget *label = m_osdLabels.value(index);
    if (!label)
        return;
    label->setFontSize(record.font_size);
    label->move(deviceToLabel(record.pos_x, record.pos_y, referenceSize()));
}

// Rebuilds the page from the device's records. An empty answer changes nothing, so the page keeps
// its earlier state.
void OSDParamWidget::loadOsdParam(const OstrelGetOSDResponseMessage &answer)
{
    const std::vector<OstrelOSD> &records = answer.get();
    if (records.empty())
        return;
    // Two copies with different lives: getOsdParam builds on m_osdParam and overwrites it, while
    // m_loadedAnswer stays as it is for restoreLoaded.
    m_osdParam = answer;
    m_loadedAnswer = answer;
    m_hasOsdParam = true;
    clearOsdItems();
    // Two places of the list are kept for time and name. With a maximum of 6 there is room for 4
    // custom lines.
    const int customMaximum = maximum() - 2;
    for (const OstrelOSD &record : records) {
        if (record.osd_type == kTypeName) {
            if (record.enabled) {
                // The slot creates and shows the label, and setChecked ticks the box without
                // running the slot again. A disabled name gets no label here, so placeLabel has
                // nothing to move.
                slot_name(true);
                m_name->setChecked(true);
            }
            placeLabel(kNameIndex, record);
        } else if (record.osd_type == kTypeTime) {
            if (record.enabled) {
                slot_time(true);
                m_time->setChecked(true);
            }
            placeLabel(kTimeIndex, record);
        } else if (record.osd_type == kTypeCustom) {
            // Custom records without text get no row. The limit on their number applies while the
            // name box is usable.
            if (!record.text.empty() && (!m_name->isEnabled() || int(m_customOsds.size()) < customMaximum))
                m_customOsds.push_back(record);
        }
    }
    if (m_customOsds.empty()) {
        // Even without custom records the fixed row is registered, because getOsdParam gives no
        // list unless m_custom is in the map.
        m_customChecks.insert(kFixedCustomIndex, m_custom);
        m_customEdits.insert(kFixedCustomIndex, m_baselineEdit);
        m_customButtons.insert(kFixedCustomIndex, m_addButton);
    } else {
        bool isFirst = true;
        for (const OstrelOSD &record : m_customOsds) {
            const int index = record.index;
            const QString text = QString::fromStdString(record.text);
            if (isFirst) {
                // The first custom record takes the fixed row under its own index, which need not
                // be 2. The text is set before the edit is registered, so slot_lineEditChanged
                // ignores it.
                m_baselineEdit->setText(text);
                m_customChecks.insert(index, m_custom);
                m_customEdits.insert(index, m_baselineEdit);
                m_customButtons.insert(index, m_addButton);
                isFirst = false;
            } else {
                addCustomItem(index, text);
            }
            addCustomLabel(index, text);
            if (record.enabled) {
                m_osdLabels.value(index)->show();
                if (QCheckBox *check = m_customChecks.value(index))
                    check->setChecked(true);
            }
        }
    }
    // New custom labels stand at a random place until now; this moves them to the device's
    // position.
    for (const OstrelOSD &record : m_customOsds)
        placeLabel(record.index, record);

    const OstrelOSD &first = records.front();
    // The device counts formats from 1 and the choice from 0, so format 3 selects entry 2.
    // getOsdParam adds the 1 again.
    m_timeFormat->setCurrentIndex(first.time_format - 1);
    int fontSize = 0;
    // The page has one font size for all items. It comes from the first record with index 1,
    // otherwise from the last custom record; a size that is not offered leaves the choice as it
    // is.
    bool hasIndexOne = false;
    for (const OstrelOSD &record : records) {
        if (record.index == 1 && !hasIndexOne) {
            fontSize = record.font_size;
            hasIndexOne = true;
        }
    }
    if (!hasIndexOne && !m_customOsds.empty())
        fontSize = m_customOsds.back().font_size;
    const int fontEntry = entryOfFontSize(fontSize);
    if (fontEntry >= 0)
        m_charactersFont->setCurrentIndex(fontEntry);
    for (int i = 0; i < 4; ++i) {
        if (kTransparencies[i] == first.transparency)
            m_fontTransparent->setCurrentIndex(i);
    }
    m_brightBack->setChecked(first.bright_back);
    // A colour that is not in the table is shown as entry 0.
    int colourEntry = 0;
    for (int i = 0; i < 8; ++i) {
        if (kColours[i].red == first.red && kColours[i].green == first.green
            && kColours[i].blue == first.blue)
            colourEntry = i;
    }
    m_fontColor->setCurrentIndex(colourEntry);
    if (customMaximum <= m_customChecks.size())
        m_addButton->setEnabled(false);
    // What the page would send now is what the device holds.
    const OstrelGetOSDResponseMessage kept = m_osdParam;
    // The comparison list is read from the page instead of copied from the answer. What the page
    // rounds or replaces, such as a colour outside the table, thus does not count as an edit.
    // getOsdParam overwrites m_osdParam, so that is put back afterwards.
    m_savedList.clear();
    getOsdParam(m_savedList);
    m_osdParam = kept;
}

// Builds the list the page would send and compares it with the kept one. m_osdParam is restored,
// so asking does not alter the base of the next list. Without a list to send the answer is false.
bool OSDParamWidget::isParamChanged()
{
    if (!m_hasOsdParam)
        return false;
    std::vector<OstrelOSD> now;
    const OstrelGetOSDResponseMessage kept = m_osdParam;
    const bool hasList = getOsdParam(now);
    m_osdParam = kept;
    if (!hasList)
        return false;
    const auto same = [](const OstrelOSD &a, const OstrelOSD &b) {
        return a.osd_type == b.osd_type && a.enabled == b.enabled && a.text == b.text
            && std::abs(a.pos_x - b.pos_x) <= 1 && std::abs(a.pos_y - b.pos_y) <= 1 && a.index == b.index
            && a.time_format == b.time_format && a.font_size == b.font_size && a.transparency == b.transparency
            && a.bright_back == b.bright_back && a.red == b.red && a.green == b.green && a.blue == b.blue;
    };
    return !std::equal(now.begin(), now.end(), m_savedList.begin(), m_savedList.end(), same);
}

// Makes a written list the new state to compare with, and also the one restoreLoaded goes back to.
void OSDParamWidget::markSaved(const std::vector<OstrelOSD> &written)
{
    m_savedList = written;
    OstrelGetOSDResponseMessage answer;
    for (const OstrelOSD &record : written)
        answer.add(record);
    m_loadedAnswer = answer;
}

void OSDParamWidget::restoreLoaded()
{
    if (m_hasOsdParam)
        loadOsdParam(OstrelGetOSDResponseMessage(m_loadedAnswer));
}

// Builds the full record list from the page, starting from m_osdParam so that values the page does
// not edit survive. On success m_osdParam becomes the new list; callers that just want to look
// must put it back. On false, out is untouched.
bool OSDParamWidget::getOsdParam(std::vector<OstrelOSD> &out)
{
    // Nothing loaded (or no ability yet): there is no list to write.
    if (!m_hasOsdParam || !m_customChecks.values().contains(m_custom))
        return false;
    std::vector<OstrelOSD> records = m_osdParam.get();
    const std::vector<OstrelOSD> loaded = records;
    // Missing records are filled up with empty ones, so added lines have a place: with 2 loaded
    // and a maximum of 6, four are appended.
    while (int(records.size()) < maximum())
        records.push_back(OstrelOSD());
    const int n = int(records.size());
    if (n == 0)
        return false;
    // Tells whether an item index has a place on the page: time, name or a registered custom row.
    const auto standsFor = [this](int index) {
        return index == kTimeIndex || index == kNameIndex || m_customChecks.contains(index);
    };
    const int colourEntry = m_fontColor->currentIndex();
    const Colour &colour = kColours[colourEntry >= 0 && colourEntry < 8 ? colourEntry : 0];
    const int fontEntry = m_charactersFont->currentIndex();
    const int fontSize = fontEntry >= 0 && fontEntry < 3 ? kFontSizes[fontEntry] : kFontSizes[0];
    const int transparencyEntry = m_fontTransparent->currentIndex();
    for (int i = 0; i < n; ++i) {
        OstrelOSD &record = records[i];
        // An item the page neither shows nor lets the operator touch goes
        // back as it came.
        if (i < int(loaded.size()) && !standsFor(i + 1) && !isOwnType(record.osd_type))
            continue;
        // Each remaining record is first reset to a disabled custom item with the page's style,
        // then time, name and the existing rows are written over it. A line the operator removed
        // therefore ends up disabled and without its text.
        record.enabled = false;
        if (record.osd_type != kTypeName && record.osd_type != kTypeTime)
            record.text.clear();
        record.red = colour.red;
        record.green = colour.green;
        record.blue = colour.blue;
        record.font_size = fontSize;
        record.font_size2 = fontSize;
        record.bright_back = m_brightBack->isChecked();
        record.osd_type = kTypeCustom;
        // A control that is disabled as not supported leaves the device's own value in the record.
        if (m_timeFormat->isEnabled())
            record.time_format = m_timeFormat->currentIndex() + 1;
        if (m_fontTransparent->isEnabled())
            record.transparency
                = transparencyEntry >= 0 && transparencyEntry < 4 ? kTransparencies[transparencyEntry] : 0;
    }
    const QSize reference = referenceSize();
    // Without a label the record keeps the position it came with.
    const auto fromLabel = [&](OstrelOSD &record, int index) {
        if (OsdMoveWidget *label = m_osdLabels.value(index)) {
            const QPoint device = labelToDevice(label->pos(), reference);
            record.pos_x = device.x();
            record.pos_y = device.y();
        }
    };
    OstrelOSD &time = records[0];
    time.enabled = m_time->isChecked();
    time.osd_type = kTypeTime;
    time.text.clear();
    fromLabel(time, kTimeIndex);
    // Time has the first place and name the third; a list of one or two records has no place for
    // the name.
    if (n > 2) {
        OstrelOSD &name = records[2];
        name.enabled = m_name->isChecked();
        name.osd_type = kTypeName;
        name.text.clear();
        fromLabel(name, kNameIndex);
    }
    // Writes one custom row into the record at its index, for example index 4 into records[3]. An
    // index outside the list is skipped.
    const auto fromLine = [&](int index) {
        if (index < 1 || index > n)
            return;
        OstrelOSD &record = records[index - 1];
        record.enabled = m_customChecks.value(index)->isChecked();
        record.osd_type = kTypeCustom;
        if (QLineEdit *edit = m_customEdits.value(index))
            record.setPlainText(edit->text().toUtf8().toStdString());
        fromLabel(record, index);
    };
    // The fixed row is looked up by its box, because loading may have registered it under an index
    // other than 2.
    fromLine(m_customChecks.key(m_custom));
    for (auto it = m_customChecks.begin(); it != m_customChecks.end(); ++it) {
        if (it.value() == m_custom || it.value() == m_time || it.value() == m_name)
            continue;
        fromLine(it.key());
    }
    out = records;
    OstrelGetOSDResponseMessage kept;
    for (const OstrelOSD &record : records)
        kept.add(record);
    m_osdParam = kept;
    return true;
}

void OSDParamWidget::slot_addOsdItem(bool)
{
    const int customMaximum = maximum() - 2;
    if (m_customChecks.size() >= customMaximum)
        return;
    int index = m_customChecks.isEmpty() ? 1 : m_customChecks.lastKey() + 1;
    // Index 3 belongs to the name, so the line added after index 2 gets 4.
    if (index == kNameIndex)
        index = 4;
    addCustomItem(index, QString());
    if (m_customChecks.size() >= customMaximum)
        m_addButton->setEnabled(false);
}

// Adds a row with box, text and remove button at the bottom of the grid and registers its parts
// under the index. The text is set before the signals are connected, so filling it does not run
// slot_lineEditChanged. The label is made separately, by loading or by the first tick.
void OSDParamWidget::addCustomItem(int index, const QString &text)
{
    auto *check = new QCheckBox(tr("TK_Custom"), m_itemWidget);
    auto *edit = new QLineEdit(m_itemWidget);
    edit->setMaxLength(kMaxTextLength);
    edit->setText(text);
    auto *button = new QPushButton(m_itemWidget);
    button->setFixedWidth(30);
    button->setStyleSheet(
        QStringLiteral("image: url(:/images/default/liveview/ptz_minus.png); padding: 2px"));
    const int row = m_itemGrid->rowCount();
    m_itemGrid->addWidget(check, row, 0);
    m_itemGrid->addWidget(edit, row, 1);
    m_itemGrid->addWidget(button, row, 2);
    m_customChecks.insert(index, check);
    m_customEdits.insert(index, edit);
    m_customButtons.insert(index, button);
    connect(button, &QPushButton::clicked, this, &OSDParamWidget::slot_subOsdItem);
    connect(check, &QCheckBox::clicked, this, &OSDParamWidget::slot_customBase);
    connect(edit, &QLineEdit::textChanged, this, &OSDParamWidget::slot_lineEditChanged);
}

void OSDParamWidget::slot_subOsdItem(bool)
{
    auto *button = qobject_cast<QPushButton *>(sender());
    // The clicked button identifies the row. The fixed row is registered with the add button, so
    // that one is refused and the row cannot be removed.
    const int index = m_customButtons.key(button, -1);
    if (index < 0 || button == m_addButton)
        return;
    closeLabel(index);
    for (QWidget *part : std::initializer_list<QWidget *> {
             m_customChecks.take(index), m_customEdits.take(index), m_customButtons.take(index) }) {
        if (part) {
            part->close();
            // Deleted later, because the remove button is the sender of the click being handled
            // here.
            part->deleteLater();
        }
    }
    // One line fewer means there is room for another.
    m_addButton->setEnabled(true);
}

// The label is created at the first tick and afterwards shown or hidden, so it keeps the place the
// operator gave it.
void OSDParamWidget::slot_time(bool checked)
{
    if (!m_osdLabels.contains(kTimeIndex))
        makeLabel(kTimeIndex, tr("TK_Time"), m_osdVideoWin ? m_osdVideoWin->geometry().topLeft() : QPoint());
    m_osdLabels.value(kTimeIndex)->setVisible(checked);
}

void OSDParamWidget::slot_name(bool checked)
{
    if (!m_osdLabels.contains(kNameIndex))
        makeLabel(kNameIndex, tr("TK_DevName"), QPoint(50, 120));
    m_osdLabels.value(kNameIndex)->setVisible(checked);
}

void OSDParamWidget::showEmptyTextMessage()
{
    // Created at the first use and kept for later messages; the destructor deletes it.
    if (!m_messageDialog)
        m_messageDialog = new ZqMessageDialog(nullptr);
    m_messageDialog->showMessage(
        QStringLiteral("OSD"), tr("TK_TitleNotBeEmpty"), ZqMessageDialog::Information);
}

void OSDParamWidget::slot_customBase(bool checked)
{
    auto *check = qobject_cast<QCheckBox *>(sender());
    // No custom row is registered yet, as before the first load. The fixed row is then entered
    // under index 2, provided it has a text; otherwise the tick is taken back.
    if (m_customChecks.isEmpty()) {
        if (m_baselineEdit->text().isEmpty()) {
            m_custom->setChecked(false);
            showEmptyTextMessage();
            return;
        }
        m_customChecks.insert(kFixedCustomIndex, m_custom);
        m_customEdits.insert(kFixedCustomIndex, m_baselineEdit);
        m_customButtons.insert(kFixedCustomIndex, m_addButton);
        addCustomLabel(kFixedCustomIndex, m_baselineEdit->text());
        m_osdLabels.value(kFixedCustomIndex)->show();
        return;
    }
    const int index = m_customChecks.key(check, -1);
    if (index < 0)
        return;
    // A line that already has a label just shows or hides it, which keeps its position.
    if (OsdMoveWidget *label = m_osdLabels.value(index)) {
        label->setVisible(checked);
        return;
    }
    QLineEdit *edit = m_customEdits.value(index);
    if (!edit)
        return;
    // The first tick of a line creates its label, which needs a text. Without one the box is
    // unticked again and the operator is told.
    if (!edit->text().isEmpty()) {
        addCustomLabel(index, edit->text());
        m_osdLabels.value(index)->show();
    } else {
        check->setChecked(false);
        showEmptyTextMessage();
    }
}

void OSDParamWidget::slot_lineEditChanged(const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(sender());
    const int index = m_customEdits.key(edit, -1);
    if (index < 0)
        return;
    // The label follows the text while typing. Emptying the text closes the label and unticks the
    // box below, so the next tick makes a new label at a new place.
    if (OsdMoveWidget *label = m_osdLabels.value(index)) {
        if (!text.isEmpty())
            label->setText(text);
        else
            closeLabel(index);
    }
    if (text.isEmpty()) {
        if (QCheckBox *check = m_customChecks.value(index))
            check->setChecked(false);
    }
}

// Nothing happens at the moment of choice; getOsdParam reads the entry when the list is built. The
// same goes for the transparency below.
void OSDParamWidget::slot_timeFormatChanged(int) { }

void OSDParamWidget::slot_fontAplhaChanged(int) { }

void OSDParamWidget::slot_fontSizeChanged(int index)
{
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    // Detached so that setting the entry cannot call this slot again. The entry is set for calls
    // that do not come from the choice itself.
    disconnect(m_charactersFont, indexChanged, this, &OSDParamWidget::slot_fontSizeChanged);
    m_charactersFont->setCurrentIndex(index);
    connect(m_charactersFont, indexChanged, this, &OSDParamWidget::slot_fontSizeChanged);
    const int size = index >= 0 && index < 3 ? kFontSizes[index] : 0;
    for (OsdMoveWidget *label : qAsConst(m_osdLabels))
        label->setFontSize(size);
}

// A resize of the preview keeps every label's place in percent of the
// picture, and every edit of the page.
bool OSDParamWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_osdVideoWin && event->type() == QEvent::Resize) {
        auto *resize = static_cast<QResizeEvent *>(event);
        const QSize before = resize->oldSize();
        const QSize after = resize->size();
        // The first resize of a widget has no valid old size, so there is nothing to scale from;
        // the size check also avoids dividing by zero.
        if (before.isValid() && before.width() > 0 && before.height() > 0 && before != after) {
            for (OsdMoveWidget *label : qAsConst(m_osdLabels)) {
                // The share of the old picture is carried over to the new one. From width 640 to
                // 1280, a label at x = 170 has (170 - 10) / 640 = 0.25 and moves to 320 + 10 =
                // 330.
                const double x = (label->x() - kOrigin) / double(before.width());
                const double y = (label->y() - kOrigin) / double(before.height());
                label->move(int(x * after.width() + 0.5 + kOrigin), int(y * after.height() + 0.5 + kOrigin));
            }
        }
    }
    // The event is passed on, so the preview still handles its own resize unless the base class
    // filters it.
    return BaseWidget::eventFilter(watched, event);
}
