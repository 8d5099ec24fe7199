#include "Piclab.h"

#include <QCheckBox>
#include <QDebug>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

Piclab::Piclab(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("Piclab"));
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(1);
    column->setContentsMargins(1, 1, 1, 1);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);
    column->addLayout(grid);

    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    m_picBase = label("picBase");
    m_picBase->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_picBase->setScaledContents(true);
    m_picBase->setAlignment(Qt::AlignCenter);
    m_picBase->setMinimumSize(96, 96);
    grid->addWidget(m_picBase, 0, 0, 1, 5);
    m_checkBox = new QCheckBox(this);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    m_checkBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grid->addWidget(m_checkBox, 1, 0, 1, 1);
    m_firstLabel = label("firstLabel");
    m_firstLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grid->addWidget(m_firstLabel, 1, 1, 1, 2);
    const auto button = [this](const char *name, const char *icon) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(20, 20);
        b->setIcon(QIcon(QLatin1String(icon)));
        return b;
    };
    m_editPushButton = button("editPushButton", ":/images/default/devmanage/edit_16.png");
    grid->addWidget(m_editPushButton, 1, 3, 1, 1);
    m_delPushButton = button("delPushButton", ":/images/default/devmanage/delete_16.png");
    grid->addWidget(m_delPushButton, 1, 4, 1, 1);
    m_secondLabel = label("secondLabel");
    m_secondLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    grid->addWidget(m_secondLabel, 2, 0, 1, 5);
    m_thirdLabel = label("thirdLabel");
    m_thirdLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    grid->addWidget(m_thirdLabel, 3, 0, 1, 5);
    m_tagLabel = label("tagLabel");
    m_tagLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_tagLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_tagLabel, 4, 3, 1, 2);
    setTabOrder(m_delPushButton, m_checkBox);
    setTabOrder(m_checkBox, m_editPushButton);
    connect(m_editPushButton, &QPushButton::clicked, this, &Piclab::signalEdit);
    connect(m_delPushButton, &QPushButton::clicked, this, &Piclab::signalDelete);
    initForm();
}

void Piclab::initForm()
{
    m_secondLabel->show();
    for (QWidget *w : std::initializer_list<QWidget *> {
             m_firstLabel, m_thirdLabel, m_tagLabel, m_checkBox, m_editPushButton, m_delPushButton })
        w->hide();
    m_picBase->setPixmap(QPixmap(m_picPath));
}

void Piclab::setType(int kind)
{
    switch (kind) {
    case 1:
        m_thirdLabel->show();
        break;
    default:
        qWarning() << "Piclab::setType  kind not offered by this card:" << kind;
        return;
    }
    m_kind = kind;
}

bool Piclab::setPicture(const QString &path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    const QFileInfo info(path);
    if (!reader.canRead() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide
        || (info.exists() && info.size() > kMaxPictureBytes)) {
        qWarning() << "Piclab::setPicture  not loadable:" << path;
        return false;
    }
    // The card keeps its one scaled picture itself.
    reader.setScaledSize(size.scaled(m_picBase->size().expandedTo(QSize(96, 96)), Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull()) {
        qWarning() << "Piclab::setPicture  not loadable:" << path;
        return false;
    }
    m_picBase->setPixmap(QPixmap::fromImage(image));
    m_picPath = path;
    m_hasPicture = true;
    return true;
}

void Piclab::setFirstLabelText(const QString &text)
{
    m_firstLabel->setText(text);
}

void Piclab::setSecondLabelText(const QString &text)
{
    m_secondLabel->setText(text);
}

void Piclab::setThirdLabelText(const QString &text)
{
    m_thirdLabel->setText(text);
}

QString Piclab::getFirstLabelText() const
{
    return m_firstLabel->text().trimmed();
}

QString Piclab::getSecondLabelText() const
{
    return m_secondLabel->text().trimmed();
}

QString Piclab::getThirdLabelText() const
{
    return m_thirdLabel->text().trimmed();
}

void Piclab::setSecondLabelToolTip(const QString &text)
{
    if (!text.isEmpty())
        m_secondLabel->setToolTip(text.toHtmlEscaped());
}

void Piclab::setTextAlignment(int alignment)
{
    m_secondLabel->setAlignment(Qt::Alignment(alignment));
    m_thirdLabel->setAlignment(Qt::Alignment(alignment));
}
