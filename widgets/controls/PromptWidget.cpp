/*
 * Shows a picture above one line of text, centred by spacers. The constructor builds the layout
 * and then calls initForm, which loads the picture and goes on to initTranslation. The text is
 * held as a translation key, so calling initTranslation again after a language change shows it in
 * the new language.
 */
#include "PromptWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kPictureSizePx = 140;
// The context marked here for the translation tools must match the QObject::tr call in
// initTranslation.
const char *const kDefaultPromptKey = QT_TRANSLATE_NOOP("QObject", "TK_FaceSearch");
} // namespace

PromptWidget::PromptWidget(QWidget *parent)
    : BaseWidget(parent)
    , m_promptKey(QLatin1String(kDefaultPromptKey))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PromptWidget"));
    resize(375, 341);
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *layout = new QVBoxLayout;
    layout->setObjectName(QStringLiteral("verticalLayout"));
    outer->addLayout(layout);
    layout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("logolabel"));
    layout->addWidget(m_logo, 0, Qt::AlignHCenter);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("infolabel"));
    m_info->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_info->setMinimumSize(0, 30);
    m_info->setStyleSheet(QStringLiteral("font:16px;\ncolor:#a6a6a6;"));
    row->addWidget(m_info, 0, Qt::AlignHCenter | Qt::AlignTop);
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);
    layout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    const int stretches[] = { 1, 2, 2, 1, 4, 1 };
    // Stretches go by position: two spacers, the logo, the text row, two spacers. An item added in
    // between shifts them, and the array and the count must follow.
    for (int i = 0; i < 6; ++i)
        layout->setStretch(i, stretches[i]);
    // Last, because initForm uses both labels.
    initForm();
}

void PromptWidget::initForm()
{
    m_logo->setPixmap(
        QPixmap(QStringLiteral(":/images/default/ai/null_search.png"))
            .scaled(kPictureSizePx, kPictureSizePx, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    initTranslation();
}

void PromptWidget::initTranslation()
{
    // A key without a translation is shown as it is. The UTF-8 bytes live until the end of the
    // statement, long enough for tr.
    m_info->setText(QObject::tr(m_promptKey.toUtf8().constData()));
}

void PromptWidget::setPromptText(const QString &key)
{
    m_promptKey = key;
    initTranslation();
}
