/*
 * Shows one picture as a card with text lines and small buttons laid over the picture. setType
 * picks the kind, which decides the visible lines, the buttons made and how mouse events are
 * treated; the picture setters scale an image, and applyScaled puts it in place. Entering the card
 * shows and connects the kind's overlay buttons, leaving hides and disconnects them, and clicks go
 * to the owner as signals. Set the kind and size before the picture, since both feed the scaling.
 * m_hasPicture gates the hover behaviour, and m_pictureSerial lets the latest picture request win.
 */
#include "Piclab.h"

#include "FaceFileChooser.h"
#include "BoundedImageReader.h"

#include <AppGlobalCache.h>

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFutureWatcher>
#include <QHash>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const char kPlaceholder[] = ":/images/default/layoutmanage/null.png";
const char kAddIcon[] = ":/images/default/devmanage/add_16.png";
const char kEditIcon[] = ":/images/default/devmanage/edit_16.png";
const char kDeleteIcon[] = ":/images/default/devmanage/delete_16.png";
const char kSearchIcon[] = ":/images/default/ai/search.png";
const char kCountIcon[] = ":/images/default/ai/snapNun_16.png";
// The property of a label that holds its whole text while it shows it elided.
const char kWholeText[] = "wholeText";
// The property of a label that holds the tip its owner gave it.
const char kOwnTip[] = "ownTip";

// The cards' small icons, read once: pages make cards by the dozen a
// second, and a QIcon made from a file reads the file at once. GUI thread.
QIcon sharedIcon(const QString &path)
{
    static QHash<QString, QIcon> icons;
    auto found = icons.find(path);
    if (found == icons.end())
        found = icons.insert(path, QIcon(path));
    return found.value();
}

// Plain text, so that a name containing markup characters is shown as it is written.
QLabel *plainLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

Piclab::Piclab(QWidget *parent)
    : BaseWidget(parent)
{
    // The form comes first: initForm works on its widgets. The mark and count labels below are in
    // no layout; setType places them by hand.
    buildForm();
    m_markLabel = new QLabel(this);
    m_markLabel->setObjectName(QStringLiteral("markLabel"));
    m_markLabel->hide();
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    m_countLabel->hide();
    // The count is drawn by paintCount when the filter sees a paint event; the label itself holds
    // no text.
    m_countLabel->installEventFilter(this);
    initForm();
}

// The grid has five columns. The picture spans them all; below it come check box, first line, edit
// and delete in one row, then the second line, the third line, and the tag in the last two
// columns.
void Piclab::buildForm()
{
    setObjectName(QStringLiteral("Piclab"));
    setWindowTitle(QStringLiteral("Form"));
    resize(310, 312);
    auto *vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(1);
    vertical->setContentsMargins(1, 1, 1, 1);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);
    vertical->addLayout(grid);

    m_picBase = new QLabel(this);
    m_picBase->setObjectName(QStringLiteral("picBase"));
    m_picBase->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_picBase->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_picBase, 0, 0, 1, 5);

    m_checkBox = new QCheckBox(this);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    m_checkBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grid->addWidget(m_checkBox, 1, 0, 1, 1);
    m_firstLabel = plainLabel("firstLabel", this);
    m_firstLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grid->addWidget(m_firstLabel, 1, 1, 1, 2);
    m_editPushButton = new QPushButton(this);
    m_editPushButton->setObjectName(QStringLiteral("editPushButton"));
    m_editPushButton->setIcon(sharedIcon(QLatin1String(kEditIcon)));
    grid->addWidget(m_editPushButton, 1, 3, 1, 1);
    m_delPushButton = new QPushButton(this);
    m_delPushButton->setObjectName(QStringLiteral("delPushButton"));
    m_delPushButton->setIcon(sharedIcon(QLatin1String(kDeleteIcon)));
    grid->addWidget(m_delPushButton, 1, 4, 1, 1);
    m_secondLabel = plainLabel("secondLabel", this);
    m_secondLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    grid->addWidget(m_secondLabel, 2, 0, 1, 5);
    m_thirdLabel = plainLabel("thirdLabel", this);
    m_thirdLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A long name (a device and channel, a library) ends in "…" on a narrow
    // card, whole in its tip; the card's width does not follow the name.
    for (QLabel *label : { m_secondLabel, m_thirdLabel }) {
        label->setMinimumWidth(1);
        // A resize reaches eventFilter, which cuts the text again for the new width.
        label->installEventFilter(this);
    }
    grid->addWidget(m_thirdLabel, 3, 0, 1, 5);
    m_tagLabel = plainLabel("tagLabel", this);
    m_tagLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_tagLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_tagLabel, 4, 3, 1, 2);

    setTabOrder(m_delPushButton, m_checkBox);
    setTabOrder(m_checkBox, m_editPushButton);
    connect(m_editPushButton, &QPushButton::clicked, this, &Piclab::on_editPushButton_clicked);
    connect(m_delPushButton, &QPushButton::clicked, this, &Piclab::on_delPushButton_clicked);
}

// Meant for a single call from the constructor: each call makes a new animation label, timer and
// menu. The second line is the one text left visible; the other lines and the buttons wait for
// setType, hover or their setters.
void Piclab::initForm()
{
    showPlaceholder();
    // The pixmap is stretched to the label, so the aspect ratio kept by scaledFor shows only after
    // setPicScaledContents(false).
    m_picBase->setScaledContents(true);
    m_picBase->setMinimumSize(96, 96);
    m_firstLabel->hide();
    m_thirdLabel->hide();
    m_tagLabel->hide();
    m_checkBox->hide();
    m_editPushButton->hide();
    m_delPushButton->hide();
    m_editPushButton->setFixedSize(20, 20);
    m_delPushButton->setFixedSize(20, 20);

    // A child of the picture label, so the moving strip is clipped to the picture.
    m_animationLabel = new QLabel(m_picBase);
    m_animationLabel->setObjectName(QStringLiteral("animationLabel"));
    m_animationLabel->hide();
    auto *shadow = new QGraphicsDropShadowEffect(m_animationLabel);
    shadow->setBlurRadius(5);
    shadow->setColor(Qt::gray);
    shadow->setOffset(-1, 1);
    m_animationLabel->setGraphicsEffect(shadow);
    m_scanTimer = new QTimer(this);
    connect(m_scanTimer, &QTimer::timeout, this, &Piclab::startAnimation);

    m_menu = new QMenu(this);
    QAction *save = m_menu->addAction(tr("TK_SaveAs"));
    save->setObjectName(QStringLiteral("saveAsAction"));
    connect(save, &QAction::triggered, this, &Piclab::slot_savePic);
}

// Each line's text serves as its own translation key. tr returns a text it has no translation for
// unchanged, so names of devices or persons stay as they are.
void Piclab::initTranslation()
{
    for (QLabel *label : { m_firstLabel, m_tagLabel }) {
        const QString text = label->text();
        if (!text.isEmpty())
            label->setText(tr(text.toUtf8().constData()));
    }
    // These two may show a cut text, which would match no key, so the stored whole text is looked
    // up.
    for (QLabel *label : { m_secondLabel, m_thirdLabel }) {
        const QString text = wholeText(label);
        if (!text.isEmpty())
            setWholeText(label, tr(text.toUtf8().constData()));
    }
    // Relies on "save as" being the first action of the menu.
    if (m_menu && !m_menu->actions().isEmpty())
        m_menu->actions().constFirst()->setText(tr("TK_SaveAs"));
}

// Also points m_picPath at the placeholder, so the path of a removed picture is not kept.
// m_hasPicture is left alone; slotDeletePic clears it itself.
void Piclab::showPlaceholder()
{
    m_picPath = QLatin1String(kPlaceholder);
    m_scaled = QImage();
    // Every card starts with the placeholder: it is read and scaled once per
    // size, not once per card.
    static QHash<QPair<int, int>, QImage> scaledPlaceholders;
    const QSize at = m_picBase->size();
    const QPair<int, int> key(at.width(), at.height());
    auto it = scaledPlaceholders.find(key);
    if (it == scaledPlaceholders.end()) {
        const QImage placeholder(m_picPath);
        // A placeholder that cannot be read is stored as a null image, so later cards of that size
        // show nothing without reading again. Entries stay for the life of the program, one per
        // label size.
        it = scaledPlaceholders.insert(key,
            placeholder.isNull() ? QImage() : placeholder.scaled(at, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    m_picBase->setPixmap(it->isNull() ? QPixmap() : QPixmap::fromImage(*it));
}

// The button is in no layout and starts hidden and unconnected; showOverlay or showSearchOverlay
// places and connects it.
QPushButton *Piclab::makeOverlayButton(const char *name, const QString &icon)
{
    auto *button = new QPushButton(this);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(20, 20);
    button->setIcon(sharedIcon(icon));
    button->hide();
    return button;
}

// May be called again to change the kind. Buttons are made when a kind first needs them and then
// kept. An unknown kind leaves m_type as it was, though the mark and count are hidden by then.
void Piclab::setType(int kind)
{
    m_markLabel->hide();
    m_countLabel->hide();
    // Made for every kind, because the search button can be switched on for each of them.
    if (!m_searchButton)
        m_searchButton = makeOverlayButton("searchButton", QLatin1String(kSearchIcon));
    // A widget in neither list keeps the visibility it had before.
    const auto lines = [this](std::initializer_list<QWidget *> shown, std::initializer_list<QWidget *> hidden) {
        for (QWidget *widget : shown)
            widget->show();
        for (QWidget *widget : hidden)
            widget->hide();
    };
    const auto ensureAdd = [this] {
        if (!m_addButton)
            m_addButton = makeOverlayButton("addButton", QLatin1String(kAddIcon));
    };
    // Shows the text stored by setMarkText, which therefore has to be called before setType.
    const auto showMark = [this] {
        if (m_markText.isEmpty())
            return;
        m_markLabel->raise();
        // The add button stays above the mark, so the mark cannot cover it.
        if (m_addButton)
            m_markLabel->stackUnder(m_addButton);
        m_markLabel->setTextFormat(Qt::RichText);
        m_markLabel->setText(m_markText);
        m_markLabel->setStyleSheet(
            QStringLiteral("color: rgb(255, 0, 0);font-weight: bold;background-color: transparent;"));
        // No layout sizes this label, so it has to be fitted to its text.
        m_markLabel->adjustSize();
        m_markLabel->show();
        m_markLabel->move(5, 2);
    };
    int recorded = kind;
    switch (kind) {
    case 1:
        lines({ m_thirdLabel }, {});
        break;
    case 2:
        lines({ m_tagLabel }, {});
        if (m_topCheckBox)
            m_topCheckBox->hide();
        if (m_addButton)
            m_addButton->hide();
        break;
    case 3:
        lines({ m_secondLabel, m_thirdLabel, m_tagLabel }, {});
        if (!m_topCheckBox) {
            m_topCheckBox = new QCheckBox(this);
            m_topCheckBox->setObjectName(QStringLiteral("topCheckBox"));
            m_topCheckBox->setFixedSize(20, 20);
        }
        // A box 20 wide placed 25 from the right edge leaves a margin of 5: on a picture 200 wide
        // it covers 175 to 195. The place is set here and does not follow a later resize.
        m_topCheckBox->move(m_picBase->width() - 25, 5);
        m_topCheckBox->show();
        m_topCheckBox->raise();
        // Without this, setting kind 3 twice would send signalTopCheck twice per toggle.
        QObject::disconnect(m_topCheckConnection);
        m_topCheckConnection = connect(m_topCheckBox, &QCheckBox::stateChanged, this, &Piclab::topCheckClicked);
        if (m_addButton)
            m_addButton->hide();
        setFixedSize(kFixedWidth, kFixedHeight);
        break;
    case 4:
        lines({ m_secondLabel, m_thirdLabel, m_tagLabel }, {});
        if (m_topCheckBox) {
            m_topCheckBox->hide();
            QObject::disconnect(m_topCheckConnection);
        }
        ensureAdd();
        setFixedSize(kFixedWidth, kFixedHeight);
        break;
    case 5:
        lines({ m_firstLabel, m_checkBox }, { m_secondLabel, m_thirdLabel });
        setFixedSize(kFixedWidth, kFixedHeight);
        break;
    case 6:
        lines({}, { m_secondLabel, m_thirdLabel });
        ensureAdd();
        showMark();
        break;
    case 7:
        lines({}, { m_secondLabel, m_thirdLabel });
        if (!m_deleteButton)
            m_deleteButton = makeOverlayButton("deleteButton", QLatin1String(kDeleteIcon));
        break;
    case 8:
        lines({}, { m_secondLabel, m_thirdLabel });
        ensureAdd();
        if (!m_temperatureButton)
            m_temperatureButton = makeOverlayButton("temperatureButton", QLatin1String(kEditIcon));
        showMark();
        break;
    case 9:
        lines({ m_secondLabel, m_thirdLabel }, {});
        // Lifts the 96 by 96 minimum from initForm, so these cards can be made smaller.
        m_picBase->setMinimumSize(0, 0);
        break;
    case 10:
        lines({}, { m_secondLabel, m_thirdLabel });
        m_picBase->setMinimumSize(0, 0);
        break;
    case 11:
        lines({ m_thirdLabel }, {});
        ensureAdd();
        break;
    case 12:
        lines({ m_secondLabel, m_thirdLabel }, {});
        if (!m_picBrowserBtn) {
            m_picBrowserBtn = new QPushButton(this);
            m_picBrowserBtn->setObjectName(QStringLiteral("m_picBrowserBtn"));
            m_picBrowserBtn->setFixedSize(35, 35);
            m_picBrowserBtn->hide();
        }
        break;
    case 13:
        lines({ m_firstLabel, m_checkBox }, { m_secondLabel, m_thirdLabel });
        ensureAdd();
        m_markLabel->raise();
        m_markLabel->setTextFormat(Qt::PlainText);
        // The mark label carries an icon here instead of a text; the count beside it is drawn by
        // paintCount.
        m_markLabel->setPixmap(QPixmap(QLatin1String(kCountIcon)));
        m_markLabel->show();
        m_markLabel->move(5, 1);
        m_markLabel->resize(25, 25);
        m_countLabel->raise();
        m_countLabel->resize(25, 25);
        m_countLabel->show();
        m_countLabel->move(m_markLabel->width() + 1, 1);
        m_countLabel->setStyleSheet(
            QStringLiteral("color: rgb(0, 0, 0);font-weight: bold;background-color: transparent;"));
        setFixedSize(kFixedWidth, kFixedHeight);
        // Recorded as kind 4, so hovering, isChecked and the scaling treat the card as that kind;
        // m_type never holds 13.
        recorded = 4;
        break;
    default:
        qDebug() << "Piclab::setType unknown kind" << kind;
        return;
    }
    m_type = recorded;
}

// Runs on a worker thread for setPictureAsync, so it must stay free of widgets, pixmaps and member
// state.
QImage Piclab::loadScaled(const QString &path, const QSize &cardSize, int kind)
{
    return scaledFor(BoundedImageReader::read(path), cardSize, kind);
}

// The longer side is fitted to the card and the other follows the ratio. In a card of 310 by 312,
// a 400 by 200 picture gets a target of 309 by 154. A square picture goes by its height.
QImage Piclab::scaledFor(const QImage &image, const QSize &cardSize, int kind)
{
    if (image.isNull())
        return QImage();
    const float ratio = float(image.width()) / float(image.height());
    int targetWidth = 0;
    int targetHeight = 0;
    if (image.width() > image.height()) {
        targetWidth = cardSize.width() - 1;
        targetHeight = int(float(targetWidth) / ratio);
    } else {
        // Kind 9 keeps 40 of the height free below an upright picture: with a card height of 312
        // the target is 272.
        targetHeight = kind == 9 ? cardSize.height() - 40 : cardSize.height() - 1;
        targetWidth = int(float(targetHeight) * ratio);
    }
    // A very flat picture can round to 0 (309 wide at a ratio of 500) and a tiny card can give a
    // negative size, hence the lower bound of 1.
    return image.scaled(qMax(1, targetWidth), qMax(1, targetHeight), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Reads and scales on the calling thread. Raising the serial makes a background load still under
// way stale. If the file cannot be read, the card keeps what it shows.
void Piclab::setPicture(const QString &path)
{
    ++m_pictureSerial;
    const QImage scaled = loadScaled(path, size(), m_type);
    if (!scaled.isNull())
        applyScaled(path, scaled);
}

// The path, the size and the kind are taken at the time of the call; a resize during the load is
// not considered. The watcher belongs to the card, so a card destroyed meanwhile gets no callback.
void Piclab::setPictureAsync(const QString &path)
{
    const int serial = ++m_pictureSerial;
    auto *watcher = new QFutureWatcher<QImage>(this);
    // Connected before setFuture, so that a load finishing at once is not missed.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, serial, path] {
        watcher->deleteLater();
        // A newer request has replaced this one: with loads 1 and 2 started, a late result of 1
        // differs from the serial 2 and is dropped, and no pictureReady is sent for it.
        if (serial != m_pictureSerial)
            return;
        const QImage scaled = watcher->result();
        if (!scaled.isNull())
            applyScaled(path, scaled);
        emit pictureReady(!scaled.isNull());
    });
    watcher->setFuture(QtConcurrent::run(&Piclab::loadScaled, path, size(), m_type));
}

// Takes an image the caller has already scaled and scales nothing itself. A null image keeps the
// old picture but still makes a pending load stale.
void Piclab::setScaledPicture(const QString &path, const QImage &scaled)
{
    ++m_pictureSerial;
    if (!scaled.isNull())
        applyScaled(path, scaled);
}

// Every successful load ends here. The path kept is that of the original file, so saving copies
// the original and not the scaled image.
void Piclab::applyScaled(const QString &path, const QImage &scaled)
{
    m_scaled = scaled;
    m_picBase->clear();
    m_picBase->setPixmap(QPixmap::fromImage(m_scaled));
    m_hasPicture = true;
    m_picPath = path;
}

void Piclab::setFirstLabelText(const QString &text)
{
    m_firstLabel->setText(text);
}

void Piclab::setSecondLabelText(const QString &text)
{
    setWholeText(m_secondLabel, text);
}

void Piclab::setThirdLabelText(const QString &text)
{
    setWholeText(m_thirdLabel, text);
}

// The whole text is kept in a property and only the cut one is given to the label. An empty text
// is not taken as unchanged, because a property never set reads as empty too.
void Piclab::setWholeText(QLabel *label, const QString &text)
{
    // The same text again keeps what is shown: eliding measures the text,
    // and a card shown again for another result mostly keeps its camera.
    if (label->property(kWholeText).toString() == text && !text.isEmpty())
        return;
    label->setProperty(kWholeText, text);
    showElided(label);
}

QString Piclab::wholeText(const QLabel *label)
{
    return label->property(kWholeText).toString();
}

// Works from the stored text, never from the shown one, so a card that grows wider gets back what
// was cut. Runs for a new text, a new tip and each resize.
void Piclab::showElided(QLabel *label)
{
    const QString whole = wholeText(label);
    const QString shown
        = label->fontMetrics().elidedText(whole, Qt::ElideRight, qMax(1, label->contentsRect().width()));
    label->setText(shown);
    // A tip of its own (the library's full path) stays; otherwise an elided
    // line shows itself whole there.
    const QString ownTip = label->property(kOwnTip).toString();
    if (!ownTip.isEmpty())
        label->setToolTip(ownTip);
    else
        label->setToolTip(shown == whole ? QString() : QStringLiteral("<p>%1</p>").arg(whole.toHtmlEscaped()));
}

QString Piclab::getFirstLabelText() const
{
    return m_firstLabel->text().trimmed();
}

// Returns the stored whole text, not the cut one on the card.
QString Piclab::getSecondLabelText() const
{
    return wholeText(m_secondLabel).trimmed();
}

QString Piclab::getThirdLabelText() const
{
    return wholeText(m_thirdLabel).trimmed();
}

QString Piclab::getTagText() const
{
    return m_tagLabel->text().trimmed();
}

// An empty text is ignored and the old tag stays; use setTagVisible to take it off the card.
void Piclab::setTagText(const QString &text)
{
    if (!text.isEmpty())
        m_tagLabel->setText(text);
}

void Piclab::setTagVisible(bool isVisible)
{
    m_tagLabel->setVisible(isVisible);
}

void Piclab::setSecondLabelToolTip(const QString &text)
{
    // An empty text drops the tip given before (a card shown again for
    // another result).
    m_secondLabel->setProperty(
        kOwnTip, text.isEmpty() ? QString() : QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped()));
    // Applies the tip at once, so it may be given before or after the text.
    showElided(m_secondLabel);
}

void Piclab::setTextAlignment(int alignment)
{
    m_secondLabel->setAlignment(Qt::Alignment(alignment));
    m_thirdLabel->setAlignment(Qt::Alignment(alignment));
}

void Piclab::setThirdLabelStyleSheet(const QString &styleSheet)
{
    if (!styleSheet.isEmpty())
        m_thirdLabel->setStyleSheet(styleSheet);
}

void Piclab::setCardStyleSheet(const QString &styleSheet)
{
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

// With false, the pixmap keeps its own size and is centred in the label.
void Piclab::setPicScaledContents(bool isScaled)
{
    m_picBase->setScaledContents(isScaled);
}

// Only stores the text; the next setType with kind 6 or 8 shows it.
void Piclab::setMarkText(const QString &text)
{
    m_markText = text;
}

void Piclab::setSnapCountText(const QString &text)
{
    m_countText = text;
    // Asks for a repaint, which is what makes eventFilter draw the new count.
    m_countLabel->update();
}

void Piclab::setSearchButtonEnabled(bool isEnabled)
{
    m_isSearchEnabled = isEnabled;
}

// Switching off stops the timer but leaves the strip where it is; stopAnimation hides it as well.
void Piclab::setAnimationEnabled(bool isEnabled)
{
    m_isAnimation = isEnabled;
    if (isEnabled)
        m_scanTimer->start(kScanIntervalMs);
    else
        m_scanTimer->stop();
}

// Covers kind 13 too, which is recorded as 4. For other kinds the answer is false whatever the box
// holds.
bool Piclab::isChecked() const
{
    return (m_type == 4 || m_type == 5) && m_checkBox->isChecked();
}

bool Piclab::isTopChecked() const
{
    return m_type == 3 && m_isTopChecked;
}

// One timer tick. Without a picture the animation ends itself, so enable it after a picture is in
// place.
void Piclab::startAnimation()
{
    if (!m_hasPicture) {
        m_animationLabel->hide();
        m_isAnimation = false;
        m_scanTimer->stop();
        return;
    }
    if (!m_isAnimation)
        return;
    m_animationLabel->resize(m_picBase->width(), m_picBase->height() / 2);
    m_animationLabel->show();
    // The strip is half the picture high and moves down 10 per tick. On a picture 200 high it is
    // 100 high, and once its top is past 200 it starts again about 100 above the picture.
    int y = m_animationLabel->y() + 10;
    if (m_animationLabel->y() > m_picBase->height())
        y = m_picBase->y() - m_picBase->height() / 2;
    m_animationLabel->move(m_picBase->x(), y);
}

void Piclab::stopAnimation()
{
    m_animationLabel->hide();
    m_isAnimation = false;
    m_scanTimer->stop();
}

void Piclab::slotDeletePic()
{
    showPlaceholder();
    m_hasPicture = false;
    // Hidden here because leaveEvent returns early once the picture is gone and would leave the
    // button standing.
    hideOverlay(m_deleteButton, m_deleteConnection);
    // Sent last, so the owner finds the card already empty.
    emit signalDelete();
}

// For kinds 6, 8 and 11. The same button sends signalTopAdd on kind 4, as enterEvent connects it
// to topAddClicked there.
void Piclab::addbtnClicked()
{
    emit signalAdd();
}

void Piclab::topAddClicked()
{
    emit signalTopAdd();
}

// A toggle without a picture is neither recorded nor reported.
void Piclab::topCheckClicked()
{
    if (m_type != 3 || !m_hasPicture || !m_topCheckBox)
        return;
    m_isTopChecked = m_topCheckBox->isChecked();
    emit signalTopCheck(m_isTopChecked);
}

void Piclab::on_editPushButton_clicked()
{
    emit signalEdit();
}

// Only reports the wish; unlike slotDeletePic it leaves the picture in place.
void Piclab::on_delPushButton_clicked()
{
    emit signalDelete();
}

void Piclab::slotTemperature()
{
    emit signalTemperature();
}

void Piclab::elidedText(QLabel *label, const QString &text)
{
    if (label)
        label->setText(text);
}

void Piclab::EnlargePictureClicked()
{
    emit singalEnlargePicture(m_picPath);
}

// The caller's handle identifies this one connection. Dropping it before connecting means that
// showing the button twice without hiding it still gives one call per click, and lets one button
// serve different slots by kind. A kind that made no button passes null and nothing happens.
void Piclab::showOverlay(
    QPushButton *button, const QPoint &at, QMetaObject::Connection &connection, void (Piclab::*slot)())
{
    if (!button)
        return;
    button->move(at);
    button->raise();
    button->show();
    QObject::disconnect(connection);
    connection = connect(button, &QPushButton::clicked, this, slot);
}

void Piclab::hideOverlay(QPushButton *button, QMetaObject::Connection &connection)
{
    if (button)
        button->hide();
    QObject::disconnect(connection);
    connection = {};
}

// Sits in the lower right corner and is connected straight to the signal, with no slot between.
void Piclab::showSearchOverlay()
{
    if (!m_isSearchEnabled || !m_searchButton)
        return;
    m_searchButton->move(m_picBase->width() - 20, m_picBase->height() - 20);
    m_searchButton->raise();
    m_searchButton->show();
    QObject::disconnect(m_searchConnection);
    m_searchConnection = connect(m_searchButton, &QPushButton::clicked, this, &Piclab::signalSearch);
}

// Overlays act on the picture, so a card without one shows none. Kinds 6, 8 and 11 also send
// signalStopRefresh, answered by signalRefresh in leaveEvent, so the two cases have to be changed
// together.
void Piclab::enterEvent(QEvent *event)
{
    BaseWidget::enterEvent(event);
    if (!m_hasPicture)
        return;
    const int w = m_picBase->width();
    const int h = m_picBase->height();
    switch (m_type) {
    case 4:
        showOverlay(m_addButton, { w - 25, 5 }, m_addConnection, &Piclab::topAddClicked);
        break;
    case 5:
        // These two buttons belong to the layout and are connected for good; the flags from
        // setOperations decide whether they appear.
        m_editPushButton->setVisible(m_canEdit);
        m_delPushButton->setVisible(m_canDelete);
        break;
    case 6:
        showOverlay(m_addButton, { w - 25, 5 }, m_addConnection, &Piclab::addbtnClicked);
        emit signalStopRefresh();
        break;
    case 7:
        if (m_deleteButton && m_deleteButton->isHidden())
            showOverlay(m_deleteButton, { w - 25, 5 }, m_deleteConnection, &Piclab::slotDeletePic);
        break;
    case 8:
        showOverlay(m_addButton, { w - 25, 5 }, m_addConnection, &Piclab::addbtnClicked);
        // Left of the add button with a gap of 5: on a picture 200 wide it covers 150 to 170, the
        // add button 175 to 195.
        showOverlay(m_temperatureButton, { w - 50, 5 }, m_temperatureConnection, &Piclab::slotTemperature);
        emit signalStopRefresh();
        break;
    case 11:
        showOverlay(m_addButton, { w - 20, 5 }, m_addConnection, &Piclab::addbtnClicked);
        emit signalStopRefresh();
        break;
    case 12:
        showOverlay(m_picBrowserBtn, { w - 25, h - 32 }, m_browserConnection, &Piclab::EnlargePictureClicked);
        break;
    default:
        break;
    }
    showSearchOverlay();
}

void Piclab::leaveEvent(QEvent *event)
{
    BaseWidget::leaveEvent(event);
    if (!m_hasPicture)
        return;
    switch (m_type) {
    case 4:
        hideOverlay(m_addButton, m_addConnection);
        break;
    case 5:
        if (!m_editPushButton->isHidden()) {
            m_editPushButton->hide();
            m_delPushButton->hide();
        }
        break;
    case 6:
    case 11:
        hideOverlay(m_addButton, m_addConnection);
        emit signalRefresh();
        break;
    case 7:
        if (m_deleteButton && !m_deleteButton->isHidden())
            hideOverlay(m_deleteButton, m_deleteConnection);
        break;
    case 8:
        emit signalRefresh();
        hideOverlay(m_addButton, m_addConnection);
        hideOverlay(m_temperatureButton, m_temperatureConnection);
        break;
    case 12:
        hideOverlay(m_picBrowserBtn, m_browserConnection);
        break;
    default:
        break;
    }
    if (m_isSearchEnabled)
        hideOverlay(m_searchButton, m_searchConnection);
}

// On kind 7 a left press toggles the delete button: hidden it appears, shown it goes. Kinds 9 and
// 10 act as one large button. Presses handled here are accepted and do not reach the base class;
// the rest are passed on.
void Piclab::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        BaseWidget::mousePressEvent(event);
        return;
    }
    if (m_type == 7) {
        if (m_hasPicture && m_deleteButton && m_deleteButton->isHidden()) {
            showOverlay(m_deleteButton, { m_picBase->width() - 25, 5 }, m_deleteConnection, &Piclab::slotDeletePic);
            event->accept();
            return;
        }
        if (m_deleteButton && !m_deleteButton->isHidden()) {
            hideOverlay(m_deleteButton, m_deleteConnection);
            event->accept();
            return;
        }
    } else if (m_type == 9 || m_type == 10) {
        emit singalClieck();
        event->accept();
        return;
    }
    BaseWidget::mousePressEvent(event);
}

void Piclab::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_type == 12)
        emit singalEnlargePicture(m_picPath);
    BaseWidget::mouseDoubleClickEvent(event);
}

void Piclab::contextMenuEvent(QContextMenuEvent *event)
{
    // popup returns at once, so the menu has to be a member; a local one would be destroyed while
    // open.
    m_menu->popup(event->globalPos());
    event->accept();
}

// Copies the picture file byte for byte, so the extension chosen in the dialog does not convert
// the format.
void Piclab::slot_savePic()
{
    const QString fileName = QFileInfo(m_picPath).fileName();
    const QString lastDir = AppGlobalCache::getInstance()->getLastPictureDir();
    // The stored folder is joined without a separator, so it has to end in a slash.
    const QString proposal = (lastDir.isEmpty() ? QStringLiteral("./") : lastDir) + fileName;
    QString target = FaceFileChooser::saveFile(this, tr("Save File"), proposal, QStringLiteral("*.jpg *.bmp *.png"));
    target.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (target.isEmpty())
        return;

    // The dialog has already asked whether to replace an existing file, so
    // the copy replaces it: written beside it first, renamed over it once
    // whole, so a failure leaves the old file.
    QFile source(m_picPath);
    QSaveFile file(target);
    bool isSaved = source.open(QIODevice::ReadOnly) && file.open(QIODevice::WriteOnly);
    if (isSaved) {
        while (isSaved && !source.atEnd()) {
            const QByteArray chunk = source.read(1 << 16);
            // An empty read before the end of the file means a read error and ends the copy as
            // failed. An empty source skips the loop and is saved as an empty file.
            isSaved = !chunk.isEmpty() && file.write(chunk) == chunk.size();
        }
        isSaved = isSaved && file.commit();
    }
    if (!isSaved) {
        file.cancelWriting();
        qWarning() << "Piclab::slot_savePic failed" << m_picPath << "->" << target << file.errorString();
        setTips(tr("TK_SavePictureFailed"), ZqMessageBoxFlowDownWidget::Warning);
    }
    const QString targetName = QFileInfo(target).fileName();
    // Cutting off only the file name keeps the slash: D:/pics/a.jpg gives D:/pics/. The folder is
    // remembered after a failed save as well.
    AppGlobalCache::getInstance()->setLastPictureDir(target.left(target.size() - targetName.size()));
}

// The events still go on to the base class after the extra work here.
bool Piclab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_countLabel && event->type() == QEvent::Paint)
        paintCount();
    else if ((watched == m_secondLabel || watched == m_thirdLabel) && event->type() == QEvent::Resize)
        showElided(static_cast<QLabel *>(watched));
    return BaseWidget::eventFilter(watched, event);
}

// Only for use during a paint event of the count label, since Qt allows painting on a widget only
// then. The text is drawn as a path so that it gets a dark outline around a light fill.
void Piclab::paintCount()
{
    if (m_countText.isEmpty())
        return;
    QPainter painter(m_countLabel);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPointSize(10);
    font.setWeight(75);
    QPainterPath path;
    // The second number is the baseline, not the top: the digits stand on 17 within a label 25
    // high.
    path.addText(0, 17, font, m_countText);
    QColor outline(Qt::black);
    outline.setAlphaF(0.8);
    painter.setPen(QPen(outline, 1));
    QColor fill(Qt::white);
    fill.setAlphaF(0.8);
    QLinearGradient gradient;
    gradient.setColorAt(0, fill);
    painter.setBrush(gradient);
    painter.drawPath(path);
}

// Withdrawing a right hides its button at once; granting one shows it the next time the pointer
// enters a card of kind 5.
void Piclab::setOperations(bool canEdit, bool canDelete)
{
    m_canEdit = canEdit;
    m_canDelete = canDelete;
    if (!canEdit)
        m_editPushButton->hide();
    if (!canDelete)
        m_delPushButton->hide();
}
